#pragma once
// The game's main scene, assembled in code: what the engine's editor would have authored.
//
//   MainScene::Build(engine) -> Main*      the whole scene, the framework's scene (system
//                                          service, ads, sound, debug pieces) included; Main
//                                          starts the system service and the level loop on the
//                                          first frame, so the caller only runs frames.
//   MainScene::Create(engine, options)     the same, returning handles to every part (tests,
//                                          the bot).
// Both register the engine's and the game's component types first (pool copies remap their
// references through them).
//
// Layout. The camera frames the fixed board rectangle 4.4 × 12 (world units) centred on the
// origin, so on a 9:16 screen the board's 12 units are the screen's height. Levels are created
// by the game loop under `levelContainer` (a world object at the origin); their pictures belong
// in x ∈ [−2.2, 2.2], y ∈ [−2.6, 4.8] on the plane z = 0, where nothing of the UI covers them:
//   - the top bar (stage plate, pause button) over the top kTopBarHeight UI units;
//   - from the bottom: kAdBannerHeight units kept free for the banner advertisement, the
//     holder tray, then the row of four box slots (ContainerBuilder's constants).
//
// Canvases (every scaler from a 1080 × 1920 reference, matching the height; all listed in
// Main::canvasScalers, so the entry switches them to matching the width on taller screens):
//   "BackgroundCanvas"  camera space, far behind the board: the soft gradient backdrop.
//   "BoardCanvas"       camera space, the main camera, plane distance kBoardPlaneDistance: the
//                       boxes, holder and the holder's warning under the Match3Controller
//                       (board strips fly into them; points convert through the main camera).
//   "HudCanvas"         overlay: top bar, stage label, pause button, the hint hand.
//   "BannerCanvas"      overlay: level complete / failed banners, the hard-level banner.
//   "PopupCanvas"       overlay: pause and reward popups, the input blocker's loading indicator.
// The framework's own overlay canvas (FrameworkScene) sits above them all.
//
// Physics: the pointer-down catcher is a thin box just behind the board (z = kCatcherZ) on the
// layer "PointerDownCatcher"; the camera's PhysicsRaycaster is masked to that layer only, so a
// tap reaches the catcher even where tapes lie nearer on the ray. UI graphics (boxes, buttons,
// popups) are hit before it; the backdrop and banners take no taps.

#include <memory>
#include <string>
#include <vector>

#include "framework/hypercasual/FrameworkScene.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Ref.h"

namespace kelvo::render {
class Animation;
class Camera;
class ParticleBurst;
}  // namespace kelvo::render
namespace kelvo::ui {
class Canvas;
class CanvasScaler;
class Image;
class RectTransform;
class Text;
}  // namespace kelvo::ui
namespace Orvik::HybridCasual {
class InputBlocker;
}

namespace Pellora {

class CameraManager;
class EffectManager;
class GameManager;
class HardLevelAnimation;
class Main;
class Match3Controller;
class PausePopup;
class PointerDownCatcher;
class RewardPopup;
class TapeContainer;
class TemporaryTapeContainer;
class AlertText;
class TeachingLine;
class TutorialHand;

struct MainScene {
  /// Reference resolution of every canvas scaler (portrait phone).
  static constexpr float kReferenceWidth = 1080.f;
  static constexpr float kReferenceHeight = 1920.f;
  /// Distance of the board canvas in front of the camera (world units).
  static constexpr float kBoardPlaneDistance = 12.f;
  /// Depth of the pointer-down catcher: just behind the board plane.
  static constexpr float kCatcherZ = 0.01f;
  /// Radius of the catcher's sphere sweep through the board (world units).
  static constexpr float kCatcherRadius = 0.15f;
  /// Sorting orders of the overlay canvases (the framework's is 1000).
  static constexpr int kHudSortingOrder = 10;
  static constexpr int kBannerSortingOrder = 20;
  static constexpr int kPopupSortingOrder = 30;
  /// The level table resource under "LevelTables/".
  static constexpr const char* kLevelTable = "Main";

  struct Options {
    /// Resource name of the level table ("LevelTables/<name>"); an empty or missing table
    /// leaves the loop to the level placed under the level container (none here).
    std::string levelTable = kLevelTable;
    /// Also create the framework's scene (system service, ads, sound, debug pieces).
    bool withFramework = true;
  };

  /// Builds the whole scene in `engine`'s scene and returns its entry.
  static Main* Build(kelvo::Engine& engine);
  /// Builds the whole scene and returns handles to its parts.
  static MainScene Create(kelvo::Engine& engine, const Options& options);
  static MainScene Create(kelvo::Engine& engine) { return Create(engine, Options{}); }

  // Entry and loop.
  kelvo::Ref<Main> main;
  kelvo::Ref<GameManager> gameManager;
  Orvik::HyperCasual::FrameworkScene framework;
  kelvo::Ref<Orvik::HybridCasual::InputBlocker> inputBlocker;
  kelvo::Ref<EffectManager> effectManager;
  kelvo::Ref<kelvo::render::ParticleBurst> finishEffectTemplate;
  /// Inactive holder of the templates the pools copy (boxes, finish effect).
  kelvo::Ref<kelvo::GameObject> templates;

  // World.
  kelvo::Ref<kelvo::GameObject> cameraRig;
  kelvo::Ref<kelvo::render::Camera> camera;
  kelvo::Ref<CameraManager> cameraManager;
  kelvo::Ref<kelvo::Transform> levelContainer;
  kelvo::Ref<PointerDownCatcher> pointerDownCatcher;

  // Canvases.
  kelvo::Ref<kelvo::ui::Canvas> boardCanvas;
  kelvo::Ref<kelvo::ui::Canvas> hudCanvas;
  kelvo::Ref<kelvo::ui::Canvas> bannerCanvas;
  kelvo::Ref<kelvo::ui::Canvas> popupCanvas;
  std::vector<kelvo::Ref<kelvo::ui::CanvasScaler>> canvasScalers;

  // Boxes and holder (board canvas).
  kelvo::Ref<Match3Controller> match3Controller;
  kelvo::Ref<TapeContainer> tapeContainerTemplate;
  std::vector<kelvo::Ref<kelvo::ui::RectTransform>> tapeContainerPoints;
  kelvo::Ref<TemporaryTapeContainer> temporaryTapeContainer;
  kelvo::Ref<AlertText> alertText;
  kelvo::Ref<TeachingLine> teachingLine;

  // HUD.
  kelvo::Ref<kelvo::GameObject> topBar;
  kelvo::Ref<kelvo::ui::Text> stageText;
  kelvo::Ref<kelvo::ui::Image> pauseButton;
  kelvo::Ref<TutorialHand> hand;
  kelvo::Ref<kelvo::ui::Text> noticeText;
  kelvo::Ref<kelvo::ui::Image> noticeRetryButton;

  // Banners and popups.
  kelvo::Ref<kelvo::render::Animation> levelCompleteAnimation;
  kelvo::Ref<kelvo::render::Animation> levelFailedAnimation;
  kelvo::Ref<HardLevelAnimation> hardLevelAnimation;
  kelvo::Ref<PausePopup> pausePopup;
  kelvo::Ref<RewardPopup> rewardPopup;
  kelvo::Ref<kelvo::GameObject> loadingIndicator;
};

}  // namespace Pellora
