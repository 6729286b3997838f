/*
 * Registers Transform with the type registry, binding its three local placement properties to
 * setters rather than to raw fields.
 */
#include "kelvo/core/CoreTypes.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Transform.h"

namespace kelvo {

void RegisterCoreTypes() {
  TypeRegistry::Instance()
      .Register<Transform>("Transform")
      .Property("localPosition", &Transform::SetLocalPosition)
      .Property("localRotation", &Transform::SetLocalRotation)
      .Property("localScale", &Transform::SetLocalScale);
}

}  // namespace kelvo
