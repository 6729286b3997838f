#pragma once
// Copies along the sides of a regular polygon around an axis, optionally stacked along the axis
// (authoring only).

#include "game/board/layouters/ObjectLayouter.h"

namespace Pellora {

class PolygonLayouter : public ObjectLayouter {
  KELVO_COMPONENT(PolygonLayouter, ObjectLayouter)

  enum class Axis { X = 0, Y = 1, Z = 2 };

  static void RegisterType() {
    using L = PolygonLayouter;
    kelvo::TypeRegistry::Instance()
        .Register<L>("PolygonLayouter")
        .Field("axis", &L::axis)
        .Field("count", &L::count)
        .Field("sideCount", &L::sideCount)
        .Field("radius", &L::radius)
        .Field("lookCenter", &L::lookCenter)
        .Field("rotation", &L::rotation)
        .Field("startAngle", &L::startAngle)
        .Field("countVertical", &L::countVertical)
        .Field("spaceVertical", &L::spaceVertical);
  }

  Axis axis = Axis::Z;           // "軸"
  int count = 12;                // minimum 3: "角の数"
  int sideCount = 0;             // minimum 0: "1つの辺の上に並べる数"
  float radius = 5.f;            // minimum 0: "半径"
  bool lookCenter = true;        // "オブジェクトを中心方向に向ける"
  kelvo::Vector3 rotation{0.f};  // Euler degrees: "オブジェクトの回転"
  float startAngle = 0.f;        // degrees: "並べ始める角度"
  int countVertical = 1;         // minimum 1: "軸方向に並べる数"
  float spaceVertical = 1.f;     // minimum 0: "軸方向の配置間隔"
};

}  // namespace Pellora
