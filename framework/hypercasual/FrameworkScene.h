#pragma once
// The framework's own scene: an overlay canvas holding the system service, the ad service (with
// its emergency button), the attribution kit, the sound manager, the hidden command and the two
// level-move debug buttons (hidden at start), with the resolution settings read from the data
// asset "Orvik/ResolutionSettings" and the hidden command's code from
// "Orvik/HiddenCommandSettings". An event system is added when the scene has none.

#include <string>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Ref.h"

namespace kelvo::ui {
class Button;
class Canvas;
}  // namespace kelvo::ui

namespace Orvik::HyperCasual {

class AdService;
class AdjustWrapper;
class CpiTestKit;
class HiddenCommand;
class SoundManager;
class SystemService;

struct FrameworkScene {
  /// Sorting order of the framework canvas: above the game's UI.
  static constexpr int kSortingOrder = 1000;

  /// Builds the hierarchy in the current engine's scene.
  static FrameworkScene Create();

  kelvo::Ref<kelvo::GameObject> root;
  kelvo::Ref<SystemService> systemService;
  kelvo::Ref<kelvo::ui::Canvas> canvas;
  kelvo::Ref<AdService> adService;
  kelvo::Ref<CpiTestKit> cpiTestKit;
  kelvo::Ref<AdjustWrapper> adjust;
  kelvo::Ref<SoundManager> soundManager;
  kelvo::Ref<HiddenCommand> hiddenCommand;
  kelvo::Ref<kelvo::GameObject> levelButtonsRoot;
  kelvo::Ref<kelvo::ui::Button> prevLevelButton;
  kelvo::Ref<kelvo::ui::Button> nextLevelButton;
};

}  // namespace Orvik::HyperCasual
