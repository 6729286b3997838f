#pragma once
// Copies of the template in a box-shaped grid (authoring only).

#include "game/board/layouters/ObjectLayouter.h"

namespace Pellora {

class GridLayouter : public ObjectLayouter {
  KELVO_COMPONENT(GridLayouter, ObjectLayouter)

  static void RegisterType() {
    kelvo::TypeRegistry::Instance()
        .Register<GridLayouter>("GridLayouter")
        .Field("countX", &GridLayouter::countX)
        .Field("countY", &GridLayouter::countY)
        .Field("countZ", &GridLayouter::countZ)
        .Field("spaceX", &GridLayouter::spaceX)
        .Field("spaceY", &GridLayouter::spaceY)
        .Field("spaceZ", &GridLayouter::spaceZ)
        .Field("rotation", &GridLayouter::rotation);
  }

  int countX = 1, countY = 1, countZ = 1;          // minimum 1: "X方向に並べる数", ...
  float spaceX = 3.f, spaceY = 3.f, spaceZ = 3.f;  // minimum 0: "X方向の配置間隔", ...
  kelvo::Vector3 rotation{0.f};                    // Euler degrees: "オブジェクトの回転"
};

}  // namespace Pellora
