#pragma once
// A flat grid in the X-Z plane whose border uses separate corner and side templates; the base
// template fills the inside (authoring only).

#include "game/board/layouters/ObjectLayouter.h"

namespace Pellora {

class EdgedGridLayouter : public ObjectLayouter {
  KELVO_COMPONENT(EdgedGridLayouter, ObjectLayouter)

  static void RegisterType() {
    kelvo::TypeRegistry::Instance()
        .Register<EdgedGridLayouter>("EdgedGridLayouter")
        .Field("templateCorner", &EdgedGridLayouter::templateCorner)
        .Field("templateSide", &EdgedGridLayouter::templateSide)
        .Field("countX", &EdgedGridLayouter::countX)
        .Field("countZ", &EdgedGridLayouter::countZ)
        .Field("spaceX", &EdgedGridLayouter::spaceX)
        .Field("spaceZ", &EdgedGridLayouter::spaceZ)
        .Field("rotationInner", &EdgedGridLayouter::rotationInner)
        .Field("rotationCorner", &EdgedGridLayouter::rotationCorner)
        .Field("rotationSide", &EdgedGridLayouter::rotationSide);
  }

  std::shared_ptr<kelvo::Prefab> templateCorner;
  std::shared_ptr<kelvo::Prefab> templateSide;
  int countX = 3, countZ = 3;  // minimum 2: "X方向に並べる数", "Z方向に並べる数"
  float spaceX = 1.f, spaceZ = 1.f;  // minimum 0: "X方向の配置間隔", "Z方向の配置間隔"
  kelvo::Vector3 rotationInner{0.f};  // "中央オブジェクトの回転"
  kelvo::Vector3 rotationCorner{0.f};  // "角オブジェクトの回転。左手前がこの角度になる"
  kelvo::Vector3 rotationSide{0.f};  // "辺オブジェクトの回転。手前の辺がこの角度になる"
};

}  // namespace Pellora
