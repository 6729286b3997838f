#pragma once
// Builds the modal layer of the main scene on the popup canvas: the pause popup (sound-effect
// switch, retry, resume), the reward popup (the extra-box offer) and the input blocker with its
// loading indicator. Button clicks go to the popups' handlers.

namespace kelvo {
class Transform;
}

namespace Pellora {

class SceneArt;
struct MainScene;

class PopupBuilder {
 public:
  /// Fills scene.pausePopup, rewardPopup, inputBlocker and loadingIndicator.
  static void Build(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);

 private:
  static void Pause(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void Reward(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void Blocker(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
};

}  // namespace Pellora
