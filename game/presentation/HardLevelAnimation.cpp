/*
 * Plays the hard-level banner as one tween sequence: fade in while the arrows stretch, hold, then
 * slide away while fading out. Play hands over to the coroutine Run, which calls Begin to build
 * the sequence and waits until it is killed. The kill callback hides the object and clears the
 * stored handle, so cleanup is in one place however the sequence ends.
 */
#include "game/presentation/HardLevelAnimation.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/tween/Tweens.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {
namespace {

namespace tween = kelvo::tween;

constexpr float kTotalSeconds = HardLevelAnimation::kFadeInSeconds +
                                HardLevelAnimation::kHoldSeconds +
                                HardLevelAnimation::kSlideOutSeconds;

}  // namespace

// The coroutine works through a Ref to this component, so it can tell if the banner is gone by the
// time it runs.
kelvo::Routine HardLevelAnimation::Play(kelvo::Ref<kelvo::GameObject> link) {
  return Run(kelvo::Ref<HardLevelAnimation>(this), link);
}

kelvo::Routine HardLevelAnimation::Run(kelvo::Ref<HardLevelAnimation> self,
                                       kelvo::Ref<kelvo::GameObject> link) {
  HardLevelAnimation* banner = self.Get();
  if (!banner)
    co_return;
  // A local handle is awaited because the kill callback empties the member `sequence`.
  const tween::Sequence running = banner->Begin(link);
  if (!running.IsActive())
    co_return;
  co_await tween::WaitForKill(running);
}

tween::Sequence HardLevelAnimation::Begin(kelvo::Ref<kelvo::GameObject> link) {
  // Must precede the activation and the new assignment below, since the old sequence's kill
  // callback deactivates the object and clears `sequence`.
  Stop();  // a replay starts afresh
  gameObject().SetActive(true);
  // The previous run ended with the background slid away, so it is put back at its origin.
  if (kelvo::ui::RectTransform* background = backgroundTransform.Get())
    background->SetAnchoredPosition({0.f, 0.f});

  tween::Sequence seq = tween::MakeSequence();
  // The timeline is fixed even when some of the artwork is missing.
  seq.AppendInterval(kTotalSeconds);
  if (kelvo::ui::CanvasGroup* group = canvasGroup.Get()) {
    seq.Insert(0.f,
               tween::Fade(*group, 1.f, kFadeInSeconds).From(0.f).SetEase(tween::Ease::Linear));
  }
  for (const kelvo::Ref<kelvo::ui::RectTransform>& arrow : arrowTransforms) {
    if (kelvo::ui::RectTransform* a = arrow.Get()) {
      seq.Insert(0.f, tween::ScaleX(*a, 1.f, kFadeInSeconds)
                          .From(kArrowStartScaleX)
                          .SetEase(tween::Ease::Linear));
    }
  }
  // The slide and the fade-out both start here and both last kSlideOutSeconds, so they end
  // together at kTotalSeconds.
  const float slideStart = kFadeInSeconds + kHoldSeconds;
  if (kelvo::ui::RectTransform* background = backgroundTransform.Get()) {
    seq.Insert(slideStart, tween::AnchorPos(*background, kelvo::Vector2{0.f, kSlideOutY},
                                            kSlideOutSeconds, false)
                               .SetEase(tween::Ease::InOutCubic));
  }
  if (kelvo::ui::CanvasGroup* group = canvasGroup.Get()) {
    seq.Insert(slideStart, tween::Fade(*group, 0.f, kSlideOutSeconds).SetEase(tween::Ease::Linear));
  }

  // The link is optional; with an empty one the sequence is not tied to another object.
  if (kelvo::GameObject* level = link.Get())
    seq.SetLink(*level);
  // Captures a Ref because the kill may come after the component is destroyed.
  seq.OnKill([self = kelvo::Ref<HardLevelAnimation>(this)] {
    if (HardLevelAnimation* banner = self.Get()) {
      banner->gameObject().SetActive(false);
      banner->sequence = {};
    }
  });
  sequence = seq;
  return seq;
}

void HardLevelAnimation::Stop() {
  if (sequence.IsActive())
    sequence.Kill(false);
}

bool HardLevelAnimation::IsPlaying() const {
  return sequence.IsActive();
}

void HardLevelAnimation::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<HardLevelAnimation>("HardLevelAnimation")
      .Field("canvasGroup", &HardLevelAnimation::canvasGroup)
      .Field("backgroundTransform", &HardLevelAnimation::backgroundTransform)
      .Field("arrowTransforms", &HardLevelAnimation::arrowTransforms);
}

}  // namespace Pellora
