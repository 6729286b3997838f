#pragma once
// The banner announcing a hard level: fades in while its arrows stretch (0.3 s), stays (0.8 s),
// then slides up while it fades out (0.6 s). It lives as long as the level it is linked to:
// destroying that level kills the animation, which hides the banner. Inactive except while its
// routine runs.

#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/routine/Routine.h"
#include "kelvo/tween/Sequence.h"

namespace kelvo {
class GameObject;
}
namespace kelvo::ui {
class CanvasGroup;
class RectTransform;
}  // namespace kelvo::ui

namespace Pellora {

class HardLevelAnimation : public kelvo::Component {
  KELVO_COMPONENT(HardLevelAnimation, kelvo::Component)

  HardLevelAnimation() = default;

  static constexpr float kFadeInSeconds = 0.3f;
  static constexpr float kHoldSeconds = 0.8f;
  static constexpr float kSlideOutSeconds = 0.6f;
  static constexpr float kArrowStartScaleX = 0.7f;
  /// Anchored position the background slides to.
  static constexpr float kSlideOutY = 500.f;

  /// Shows the banner linked to `link` (the level's object, so that it goes with the level;
  /// empty: unlinked) and ends once the animation has been killed (at its end, by Stop, or with
  /// the linked object).
  kelvo::Routine Play(kelvo::Ref<kelvo::GameObject> link);
  /// Kills a running animation without completing it (the banner hides).
  void Stop();
  /// Whether the animation runs.
  bool IsPlaying() const;

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::ui::CanvasGroup> canvasGroup;
  kelvo::Ref<kelvo::ui::RectTransform> backgroundTransform;
  std::vector<kelvo::Ref<kelvo::ui::RectTransform>> arrowTransforms;

 private:
  static kelvo::Routine Run(kelvo::Ref<HardLevelAnimation> self,
                            kelvo::Ref<kelvo::GameObject> link);
  /// Shows the banner and starts its sequence; returns it.
  kelvo::tween::Sequence Begin(kelvo::Ref<kelvo::GameObject> link);

  kelvo::tween::Sequence sequence;
};

}  // namespace Pellora
