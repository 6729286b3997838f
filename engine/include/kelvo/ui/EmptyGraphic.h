#pragma once
// A graphic that draws nothing but is a ray-cast target: an invisible area that takes taps.

#include "kelvo/ui/Graphic.h"

namespace kelvo::ui {

class EmptyGraphic : public Graphic {
  KELVO_COMPONENT(EmptyGraphic, Graphic)

  EmptyGraphic() = default;

 protected:
  void OnPopulateMesh(UIMesh& mesh) override { mesh.Clear(); }
};

}  // namespace kelvo::ui
