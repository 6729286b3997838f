#pragma once
// Colour, alpha and anchored-position tweens for any component with the usual accessors, so the
// tween module needs no render or UI dependency:
//   GetColor() / SetColor(const Color&)                    — ColorTo, Fade (colour alpha)
//   Alpha() / SetAlpha(float)                              — Fade (canvas groups)
//   AnchoredPosition() / SetAnchoredPosition(const Vector2&) — AnchorPos, AnchorPosX, AnchorPosY
// A target derived from kelvo::Object is held by Ref (and becomes the tween's target); a
// std::shared_ptr target (an asset such as a material) is held weakly. A vanished target is never
// touched.

#include <concepts>
#include <memory>
#include <type_traits>

#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/tween/TweenManager.h"

namespace kelvo::tween {

template <class T>
concept HasColor = requires(T& t, const Color& c) {
  { t.GetColor() } -> std::convertible_to<Color>;
  t.SetColor(c);
};
template <class T>
concept HasAlpha = requires(T& t, float a) {
  { t.Alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
template <class T>
concept HasAnchoredPosition = requires(T& t, const Vector2& p) {
  { t.AnchoredPosition() } -> std::convertible_to<Vector2>;
  t.SetAnchoredPosition(p);
};

namespace detail {

/// Weak hold of a target: Ref for scene objects, weak_ptr for shared assets.
template <class T>
struct Holder {
  static_assert(std::is_base_of_v<Object, T>,
                "tween targets are kelvo::Object types (or pass a std::shared_ptr)");
  Ref<T> ref;
  explicit Holder(T& target) : ref(&target) {}
  T* Get() const { return ref.Get(); }
};

template <class T, class H>
Tween ColorTween(const H& holder, const Color& end, float duration, const Object* target) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  return m
      ->ToColor(
          [holder]() -> Color {
            T* t = holder.Get();
            return t ? Color(t->GetColor()) : Color{};
          },
          [holder](const Color& c) {
            if (T* t = holder.Get())
              t->SetColor(c);
          },
          end, duration)
      .SetTarget(target);
}

template <class T, class H>
Tween ColorAlphaTween(const H& holder, float end, float duration, const Object* target) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  return m
      ->ToFloat(
          [holder]() -> float {
            T* t = holder.Get();
            return t ? Color(t->GetColor()).a : 0.f;
          },
          [holder](float a) {
            if (T* t = holder.Get()) {
              Color c = t->GetColor();
              c.a = a;
              t->SetColor(c);
            }
          },
          end, duration)
      .SetTarget(target);
}

template <class T, class H>
Tween GroupAlphaTween(const H& holder, float end, float duration, const Object* target) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  return m
      ->ToFloat(
          [holder]() -> float {
            T* t = holder.Get();
            return t ? static_cast<float>(t->Alpha()) : 0.f;
          },
          [holder](float a) {
            if (T* t = holder.Get())
              t->SetAlpha(a);
          },
          end, duration)
      .SetTarget(target);
}

/// axis: -1 both, 0 x, 1 y.
template <class T, class H>
Tween AnchorTween(const H& holder, const Vector2& end, int axis, float duration,
                  const Object* target) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  if (axis < 0) {
    return m
        ->ToVector2(
            [holder]() -> Vector2 {
              T* t = holder.Get();
              return t ? Vector2(t->AnchoredPosition()) : Vector2{0.f};
            },
            [holder](const Vector2& p) {
              if (T* t = holder.Get())
                t->SetAnchoredPosition(p);
            },
            end, duration)
        .SetTarget(target);
  }
  return m
      ->ToFloat(
          [holder, axis]() -> float {
            T* t = holder.Get();
            return t ? Vector2(t->AnchoredPosition())[axis] : 0.f;
          },
          [holder, axis](float v) {
            if (T* t = holder.Get()) {
              Vector2 p = t->AnchoredPosition();
              p[axis] = v;
              t->SetAnchoredPosition(p);
            }
          },
          end[axis], duration)
      .SetTarget(target);
}

/// Weak hold of a shared asset; the pointer is used only within the one call that asked for it,
/// while its other owners keep it alive.
template <class T>
struct SharedGet {
  std::weak_ptr<T> weak;
  T* Get() const { return weak.lock().get(); }
};

}  // namespace detail

/// Colour to `end` over `duration` seconds.
template <HasColor T>
Tween ColorTo(T& target, const Color& end, float duration) {
  return detail::ColorTween<T>(detail::Holder<T>(target), end, duration, &target);
}
template <HasColor T>
Tween ColorTo(const std::shared_ptr<T>& target, const Color& end, float duration) {
  return detail::ColorTween<T>(detail::SharedGet<T>{target}, end, duration, nullptr)
      .SetTargetKey(target.get());
}

/// Alpha to `end`: the colour's alpha, or a group's alpha for Alpha()/SetAlpha() types.
template <class T>
requires HasColor<T> || HasAlpha<T> Tween Fade(T& target, float end, float duration) {
  if constexpr (HasAlpha<T>) {
    return detail::GroupAlphaTween<T>(detail::Holder<T>(target), end, duration, &target);
  } else {
    return detail::ColorAlphaTween<T>(detail::Holder<T>(target), end, duration, &target);
  }
}
template <class T>
requires HasColor<T> || HasAlpha<T> Tween Fade(const std::shared_ptr<T>& target, float end,
                                               float duration) {
  if constexpr (HasAlpha<T>) {
    return detail::GroupAlphaTween<T>(detail::SharedGet<T>{target}, end, duration, nullptr)
        .SetTargetKey(target.get());
  } else {
    return detail::ColorAlphaTween<T>(detail::SharedGet<T>{target}, end, duration, nullptr)
        .SetTargetKey(target.get());
  }
}

/// Anchored position (UI units) to `end`.
template <HasAnchoredPosition T>
Tween AnchorPos(T& target, const Vector2& end, float duration, bool snapping = false) {
  return detail::AnchorTween<T>(detail::Holder<T>(target), end, -1, duration, &target)
      .SetSnapping(snapping);
}
template <HasAnchoredPosition T>
Tween AnchorPosX(T& target, float end, float duration, bool snapping = false) {
  return detail::AnchorTween<T>(detail::Holder<T>(target), Vector2{end, 0.f}, 0, duration, &target)
      .SetSnapping(snapping);
}
template <HasAnchoredPosition T>
Tween AnchorPosY(T& target, float end, float duration, bool snapping = false) {
  return detail::AnchorTween<T>(detail::Holder<T>(target), Vector2{0.f, end}, 1, duration, &target)
      .SetSnapping(snapping);
}

}  // namespace kelvo::tween
