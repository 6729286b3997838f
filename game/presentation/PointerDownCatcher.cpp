/*
 * Finds the tape meant by a press and hands it to the current level. OnLevelStart must have set
 * the level and sized the hit buffer first; without a live level a press is dropped. OnPointerDown
 * sweeps a sphere into that buffer, ChooseTape ranks the hits and TapeOf maps each collider to its
 * tape. A sweep that finds no tape still reaches the level, with a null one.
 */
#include "game/presentation/PointerDownCatcher.h"

#include <climits>

#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/Collider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/render/Camera.h"

namespace Pellora {

namespace {

/// The tape on the collider's object or its nearest ancestor.
Tape* TapeOf(const kelvo::physics::Collider* collider) {
  if (!collider)
    return nullptr;
  // Starts at the collider's own object, so a collider on a child part counts for the tape above
  // it.
  for (kelvo::Transform* t = &collider->transform(); t; t = t->Parent()) {
    if (Tape* tape = t->gameObject().GetComponent<Tape>())
      return tape;
  }
  return nullptr;
}

}  // namespace

void PointerDownCatcher::Initialize() {
  const int layer = kelvo::Layers::NameToLayer(kLayerName);
  // Shifted as unsigned and by 0 to 31 only, since a negative or larger shift is undefined; layer
  // 5 gives 32.
  selfLayerMask = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

void PointerDownCatcher::OnLevelStart(kelvo::Ref<Level> startedLevel) {
  level = startedLevel;
  // Sized, not just reserved: the sweep's records are read back from hits.data() up to the
  // returned count.
  hits = std::vector<kelvo::physics::RaycastHit>(kHitCapacity);
}

void PointerDownCatcher::OnPointerDown(kelvo::ui::PointerEventData& eventData) {
  Level* current = level.Get();
  if (!current)
    return;  // between levels: nothing on the board to tap
  if (!eventData.pointerPressRaycast.gameObject) {
    kelvo::Log::Warning("No raycast hit");
    return;
  }
  kelvo::render::Camera* camera = kelvo::render::Camera::Main();
  kelvo::physics::PhysicsWorld* world = kelvo::physics::PhysicsWorld::Current();
  if (!camera || !world)
    return;
  const kelvo::Vector3 p = eventData.pointerPressRaycast.worldPosition;
  const float cameraZ = camera->transform().Position().z;
  // Ends one unit past the catcher's plane: a camera at z -10 and a catcher at z 5 give 15 + 1 =
  // 16.
  const float distance = (transform().Position().z - cameraZ) + 1.f;
  const int n = world->SphereCastNonAlloc({p.x, p.y, cameraZ}, radius, {0.f, 0.f, 1.f}, hits,
                                          distance, GameSettings::OverlapLayerMask().value);

  const Pellora::Match3Controller* controller = current->Match3Controller();
  Tape* chosen =
      ChooseTape(std::span<const kelvo::physics::RaycastHit>(hits.data(), static_cast<size_t>(n)),
                 [controller](const ColorSet* colorSet) {
                   return controller && controller->ExistsTapeContainerFor(colorSet);
                 });
  current->OnPointerDown(chosen, p);
}

// Takes one pass over the hits. For covered (3 left), covered (1 left), removable without a box,
// removable with a box, the candidate goes from the first to the second to the third, and the
// fourth is returned at once. After the first removable tape, covered ones no longer count.
Tape* PointerDownCatcher::ChooseTape(std::span<const kelvo::physics::RaycastHit> hits,
                                     const ContainerQuery& existsTapeContainerFor) {
  Tape* candidate = nullptr;
  bool removableSeen = false;
  int bestCount = INT_MAX;
  for (const kelvo::physics::RaycastHit& hit : hits) {
    Tape* tape = TapeOf(hit.collider);
    if (!tape)
      continue;
    if (tape->CanRemove()) {
      if (!removableSeen)
        candidate = tape;
      if (existsTapeContainerFor && existsTapeContainerFor(tape->ColorSet()))
        return tape;
      removableSeen = true;
    } else if (!removableSeen) {
      const int count = tape->RemainDependentCount();
      if (count < bestCount) {
        candidate = tape;
        bestCount = count;
      }
    }
  }
  return candidate;
}

void PointerDownCatcher::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<PointerDownCatcher>("PointerDownCatcher")
      .Field("radius", &PointerDownCatcher::radius);
}

}  // namespace Pellora
