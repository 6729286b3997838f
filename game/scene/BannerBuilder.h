#pragma once
// Builds the banners of the main scene on the banner canvas: level complete and level failed
// (animation components with clips made here) and the hard-level intro.

#include <memory>

namespace kelvo {
class Transform;
}
namespace kelvo::render {
class AnimationClip;
}

namespace Pellora {

class SceneArt;
struct MainScene;

class BannerBuilder {
 public:
  static constexpr const char* kCompleteClip = "LevelComplete";
  static constexpr const char* kFailedClip = "LevelFailed";

  /// Fills scene.levelCompleteAnimation, levelFailedAnimation and hardLevelAnimation; every
  /// banner starts hidden.
  static void Build(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);

  /// The complete banner's pop: scale 0 → 1.12 → 1 and a fade in, then a gentle sway.
  static std::shared_ptr<kelvo::render::AnimationClip> CompleteClip();
  /// The failed banner's drop: from above into place with a fade in and a small wobble.
  static std::shared_ptr<kelvo::render::AnimationClip> FailedClip();

 private:
  static void Complete(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void Failed(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
  static void Hard(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art);
};

}  // namespace Pellora
