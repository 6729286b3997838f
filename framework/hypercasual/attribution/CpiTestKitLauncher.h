#pragma once
// Creates the CpiTestKit from "Orvik/HyperCasual/Prefabs/CpiTestKit" on its first frame when the
// scene has none.

#include "kelvo/core/Component.h"

namespace Orvik::HyperCasual {

class CpiTestKit;

class CpiTestKitLauncher : public kelvo::Component {
  KELVO_COMPONENT(CpiTestKitLauncher, kelvo::Component)

  /// Registers the type and its authored fields for prefabs.
  static void RegisterType();

  static constexpr const char* kPrefabPath = "Orvik/HyperCasual/Prefabs/CpiTestKit";

  /// The kit in the scene, made from the prefab (or built in code when it cannot be loaded).
  static CpiTestKit* EnsureKit();

 protected:
  void Start() override { EnsureKit(); }
};

}  // namespace Orvik::HyperCasual
