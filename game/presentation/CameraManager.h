#pragma once
// The camera rig: frames the fixed board rectangle (4.4 × 12 world units around the origin, in
// the plane z = 0) along the rig's viewing direction, on any aspect ratio. The camera is a child
// of the rig, so a shake moves it around the rig without disturbing the framing.
//
// Each level start turns the rig to the level's camera rotation and snaps to the fit; between
// level starts the rig glides towards the fit each frame (on the scaled clock), which only moves
// when the aspect ratio or the field of view changes.

#include <array>
#include <memory>
#include <vector>

#include "framework/core/CameraController.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/tween/Tween.h"

namespace kelvo::render {
class Camera;
}

namespace Pellora {

class Level;

class CameraManager : public kelvo::Component {
  KELVO_COMPONENT(CameraManager, kelvo::Component)

  CameraManager() = default;
  /// A copy has the same settings and no controller (Initialize makes one).
  CameraManager(const CameraManager& other);

  /// The board rectangle's corners, in fitting order.
  static const std::array<kelvo::Vector3, 4>& Corners();

  /// Makes the controller over the camera and the rig; called once by the game loop.
  void Initialize();
  /// Turns the rig to the level's camera rotation and snaps to the fit (`level` may be null:
  /// the rig keeps its rotation).
  void OnLevelStart(Level* level);
  /// A short shake: ShakeCamera(0.15, (0.2, 0.2, 0.2), 5).
  void Shake();
  /// Shakes the camera's local position; a running shake is completed first. The camera ends
  /// back at the rig's origin.
  void ShakeCamera(float duration, const kelvo::Vector3& strength, int vibrato);

  Orvik::CameraController* Controller() const { return cameraController.get(); }
  const kelvo::Vector3& Forward() const { return forward; }
  Level* CurrentLevel() const;

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::render::Camera> camera;
  float stiffness = 5.f;
  /// Share of the screen's height kept free under the board (the boxes raised over a tall
  /// banner); 0 on most screens.
  float bottomMargin = 0.f;

 protected:
  void LateUpdate() override;

 private:
  void UpdateCameraController();

  std::unique_ptr<Orvik::CameraController> cameraController;
  kelvo::Vector3 forward{0.f, 0.f, 1.f};
  std::vector<kelvo::Vector3> points;
  kelvo::Ref<Level> level;
  kelvo::tween::Tween shakeTweener;
};

}  // namespace Pellora
