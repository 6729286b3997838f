#pragma once
// Tapes placed on a circular arc (authoring only).

#include "game/board/layouters/ObjectLayouter.h"

namespace Pellora {

class CircularSectorTapeLayouter : public ObjectLayouter {
  KELVO_COMPONENT(CircularSectorTapeLayouter, ObjectLayouter)

  static void RegisterType() {
    using L = CircularSectorTapeLayouter;
    kelvo::TypeRegistry::Instance()
        .Register<L>("CircularSectorTapeLayouter")
        .Field("tapeLength", &L::tapeLength)
        .Field("tapeWidth", &L::tapeWidth)
        .Field("count", &L::count)
        .Field("radius", &L::radius)
        .Field("lookCenter", &L::lookCenter)
        .Field("rotation", &L::rotation)
        .Field("startAngle", &L::startAngle)
        .Field("centralAngle", &L::centralAngle)
        .Field("clockwise", &L::clockwise);
  }

  float tapeLength = 1.f;        // minimum 0: "テープの長さ"
  float tapeWidth = 0.5f;        // minimum 0: "テープの幅"
  int count = 12;                // minimum 3: "配置数"
  float radius = 5.f;            // minimum 0: "半径"
  bool lookCenter = true;        // "オブジェクトを中心方向に向ける"
  kelvo::Vector3 rotation{0.f};  // Euler degrees: "オブジェクトの回転"
  float startAngle = 0.f;        // degrees: "並べ始める角度"
  float centralAngle = 360.f;    // degrees, 0 to 360: "中心角"
  bool clockwise = true;         // "右回り"
};

}  // namespace Pellora
