#pragma once
// Builds the world part of the main scene: the camera rig (rig, camera with its physics ray
// caster masked to the pointer-down catcher), the catcher just behind the board, the level
// container, a soft backdrop card behind the picture area, the background canvas with its
// gradient, and the finish effect template with the effect manager.

namespace kelvo {
class Transform;
}

namespace Pellora {

class SceneArt;
struct MainScene;

class WorldBuilder {
 public:
  /// Vertical field of view of the game camera, degrees (a long lens: little distortion of the
  /// tapes' depth offsets).
  static constexpr float kFieldOfView = 35.f;
  /// Distance of the background canvas: far behind the board whatever the level's camera angle.
  static constexpr float kBackgroundPlaneDistance = 80.f;
  static constexpr int kBackgroundSortingOrder = -1000;
  /// The finish effect draws over every strip.
  static constexpr int kEffectSortingOrder = 1100;

  /// Fills scene.cameraRig, camera, cameraManager, levelContainer, pointerDownCatcher,
  /// effectManager and finishEffectTemplate; adds the background canvas's scaler to
  /// scene.canvasScalers.
  static void Build(MainScene& scene, kelvo::Transform* templates, const SceneArt& art);

 private:
  static void CameraRig(MainScene& scene);
  static void Catcher(MainScene& scene);
  static void Background(MainScene& scene, const SceneArt& art);
  static void Effects(MainScene& scene, kelvo::Transform* templates, const SceneArt& art);
};

}  // namespace Pellora
