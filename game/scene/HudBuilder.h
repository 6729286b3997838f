#pragma once
// Builds the heads-up display of the main scene on the HUD canvas: the top bar with the stage
// label, the pause button, the tutorial hand with its tap ring, and the notice (a line for the
// player and a retry button).

namespace kelvo {
class Transform;
}

namespace Pellora {

class SceneArt;
struct MainScene;

class HudBuilder {
 public:
  /// Height of the top bar, UI units from the top of the screen (a phone's status bar and notch
  /// take the top ~80).
  static constexpr float kTopBarHeight = 236.f;
  /// Centre line of the stage plate and the pause button, UI units below the top.
  static constexpr float kPlateY = -144.f;

  /// Fills scene.topBar, stageText, pauseButton and hand (the hand's handlers are wired to
  /// scene.gameManager, which must be set).
  static void Build(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);

 private:
  static void TopBar(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void PauseButton(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void Hand(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void Notice(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
};

}  // namespace Pellora
