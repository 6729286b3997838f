#pragma once
// The component at the root of every level template: under it lie the level's pictures and tapes
// (its stickables) and one Stage. Initialize collects them in scene-tree order, has the cover graph
// built, gives the tapes their colours (seeded by the level index unless the level keeps its
// authored ones), draws them and fixes the order in which the boxes of the row appear.
//
// Play (StartPlaying, the dead-end check, the hint, tape removal) builds on this state: the
// collaborators it reaches through the game manager are not part of the board.

#include <string>
#include <vector>

#include "game/board/ColorSet.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"

namespace Pellora {

class GameManager;
class Stage;
class Stickable;
class Tape;

class Level : public kelvo::Component {
  KELVO_COMPONENT(Level, kelvo::Component)

  enum class State { Opening = 0, Playing = 1, Completed = 2, Failed = 3 };

  /// Prepares the level: stickables, cover graph, colours, meshes, box order, stage. Called once
  /// by the game loop right after the level is made; `gameManager` (may be null in tools) owns it.
  void Initialize(GameManager* gameManager, int levelIndex);

  State CurrentState() const { return currentState; }
  bool Hard() const { return hard; }
  /// The stage's camera rotation (identity without a stage).
  kelvo::Quaternion CameraRotation() const;
  int LevelIndex() const { return levelIndex; }
  GameManager* GetGameManager() const { return gameManager; }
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

  GameManager* gameManager = nullptr;
  std::vector<kelvo::Ref<Stickable>> stickables;
  std::vector<kelvo::Ref<Tape>> tapes;
  kelvo::Ref<Stage> stage;
  std::vector<const ColorSet*> containerColorSets;
  float lastInputTime = 0.f;
  int levelIndex = 0;
  State currentState = State::Opening;
};

}  // namespace Pellora
