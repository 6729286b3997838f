#pragma once
// Builds the match-three side of the main scene on the board canvas: the box slots, the box
// template (box, window and stick images, advertisement badge, three roll slots with their
// strips), the holder tray with its roll slots and images, and the holder's warning.
//
// UI units from the bottom centre of the board canvas: the bottom kAdBannerHeight stay free for
// the banner advertisement; above it the holder at y = kHolderY, the row of boxes at
// y = kBoxRowY, the warning at y = kAlertY and the teaching line at y = kTeachingY.

#include "kelvo/core/Math.h"

namespace kelvo {
class Transform;
}

namespace Pellora {

class SceneArt;
class TapeRoll;
struct MainScene;

class ContainerBuilder {
 public:
  static constexpr float kAdBannerHeight = 150.f;
  static constexpr float kHolderHeight = 136.f;
  static constexpr float kHolderY = kAdBannerHeight + 14.f + kHolderHeight * 0.5f;
  static constexpr float kBoxSpacing = 252.f;
  static constexpr float kBoxWidth = 236.f;
  static constexpr float kBoxHeight = 170.f;
  static constexpr float kBoxRowY = kHolderY + kHolderHeight * 0.5f + 22.f + kBoxHeight * 0.5f;
  static constexpr int kSlotCount = 4;  // three open boxes and one extra
  static constexpr int kHolderRolls = 5;
  static constexpr float kAlertY = kBoxRowY + kBoxHeight * 0.5f + 62.f;
  /// The teaching line: a plate of two short lines just over the row of boxes.
  static constexpr float kTeachingWidth = 980.f;
  static constexpr float kTeachingHeight = 130.f;
  static constexpr float kTeachingY = kBoxRowY + kBoxHeight * 0.5f + 24.f + kTeachingHeight * 0.5f;
  /// Sorting order of the board canvas: above stuck stickables, below peeling strips (1000).
  static constexpr int kCanvasSortingOrder = 500;
  /// Roll renderers draw over the canvas's images.
  static constexpr int kRollSortingOrder = 600;

  /// Fills scene.match3Controller, tapeContainerTemplate, tapeContainerPoints,
  /// temporaryTapeContainer and alertText. `canvasRoot` is the board canvas, `templates` the
  /// inactive holder of pool templates.
  static void Build(MainScene& scene, kelvo::Transform* canvasRoot, kelvo::Transform* templates,
                    const SceneArt& art);

 private:
  /// A roll slot at `position` with a roll of `diameter` UI units.
  static TapeRoll* Roll(kelvo::Transform* parent, int index, kelvo::Vector2 position,
                        float diameter, const SceneArt& art);
  static void BoxTemplate(MainScene& scene, kelvo::Transform* templates, const SceneArt& art);
  static void Holder(MainScene& scene, kelvo::Transform* parent, const SceneArt& art);
  static void Alert(MainScene& scene, kelvo::Transform* parent, const SceneArt& art);
  static void Teaching(MainScene& scene, kelvo::Transform* parent, const SceneArt& art);
};

}  // namespace Pellora
