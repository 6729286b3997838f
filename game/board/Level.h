#pragma once
// The component at the root of every level template: under it lie the level's pictures and tapes
// (its stickables) and one Stage. Initialize collects them in scene-tree order, has the cover graph
// built, gives the tapes their colours (seeded by the level index unless the level keeps its
// authored ones), draws them and fixes the order in which the boxes of the row appear.
//
// Play: StartPlaying deals the boxes through the match-3 controller it was built with and starts
// the dead-end check, a routine on the level's object that runs its first pass at once and then
// once a second of game time: a stuck board offers the extra box (from the configured level
// number on) or fails the level; an idle player gets a hint from the tutorial hand. A tape whose
// full peel has ended comes back through OnTapeRemoved; the level is Completed when the flight
// of a removed tape ends and every tape is gone. Without a game manager or a controller (tools,
// board tests) the calls to them, the popup and the hand are skipped: a removed tape has no
// flight.
//
// A tap: the catcher hands the level the tape it chose and the point (OnPointerDown), the level
// passes it to the tape, the tape asks the controller for a place (ReserveSpace) and peels; at
// the end of a full peel the tape comes back through OnTapeRemoved and the controller flies it
// into that place (AddTape).

#include <string>
#include <vector>

#include "game/board/ColorSet.h"
#include "game/loop/LevelServices.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/routine/Routine.h"

namespace Pellora {

class GameManager;
class Match3Controller;
class Stage;
class Stickable;
class Tape;

class Level : public kelvo::Component {
  KELVO_COMPONENT(Level, kelvo::Component)

  enum class State { Opening = 0, Playing = 1, Completed = 2, Failed = 3 };

  /// Prepares the level: stickables, cover graph, colours, meshes, box order, stage; every tape
  /// learns its level and controller. Called once by the game loop right after the level is
  /// made; `services` are what the level and its tapes talk to (the game manager owning it, the
  /// sound, the effects) and `match3Controller` takes its tapes (either may be empty in tools and
  /// board tests).
  void Initialize(const LevelServices& services, int levelIndex,
                  kelvo::Ref<Pellora::Match3Controller> match3Controller = {});
  /// Starts play: Playing, the idle clock, the boxes, and the dead-end check (its first pass
  /// runs within this call). Called once by the game loop right after Initialize.
  void StartPlaying();
  /// Shows or hides every tape's colour symbol after the player's switch changed.
  void UpdateColorPatterns() const;
  /// Every pointer-down on the board, with the tape the catcher chose under the finger (nullptr
  /// for none) and the point on the catcher: stops the hint hand (unless in record mode),
  /// restarts the idle clock, then the tape gets the tap.
  void OnPointerDown(Tape* tape, const kelvo::Vector3& point);
  /// A tape's full peel has ended: the controller flies it to a box or the holder; when that
  /// flight ends and every tape is removed the level is Completed.
  void OnTapeRemoved(Tape& tape);

  /// After Initialize: whether play can begin (a tape and a box to put it in); else false with
  /// `why` set. A level that cannot start would never end.
  bool CanStart(std::string& why) const;

  State CurrentState() const { return currentState; }
  bool Hard() const { return hard; }
  /// The stage's camera rotation (identity without a stage).
  kelvo::Quaternion CameraRotation() const;
  int LevelIndex() const { return levelIndex; }
  /// The game loop that owns this level, or nullptr.
  GameManager* GetGameManager() const;
  /// What the level and its tapes talk to, as given to Initialize.
  const LevelServices& Services() const { return services; }
  /// The controller that takes this level's tapes, or nullptr.
  Pellora::Match3Controller* Match3Controller() const;
  /// Scaled game time of the last tap on the board, or of the start of play.
  double LastInputTime() const { return lastInputTime; }
  /// Every stickable under the level, in scene-tree order (bottom of the stack first).
  const std::vector<kelvo::Ref<Stickable>>& Stickables() const { return stickables; }
  /// The tapes among the stickables, same order.
  const std::vector<kelvo::Ref<Tape>>& Tapes() const { return tapes; }
  /// The colour of every box in order of appearance (sets owned by the colour-set list).
  const std::vector<const ColorSet*>& ContainerColorSets() const { return containerColorSets; }

  /// The simulated peel order colours are dealt along: repeatedly the free tape (no tape over it
  /// still pending) covering the most stickables, the first on ties. When none is free (a cover
  /// cycle in bad data) the first pending tape is taken and an error logged.
  static std::vector<Tape*> PeelOrder(const std::vector<Tape*>& tapes);

  static void RegisterType();

  // Authored.
  bool hard = false;                       // "ハードレベル"
  bool manualColor = false;                // "テープの色をランダムにしない"
  std::vector<std::string> colorSequence;  // "スロットの出てくる順番"

 private:
  void RandomizeColor(int levelIndex);
  std::vector<const ColorSet*> GenerateColorSequence();
  std::vector<Tape*> LiveTapes() const;
  /// Whether no free tape has anywhere to go (never while something still moves).
  bool IsDeadlock() const;
  /// Points the hand at the last free tape whose colour has a box with room, else the first.
  void ShowHint() const;
  /// The dead-end check: once a second of game time while Playing.
  static kelvo::Routine CheckDeadlock(kelvo::Ref<Level> self);
  /// Completed once every tape reports Removed.
  void CheckCompleted();

  LevelServices services;
  kelvo::Ref<Pellora::Match3Controller> match3Controller;
  std::vector<kelvo::Ref<Stickable>> stickables;
  std::vector<kelvo::Ref<Tape>> tapes;
  kelvo::Ref<Stage> stage;
  std::vector<const ColorSet*> containerColorSets;
  double lastInputTime = 0.0;
  // The answer to the current extra-box offer of the dead-end check.
  bool offerAnswered = false;
  bool offerGranted = false;
  int levelIndex = 0;
  State currentState = State::Opening;
};

}  // namespace Pellora
