#include "game/presentation/PointerDownCatcher.h"

#include <climits>

#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "game/loop/Main.h"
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
  for (kelvo::Transform* t = &collider->transform(); t; t = t->Parent()) {
    if (Tape* tape = t->gameObject().GetComponent<Tape>())
      return tape;
  }
  return nullptr;
}

}  // namespace

void PointerDownCatcher::Initialize() {
  const int layer = kelvo::Layers::NameToLayer(kLayerName);
  selfLayerMask = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

void PointerDownCatcher::OnLevelStart() {
  hits = std::vector<kelvo::physics::RaycastHit>(kHitCapacity);
}

void PointerDownCatcher::OnPointerDown(kelvo::ui::PointerEventData& eventData) {
  GameManager* game = Main::GameManager();
  if (game) {
    if (Level* level = game->CurrentLevel())
      level->OnPointerDown();
  }

  kelvo::render::Camera* camera = kelvo::render::Camera::Main();
  kelvo::physics::PhysicsWorld* world = kelvo::physics::PhysicsWorld::Current();
  if (!camera || !world)
    return;
  const kelvo::Vector3 cameraPosition = camera->transform().Position();
  const kelvo::Vector3 w =
      camera->ScreenToWorldPoint({eventData.position.x, eventData.position.y, 1.f});
  kelvo::physics::RaycastHit rayHit;
  if (!world->Raycast(cameraPosition, w - cameraPosition, rayHit, camera->FarClipPlane(),
                      static_cast<std::uint32_t>(selfLayerMask))) {
    kelvo::Log::Warning("No raycast hit");
    return;
  }
  const kelvo::Vector3 p = rayHit.point;

  if (hits.size() != static_cast<std::size_t>(kHitCapacity))
    OnLevelStart();  // a tap before the first level start still gets a buffer
  const float distance = (transform().Position().z - cameraPosition.z) + 1.f;
  const int n = world->SphereCastNonAlloc({p.x, p.y, cameraPosition.z}, radius, {0.f, 0.f, 1.f},
                                          hits, distance, GameSettings::OverlapLayerMask().value);

  Pellora::Match3Controller* match3 = game ? game->Match3Controller() : nullptr;
  const kelvo::Ref<Pellora::Match3Controller> controller(match3);
  Tape* chosen =
      ChooseTape(std::span<const kelvo::physics::RaycastHit>(hits.data(), static_cast<size_t>(n)),
                 [controller](const ColorSet* colorSet) {
                   Pellora::Match3Controller* c = controller.Get();
                   return c && c->ExistsTapeContainerFor(colorSet);
                 });
  if (chosen)
    chosen->OnPointerDown(p);
}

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
