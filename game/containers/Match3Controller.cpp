/*
 * Sends each tape to a box of its colour, or to the temporary holder when no such box can take it.
 * A move has two steps: ReserveSpace promises a place, then AddTape uses it and returns the
 * animation. A completed box frees its slot for the next colour in the queue, and once the new box
 * has dropped in it collects matching rolls from the holder. The list of boxes with their slot
 * indices and the queue of remaining colours are shared by these steps, and StartLevel rebuilds
 * both. With HideUI on, the reservation and space checks succeed and AddTape returns a new
 * sequence without placing anything.
 */
#include "game/containers/Match3Controller.h"

#include <algorithm>

#include "game/board/Tape.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/Assert.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {

Match3Controller::Match3Controller(const Match3Controller& other) = default;
Match3Controller::~Match3Controller() = default;

void Match3Controller::UpdateColorPatterns() const {
  for (const Entry& entry : tapeContainers) {
    if (const TapeContainer* box = entry.box.Get())
      box->UpdateColorPattern();
  }
  if (const TemporaryTapeContainer* holder = temporaryTapeContainer.Get()) {
    for (const kelvo::Ref<TapeRoll>& ref : holder->tapeRolls) {
      if (const TapeRoll* roll = ref.Get())
        roll->UpdateColorPattern();
    }
  }
}

void Match3Controller::Initialize(const LevelServices& levelServices) {
  services = levelServices;
  tapeContainerPool =
      ObjectPool<TapeContainer>(tapeContainerTemplate, kelvo::Ref<kelvo::Transform>(&transform()));
  if (TemporaryTapeContainer* holder = temporaryTapeContainer.Get())
    holder->Initialize(services);
}

void Match3Controller::StartLevel(int levelIndex, const std::vector<const ColorSet*>& colorSets) {
  // Animations stop before boxes are put away, so none from the last level plays on into the new
  // one.
  KillStaleTweens();
  if (TemporaryTapeContainer* holder = temporaryTapeContainer.Get())
    holder->Clear();
  for (const Entry& entry : tapeContainers) {
    // An active box counts as in use, so deactivating it makes it available to the pool again.
    if (TapeContainer* box = entry.box.Get())
      box->gameObject().SetActive(false);
  }
  tapeContainers.clear();
  // Stored in reverse so that pop_back hands out colours in level order: A, B, C is kept as C, B,
  // A and A leaves first.
  remainContainerColorSets.assign(colorSets.rbegin(), colorSets.rend());

  const int open = GameSettings::TapeContainerCount();
  // levelIndex counts from zero; with an unlock level of 5, index 4 is the first to get the extra
  // boxes.
  const bool extraUnlocked = levelIndex + 1 >= GameSettings::ExtraContainerUnlockLevel();
  const int slots = static_cast<int>(tapeContainerPoints.size());
  // With four points and an open count of two, slots 0 and 1 get coloured boxes, and slots 2 and 3
  // get locked ones or stay empty.
  for (int i = 0; i < slots; ++i) {
    if (i < open)
      AddTapeContainer(i, false);
    else if (extraUnlocked)
      AddTapeContainer(i, true);
  }
}

// With takePromise, a box that already holds a reservation for this colour is returned without
// reserving again. Otherwise, or if there is none, a new reservation is made. Promises belong to a
// colour, not to a particular tape, so tapes of one colour can use each other's.
TapeContainer* Match3Controller::ClaimTapeContainer(const ColorSet* colorSet, bool takePromise) {
  if (takePromise) {
    for (const Entry& entry : tapeContainers) {
      TapeContainer* box = entry.box.Get();
      if (box && box->ColorSet() == colorSet && box->Reserved())
        return box;
    }
  }
  for (const Entry& entry : tapeContainers) {
    TapeContainer* box = entry.box.Get();
    if (box && box->ColorSet() == colorSet && box->Reserve())
      return box;
  }
  return nullptr;
}

bool Match3Controller::ReserveSpace(Tape& tape, const kelvo::Vector3& touchPosition) {
  if (GameSettings::HideUI())
    return true;
  // The box is tried before the holder, so a tape takes up holder space only when no box of its
  // colour can be reserved.
  if (ClaimTapeContainer(tape.ColorSet(), false))
    return true;
  TemporaryTapeContainer* holder = temporaryTapeContainer.Get();
  if (!holder)
    return false;
  if (holder->Acceptable()) {
    holder->Reserve(tape);
    if (GameManager* manager = services.gameManager.Get())
      manager->OnTapeToHolder();
    return true;
  }
  holder->ShowAlertFrom(touchPosition);
  return false;
}

kelvo::tween::Sequence Match3Controller::AddTape(Tape& tape) {
  if (GameSettings::HideUI())
    return kelvo::tween::MakeSequence();
  TapeContainer* target = ClaimTapeContainer(tape.ColorSet(), true);
  TemporaryTapeContainer* holder = temporaryTapeContainer.Get();
  if (target) {
    // A box may have become available after ReserveSpace gave this tape a holder place, so that
    // promise is withdrawn before the tape goes to the box.
    if (holder)
      holder->Cancel(tape);
    return target->AddTape(&tape, nullptr);
  }
  if (!holder) {
    kelvo::Log::Error("Match3Controller: no place for the tape");
    return {};
  }
  return holder->AddTape(tape);
}

// Only asks and reserves nothing, so the answer can change before a tape is actually reserved.
bool Match3Controller::ExistsTapeContainerFor(const ColorSet* colorSet) const {
  if (GameSettings::HideUI())
    return true;
  return std::any_of(tapeContainers.begin(), tapeContainers.end(), [colorSet](const Entry& e) {
    const TapeContainer* box = e.box.Get();
    return box && box->Acceptable() && box->ColorSet() == colorSet;
  });
}

bool Match3Controller::ExistsSpaceFor(const ColorSet* colorSet) const {
  if (GameSettings::HideUI())
    return true;
  const TemporaryTapeContainer* holder = temporaryTapeContainer.Get();
  // The holder is not checked for colour, so room there settles the question for any tape.
  if (holder && holder->Acceptable())
    return true;
  return ExistsTapeContainerFor(colorSet);
}

void Match3Controller::OnTapeContainerCompleted(TapeContainer& tapeContainer) {
  auto it = std::find_if(tapeContainers.begin(), tapeContainers.end(),
                         [&tapeContainer](const Entry& e) { return e.box == &tapeContainer; });
  if (it == tapeContainers.end())
    return;
  // Copied out first, because erasing the entry invalidates the iterator.
  const int positionIndex = it->positionIndex;
  tapeContainers.erase(it);
  AddTapeContainer(positionIndex, false);
}

// Opens the popup for the first locked box only. The return value says whether a popup was opened;
// whether the box was unlocked comes later through the callback.
bool Match3Controller::TryUnlockTapeContainer(std::function<void(bool)> callback) {
  for (const Entry& entry : tapeContainers) {
    TapeContainer* box = entry.box.Get();
    if (box && box->Locked()) {
      box->OpenUnlockBoxPopup(RewardPopup::Mode::Failed, [callback](bool unlocked) {
        // Calling an empty std::function throws, so the caller may pass none.
        if (callback)
          callback(unlocked);
      });
      return true;
    }
  }
  return false;
}

bool Match3Controller::Animating() const {
  const TemporaryTapeContainer* holder = temporaryTapeContainer.Get();
  if (holder && holder->Animating())
    return true;
  return std::any_of(tapeContainers.begin(), tapeContainers.end(), [](const Entry& e) {
    const TapeContainer* box = e.box.Get();
    return box && box->Animating();
  });
}

void Match3Controller::AddTapeContainer(int positionIndex, bool locked) {
  // An empty queue also stops locked boxes, although they take no colour from it; the slot then
  // stays empty.
  if (remainContainerColorSets.empty())
    return;
  const ColorSet* colorSet = nullptr;
  if (!locked) {
    colorSet = remainContainerColorSets.back();
    remainContainerColorSets.pop_back();
  }
  TapeContainer* box = tapeContainerPool.Get();
  if (!box) {
    kelvo::Log::Error("Match3Controller: no box template");
    return;
  }
  // A copy of an inactive template comes out inactive; in use means active.
  box->gameObject().SetActive(true);
  // Listed before the drop starts, so lookups and a level restart already include this box.
  tapeContainers.push_back({kelvo::Ref<TapeContainer>(box), positionIndex});
  // A pooled box may still carry the rotation of its last use.
  box->transform().SetLocalRotation(kelvo::Quaternion{1.f, 0.f, 0.f, 0.f});

  kelvo::Vector2 anchoredPosition{0.f};
  // With an index out of range the box appears at anchored position (0, 0).
  if (KELVO_ASSERT(
          positionIndex >= 0 && positionIndex < static_cast<int>(tapeContainerPoints.size()),
          "box slot index out of range")) {
    if (auto* point = tapeContainerPoints[static_cast<std::size_t>(positionIndex)].Get())
      anchoredPosition = point->AnchoredPosition();
  }
  kelvo::tween::Tween drop = box->Appear(*this, colorSet, anchoredPosition);
  drop.OnComplete(
      [self = kelvo::Ref<Match3Controller>(this), ref = kelvo::Ref<TapeContainer>(box)] {
        // Either object may be gone when the drop ends, so both are held by Ref and checked.
        Match3Controller* controller = self.Get();
        TapeContainer* arrived = ref.Get();
        if (controller && arrived)
          controller->PickWaitingTapes(*arrived);
      });
}

void Match3Controller::PickWaitingTapes(TapeContainer& box) {
  TemporaryTapeContainer* holder = temporaryTapeContainer.Get();
  if (!holder)
    return;
  // Stops when the box is locked or full, or when the holder has no roll of its colour. With two
  // matching rolls and room for more, two rounds move both and the third finds none.
  while (!box.Locked() && box.Acceptable()) {
    TapeRoll* roll = nullptr;
    if (!holder->PickTape(box.ColorSet(), roll))
      break;
    // A waiting roll needs a reservation like any tape; it is passed as the roll, with no tape.
    if (box.Reserve())
      box.AddTape(nullptr, roll);
  }
}

void Match3Controller::KillStaleTweens() {
  // Goes through the pool, not tapeContainers, because completed boxes have left that list and may
  // still be animating.
  for (const kelvo::Ref<TapeContainer>& ref : tapeContainerPool.Items()) {
    if (TapeContainer* box = ref.Get())
      box->KillTweens();
  }
  if (TemporaryTapeContainer* holder = temporaryTapeContainer.Get())
    holder->KillTweens();
}

void Match3Controller::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<Match3Controller>("Match3Controller")
      .Field("tapeContainerTemplate", &Match3Controller::tapeContainerTemplate)
      .Field("tapeContainerPoints", &Match3Controller::tapeContainerPoints)
      .Field("temporaryTapeContainer", &Match3Controller::temporaryTapeContainer);
}

}  // namespace Pellora
