#pragma once
// One hit of a ray caster for a pointer: what was hit and how it sorts against other hits.

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"

namespace kelvo::ui {

class BaseRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;
  /// The ray caster that reported the hit.
  Ref<BaseRaycaster> module;
  /// Along the ray from the event camera, world units (0 for overlay graphics).
  float distance = 0.f;
  /// Position in the result list when it was added (the last tie-break).
  float index = 0.f;
  /// Drawing depth within one canvas (higher is on top).
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{0.f};
  Vector3 worldNormal{0.f};
  /// The pointer's position, pixels.
  Vector2 screenPosition{0.f};
  int displayIndex = 0;

  /// Both the object and its ray caster still live.
  bool IsValid() const;
};

}  // namespace kelvo::ui
