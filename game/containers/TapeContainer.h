#pragma once
// One colour box in the row under the picture: a UI object with three roll slots. A delivered
// tape flies into the next free roll; the third fills the box, which bounces, plays its sounds
// and leaves upwards, and the controller brings the next box into its slot. A box dealt without
// a colour is locked: drawn grey, it shows an advertisement badge while a rewarded advertisement
// is ready and can be unlocked through the reward popup, after which it leaves like a full box.
//
// Boxes come from the controller's pool; `Appear` resets all their state. `tapeCount` counts
// deliveries and `reservedCount` promises when the calls are made; `moving` says that the box
// drops in or leaves.

#include <functional>
#include <vector>

#include "game/board/ColorSet.h"
#include "game/loop/LevelServices.h"
#include "game/presentation/RewardPopup.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/routine/Routine.h"
#include "kelvo/tween/Sequence.h"
#include "kelvo/ui/EventInterfaces.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {

class Match3Controller;
class Tape;
class TapeRoll;

class TapeContainer : public kelvo::Component, public kelvo::ui::IPointerClickHandler {
  KELVO_COMPONENT(TapeContainer, kelvo::Component)

  static constexpr int capacity = 3;

  /// A box taken from the pool drops 200 units into its slot at `anchoredPosition`; colour
  /// nullptr makes a locked box. The returned tween ends the drop (`moving` false when it ends,
  /// completed or killed); the caller may set its completion callback.
  kelvo::tween::Tween Appear(Match3Controller& match3Controller, const Pellora::ColorSet* colorSet,
                             const kelvo::Vector2& anchoredPosition);
  /// Delivers a peeled `tape` (or the tape of a holder roll) into the next roll, spending a
  /// reservation. The third delivery's sequence goes on until the full box has left. An empty
  /// handle (logged) when the box is full.
  kelvo::tween::Sequence AddTape(Tape* tape, TapeRoll* fromTapeRoll = nullptr);
  /// Adds a reservation when the box is open and has room.
  [[nodiscard]] bool Reserve();
  /// Opens the reward popup; a granted reward makes the box rise and be replaced, then
  /// `callback(true)`; otherwise `callback(false)` and the box stays locked.
  void OpenUnlockBoxPopup(RewardPopup::Mode mode, std::function<void(bool)> callback);
  /// The reward popup's result for this box (see OpenUnlockBoxPopup).
  void OnUnlockBoxPopupClosed(bool granted, std::function<void(bool)> callback);
  /// A click on a locked box opens the unlock offer while an advertisement is ready and the
  /// level is being played.
  void OnPointerClick(kelvo::ui::PointerEventData& eventData) override;
  /// Kills, without completing, every tween running on the box and its rolls.
  void KillTweens();

  const Pellora::ColorSet* ColorSet() const { return colorSet; }
  bool Locked() const { return locked; }
  int TapeCount() const { return tapeCount; }
  int ReservedCount() const { return reservedCount; }
  bool Moving() const { return moving; }
  bool Reserved() const { return reservedCount > 0; }
  /// Open with room for one more tape, promises counted.
  bool Acceptable() const { return !locked && tapeCount + reservedCount < capacity; }
  /// Dropping in, leaving, a promise pending or a roll animating.
  bool Animating() const;

  /// Shows the colour set's symbol on the box front (and on its rolls) while colour patterns are
  /// on and the box is open.
  void UpdateColorPattern() const;

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::ui::Image> boxImage;
  kelvo::Ref<kelvo::ui::Image> backgroundImage;
  kelvo::Ref<kelvo::ui::Image> stickImage;
  kelvo::Ref<kelvo::GameObject> adDisplay;
  /// The colour symbol on the box front (may be empty).
  kelvo::Ref<kelvo::ui::Image> symbolImage;
  std::vector<kelvo::Ref<TapeRoll>> tapeRolls;
  kelvo::Ref<kelvo::ui::RectTransform> rectTransform;

 private:
  void Initialize();
  kelvo::Routine CheckAdReady();
  /// Deactivates the box (back to the pool) and lets the controller replace it.
  void Leave();
  /// What the box and its rolls talk to: the controller's, taken at Appear.
  LevelServices services;
  kelvo::Ref<Match3Controller> match3Controller;
  bool initialized = false;
  int tapeCount = 0;
  bool moving = false;
  int reservedCount = 0;
  const Pellora::ColorSet* colorSet = nullptr;
  bool locked = false;
};

}  // namespace Pellora
