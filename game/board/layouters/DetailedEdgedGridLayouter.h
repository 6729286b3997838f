/*
 * Carries the authored settings of a grid whose border cells each have a template by position, and
 * registers them as named fields next to the one inherited from ObjectLayouter.
 */
#pragma once
// Like the edged grid, with one template per border position (authoring only).

#include "game/board/layouters/ObjectLayouter.h"

namespace Pellora {

class DetailedEdgedGridLayouter : public ObjectLayouter {
  KELVO_COMPONENT(DetailedEdgedGridLayouter, ObjectLayouter)

  static void RegisterType() {
    using L = DetailedEdgedGridLayouter;
    // The strings are the keys under which authored values are stored, so changing one cuts
    // existing data off from its member.
    kelvo::TypeRegistry::Instance()
        .Register<L>("DetailedEdgedGridLayouter")
        .Field("templateTopLeft", &L::templateTopLeft)
        .Field("templateTopCenter", &L::templateTopCenter)
        .Field("templateTopRight", &L::templateTopRight)
        .Field("templateMiddleLeft", &L::templateMiddleLeft)
        .Field("templateMiddleRight", &L::templateMiddleRight)
        .Field("templateBottomLeft", &L::templateBottomLeft)
        .Field("templateBottomCenter", &L::templateBottomCenter)
        .Field("templateBottomRight", &L::templateBottomRight)
        .Field("countX", &L::countX)
        .Field("countZ", &L::countZ)
        .Field("spaceX", &L::spaceX)
        .Field("spaceZ", &L::spaceZ)
        .Field("rotation", &L::rotation);
  }

  // These eight cover the corners and sides; the inherited template_ is the only one not tied to a
  // border position.
  std::shared_ptr<kelvo::Prefab> templateTopLeft;
  std::shared_ptr<kelvo::Prefab> templateTopCenter;
  std::shared_ptr<kelvo::Prefab> templateTopRight;
  std::shared_ptr<kelvo::Prefab> templateMiddleLeft;
  std::shared_ptr<kelvo::Prefab> templateMiddleRight;
  std::shared_ptr<kelvo::Prefab> templateBottomLeft;
  std::shared_ptr<kelvo::Prefab> templateBottomCenter;
  std::shared_ptr<kelvo::Prefab> templateBottomRight;
  // At 2 by 2 the four cells are all corners; 3 by 3 is the smallest grid with an inside cell.
  int countX = 3, countZ = 3;  // minimum 2: "X方向に並べる数", "Z方向に並べる数"
  float spaceX = 1.f, spaceZ = 1.f;  // minimum 0: "X方向の配置間隔", "Z方向の配置間隔"
  kelvo::Vector3 rotation{0.f};      // Euler degrees: "オブジェクトの回転"
};

}  // namespace Pellora
