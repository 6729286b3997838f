/*
 * Keeps the board's corners in view by handing them to a camera controller every frame. Initialize
 * must come first, since it creates the controller; OnLevelStart then sets the rotation and jumps
 * to the fit, and LateUpdate follows it gradually. Shakes act on the camera's own local position,
 * apart from the rig that the controller moves.
 */
#include "game/presentation/CameraManager.h"

#include "game/board/Level.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Transform.h"
#include "kelvo/render/Camera.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {

const std::array<kelvo::Vector3, 4>& CameraManager::Corners() {
  static const std::array<kelvo::Vector3, 4> corners = {
      kelvo::Vector3{2.2f, 6.f, 0.f}, kelvo::Vector3{-2.2f, 6.f, 0.f},
      kelvo::Vector3{2.2f, -6.f, 0.f}, kelvo::Vector3{-2.2f, -6.f, 0.f}};
  return corners;
}

// The level, the points and the shake tween also start empty, so a copy never completes the
// original's shake.
CameraManager::CameraManager(const CameraManager& other)
    : kelvo::Component(other),
      camera(other.camera),
      stiffness(other.stiffness),
      bottomMargin(other.bottomMargin),
      forward(other.forward) {}

void CameraManager::Initialize() {
  kelvo::render::Camera* cam = camera.Get();
  if (!cam)
    kelvo::Log::Warning("CameraManager.Initialize: no camera");
  cameraController = std::make_unique<Orvik::CameraController>(cam, &transform(), true);
  // Copied once here; a later change to `stiffness` does not reach the controller by itself.
  cameraController->Stiffness = stiffness;
  forward = transform().Forward();
  points.reserve(Corners().size());
}

void CameraManager::OnLevelStart(Level* newLevel) {
  points.clear();
  level = newLevel;
  if (newLevel)
    transform().SetLocalRotation(newLevel->CameraRotation());
  // Read after the rotation is set, because the fit moves along this direction.
  forward = transform().Forward();
  if (!cameraController) {
    kelvo::Log::Warning("CameraManager.OnLevelStart: called before Initialize");
    return;
  }
  // The fit must be computed before Converge, which would otherwise snap to the previous target.
  UpdateCameraController();
  cameraController->Converge();
}

Level* CameraManager::CurrentLevel() const {
  return level.Get();
}

// Needs a controller, which both callers check for. The margin is read on each call, so a changed
// value takes effect at the next LateUpdate.
void CameraManager::UpdateCameraController() {
  points.assign(Corners().begin(), Corners().end());
  cameraController->FitByMove(forward, 0.f, bottomMargin, 0.f, 0.f, points);
}

void CameraManager::LateUpdate() {
  if (!cameraController)
    return;
  UpdateCameraController();
  cameraController->ManualUpdate(kelvo::Time::DeltaTime());
}

void CameraManager::Shake() {
  ShakeCamera(0.15f, kelvo::Vector3{0.2f}, 5);
}

void CameraManager::ShakeCamera(float duration, const kelvo::Vector3& strength, int vibrato) {
  // Completing the old shake first keeps the new one from starting at a displaced position.
  if (shakeTweener.IsActive())
    shakeTweener.Complete();  // its completion puts the camera back at the rig's origin
  kelvo::render::Camera* cam = camera.Get();
  if (!cam) {
    kelvo::Log::Warning("CameraManager.ShakeCamera: no camera");
    return;
  }
  // The callback holds a Ref, not a raw pointer, so it can find the camera's transform gone and do
  // nothing.
  kelvo::Ref<kelvo::Transform> shaken(&cam->transform());
  shakeTweener =
      kelvo::tween::ShakePosition(cam->transform(), duration, strength, vibrato, 90.f, false, true)
          .OnComplete([shaken] {
            if (kelvo::Transform* t = shaken.Get())
              t->SetLocalPosition(kelvo::Vector3{0.f});
          });
}

void CameraManager::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<CameraManager>("CameraManager")
      .Field("camera", &CameraManager::camera)
      .Field("stiffness", &CameraManager::stiffness)
      .Field("bottomMargin", &CameraManager::bottomMargin);
}

}  // namespace Pellora
