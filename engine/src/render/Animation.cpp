/*
 * Plays one clip at a time, picked by name from a list, on the component's game object. Play sets
 * the current clip and shows its first pose at once; Update then advances time_, maps it into the
 * clip according to the wrap mode, and Apply writes the curve values to the transform and alpha. A
 * null current_ means nothing is playing. Playback time lives here and not in the clip.
 */
#include "kelvo/render/Animation.h"

#include <cmath>

#include "kelvo/core/FrameTime.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/render/AlphaTarget.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/SpriteRenderer.h"

namespace kelvo::render {
namespace {

// An AlphaTarget on the object wins; else the sprite's or the mesh renderer's colour.
void ApplyAlpha(GameObject& object, float alpha) {
  for (const auto& comp : object.Components()) {
    if (auto* target = dynamic_cast<AlphaTarget*>(comp.get())) {
      target->SetAlpha(alpha);
      return;
    }
  }
  if (auto* sprite = object.GetComponent<SpriteRenderer>()) {
    // Reads the colour back first, so that only its alpha changes. An object with none of the
    // three targets is left alone.
    Color c = sprite->GetColor();
    c.a = alpha;
    sprite->SetColor(c);
  } else if (auto* mesh = object.GetComponent<MeshRenderer>()) {
    Color c = mesh->GetColor();
    c.a = alpha;
    mesh->SetColor(c);
  }
}

}  // namespace

// A null clip is ignored, and an empty name falls back to the clip's own. A name already present
// has its clip replaced in place, so the order, and with it the clip Play() starts by default, is
// kept. A replaced clip that is playing goes on until the next Play, since current_ holds it.
void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
  if (!clip)
    return;
  if (name.empty())
    name = clip->Name();
  for (Named& n : clips_) {
    if (n.name == name) {
      n.clip = std::move(clip);
      return;
    }
  }
  clips_.push_back({std::move(name), std::move(clip)});
}

void Animation::SetClips(std::vector<std::shared_ptr<AnimationClip>> clips) {
  clips_.clear();
  for (auto& c : clips)
    AddClip(std::move(c));
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
  for (const Named& n : clips_) {
    if (n.name == name)
      return n.clip;
  }
  return nullptr;
}

// Restarts from zero even if the clip is already playing. An unknown name is logged and leaves the
// current clip running.
bool Animation::Play(const std::string& name) {
  std::shared_ptr<AnimationClip> clip = GetClip(name);
  if (!clip) {
    Log::Error("Animation on " + gameObject().Name() + ": no clip named \"" + name + "\"");
    return false;
  }
  current_ = std::move(clip);
  currentName_ = name;
  time_ = 0.f;
  Apply(*current_, 0.f);
  return true;
}

// A defaultClip that is set but not in the list is an error; there is no fallback to the first
// clip.
bool Animation::Play() {
  if (!defaultClip.empty())
    return Play(defaultClip);
  if (clips_.empty()) {
    Log::Error("Animation on " + gameObject().Name() + ": no clips");
    return false;
  }
  return Play(clips_.front().name);
}

void Animation::Stop() {
  current_.reset();
  currentName_.clear();
}

bool Animation::IsPlaying(const std::string& name) const {
  return current_ && currentName_ == name;
}

// Poses the object without touching time_, so the next Update carries on from where playback was.
void Animation::Sample(float seconds) {
  if (current_)
    Apply(*current_, seconds);
}

// A clip that is still current is not restarted, so enabling again resumes it.
void Animation::OnEnable() {
  if (playAutomatically && !current_ && !clips_.empty())
    Play();
}

void Animation::Update() {
  if (!current_)
    return;
  const float dt = useUnscaledTime ? kelvo::Time::UnscaledDeltaTime() : kelvo::Time::DeltaTime();
  time_ += dt * speed;
  const float length = current_->Length();
  float t = time_;
  switch (current_->Wrap()) {
    case WrapMode::Once:
      if (time_ >= length) {
        // Hold a reference: Stop releases the clip, which Apply still reads.
        const std::shared_ptr<AnimationClip> clip = current_;
        // Applies the exact end, so a step that overshoots, say to 1.03 in a clip of length 1,
        // still finishes on the final pose.
        Apply(*clip, length);
        Stop();
        return;
      }
      break;
    case WrapMode::ClampForever:
      t = std::min(time_, length);
      break;
    case WrapMode::Loop:
      // Time 2.5 in a clip of length 1 gives 0.5. A zero length is handled apart because fmod by
      // zero yields NaN.
      t = length > 0.f ? std::fmod(time_, length) : 0.f;
      break;
    case WrapMode::PingPong: {
      if (length <= 0.f) {
        t = 0.f;
        break;
      }
      // One cycle is there and back. With length 2, time 3 lies on the way back and gives 4 - 3 =
      // 1.
      const float cycle = std::fmod(time_, 2.f * length);
      t = cycle <= length ? cycle : 2.f * length - cycle;
      break;
    }
  }
  Apply(*current_, t);
}

// Starts from the current transform, so axes without a curve keep their values. The flags make
// sure that position, scale or rotation is written back only if a curve drives it.
void Animation::Apply(const AnimationClip& clip, float t) {
  Transform& tr = transform();
  Vector3 position = tr.LocalPosition();
  Vector3 scale = tr.LocalScale();
  Vector3 euler = tr.LocalEulerAngles();
  bool moved = false, scaled = false, turned = false;
  for (const AnimationCurve& c : clip.Curves()) {
    const float v = c.Evaluate(t);
    switch (c.property) {
      case AnimatedProperty::PositionX:
        position.x = v, moved = true;
        break;
      case AnimatedProperty::PositionY:
        position.y = v, moved = true;
        break;
      case AnimatedProperty::PositionZ:
        position.z = v, moved = true;
        break;
      case AnimatedProperty::ScaleX:
        scale.x = v, scaled = true;
        break;
      case AnimatedProperty::ScaleY:
        scale.y = v, scaled = true;
        break;
      case AnimatedProperty::ScaleZ:
        scale.z = v, scaled = true;
        break;
      case AnimatedProperty::EulerX:
        euler.x = v, turned = true;
        break;
      case AnimatedProperty::EulerY:
        euler.y = v, turned = true;
        break;
      case AnimatedProperty::EulerZ:
        euler.z = v, turned = true;
        break;
      case AnimatedProperty::Alpha:
        ApplyAlpha(gameObject(), v);
        break;
    }
  }
  if (moved)
    tr.SetLocalPosition(position);
  if (scaled)
    tr.SetLocalScale(scale);
  if (turned)
    tr.SetLocalEulerAngles(euler);
}

}  // namespace kelvo::render
