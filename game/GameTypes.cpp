#include "game/GameTypes.h"

#include "game/board/ColorSetList.h"
#include "game/board/Level.h"
#include "game/board/OverlapDetector.h"
#include "game/board/Picture.h"
#include "game/board/Stage.h"
#include "game/board/Tape.h"
#include "game/board/layouters/CircularSectorTapeLayouter.h"
#include "game/board/layouters/DetailedEdgedGridLayouter.h"
#include "game/board/layouters/EdgedGridLayouter.h"
#include "game/board/layouters/GridLayouter.h"
#include "game/board/layouters/GridTapeLayouter.h"
#include "game/board/layouters/ObjectLayouter.h"
#include "game/board/layouters/PolygonLayouter.h"
#include "game/loop/GameSettings.h"
#include "game/loop/LevelTable.h"
#include "game/loop/PlayData.h"

namespace Pellora {

void RegisterGameTypes() {
  GameSettings::RegisterType();
  LevelTable::RegisterType();
  PlayData::RegisterType();
  ColorSetList::RegisterType();
  Level::RegisterType();
  Stage::RegisterType();
  Picture::RegisterType();
  OverlapDetector::RegisterType();
  Tape::RegisterType();
  ObjectLayouter::RegisterType();
  GridLayouter::RegisterType();
  GridTapeLayouter::RegisterType();
  EdgedGridLayouter::RegisterType();
  DetailedEdgedGridLayouter::RegisterType();
  PolygonLayouter::RegisterType();
  CircularSectorTapeLayouter::RegisterType();
}

}  // namespace Pellora
