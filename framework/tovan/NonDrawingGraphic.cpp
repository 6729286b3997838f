#include "framework/tovan/NonDrawingGraphic.h"

#include "kelvo/core/FieldCodec.h"

namespace Orvik {

void NonDrawingGraphic::RegisterType() {
  // The graphic's own fields (colour, ray-cast target) come with the engine's Graphic type.
  kelvo::TypeRegistry::Instance().Register<NonDrawingGraphic>("NonDrawingGraphic");
}

}  // namespace Orvik
