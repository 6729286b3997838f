/*
 * Runs a colour box from its drop into a slot to its departure. Appear resets the box and starts
 * the drop, Reserve promises places, and AddTape turns each delivery into a roll's arrival
 * animation, adding the exit to the one that fills the box. A locked box takes no promises and
 * goes out through the reward popup instead. Both exits end in Leave, which hands the slot back to
 * the controller. Counters change at the call while the animation follows later, so Animating
 * combines the movement flag, open promises and the rolls' own state.
 */
#include "game/containers/TapeContainer.h"

#include <algorithm>

#include "game/board/ColorPattern.h"
#include "game/board/Level.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeRoll.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {
namespace {

using kelvo::tween::Ease;

// One distance serves the drop and both exits: the drop starts this far above the slot, and an
// exit rises by the same amount.
constexpr float kDropHeight = 200.f;
constexpr float kDropSeconds = 0.3f;
constexpr float kUnlockRiseSeconds = 0.3f;
constexpr float kCompleteRiseSeconds = 0.2f;
constexpr float kAdCheckSeconds = 1.f;
constexpr kelvo::Color kLockedBoxColor{0.83f, 0.83f, 0.83f, 1.f};
constexpr kelvo::Color kLockedBackgroundColor{0.74f, 0.74f, 0.74f, 1.f};
constexpr kelvo::Color kLockedStickColor{0.8f, 0.8f, 0.8f, 1.f};

void SetImageColor(const kelvo::Ref<kelvo::ui::Image>& image, const kelvo::Color& color) {
  if (kelvo::ui::Image* live = image.Get())
    live->SetColor(color);
}

}  // namespace

kelvo::tween::Tween TapeContainer::Appear(Match3Controller& controller,
                                          const Pellora::ColorSet* set,
                                          const kelvo::Vector2& anchoredPosition) {
  // Controller and services are stored before the first-use setup below, because Initialize passes
  // the services on to the rolls.
  match3Controller = &controller;
  services = controller.Services();
  colorSet = set;
  // Once per box, not per appearance: the rolls read their authored scales here, and a second
  // reading could take a wound roll, 1.8 times as wide, for the default.
  if (!initialized) {
    Initialize();
    initialized = true;
  }
  tapeCount = 0;
  reservedCount = 0;
  if (auto* badge = adDisplay.Get())
    badge->SetActive(false);
  // Set before the routine starts, since CheckAdReady loops on this flag and would otherwise end
  // at once.
  locked = set == nullptr;
  if (!locked) {
    SetImageColor(stickImage, kelvo::Color::White());
    SetImageColor(backgroundImage, kelvo::Color::White());
    SetImageColor(boxImage, set->TapeColor() * 1.2f);
  } else {
    SetImageColor(boxImage, kLockedBoxColor);
    SetImageColor(backgroundImage, kLockedBackgroundColor);
    SetImageColor(stickImage, kLockedStickColor);
    StartRoutine(CheckAdReady());
  }
  kelvo::ui::RectTransform* rect = rectTransform.Get();
  if (rect) {
    // The anchored position sets x and y; zeroing the local position first also settles the depth.
    // A slot at y = 40 starts its box at y = 240.
    rect->SetLocalPosition(kelvo::Vector3{0.f});
    rect->SetAnchoredPosition({anchoredPosition.x, anchoredPosition.y + kDropHeight});
  }
  // Needs `colorSet` and `locked` in their new state, as both decide whether the front symbol is
  // shown.
  UpdateColorPattern();
  for (const kelvo::Ref<TapeRoll>& ref : tapeRolls) {
    if (TapeRoll* roll = ref.Get())
      roll->Hide();
  }
  moving = true;
  // With nothing to move there is no drop to clear `moving`, so it is cleared here; left set,
  // Animating would stay true.
  if (!rect) {
    kelvo::Log::Error("TapeContainer: no rectTransform");
    moving = false;
    return {};
  }
  return kelvo::tween::AnchorPosY(*rect, anchoredPosition.y, kDropSeconds)
      .SetEase(Ease::OutQuad)
      .OnKill([self = kelvo::Ref<TapeContainer>(this)] {
        // The kill runs after the completion, which may already have filled the box from the
        // holder and started its departure: that movement is not the drop's to end.
        TapeContainer* box = self.Get();
        // If the completion pulled three tapes from the holder, the count is 3 and `moving` now
        // belongs to the exit. With two or fewer the drop was the last movement and the flag can
        // go.
        if (box && box->tapeCount < box->capacity)
          box->moving = false;
      });
}

kelvo::tween::Sequence TapeContainer::AddTape(Tape* tape, TapeRoll* fromTapeRoll) {
  // Tests deliveries without promises: with two delivered and one promised, the promised tape must
  // still get in.
  if (tapeCount > capacity - 1) {
    kelvo::Log::Error("no more space");
    return {};
  }
  kelvo::tween::Sequence sequence = kelvo::tween::MakeSequence();
  // The component is the target, which lets KillTweens find this sequence through
  // KillTweensOf(*this).
  sequence.SetTarget(this);
  // The count before this delivery is the index of the next free roll: 0, 1, then 2.
  const std::size_t index = static_cast<std::size_t>(tapeCount);
  if (TapeRoll* roll = index < tapeRolls.size() ? tapeRolls[index].Get() : nullptr) {
    kelvo::tween::Sequence arrival = roll->ArriveTape(colorSet, tape, fromTapeRoll);
    // A roll that refuses returns an empty handle, which is not appended; the delivery is counted
    // all the same.
    if (arrival.IsActive())
      sequence.Append(arrival);
  } else {
    kelvo::Log::Error("TapeContainer: roll " + std::to_string(index) + " is missing");
  }
  // Promise and delivery change places in one call. One delivered and one promised become two and
  // none, so the sum tested by Acceptable stays at 2.
  ++tapeCount;
  // A delivery always spends a promise; one made without a promise must not open room.
  reservedCount = std::max(0, reservedCount - 1);
  if (tapeCount < capacity)
    return sequence;

  // Set at the call, before the tape has landed, so the drop's kill handler and Animating already
  // see a box on its way out.
  moving = true;
  // Position and services are copied into the callback, so the effect does not need the box to be
  // alive.
  const kelvo::Vector3 effectPosition = transform().Position();
  sequence.AppendCallback([s = services, effectPosition] {
    s.PlaySe("box_complete", -5.f);
    s.Vibrate(false);
    s.PlayFinishEffect(effectPosition, 0.5f);
  });
  // After the last tape has wound up, the exit takes 0.3 s of bounce, 0.05 s of pause and 0.2 s of
  // rise.
  sequence.Append(kelvo::tween::PunchScale(transform(), {0.15f, 0.15f, 0.f}, 0.3f, 10, 1.f));
  sequence.AppendInterval(0.05f);
  sequence.AppendCallback([s = services] { s.PlaySe("box_out", -20.f); });
  if (kelvo::ui::RectTransform* rect = rectTransform.Get())
    sequence.Append(kelvo::tween::AnchorPosY(*rect, kDropHeight, kCompleteRiseSeconds)
                        .SetRelative()
                        .SetEase(Ease::InQuad));
  sequence.AppendCallback([self = kelvo::Ref<TapeContainer>(this)] {
    if (TapeContainer* box = self.Get())
      box->Leave();
  });
  return sequence;
}

// Promises count as taken places: with one delivered and one promised a further call succeeds, and
// the next one is refused because 1 + 2 reaches the capacity.
bool TapeContainer::Reserve() {
  if (!Acceptable())
    return false;
  ++reservedCount;
  return true;
}

void TapeContainer::OpenUnlockBoxPopup(RewardPopup::Mode mode, std::function<void(bool)> callback) {
  RewardPopup* popup = services.RewardPopup();
  if (!popup) {
    // Without a popup the offer cannot be made: the caller learns at once that nothing came.
    kelvo::Log::Warning("TapeContainer: no reward popup to unlock the box");
    if (callback)
      callback(false);
    return;
  }
  popup->Open(mode, [self = kelvo::Ref<TapeContainer>(this), callback](bool granted) {
    if (TapeContainer* box = self.Get())
      box->OnUnlockBoxPopupClosed(granted, callback);
  });
}

void TapeContainer::OnUnlockBoxPopupClosed(bool granted, std::function<void(bool)> callback) {
  // A refusal touches neither `locked` nor `moving`, so the box can be offered again.
  if (!granted) {
    if (callback)
      callback(false);
    return;
  }
  moving = true;
  services.PlaySe("box_out", -20.f);
  kelvo::ui::RectTransform* rect = rectTransform.Get();
  if (!rect) {
    // The controller replaces the box before the callback hears of it; the animated path below
    // keeps the same order.
    Leave();
    if (callback)
      callback(true);
    return;
  }
  // Only a rise played to its end replaces the box: a level start kills it without completing,
  // and then the box must stay where the new level put it.
  const kelvo::Ref<TapeContainer> self(this);
  kelvo::tween::AnchorPosY(*rect, kDropHeight, kUnlockRiseSeconds)
      .SetRelative()
      .SetEase(Ease::InQuad)
      .OnComplete([self, callback] {
        if (TapeContainer* box = self.Get())
          box->Leave();
        if (callback)
          callback(true);
      })
      .OnKill([self] {
        // When the rise is killed early, this handler runs without Leave or the callback, and the
        // flag does not stay set on a box that no longer moves.
        if (TapeContainer* box = self.Get())
          box->moving = false;
      });
}

void TapeContainer::OnPointerClick(kelvo::ui::PointerEventData& /*eventData*/) {
  if (!locked || !services.RewardedReady())
    return;
  Level* level = services.CurrentLevel();
  if (!level || level->CurrentState() != Level::State::Playing)
    return;
  OpenUnlockBoxPopup(RewardPopup::Mode::Unlock, {});
}

// Tweens are found by target, and the box uses several: sequences on the component, the bounce on
// the transform, the slides on the rect. Each needs its own call, and the rolls clear theirs.
void TapeContainer::KillTweens() {
  kelvo::tween::KillTweensOf(*this);
  kelvo::tween::KillTweensOf(transform());
  if (kelvo::ui::RectTransform* rect = rectTransform.Get())
    kelvo::tween::KillTweensOf(*rect);
  for (const kelvo::Ref<TapeRoll>& ref : tapeRolls) {
    if (TapeRoll* roll = ref.Get())
      roll->KillTweens();
  }
}

bool TapeContainer::Animating() const {
  if (moving || reservedCount > 0)
    return true;
  return std::any_of(tapeRolls.begin(), tapeRolls.end(), [](const kelvo::Ref<TapeRoll>& ref) {
    const TapeRoll* roll = ref.Get();
    return roll && roll->Animating();
  });
}

void TapeContainer::Initialize() {
  for (const kelvo::Ref<TapeRoll>& ref : tapeRolls) {
    if (TapeRoll* roll = ref.Get())
      roll->Initialize(services);
  }
}

kelvo::Routine TapeContainer::CheckAdReady() {
  // Owned by the box: deactivating it (back to the pool) ends the routine.
  while (locked) {
    // Asked again each second, so the badge follows an advertisement that becomes ready or is used
    // up while the box waits.
    if (kelvo::GameObject* badge = adDisplay.Get())
      badge->SetActive(services.RewardedReady());
    co_await kelvo::Seconds{kAdCheckSeconds};
  }
}

// The controller is told last. It deals the next box from the pool, possibly this one, and
// clearing the flag afterwards would undo what Appear had set.
void TapeContainer::Leave() {
  moving = false;
  gameObject().SetActive(false);
  if (Match3Controller* controller = match3Controller.Get())
    controller->OnTapeContainerCompleted(*this);
}

void TapeContainer::UpdateColorPattern() const {
  if (kelvo::ui::Image* symbol = symbolImage.Get()) {
    std::shared_ptr<kelvo::render::Sprite> sprite =
        !locked && services.ColorPatterns() ? ColorPattern::SymbolOf(colorSet) : nullptr;
    // Without a sprite the image is switched off, so a pooled box does not keep the symbol of its
    // former colour.
    symbol->SetEnabled(sprite != nullptr);
    if (sprite)
      symbol->SetSprite(std::move(sprite));
  }
  for (const kelvo::Ref<TapeRoll>& ref : tapeRolls) {
    if (const TapeRoll* roll = ref.Get())
      roll->UpdateColorPattern();
  }
}

void TapeContainer::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<TapeContainer>("TapeContainer")
      .Field("boxImage", &TapeContainer::boxImage)
      .Field("symbolImage", &TapeContainer::symbolImage)
      .Field("backgroundImage", &TapeContainer::backgroundImage)
      .Field("stickImage", &TapeContainer::stickImage)
      .Field("adDisplay", &TapeContainer::adDisplay)
      .Field("tapeRolls", &TapeContainer::tapeRolls)
      .Field("rectTransform", &TapeContainer::rectTransform);
}

}  // namespace Pellora
