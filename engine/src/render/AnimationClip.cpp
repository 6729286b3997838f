/*
 * Builds animation clips from JSON and evaluates their curves at a given time. FromJson passes
 * each curve through AddCurve, which sorts its keys and stretches the clip to cover them. Evaluate
 * depends on that order, because it finds its pair of keys by binary search.
 */
#include "kelvo/render/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "kelvo/core/Log.h"

namespace kelvo::render {
namespace {

struct PropertyName {
  const char* name;
  AnimatedProperty property;
};
// The names accepted in a clip's JSON, matched exactly. FromJson rejects the whole clip on a name
// that is not listed, so a new property needs a row here.
constexpr PropertyName kProperties[] = {
    {"positionX", AnimatedProperty::PositionX}, {"positionY", AnimatedProperty::PositionY},
    {"positionZ", AnimatedProperty::PositionZ}, {"scaleX", AnimatedProperty::ScaleX},
    {"scaleY", AnimatedProperty::ScaleY},       {"scaleZ", AnimatedProperty::ScaleZ},
    {"eulerX", AnimatedProperty::EulerX},       {"eulerY", AnimatedProperty::EulerY},
    {"eulerZ", AnimatedProperty::EulerZ},       {"alpha", AnimatedProperty::Alpha},
};

}  // namespace

// Holds the first value before the first key and the last value after the last key. A curve
// without keys gives 0.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty())
    return 0.f;
  if (time <= keys.front().time)
    return keys.front().value;
  if (time >= keys.back().time)
    return keys.back().value;
  // Finds the first key later than time. The early returns above ensure there is one and that it
  // is not the first, so both i0 and i1 are valid.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const std::size_t i1 = static_cast<std::size_t>(next - keys.begin());
  const std::size_t i0 = i1 - 1;
  const Keyframe& a = keys[i0];
  const Keyframe& b = keys[i1];
  const float span = b.time - a.time;
  if (span <= 0.f)
    return b.value;
  const float t = (time - a.time) / span;
  // With keys (1, 10) and (3, 20), time 1.5 gives t = 0.25 and a value of 12.5.
  if (!smooth)
    return a.value + (b.value - a.value) * t;
  // Cubic Hermite with tangents from the neighbouring keys (flat at the ends).
  const auto slope = [&](std::size_t i) {
    if (i == 0 || i + 1 >= keys.size())
      return 0.f;
    const float dt = keys[i + 1].time - keys[i - 1].time;
    return dt > 0.f ? (keys[i + 1].value - keys[i - 1].value) / dt : 0.f;
  };
  // Slopes are per unit of time, but the polynomial runs over t from 0 to 1, so they are scaled by
  // the span. For keys (0, 0), (2, 10), (4, 20), the slope at the middle key is 20 / 4 = 5 and the
  // tangent 5 * 2 = 10.
  const float m0 = slope(i0) * span, m1 = slope(i1) * span;
  const float t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * b.value +
         (t3 - t2) * m1;
}

void AnimationClip::AddCurve(AnimationCurve curve) {
  // The stable sort keeps keys with equal times in their given order, so two of them can form a
  // jump.
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // The length only grows: a stated length of 2 becomes 3 with a key at 3, but stays 2 if the last
  // key is at 1.
  if (!curve.keys.empty())
    length_ = std::max(length_, curve.keys.back().time);
  curves_.push_back(std::move(curve));
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text) {
  // Parsing without exceptions turns bad text into a discarded value, checked next.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("AnimationClip: not a JSON object");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  // Missing entries and wrong types throw and end in the catch below, so the caller gets a
  // complete clip or null.
  try {
    clip->name_ = j.value("name", std::string{});
    // Has to be set before the curves are added, as AddCurve extends it. Without a stated length,
    // the last key decides.
    clip->length_ = j.value("length", 0.f);
    const std::string wrap = j.value("wrap", std::string("Once"));
    if (wrap == "Once")
      clip->wrap_ = WrapMode::Once;
    else if (wrap == "Loop")
      clip->wrap_ = WrapMode::Loop;
    else if (wrap == "PingPong")
      clip->wrap_ = WrapMode::PingPong;
    else if (wrap == "ClampForever")
      clip->wrap_ = WrapMode::ClampForever;
    else {
      Log::Error("AnimationClip " + clip->name_ + ": unknown wrap \"" + wrap + "\"");
      return nullptr;
    }
    for (const auto& c : j.value("curves", nlohmann::json::array())) {
      AnimationCurve curve;
      const std::string prop = c.at("property").get<std::string>();
      const auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                                   [&](const PropertyName& p) { return prop == p.name; });
      if (it == std::end(kProperties)) {
        Log::Error("AnimationClip " + clip->name_ + ": unknown property \"" + prop + "\"");
        return nullptr;
      }
      curve.property = it->property;
      curve.smooth = c.value("smooth", false);
      for (const auto& k : c.at("keys")) {
        curve.keys.push_back({k.at(0).get<float>(), k.at(1).get<float>()});
      }
      clip->AddCurve(std::move(curve));
    }
  } catch (const nlohmann::json::exception& e) {
    Log::Error("AnimationClip " + clip->name_ + ": " + e.what());
    return nullptr;
  }
  return clip;
}

}  // namespace kelvo::render
