#pragma once
// The holder: a strip of roll slots where a peeled tape waits when no open box of its colour has
// room. Places are promised at tap time (`Reserve`, not tied to a roll) and spent by `AddTape` or
// dropped by `Cancel` when the tape goes to a box instead. When the last place fills, the warning
// shows and the holder's images flash `alertColor` once.

#include <vector>

#include "game/board/ColorSet.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/tween/Sequence.h"
#include "kelvo/ui/Image.h"

namespace Pellora {

struct LevelServices;
class AlertText;
class Tape;
class TapeRoll;

class TemporaryTapeContainer : public kelvo::Component {
  KELVO_COMPONENT(TemporaryTapeContainer, kelvo::Component)

  /// Capacity from the settings (at most the number of rolls), those rolls and the warning set up;
  /// the rolls talk to `services`.
  void Initialize(const LevelServices& services);
  /// A new level: rolls emptied, no reservations, warning hidden, images white.
  void Clear();
  /// Promises `tape` a place.
  void Reserve(Tape& tape);
  /// Drops the first promise made to `tape`, if any.
  void Cancel(Tape& tape);
  /// The flight of a peeled tape into the first free roll; an empty handle (logged) when every
  /// usable roll is in use.
  kelvo::tween::Sequence AddTape(Tape& tape);
  /// Hands the first waiting tape of `colorSet` (roll index order) on: its roll starts leaving
  /// and is returned through `fromTapeRoll` (nullptr when none is waiting).
  bool PickTape(const Pellora::ColorSet* colorSet, TapeRoll*& fromTapeRoll);
  /// The warning rises from the tapped world point.
  void ShowAlertFrom(const kelvo::Vector3& position);
  /// Kills, without completing, every tween of the holder and its rolls (the warning keeps its
  /// own fade, so a fading panel still ends hidden).
  void KillTweens();

  /// Fewer promises than free rolls among the usable ones.
  bool Acceptable() const;
  /// A promise is pending or any roll (usable or not) animates.
  bool Animating() const;
  int Capacity() const { return capacity; }
  int ReservedCount() const { return static_cast<int>(reservedTapes.size()); }
  /// The running flash of the images, if any.
  const kelvo::tween::Sequence& AlertSequence() const { return alertSequence; }

  static void RegisterType();

  // Set in the scene.
  std::vector<kelvo::Ref<TapeRoll>> tapeRolls;
  kelvo::Ref<AlertText> alertText;
  kelvo::Color alertColor = kelvo::Color::White();
  std::vector<kelvo::Ref<kelvo::ui::Image>> images;

 private:
  void SetColor(const kelvo::Color& color);
  kelvo::tween::Tween FadeColor(const kelvo::Color& color, float duration);
  void CheckFull();
  /// The first `capacity` rolls that are alive.
  std::vector<TapeRoll*> UsableRolls() const;

  std::vector<kelvo::Ref<Tape>> reservedTapes;
  kelvo::tween::Sequence alertSequence;
  int capacity = 5;
};

}  // namespace Pellora
