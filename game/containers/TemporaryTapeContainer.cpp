/*
 * Keeps peeled tapes in a strip of rolls until their colour is asked for. A tape is first promised
 * a place, AddTape trades the promise for the first unused roll, and PickTape later empties a roll
 * by colour. Promises are only counted, and Acceptable weighs that count against the free rolls.
 * Each arrival ends in CheckFull, which shows the warning and flashes the images once the strip is
 * full and still. Initialize fixes how many rolls count as usable, and the other methods read that
 * limit.
 */
#include "game/containers/TemporaryTapeContainer.h"

#include <algorithm>
#include <memory>

#include "game/board/Tape.h"
#include "game/containers/AlertText.h"
#include "game/containers/TapeRoll.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Log.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {
namespace {

constexpr float kFlashSeconds = 0.2f;

}  // namespace

void TemporaryTapeContainer::Initialize(const LevelServices& services) {
  // A setting of 7 with 5 rolls in the scene gives 5; a setting of 3 leaves the last two rolls out
  // of arrivals and picks.
  capacity =
      std::min(static_cast<int>(tapeRolls.size()), GameSettings::TemporaryTapeContainerCapacity());
  for (TapeRoll* roll : UsableRolls())
    roll->Initialize(services);
  if (auto* alert = alertText.Get())
    alert->Initialize();
}

void TemporaryTapeContainer::Clear() {
  for (TapeRoll* roll : UsableRolls())
    roll->Hide();
  // Promises left from the old level would go on taking places in Acceptable and keep Animating
  // true.
  reservedTapes.clear();
  alertSequence = {};
  if (auto* alert = alertText.Get())
    alert->Hide();
  SetColor(kelvo::Color::White());
}

// Neither room nor duplicates are tested: the same tape reserved twice holds two places, and each
// Cancel gives back one.
void TemporaryTapeContainer::Reserve(Tape& tape) {
  reservedTapes.emplace_back(&tape);
}

void TemporaryTapeContainer::Cancel(Tape& tape) {
  const kelvo::Ref<Tape> ref(&tape);
  auto it = std::find(reservedTapes.begin(), reservedTapes.end(), ref);
  if (it != reservedTapes.end())
    reservedTapes.erase(it);
}

kelvo::tween::Sequence TemporaryTapeContainer::AddTape(Tape& tape) {
  // The promise goes before the roll is taken, or the tape would count twice. With 5 rolls, 3 used
  // and this one promised, one free roll remains afterwards against 0 promises, not 1.
  Cancel(tape);
  TapeRoll* free = nullptr;
  for (TapeRoll* roll : UsableRolls()) {
    if (!roll->Used()) {
      free = roll;
      break;
    }
  }
  // The promise is already gone here, and no CheckFull is scheduled.
  if (!free) {
    kelvo::Log::Error("No more space");
    return {};
  }
  kelvo::tween::Sequence sequence = free->ArriveTape(tape.ColorSet(), &tape, nullptr);
  // CheckFull does nothing while a roll animates, so it runs at the end of the flight. The Ref
  // covers a holder destroyed meanwhile.
  sequence.AppendCallback([self = kelvo::Ref<TemporaryTapeContainer>(this)] {
    if (TemporaryTapeContainer* holder = self.Get())
      holder->CheckFull();
  });
  return sequence;
}

bool TemporaryTapeContainer::PickTape(const Pellora::ColorSet* colorSet, TapeRoll*& fromTapeRoll) {
  for (TapeRoll* roll : UsableRolls()) {
    // Colours match by address, so the caller must pass the very ColorSet object the roll holds.
    if (roll->CanPick() && roll->ColorSet() == colorSet) {
      roll->LeaveTape();
      fromTapeRoll = roll;
      if (auto* alert = alertText.Get())
        alert->Hide();
      return true;
    }
  }
  fromTapeRoll = nullptr;
  return false;
}

void TemporaryTapeContainer::ShowAlertFrom(const kelvo::Vector3& position) {
  if (auto* alert = alertText.Get())
    alert->ShowFrom(position);
}

void TemporaryTapeContainer::KillTweens() {
  kelvo::tween::KillTweensOf(*this);
  for (const kelvo::Ref<TapeRoll>& ref : tapeRolls) {
    if (TapeRoll* roll = ref.Get())
      roll->KillTweens();
  }
}

// With 5 usable rolls, 3 of them used, one promise still passes (1 < 2) and a second does not (2 <
// 2).
bool TemporaryTapeContainer::Acceptable() const {
  // Read every frame by the dead-end test and the tap routing: no allocation here.
  int free = 0;
  const int count = std::min(capacity, static_cast<int>(tapeRolls.size()));
  for (int i = 0; i < count; ++i) {
    const TapeRoll* roll = tapeRolls[static_cast<std::size_t>(i)].Get();
    if (roll && !roll->Used())
      ++free;
  }
  return static_cast<int>(reservedTapes.size()) < free;
}

bool TemporaryTapeContainer::Animating() const {
  // A promised tape has yet to land or be cancelled, so the strip is not settled even if no roll
  // moves.
  if (!reservedTapes.empty())
    return true;
  return std::any_of(tapeRolls.begin(), tapeRolls.end(), [](const kelvo::Ref<TapeRoll>& ref) {
    const TapeRoll* roll = ref.Get();
    return roll && roll->Animating();
  });
}

void TemporaryTapeContainer::SetColor(const kelvo::Color& color) {
  for (const kelvo::Ref<kelvo::ui::Image>& ref : images) {
    if (kelvo::ui::Image* image = ref.Get())
      image->SetColor(color);
  }
}

// Both lambdas share `start`: OnStart writes the first image's colour into it and the setter
// blends from there. With no first image it stays white.
kelvo::tween::Tween TemporaryTapeContainer::FadeColor(const kelvo::Color& color, float duration) {
  // The start colour is taken when the fade starts, so chained fades continue from each other.
  auto start = std::make_shared<kelvo::Color>(kelvo::Color::White());
  kelvo::Ref<TemporaryTapeContainer> self(this);
  return kelvo::tween::Value(0.f, 1.f, duration,
                             [self, start, color](float v) {
                               TemporaryTapeContainer* holder = self.Get();
                               if (!holder)
                                 return;
                               const float t = kelvo::math::Clamp01(v);
                               holder->SetColor(*start + (color - *start) * t);
                             })
      .OnStart([self, start] {
        TemporaryTapeContainer* holder = self.Get();
        if (holder && !holder->images.empty() && holder->images[0])
          *start = holder->images[0]->GetColor();
      });
}

void TemporaryTapeContainer::CheckFull() {
  // Past this test no promise is pending, as Animating would be true, so the free rolls number
  // exactly 0.
  if (Acceptable() || Animating())
    return;
  if (auto* alert = alertText.Get())
    alert->Show();
  // A running flash is left to finish, not started again.
  if (alertSequence.IsActive())
    return;
  alertSequence = kelvo::tween::MakeSequence();
  // The target lets KillTweens find the flash through KillTweensOf.
  alertSequence.SetTarget(this);
  alertSequence.Append(FadeColor(alertColor, kFlashSeconds).SetEase(kelvo::tween::Ease::Linear));
  alertSequence.Append(
      FadeColor(kelvo::Color::White(), kFlashSeconds).SetEase(kelvo::tween::Ease::Linear));
  alertSequence.AppendCallback([self = kelvo::Ref<TemporaryTapeContainer>(this)] {
    if (TemporaryTapeContainer* holder = self.Get())
      holder->alertSequence = {};
  });
}

// A dead reference among the first `capacity` entries is dropped, not replaced by a later roll, so
// the result can be shorter than the capacity.
std::vector<TapeRoll*> TemporaryTapeContainer::UsableRolls() const {
  std::vector<TapeRoll*> rolls;
  const int count = std::min(capacity, static_cast<int>(tapeRolls.size()));
  for (int i = 0; i < count; ++i) {
    if (TapeRoll* roll = tapeRolls[static_cast<std::size_t>(i)].Get())
      rolls.push_back(roll);
  }
  return rolls;
}

void TemporaryTapeContainer::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<TemporaryTapeContainer>("TemporaryTapeContainer")
      .Field("tapeRolls", &TemporaryTapeContainer::tapeRolls)
      .Field("alertText", &TemporaryTapeContainer::alertText)
      .Field("alertColor", &TemporaryTapeContainer::alertColor)
      .Field("images", &TemporaryTapeContainer::images);
}

}  // namespace Pellora
