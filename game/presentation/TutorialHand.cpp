/*
 * Animates a hand image that shows where to tap or drag. PlayTap, PlayTapOnce and PlayDrag each
 * place the hand, kill the animation running before and keep the new one in the single handle
 * tween, so one at most runs at a time. The looping ones go on until Stop or another play, while
 * PlayTapOnce ends by calling Stop itself. Sequence callbacks hold a handle to the component and
 * do nothing once it is gone.
 */
#include "game/presentation/TutorialHand.h"

#include <utility>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/platform/Input.h"
#include "kelvo/tween/Tweens.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {

namespace tw = kelvo::tween;

// Tells whether the hand is visible, not whether a tween runs: with displayAlways set it can be
// true while idle.
bool TutorialHand::Playing() const {
  kelvo::ui::Image* i = image.Get();
  return i && i->gameObject().ActiveSelf();
}

void TutorialHand::SetDisplayAlways(bool value) {
  displayAlways = value;
  SetTap({0.f, 0.f});
  ShowSprite(tapSprite1, false);
  SetVisible(value);
}

kelvo::tween::Tween TutorialHand::PlayTap(const kelvo::Vector2& point) {
  tween.Kill();
  SetTap(point);
  kelvo::ui::Image* ring = effectImage.Get();
  if (ring) {
    ring->gameObject().SetActive(true);
    // Starts transparent, so the ring stays unseen during the first half second, before its fade
    // begins at 0.7.
    ring->SetColor({1.f, 1.f, 1.f, 0.f});
  }
  // The size is taken from this sprite once; the swaps inside the loop pass false and keep it.
  ShowSprite(tapSprite1, true);
  SetVisible(true);

  const kelvo::Ref<TutorialHand> self(this);
  tw::Sequence seq = tw::MakeSequence();
  seq.AppendCallback([self] {
    if (self)
      self->ShowSprite(self->tapSprite1, false);
  });
  seq.AppendInterval(0.5f);
  seq.AppendCallback([self] {
    if (self)
      self->ShowSprite(self->tapSprite2, false);
  });
  // One cycle lasts 1 s: tapSprite1 for 0.5 s, then tapSprite2 for 0.5 s while the ring grows and
  // fades together. Without a ring an equal pause keeps that timing.
  if (ring) {
    seq.Append(tw::Fade(*ring, 0.f, 0.5f).From(0.7f).SetEase(tw::Ease::Linear));
    seq.Join(tw::Scale(ring->transform(), kelvo::Vector3{1.f, 1.f, 1.f}, 0.5f)
                 .From(kelvo::Vector3{0.f, 0.f, 1.f})
                 .SetEase(tw::Ease::OutCirc));
  } else {
    seq.AppendInterval(0.5f);
  }
  seq.SetLoops(-1, tw::LoopType::Restart);
  tween = seq;
  return tween;
}

kelvo::tween::Tween TutorialHand::PlayTapOnce(std::function<void()> callback) {
  const kelvo::Vector3 mouse = kelvo::Input::MousePosition();
  return PlayTapOnce(kelvo::Vector2{mouse.x, mouse.y}, std::move(callback));
}

kelvo::tween::Tween TutorialHand::PlayTapOnce(const kelvo::Vector2& point,
                                              std::function<void()> callback) {
  Stop();
  SetTap(point);

  const kelvo::Ref<TutorialHand> self(this);
  tw::Sequence seq = tw::MakeSequence();
  // A hidden hand appears 0.1 s before the callback and goes 0.3 s after it, 0.4 s in all. A hand
  // that is always displayed skips the lead-in, so its callback comes first and the whole takes
  // 0.3 s.
  if (!displayAlways) {
    seq.AppendCallback([self] {
      if (!self)
        return;
      self->ShowSprite(self->tapSprite2, false);
      self->SetVisible(true);
    });
    seq.AppendInterval(0.1f);
  }
  seq.AppendCallback([self, callback = std::move(callback)] {
    if (!self)
      return;
    self->ShowSprite(self->tapSprite2, false);
    if (callback)
      callback();
  });
  seq.AppendInterval(0.3f);
  // Stop leaves this hand visible, so it has to be put back to its resting sprite here.
  if (displayAlways) {
    seq.AppendCallback([self] {
      if (self)
        self->ShowSprite(self->tapSprite1, false);
    });
  }
  seq.AppendCallback([self] {
    if (self)
      self->Stop();
  });
  tween = seq;
  return tween;
}

kelvo::tween::Tween TutorialHand::PlayDrag(const kelvo::Vector2& from, const kelvo::Vector2& to) {
  SetPivot({0.45f, 0.9f});
  ShowSprite(dragSprite, true);
  SetVisible(true);
  // The old animation must end before the new move starts, or both could drive the hand.
  tween.Kill();
  kelvo::ui::Image* hand = image.Get();
  // Without an image there is nothing to move; the caller gets an empty tween.
  if (!hand) {
    tween = {};
    return tween;
  }
  tween = tw::Move(hand->transform(), kelvo::Vector3{to, 0.f}, 1.8f)
              .From(kelvo::Vector3{from, 0.f})
              .SetEase(tw::Ease::InOutQuad)
              .SetLoops(-1, tw::LoopType::Restart);
  return tween;
}

void TutorialHand::MoveTo(const kelvo::Vector2& point) {
  if (kelvo::ui::Image* hand = image.Get())
    hand->transform().SetPosition({point.x, point.y, 0.f});
}

void TutorialHand::Stop() {
  // An always displayed hand stays on screen when idle; the ring goes in either case.
  if (!displayAlways)
    SetVisible(false);
  if (kelvo::ui::Image* ring = effectImage.Get())
    ring->gameObject().SetActive(false);
  // Take the handle first: a kill from inside the animation's own last callback ends here too.
  tw::Tween running = std::exchange(tween, tw::Tween{});
  running.Kill();
}

void TutorialHand::SetTap(const kelvo::Vector2& point) {
  // The pivot is set before the position, so that this spot of the image, a tenth across and
  // halfway up, lands on the point.
  SetPivot({0.1f, 0.5f});
  MoveTo(point);
}

void TutorialHand::SetPivot(const kelvo::Vector2& pivot) {
  kelvo::ui::Image* hand = image.Get();
  if (!hand)
    return;
  // A pivot exists only on a RectTransform; with another kind of transform the call changes
  // nothing.
  if (auto* rect = dynamic_cast<kelvo::ui::RectTransform*>(&hand->transform()))
    rect->SetPivot(pivot);
}

void TutorialHand::ShowSprite(const std::shared_ptr<kelvo::render::Sprite>& sprite,
                              bool nativeSize) {
  kelvo::ui::Image* hand = image.Get();
  if (!hand)
    return;
  hand->SetSprite(sprite);
  if (nativeSize)
    hand->SetNativeSize();
}

void TutorialHand::SetVisible(bool visible) {
  if (kelvo::ui::Image* hand = image.Get())
    hand->gameObject().SetActive(visible);
}

void TutorialHand::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<TutorialHand>("TutorialHand")
      .Field("image", &TutorialHand::image)
      .Field("tapSprite1", &TutorialHand::tapSprite1)
      .Field("tapSprite2", &TutorialHand::tapSprite2)
      .Field("dragSprite", &TutorialHand::dragSprite)
      .Field("effectImage", &TutorialHand::effectImage)
      .Field("displayAlways", &TutorialHand::displayAlways);
}

}  // namespace Pellora
