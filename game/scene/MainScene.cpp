/*
 * Assembles the playable scene in one pass. Create registers the component types, makes the Main
 * and GameManager objects, then lets each builder make its part and leave handles in the shared
 * MainScene struct. Later steps read handles that earlier ones left there, so the order matters.
 * After the last builder the collected handles are copied into the manager and Main, which is how
 * the separately built parts come to know each other.
 */
#include "game/scene/MainScene.h"

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/SystemService.h"
#include "game/GameTypes.h"
#include "game/containers/Match3Controller.h"
#include "game/loop/GameManager.h"
#include "game/loop/LevelTable.h"
#include "game/loop/Main.h"
#include "game/scene/BannerBuilder.h"
#include "game/scene/ContainerBuilder.h"
#include "game/scene/HudBuilder.h"
#include "game/scene/PopupBuilder.h"
#include "game/scene/SceneArt.h"
#include "game/scene/UiKit.h"
#include "game/scene/WorldBuilder.h"
#include "kelvo/core/Scene.h"
#include "kelvo/physics/RegisterTypes.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/UITypes.h"

namespace Pellora {
namespace {

// Does two jobs inside one argument: hands a builder the transform to build under and records the
// canvas's scaler, which Main receives at the end of Create.
kelvo::Transform* CanvasRoot(kelvo::ui::Canvas* canvas, MainScene& scene) {
  scene.canvasScalers.emplace_back(canvas->gameObject().GetComponent<kelvo::ui::CanvasScaler>());
  return &canvas->transform();
}

}  // namespace

// Keeps just the Main pointer; the other handles go with the temporary MainScene.
Main* MainScene::Build(kelvo::Engine& engine) {
  return Create(engine).main.Get();
}

MainScene MainScene::Create(kelvo::Engine& engine, const Options& options) {
  // Copies of the templates (pooled boxes, effects) need every type's reference fields.
  kelvo::physics::RegisterTypes();
  kelvo::render::RegisterTypes();
  kelvo::ui::RegisterTypes();
  RegisterGameTypes();

  MainScene scene;
  const SceneArt art;
  // An event system already present in the engine's scene is reused, so no second one is added.
  if (!engine.GetScene().FindObjectOfType<kelvo::ui::EventSystem>(true))
    kelvo::GameObject::Create("EventSystem")->AddComponent<kelvo::ui::EventSystem>();

  kelvo::GameObject* mainObject = kelvo::GameObject::Create("Main");
  auto* main = mainObject->AddComponent<Main>();
  kelvo::GameObject* managerObject = kelvo::GameObject::Create("GameManager");
  auto* manager = managerObject->AddComponent<GameManager>();
  scene.main = main;
  // Set before any builder runs, because HudBuilder copies this handle into its pause and retry
  // callbacks; set later, those copies would stay empty and the clicks would do nothing.
  scene.gameManager = manager;

  // Pool templates wait under an inactive holder: their copies come out active.
  kelvo::GameObject* templates = kelvo::GameObject::Create("Templates");
  templates->SetActive(false);
  scene.templates = templates;

  // The world goes before the board canvas, which needs scene.camera.
  WorldBuilder::Build(scene, &templates->transform(), art);

  kelvo::ui::Canvas* board = UiKit::Canvas("BoardCanvas", ContainerBuilder::kCanvasSortingOrder,
                                           true, scene.camera.Get(), kBoardPlaneDistance);
  scene.boardCanvas = board;
  ContainerBuilder::Build(scene, CanvasRoot(board, scene), &templates->transform(), art);

  kelvo::ui::Canvas* hud = UiKit::Canvas("HudCanvas", kHudSortingOrder, true);
  scene.hudCanvas = hud;
  HudBuilder::Build(scene, CanvasRoot(hud, scene), art);

  kelvo::ui::Canvas* banners = UiKit::Canvas("BannerCanvas", kBannerSortingOrder, false);
  scene.bannerCanvas = banners;
  BannerBuilder::Build(scene, CanvasRoot(banners, scene), art);

  kelvo::ui::Canvas* popups = UiKit::Canvas("PopupCanvas", kPopupSortingOrder, true);
  scene.popupCanvas = popups;
  PopupBuilder::Build(scene, CanvasRoot(popups, scene), art);

  if (options.withFramework)
    scene.framework = Orvik::HyperCasual::FrameworkScene::Create();

  // From here on handles are copied, not shared: a builder moved below this point would fill the
  // scene struct but leave the manager and Main without its parts.
  manager->levelCompleteAnimation = scene.levelCompleteAnimation;
  manager->levelFailedAnimation = scene.levelFailedAnimation;
  manager->levelContainer = scene.levelContainer;
  manager->hand = scene.hand;
  manager->pauseButton = scene.pauseButton;
  manager->cameraManager = scene.cameraManager;
  manager->pointerDownCatcher = scene.pointerDownCatcher;
  manager->match3Controller = scene.match3Controller;
  manager->stageText = scene.stageText;
  manager->noticeText = scene.noticeText;
  manager->noticeRetryButton = scene.noticeRetryButton;
  manager->rewardPopup = scene.rewardPopup;
  manager->hardLevelAnimation = scene.hardLevelAnimation;
  manager->pausePopup = scene.pausePopup;
  manager->teachingLine = scene.teachingLine;
  // An empty name skips the load and leaves the manager's table as it was constructed.
  if (!options.levelTable.empty())
    manager->levelTable = LevelTable::Load(options.levelTable);

  main->gameManager = manager;
  main->canvasScalers = scene.canvasScalers;
  // Without a controller both banner fields keep their defaults.
  if (Match3Controller* controller = scene.match3Controller.Get()) {
    main->bannerClearArea = controller->gameObject().GetComponent<kelvo::ui::RectTransform>();
    main->bannerReservedUnits = ContainerBuilder::kAdBannerHeight;
  }
  // With withFramework off, scene.framework is still default constructed, so Main gets its default
  // handle.
  main->systemService = scene.framework.systemService;
  main->inputBlocker = scene.inputBlocker;
  main->effectManager = scene.effectManager;
  return scene;
}

}  // namespace Pellora
