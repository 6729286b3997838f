#pragma once
// The pointing hand of the screen-space UI: a looping hint tap over a screen point, a single
// tap, and a looping drag. Points are screen pixels (the hand lives on an overlay canvas, whose
// world coordinates are pixels). With DisplayAlways (record mode) the hand never hides.
// Animations run on the scaled game clock.

#include <functional>
#include <memory>

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/tween/Tween.h"
#include "kelvo/ui/Image.h"

namespace Pellora {

class TutorialHand : public kelvo::Component {
  KELVO_COMPONENT(TutorialHand, kelvo::Component)

  /// Whether the hand's image object is active.
  bool Playing() const;
  bool DisplayAlways() const { return displayAlways; }
  /// Stores `value`, puts the raised hand at (0, 0) and shows or hides it accordingly.
  void SetDisplayAlways(bool value);

  /// Looping hint tap at `point`: 0.5 s raised, then a press with a ring growing and fading
  /// for 0.5 s. Replaces any running animation.
  kelvo::tween::Tween PlayTap(const kelvo::Vector2& point);
  /// One tap at the current mouse position.
  kelvo::tween::Tween PlayTapOnce(std::function<void()> callback);
  /// One tap at `point`; `callback` (may be empty) runs at the moment of pressing.
  kelvo::tween::Tween PlayTapOnce(const kelvo::Vector2& point, std::function<void()> callback);
  /// Looping drag from `from` to `to` over 1.8 s.
  kelvo::tween::Tween PlayDrag(const kelvo::Vector2& from, const kelvo::Vector2& to);
  /// Places the hand at `point`; pivot and animation stay.
  void MoveTo(const kelvo::Vector2& point);
  /// Hides the hand (unless DisplayAlways) and the ring, and kills the running animation.
  void Stop();

  /// The running animation, or a dead handle.
  const kelvo::tween::Tween& CurrentTween() const { return tween; }

  static void RegisterType();

  // Authored.
  kelvo::Ref<kelvo::ui::Image> image;
  std::shared_ptr<kelvo::render::Sprite> tapSprite1;  // raised
  std::shared_ptr<kelvo::render::Sprite> tapSprite2;  // pressing
  std::shared_ptr<kelvo::render::Sprite> dragSprite;
  kelvo::Ref<kelvo::ui::Image> effectImage;  // the ring flashed where the hand taps

 private:
  void SetTap(const kelvo::Vector2& point);
  void SetPivot(const kelvo::Vector2& pivot);
  void ShowSprite(const std::shared_ptr<kelvo::render::Sprite>& sprite, bool nativeSize);
  void SetVisible(bool visible);

  kelvo::tween::Tween tween;
  bool displayAlways = false;
};

}  // namespace Pellora
