#pragma once
// The match-three side of the board: the row of colour boxes standing in fixed slots under the
// picture and the temporary holder. It decides where a peeled tape goes, keeps the count of
// places promised to tapes still peeling, replaces a box that has filled (or been unlocked) with
// the next box of the level's colour sequence, and pulls waiting tapes out of the holder into a
// newly arrived box of their colour.
//
// Counters change when a call is made; `Animating` says that a promise or an animation is still
// pending. The boxes come from a pool of copies of the template, made under this component's
// transform; starting a level kills every tween still running on pooled boxes and the holder, so
// a departure from the previous level cannot deactivate a box the new level took from the pool.

#include <functional>
#include <vector>

#include "game/board/ColorSet.h"
#include "game/loop/LevelServices.h"
#include "game/presentation/ObjectPool.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/tween/Sequence.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {

class Tape;
class TapeContainer;
class TemporaryTapeContainer;

class Match3Controller : public kelvo::Component {
  KELVO_COMPONENT(Match3Controller, kelvo::Component)

  /// A box on the board and the slot it stands in.
  struct Entry {
    kelvo::Ref<TapeContainer> box;
    int positionIndex = 0;
  };

  Match3Controller() = default;
  Match3Controller(const Match3Controller& other);
  ~Match3Controller() override;

  /// Once: makes the box pool and initialises the holder. `services` are what the controller,
  /// its boxes and their rolls talk to (empty in container tests: no sound, effects or lessons).
  void Initialize(const LevelServices& services = {});
  /// What the controller, its boxes and their rolls talk to, as given to Initialize.
  const LevelServices& Services() const { return services; }
  /// Shows or hides the colour symbols of the boxes and of every roll after the switch changed.
  void UpdateColorPatterns() const;
  /// A new level (0-based index): holder cleared, boxes back to the pool, the first boxes of
  /// `colorSets` (in order of appearance) dealt; from ExtraContainerUnlockLevel on, the slots
  /// beyond TapeContainerCount get locked boxes.
  void StartLevel(int levelIndex, const std::vector<const ColorSet*>& colorSets);
  /// At the start of a full peel: promises the tape a place in a box of its colour or in the
  /// holder; false (and the warning rises from `touchPosition`) when there is none.
  [[nodiscard]] bool ReserveSpace(Tape& tape, const kelvo::Vector3& touchPosition);
  /// At the end of a full peel: the flight to a box of the tape's colour or to the holder. The
  /// caller may append to the returned sequence (empty handle when nowhere to go, logged).
  kelvo::tween::Sequence AddTape(Tape& tape);
  /// An open box of that colour has room.
  bool ExistsTapeContainerFor(const ColorSet* colorSet) const;
  /// A tape of that colour has somewhere to go.
  bool ExistsSpaceFor(const ColorSet* colorSet) const;
  /// A box has left the board: the next colour comes into its slot.
  void OnTapeContainerCompleted(TapeContainer& tapeContainer);
  /// Offers the unlock of the first locked box through the reward popup (failed mode);
  /// `callback(unlocked)` may be empty. False when no box is locked.
  [[nodiscard]] bool TryUnlockTapeContainer(std::function<void(bool)> callback);
  /// A reservation or a box, roll or holder animation is pending.
  bool Animating() const;

  /// The boxes on the board in order of arrival.
  const std::vector<Entry>& TapeContainers() const { return tapeContainers; }
  /// The colours still to come, the next last.
  const std::vector<const ColorSet*>& RemainContainerColorSets() const {
    return remainContainerColorSets;
  }
  const ObjectPool<TapeContainer>& TapeContainerPool() const { return tapeContainerPool; }

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<TapeContainer> tapeContainerTemplate;
  std::vector<kelvo::Ref<kelvo::ui::RectTransform>> tapeContainerPoints;
  kelvo::Ref<TemporaryTapeContainer> temporaryTapeContainer;

 private:
  /// The one choice of a box for a tape of `colorSet`: with `takePromise`, the first box of that
  /// colour holding a promise (the tape's own, made by ReserveSpace); else, or when none holds
  /// one, the first open box of that colour with room, on a promise made now. nullptr when no
  /// box of that colour can take it.
  [[nodiscard]] TapeContainer* ClaimTapeContainer(const ColorSet* colorSet, bool takePromise);
  void AddTapeContainer(int positionIndex, bool locked = false);
  /// Pulls waiting tapes of the box's colour out of the holder while the box has room.
  void PickWaitingTapes(TapeContainer& box);
  /// Kills, without completing, the tweens of every pooled box and of the holder.
  void KillStaleTweens();

  LevelServices services;
  ObjectPool<TapeContainer> tapeContainerPool;
  std::vector<Entry> tapeContainers;
  std::vector<const ColorSet*> remainContainerColorSets;
};

}  // namespace Pellora
