/*
 * Creates the world objects of the main scene and stores pointers to them in MainScene, which is
 * how the steps pass results on to each other and to later code. The camera comes first because
 * the background canvas is attached to it. Taps take a narrow path: the camera's ray caster sees a
 * single layer, and the catcher's thin collider is put on it. Depth and sorting orders then stack
 * the picture, with the background canvas at the back, the backdrop card above it and the finish
 * effect in front.
 */
#include "game/scene/WorldBuilder.h"

#include "game/presentation/CameraManager.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/PointerDownCatcher.h"
#include "game/scene/GradientGraphic.h"
#include "game/scene/MainScene.h"
#include "game/scene/SceneArt.h"
#include "game/scene/UiKit.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/ParticleBurst.h"
#include "kelvo/render/SpriteRenderer.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/PhysicsRaycaster.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Vector2;
using kelvo::Vector3;

// The camera's starting distance; each level start fits it anew.
constexpr float kRigDistance = 19.f;
// The backdrop card behind the picture area (world units).
constexpr Vector3 kBackdropCentre{0.f, 1.05f, 0.05f};
// Texture pixels, unlike the centre above, which is in world units.
constexpr int kBackdropWidthPx = 500;
constexpr int kBackdropHeightPx = 710;

}  // namespace

void WorldBuilder::Build(MainScene& scene, kelvo::Transform* templates, const SceneArt& art) {
  // Has to run before Background, which reads scene.camera.
  CameraRig(scene);
  Catcher(scene);
  kelvo::GameObject* levels = kelvo::GameObject::Create("LevelContainer");
  scene.levelContainer = &levels->transform();
  Background(scene, art);
  Effects(scene, templates, art);
}

void WorldBuilder::CameraRig(MainScene& scene) {
  kelvo::GameObject* rig = kelvo::GameObject::Create("CameraRig");
  rig->transform().SetPosition({0.f, 0.f, -kRigDistance});
  kelvo::GameObject* cameraObject = kelvo::GameObject::Create("Main Camera", &rig->transform());
  auto* camera = cameraObject->AddComponent<kelvo::render::Camera>();
  camera->SetMain(true);
  camera->SetFieldOfView(kFieldOfView);
  camera->SetNearClipPlane(0.3f);
  // Must stay beyond kBackgroundPlaneDistance (80), or the background canvas would be clipped.
  camera->SetFarClipPlane(200.f);
  camera->SetBackgroundColor({0.98f, 0.9f, 0.84f, 1.f});
  // Taps reach the board only through the catcher's layer.
  auto* raycaster = cameraObject->AddComponent<kelvo::ui::PhysicsRaycaster>();
  // This mask uses the layer constant, while Catcher looks its layer up by name; both must mean
  // the same layer or taps find nothing.
  raycaster->SetEventMask(kelvo::Layers::Bit(kelvo::Layers::kPointerDownCatcher));

  auto* manager = rig->AddComponent<CameraManager>();
  manager->camera = camera;
  scene.cameraRig = rig;
  scene.camera = camera;
  scene.cameraManager = manager;
}

void WorldBuilder::Catcher(MainScene& scene) {
  kelvo::GameObject* object = kelvo::GameObject::Create("PointerDownCatcher");
  object->SetLayer(kelvo::Layers::NameToLayer(PointerDownCatcher::kLayerName));
  object->transform().SetPosition({0.f, 0.f, MainScene::kCatcherZ});
  // Wide enough for any level's camera angle and the tallest screens.
  auto* collider = object->AddComponent<kelvo::physics::BoxCollider>();
  // Practically a plane, centred on the view axis. At the starting distance of 19 a 35° field of
  // view shows about 2 × 19 × tan 17.5° ≈ 12 units of height at z = 0, so 60 leaves a wide margin.
  collider->SetSize({40.f, 60.f, 0.002f});
  auto* catcher = object->AddComponent<PointerDownCatcher>();
  catcher->radius = MainScene::kCatcherRadius;
  scene.pointerDownCatcher = catcher;
}

void WorldBuilder::Background(MainScene& scene, const SceneArt& art) {
  // With a null camera UiKit::Canvas would skip camera space and the plane distance. The false
  // leaves out the graphic ray caster, so the backdrop images take no taps.
  kelvo::ui::Canvas* canvas = UiKit::Canvas("BackgroundCanvas", kBackgroundSortingOrder, false,
                                            scene.camera.Get(), kBackgroundPlaneDistance);
  scene.canvasScalers.emplace_back(canvas->gameObject().GetComponent<kelvo::ui::CanvasScaler>());
  kelvo::ui::RectTransform* fill = UiKit::Fill("Gradient", &canvas->transform());
  // Replaces the zero size delta from Fill: 600 in total is 300 units past each side.
  fill->SetSizeDelta({600.f, 600.f});  // past the edges while the camera shakes
  auto* gradient = fill->gameObject().AddComponent<GradientGraphic>();
  gradient->SetRaycastTarget(false);
  gradient->SetColors({0.73f, 0.84f, 0.99f, 1.f}, {0.93f, 0.87f, 0.97f, 1.f},
                      {1.f, 0.9f, 0.8f, 1.f});
  // Soft light spots.
  const struct {
    // A fraction of the canvas, so a spot keeps its relative place on any screen shape; size is
    // the disc's diameter in canvas units.
    Vector2 anchor;
    float size;
    float alpha;
  } spots[] = {{{0.1f, 0.86f}, 420.f, 0.22f},
               {{0.92f, 0.7f}, 300.f, 0.18f},
               {{0.16f, 0.42f}, 240.f, 0.14f},
               {{0.86f, 0.3f}, 460.f, 0.16f},
               {{0.5f, 0.06f}, 620.f, 0.12f}};
  for (const auto& spot : spots) {
    UiKit::Image("Spot", &canvas->transform(), spot.anchor, {0.f, 0.f}, {spot.size, spot.size},
                 art.circle, {1.f, 1.f, 1.f, spot.alpha});
  }

  // A soft card under the picture area, tilting with the board.
  kelvo::GameObject* backdrop = kelvo::GameObject::Create("BoardBackdrop");
  backdrop->transform().SetPosition(kBackdropCentre);
  auto* sprite = backdrop->AddComponent<kelvo::render::SpriteRenderer>();
  sprite->SetSprite(kelvo::render::Sprite::RoundedRect(kBackdropWidthPx, kBackdropHeightPx, 44.f));
  sprite->SetColor({1.f, 1.f, 1.f, 0.5f});
  // Between the background canvas (−1000) and the finish effect (1100).
  sprite->SetSortingOrder(-500);
}

void WorldBuilder::Effects(MainScene& scene, kelvo::Transform* templates, const SceneArt& art) {
  kelvo::GameObject* effectObject = kelvo::GameObject::Create("FinishEffect", templates);
  auto* burst = effectObject->AddComponent<kelvo::render::ParticleBurst>();
  // Little golden stars bursting out and fading.
  burst->sprite = art.star;
  burst->count = 16;
  burst->lifetime = 0.6f;
  // Over the 0.6 s lifetime these speeds carry a star about 1 to 2.2 units, and the gravity below
  // pulls it down by ½ × 3 × 0.36 = 0.54.
  burst->speedMin = 1.6f;
  burst->speedMax = 3.6f;
  burst->startSize = 0.36f;
  burst->endSize = 0.08f;
  burst->startColor = {1.f, 1.f, 1.f, 1.f};
  burst->endColor = {1.f, 0.9f, 0.7f, 0.f};
  burst->gravity = {0.f, -3.f, 0.f};
  // Enabling the object does not start the burst; it has to be started explicitly.
  burst->playOnEnable = false;
  burst->deactivateWhenDone = true;
  burst->SetSortingOrder(kEffectSortingOrder);
  scene.finishEffectTemplate = burst;

  kelvo::GameObject* managerObject = kelvo::GameObject::Create("EffectManager");
  auto* manager = managerObject->AddComponent<EffectManager>();
  // The same template is held by the scene and by the manager, so a replacement has to be set in
  // both.
  manager->finishEffectTemplate = burst;
  scene.effectManager = manager;
}

}  // namespace Pellora
