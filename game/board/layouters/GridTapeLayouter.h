#pragma once
// Tapes of a given size in a flat grid (authoring only).

#include "game/board/layouters/ObjectLayouter.h"

namespace Pellora {

class GridTapeLayouter : public ObjectLayouter {
  KELVO_COMPONENT(GridTapeLayouter, ObjectLayouter)

  static void RegisterType() {
    kelvo::TypeRegistry::Instance()
        .Register<GridTapeLayouter>("GridTapeLayouter")
        .Field("tapeLength", &GridTapeLayouter::tapeLength)
        .Field("tapeWidth", &GridTapeLayouter::tapeWidth)
        .Field("countX", &GridTapeLayouter::countX)
        .Field("countY", &GridTapeLayouter::countY)
        .Field("spaceX", &GridTapeLayouter::spaceX)
        .Field("spaceY", &GridTapeLayouter::spaceY)
        .Field("rotation", &GridTapeLayouter::rotation);
  }

  float tapeLength = 1.f;      // minimum 0: "テープの長さ"
  float tapeWidth = 0.5f;      // minimum 0: "テープの幅"
  int countX = 1, countY = 1;  // minimum 1: "X方向に並べる数", "Y方向に並べる数"
  float spaceX = 3.f, spaceY = 3.f;  // minimum 0: "X方向の配置間隔", "Y方向の配置間隔"
  kelvo::Vector3 rotation{0.f};      // Euler degrees: "オブジェクトの回転"
};

}  // namespace Pellora
