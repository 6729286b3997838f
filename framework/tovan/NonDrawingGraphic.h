#pragma once
// A user-interface graphic that draws nothing but is still a ray-cast target, so an invisible
// area takes taps. Marking it changed does nothing: its mesh is always empty.

#include "kelvo/ui/EmptyGraphic.h"

namespace Orvik {

class NonDrawingGraphic : public kelvo::ui::EmptyGraphic {
  KELVO_COMPONENT(NonDrawingGraphic, kelvo::ui::EmptyGraphic)

  NonDrawingGraphic() = default;

  /// Nothing to rebuild: the mesh stays empty.
  void SetVerticesDirty() override {}
  /// No material to refresh.
  void SetMaterialDirty() override {}

  static void RegisterType();
};

}  // namespace Orvik
