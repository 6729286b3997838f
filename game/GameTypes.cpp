/*
 * Gathers the type registrations of the game into one function, so that a program makes a single
 * call before it loads assets. Each class keeps its own static registration function, which knows
 * its name and authored fields; this code only calls them in turn and keeps no state. The game and
 * the tools that build its prefabs thus share one list, and a new type needs both its include here
 * and its call below.
 */
#include "game/GameTypes.h"

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/tovan/ColliderEventNotifier.h"
#include "framework/tovan/NonDrawingGraphic.h"
#include "game/board/ColorSetList.h"
#include "game/board/Level.h"
#include "game/board/OverlapDetector.h"
#include "game/board/Picture.h"
#include "game/board/PolygonMesh.h"
#include "game/board/Stage.h"
#include "game/board/Tape.h"
#include "game/board/layouters/CircularSectorTapeLayouter.h"
#include "game/board/layouters/DetailedEdgedGridLayouter.h"
#include "game/board/layouters/EdgedGridLayouter.h"
#include "game/board/layouters/GridLayouter.h"
#include "game/board/layouters/GridTapeLayouter.h"
#include "game/board/layouters/ObjectLayouter.h"
#include "game/board/layouters/PolygonLayouter.h"
#include "game/containers/AlertText.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/AdKeysPellora.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "game/loop/LevelTable.h"
#include "game/loop/Main.h"
#include "game/loop/PlayData.h"
#include "game/loop/StringTable.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/HardLevelAnimation.h"
#include "game/presentation/PausePopup.h"
#include "game/presentation/PointerDownCatcher.h"
#include "game/presentation/Popup.h"
#include "game/presentation/RewardPopup.h"
#include "game/presentation/TeachingLine.h"
#include "game/presentation/TutorialHand.h"
#include "game/presentation/UserInput.h"

namespace Pellora {

void RegisterGameTypes() {
  // GameSettings, LevelTable and ColorSetList are loaded as assets by their type, so their
  // registration has to precede the first such load.
  GameSettings::RegisterType();
  LevelTable::RegisterType();
  PlayData::RegisterType();
  StringTable::RegisterType();
  ColorSetList::RegisterType();
  Level::RegisterType();
  Stage::RegisterType();
  Picture::RegisterType();
  PolygonMesh::RegisterType();
  OverlapDetector::RegisterType();
  Tape::RegisterType();
  // Each layouter has a call of its own, since a registration names one concrete class and does
  // not extend to related ones.
  ObjectLayouter::RegisterType();
  GridLayouter::RegisterType();
  GridTapeLayouter::RegisterType();
  EdgedGridLayouter::RegisterType();
  DetailedEdgedGridLayouter::RegisterType();
  PolygonLayouter::RegisterType();
  CircularSectorTapeLayouter::RegisterType();
  TapeRoll::RegisterType();
  TapeContainer::RegisterType();
  AlertText::RegisterType();
  TemporaryTapeContainer::RegisterType();
  Match3Controller::RegisterType();
  Main::RegisterType();
  GameManager::RegisterType();
  // The one entry that goes through Register instead of RegisterType, so a search for the latter
  // misses it.
  AdKeysPellora::Register();
  CameraManager::RegisterType();
  EffectManager::RegisterType();
  HardLevelAnimation::RegisterType();
  // Framework components are registered by the game as well. This one and the next go in under
  // their bare class names, without the namespace, so no game type should claim those strings.
  Orvik::ColliderEventNotifier::RegisterType();
  Orvik::NonDrawingGraphic::RegisterType();
  Orvik::HybridCasual::InputBlocker::RegisterType();
  PointerDownCatcher::RegisterType();
  UserInput::RegisterType();
  Popup::RegisterType();
  PausePopup::RegisterType();
  RewardPopup::RegisterType();
  TeachingLine::RegisterType();
  TutorialHand::RegisterType();
}

}  // namespace Pellora
