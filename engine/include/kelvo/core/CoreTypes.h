#pragma once
// Registers the core's component types with the TypeRegistry: "Transform" with the fields
// "localPosition", "localRotation" (Euler degrees) and "localScale". Idempotent; the resources
// module calls it before it loads prefabs.

namespace kelvo {

void RegisterCoreTypes();

}  // namespace kelvo
