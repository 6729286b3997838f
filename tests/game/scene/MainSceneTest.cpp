// The main scene builds headless with every reference of its components filled, keeps the
// pointer-down catcher behind the board on its own layer, lays out on screens of several shapes,
// runs the game's first frames without an error, and its buttons and the board take taps
// through the real event dispatch.
//
// PELLORA_SCENE_SCREENSHOT=DIR saves the rendered frames there as PNG (the layout cases, the
// play test, the full holder); tools/scene-gallery saves the banners, hand and popups.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/containers/AlertText.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/loop/LevelTable.h"
#include "game/loop/Main.h"
#include "game/loop/PlayerSettings.h"
#include "game/loop/StringTable.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/HardLevelAnimation.h"
#include "game/presentation/PausePopup.h"
#include "game/presentation/PointerDownCatcher.h"
#include "game/presentation/RewardPopup.h"
#include "game/presentation/TeachingLine.h"
#include "game/presentation/TutorialHand.h"
#include "game/scene/ContainerBuilder.h"
#include "game/scene/HudBuilder.h"
#include "game/scene/MainScene.h"
#include "game/scene/SceneFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Layers.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/platform/Run.h"
#include "kelvo/render/Animation.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/ParticleBurst.h"
#include "kelvo/render/TextRasterizer.h"
#include "kelvo/render/TextureLoader.h"
#include "kelvo/storage/PreferenceStore.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/Graphic.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/PhysicsRaycaster.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/UISystem.h"
#include "sdk/device/DeviceSim.h"

namespace Pellora::testing {
namespace {

using kelvo::Vector3;

class MainSceneTest : public SceneFixture {};

// Screen position of a world point through the main camera.
kelvo::Vector2 ScreenOf(const MainScene& scene, const Vector3& world) {
  const Vector3 s = scene.camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// Screen rectangle (min, max) of a rectangle on any canvas.
std::pair<kelvo::Vector2, kelvo::Vector2> ScreenRect(const MainScene& scene,
                                                     const kelvo::ui::RectTransform& rect,
                                                     bool overlay) {
  Vector3 corners[4];
  rect.GetWorldCorners(corners);
  kelvo::Vector2 lo{1e9f}, hi{-1e9f};
  for (const Vector3& c : corners) {
    const kelvo::Vector2 p = overlay ? kelvo::Vector2{c.x, c.y} : ScreenOf(scene, c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

TEST_F(MainSceneTest, FillsEveryReferenceOfItsComponents) {
  Start(Config());
  const MainScene scene = MainScene::Create(*engine_);

  ASSERT_TRUE(scene.main);
  EXPECT_EQ(scene.main->gameManager, scene.gameManager.Get());
  EXPECT_TRUE(scene.main->systemService);
  EXPECT_TRUE(scene.main->inputBlocker);
  EXPECT_TRUE(scene.main->effectManager);
  // Every canvas of the game's UI has its scaler listed, from the portrait reference.
  ASSERT_EQ(scene.main->canvasScalers.size(), 5u);
  for (const auto& scaler : scene.main->canvasScalers) {
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->ReferenceResolution(), (kelvo::Vector2{1080.f, 1920.f}));
  }

  const GameManager& gm = *scene.gameManager;
  EXPECT_TRUE(gm.levelCompleteAnimation);
  EXPECT_TRUE(gm.levelFailedAnimation);
  EXPECT_TRUE(gm.levelContainer);
  EXPECT_TRUE(gm.hand);
  EXPECT_TRUE(gm.pauseButton);
  EXPECT_TRUE(gm.cameraManager);
  EXPECT_TRUE(gm.pointerDownCatcher);
  EXPECT_TRUE(gm.match3Controller);
  ASSERT_TRUE(gm.stageText);
  EXPECT_TRUE(gm.stageText->gameObject().Parent() == &scene.topBar.Get()->transform().gameObject());
  EXPECT_TRUE(gm.rewardPopup);
  EXPECT_TRUE(gm.hardLevelAnimation);
  EXPECT_TRUE(gm.pausePopup);
  ASSERT_NE(gm.levelTable, nullptr);
  EXPECT_GT(gm.levelTable->Count(), 0);
  // Both banners play a clip of their own and start hidden.
  for (const auto& banner : {gm.levelCompleteAnimation, gm.levelFailedAnimation}) {
    EXPECT_FALSE(banner->gameObject().ActiveSelf());
    EXPECT_TRUE(banner->Play());
  }

  const Match3Controller& m3 = *scene.match3Controller;
  EXPECT_EQ(m3.tapeContainerPoints.size(), 4u);  // three open slots and the extra one
  for (const auto& point : m3.tapeContainerPoints)
    EXPECT_TRUE(point);
  ASSERT_TRUE(m3.temporaryTapeContainer);
  ASSERT_TRUE(m3.tapeContainerTemplate);
  const TapeContainer& box = *m3.tapeContainerTemplate;
  EXPECT_TRUE(box.boxImage && box.backgroundImage && box.stickImage && box.adDisplay &&
              box.rectTransform);
  EXPECT_FALSE(box.gameObject().ActiveInHierarchy());  // a template, not a box on the board
  const auto rollsFilled = [](const std::vector<kelvo::Ref<TapeRoll>>& rolls) {
    for (const auto& roll : rolls) {
      if (!roll || !roll->rollRenderer || !roll->tapeTransform || !roll->tapeRenderer ||
          !roll->tapeRendererBack)
        return false;
    }
    return true;
  };
  EXPECT_EQ(box.tapeRolls.size(), static_cast<std::size_t>(TapeContainer::capacity));
  EXPECT_TRUE(rollsFilled(box.tapeRolls));

  const TemporaryTapeContainer& holder = *m3.temporaryTapeContainer;
  EXPECT_EQ(holder.tapeRolls.size(), 5u);
  EXPECT_TRUE(rollsFilled(holder.tapeRolls));
  EXPECT_FALSE(holder.images.empty());
  for (const auto& image : holder.images)
    EXPECT_TRUE(image);
  ASSERT_TRUE(holder.alertText);
  const AlertText& alert = *holder.alertText;
  EXPECT_TRUE(alert.rectTransform && alert.text && alert.canvasGroup && alert.backgroundImage);
  EXPECT_FALSE(alert.text->GetText().empty());

  const PausePopup& pause = *scene.pausePopup;
  EXPECT_TRUE(pause.blockerImage && pause.popupTransform && pause.seOffImage);
  const RewardPopup& reward = *scene.rewardPopup;
  EXPECT_TRUE(reward.blockerImage && reward.popupTransform && reward.headerText && reward.bodyText);

  const TutorialHand& hand = *scene.hand;
  EXPECT_TRUE(hand.image && hand.effectImage);
  EXPECT_TRUE(hand.tapSprite1 && hand.tapSprite2 && hand.dragSprite);

  EXPECT_EQ(scene.cameraManager->camera, scene.camera.Get());
  EXPECT_TRUE(scene.camera->gameObject().Parent() ==
              &scene.cameraRig.Get()->transform().gameObject());
  EXPECT_TRUE(scene.effectManager->finishEffectTemplate);
  EXPECT_EQ(scene.inputBlocker->loadingObject, scene.loadingIndicator.Get());
  EXPECT_FALSE(scene.loadingIndicator->ActiveSelf());
  const HardLevelAnimation& hard = *scene.hardLevelAnimation;
  EXPECT_TRUE(hard.canvasGroup && hard.backgroundTransform);
  EXPECT_FALSE(hard.arrowTransforms.empty());
  for (const auto& arrow : hard.arrowTransforms)
    EXPECT_TRUE(arrow);

  // The boxes, holder and warning live on the camera-space canvas of the main camera.
  EXPECT_EQ(scene.boardCanvas->GetRenderMode(), kelvo::ui::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(scene.boardCanvas->WorldCamera(), scene.camera.Get());
  for (const kelvo::Component* c :
       {static_cast<const kelvo::Component*>(&holder), static_cast<const kelvo::Component*>(&alert),
        static_cast<const kelvo::Component*>(&m3)})
    EXPECT_EQ(c->gameObject().GetComponentInParent<kelvo::ui::Canvas>(), scene.boardCanvas.Get());
  // The hint hand and the popups on overlay canvases.
  EXPECT_TRUE(hand.gameObject().GetComponentInParent<kelvo::ui::Canvas>()->IsOverlay());
  EXPECT_TRUE(pause.gameObject().GetComponentInParent<kelvo::ui::Canvas>()->IsOverlay());
}

TEST_F(MainSceneTest, CatcherLiesJustBehindTheBoardOnItsOwnLayer) {
  Start(Config());
  const MainScene scene = MainScene::Create(*engine_);
  const PointerDownCatcher& catcher = *scene.pointerDownCatcher;
  const int layer = kelvo::Layers::NameToLayer(PointerDownCatcher::kLayerName);
  EXPECT_EQ(catcher.gameObject().Layer(), layer);
  const float z = catcher.transform().Position().z;
  EXPECT_GT(z, 0.f);  // behind the board plane z = 0 (+z points away from the viewer)
  EXPECT_LT(z, 0.05f);
  EXPECT_GT(catcher.radius, 0.f);
  const auto* collider = catcher.gameObject().GetComponent<kelvo::physics::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_GE(collider->Size().x, 4.4f);  // the whole board rectangle
  EXPECT_GE(collider->Size().y, 12.f);
  EXPECT_LT(z - collider->Size().z * 0.5f, 0.05f);
  EXPECT_GT(z - collider->Size().z * 0.5f, 0.f);  // its front face too
  // The camera's physics ray caster sees the catcher's layer only, so nearer tapes on the ray
  // do not swallow a tap.
  const auto* raycaster = scene.camera->gameObject().GetComponent<kelvo::ui::PhysicsRaycaster>();
  ASSERT_NE(raycaster, nullptr);
  EXPECT_EQ(raycaster->EventMask(), kelvo::Layers::Bit(layer));
}

// The row of boxes, the holder and the top bar stay on screen and clear of the picture area, of
// each other and of the banner advertisement whatever the screen's shape; the first level is
// framed and the loop runs without an error.
struct ScreenCase {
  const char* name;
  int width, height;
};

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& param) {
  return std::string("s") + param.param.name;
}

class MainSceneLayoutTest : public MainSceneTest,
                            public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MainSceneLayoutTest, KeepsTheBoardClearOfBoxesAndBars) {
  const ScreenCase& c = GetParam();
  kelvo::EngineConfig config = Config(c.width, c.height);
  config.frames = 90;
  const char* shotDir = std::getenv("PELLORA_SCENE_SCREENSHOT");
  const std::filesystem::path shot =
      shotDir ? std::filesystem::path(shotDir) / (std::string("scene-") + c.name + ".png")
              : root_ / "shot.png";
  config.screenshotPath = shot.string();
  Start(config);
  kelvo::platform::HeadlessPlatform headless(*engine_);
  const MainScene scene = MainScene::Create(*engine_);
  engine_->RunFrames(config.frames);
  // The banner advertisement shows once the ad SDK has started and the banner has loaded.
  const auto banner = [this] {
    const kelvo::GameObject* overlay = engine_->GetScene().Find("SdkAdOverlay");
    kelvo::GameObject* strip = overlay ? overlay->Find("Banner") : nullptr;
    return strip && strip->ActiveInHierarchy() ? strip : nullptr;
  };
  for (int i = 0; i < 600 && !banner(); ++i)
    engine_->Step(1.f / 60.f);
  ASSERT_NE(banner(), nullptr) << "no banner shown";
  headless.CaptureFrame(engine_->Time().FrameCount() + 1);
  engine_->Step(1.f / 60.f);
  ASSERT_TRUE(headless.SaveScreenshot(config.screenshotPath));
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});

  // The first level is loaded under the container and playing; its boxes stand in the row.
  Level* level = scene.gameManager->CurrentLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->transform().Parent(), scene.levelContainer.Get());
  EXPECT_EQ(scene.stageText->GetText(), "STAGE 1");
  EXPECT_FALSE(scene.match3Controller->TapeContainers().empty());

  // The adaptive resolution may have lowered the render size: positions are in its pixels.
  const float w = static_cast<float>(kelvo::Screen::Width());
  const float h = static_cast<float>(kelvo::Screen::Height());
  EXPECT_NEAR(w / h, static_cast<float>(c.width) / c.height, 0.01f);
  const auto inside = [&](std::pair<kelvo::Vector2, kelvo::Vector2> r) {
    return r.first.x >= -0.5f && r.first.y >= -0.5f && r.second.x <= w + 0.5f &&
           r.second.y <= h + 0.5f;
  };
  // The picture area's corners on screen.
  const float pictureBottom = ScreenOf(scene, {0.f, -2.6f, 0.f}).y;
  const float pictureTop = ScreenOf(scene, {0.f, 4.8f, 0.f}).y;
  const float pictureLeft = ScreenOf(scene, {-2.2f, 1.3f, 0.f}).x;
  EXPECT_GE(pictureLeft, 0.f);

  float rowTop = 0.f;
  for (const auto& point : scene.tapeContainerPoints) {
    const auto r = ScreenRect(scene, *point, false);
    EXPECT_TRUE(inside(r)) << "box slot off screen";
    rowTop = std::max(rowTop, r.second.y);
  }
  const auto holder = ScreenRect(
      scene, *scene.temporaryTapeContainer->gameObject().GetComponent<kelvo::ui::RectTransform>(),
      false);
  EXPECT_TRUE(inside(holder)) << "holder off screen";
  const float bannerTop =
      ScreenRect(scene, *banner()->GetComponent<kelvo::ui::RectTransform>(), true).second.y;
  EXPECT_GE(holder.first.y, bannerTop - 0.5f) << "holder under the banner";
  EXPECT_LT(holder.second.y, ScreenRect(scene, *scene.tapeContainerPoints[0], false).first.y);
  EXPECT_LT(rowTop, pictureBottom) << "boxes over the picture";

  EXPECT_TRUE(
      inside(ScreenRect(scene, *scene.topBar->GetComponent<kelvo::ui::RectTransform>(), true)));
  const auto plateRect = ScreenRect(
      scene, *scene.stageText->gameObject().GetComponent<kelvo::ui::RectTransform>(), true);
  EXPECT_GT(plateRect.first.y, pictureTop) << "stage plate over the picture";

  // The frame was drawn: the stage plate shows white over the backdrop.
  std::shared_ptr<kelvo::render::Texture> image = kelvo::render::LoadTexture(config.screenshotPath);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Width(), kelvo::Screen::Width());
  // Left of the label, inside the plate's rounded end.
  const float unit = scene.hudCanvas->ScaleFactor();
  const kelvo::Color32 plate =
      image->GetPixel(static_cast<int>(w * 0.5f - 170.f * unit),
                      static_cast<int>(h - (plateRect.first.y + plateRect.second.y) * 0.5f));
  EXPECT_GT(plate.r, 240);
  EXPECT_GT(plate.b, 240);
}

INSTANTIATE_TEST_SUITE_P(Phones, MainSceneLayoutTest,
                         ::testing::Values(ScreenCase{"1080x1920", 1080, 1920},
                                           ScreenCase{"1080x2400", 1080, 2400},
                                           ScreenCase{"1440x3200", 1440, 3200},
                                           ScreenCase{"720x1280", 720, 1280},
                                           ScreenCase{"1536x2048", 1536, 2048}),
                         CaseName);

// The popup's music, vibration and colour-pattern switches act at once, are saved, and hold
// after a restart; the vibration switch shows only on a device with a vibrator.
TEST_F(MainSceneTest, PopupSwitchesActAndSurviveARestart) {
  kelvo::EngineConfig config = Config();
  config.rest = {"--platform", "android"};
  const auto build = [&] {
    Start(config);
    MainScene scene = MainScene::Create(*engine_);
    engine_->RunFrames(60);
    return scene;
  };
  const auto symbolsShown = [](const MainScene& scene) {
    int shown = 0;
    for (const kelvo::Ref<Tape>& tape : scene.gameManager->CurrentLevel()->Tapes())
      shown += tape->symbolRenderer && tape->symbolRenderer->Enabled();
    return shown;
  };
  const auto button = [](const MainScene& scene, const char* name) {
    kelvo::GameObject* b = scene.pausePopup->gameObject().Find(std::string("Panel/") + name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  {
    const MainScene scene = build();
    auto* sound = Orvik::HyperCasual::SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // The music's clip loads on a worker thread: give it real time, not only frames, on a busy
    // machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!sound->BgmPlaying() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine_->RunFrames(1);
    }
    EXPECT_TRUE(sound->BgmPlaying());
    EXPECT_EQ(sound->BgmName().value_or(""), "bgm_main");
    EXPECT_EQ(symbolsShown(scene), 0);  // off by default
    // The defaults are written at the first start, so later starts read them quietly.
    EXPECT_TRUE(std::filesystem::exists(root_ / "data" / "settings.json"));

    play::Tap(*engine_, CentreOf(*scene.pauseButton));
    engine_->RunFrames(30);
    kelvo::GameObject* vibration = button(scene, "VibrationButton");
    ASSERT_TRUE(vibration && vibration->ActiveSelf());
    for (const char* name : {"MusicButton", "VibrationButton", "PatternsButton"})
      play::Tap(*engine_, CentreOf(*button(scene, name)->GetComponent<kelvo::ui::Image>()));
    const PlayerSettings& settings = scene.gameManager->Settings();
    EXPECT_FALSE(settings.music);
    EXPECT_FALSE(settings.vibration);
    EXPECT_TRUE(settings.colorPatterns);
    EXPECT_TRUE(scene.pausePopup->musicOffImage->Enabled());
    EXPECT_FALSE(scene.pausePopup->patternsOffImage->Enabled());
    EXPECT_FALSE(scene.framework.systemService->VibrationEnabled());
    EXPECT_EQ(symbolsShown(scene),
              static_cast<int>(scene.gameManager->CurrentLevel()->Tapes().size()));
    engine_->RunFrames(60);  // the music fades out on the unscaled clock
    EXPECT_FALSE(sound->BgmPlaying());
  }
  engine_.reset();
  {
    const MainScene scene = build();
    const PlayerSettings& settings = scene.gameManager->Settings();
    EXPECT_FALSE(settings.music);
    EXPECT_FALSE(settings.vibration);
    EXPECT_TRUE(settings.colorPatterns);
    EXPECT_FALSE(Orvik::HyperCasual::SoundManager::Instance()->BgmPlaying());
    EXPECT_GT(symbolsShown(scene), 0);
  }
  engine_.reset();
  config.rest = {"--platform", "desktop"};
  {
    const MainScene scene = build();
    play::Tap(*engine_, CentreOf(*scene.pauseButton));
    engine_->RunFrames(30);
    kelvo::GameObject* vibration = button(scene, "VibrationButton");
    ASSERT_NE(vibration, nullptr);
    EXPECT_FALSE(vibration->ActiveSelf());  // no vibrator: no switch
  }
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

// A peel asks the device for a short pulse while the player's vibration switch is on, and for
// none once it is off.
TEST_F(MainSceneTest, HapticsFollowThePlayersSwitch) {
  for (const bool on : {true, false}) {
    kelvo::EngineConfig config = Config();
    config.rest = {"--platform", "android"};
    Start(config);
    PlayerSettings settings;
    settings.vibration = on;
    settings.Save();
    const MainScene scene = MainScene::Create(*engine_);
    engine_->RunFrames(60);
    auto* device =
        dynamic_cast<sdk::DeviceSim*>(&Orvik::HyperCasual::OutsideServices::Current().Device());
    ASSERT_NE(device, nullptr);
    const std::size_t before = device->Vibrator()->Pulses().size();
    Tape* free = nullptr;
    for (const kelvo::Ref<Tape>& ref : scene.gameManager->CurrentLevel()->Tapes()) {
      if (ref && ref->CanRemove() && !free)
        free = ref.Get();
    }
    ASSERT_NE(free, nullptr);
    play::Tap(*engine_, ScreenOf(scene, free->GetPositionAt(0.5f)));
    engine_->RunFrames(10);
    EXPECT_TRUE(free->Removed());
    EXPECT_EQ(device->Vibrator()->Pulses().size() > before, on) << (on ? "on" : "off");
    engine_.reset();
  }
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

// The first level teaches what a box takes until the next tap on the board; the first tape that
// ever goes to the holder teaches what the holder is for, once per install (written on the next
// frame: the tap that sends the tape does not wait on the disk).
TEST_F(MainSceneTest, TeachingLinesShowOnceAndGoWithTheNextTap) {
  const kelvo::EngineConfig config = Config();
  {
    Start(config);
    const MainScene scene = MainScene::Create(*engine_);
    engine_->RunFrames(30);
    TeachingLine& line = *scene.teachingLine;
    EXPECT_EQ(line.Showing(), "teach.box");
    EXPECT_TRUE(line.gameObject().ActiveInHierarchy());
    const float w = static_cast<float>(kelvo::Screen::Width());
    const float h = static_cast<float>(kelvo::Screen::Height());
    play::Tap(*engine_, {w * 0.5f, h * 0.72f});  // the board, above the picture
    EXPECT_EQ(line.Showing(), "");
    EXPECT_FALSE(line.gameObject().ActiveSelf());

    const std::string prefs = engine_->Module<kelvo::PreferenceStore>().FilePath();
    const auto taughtOnDisk = [&prefs] {
      std::ifstream in(prefs);
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      return text.find("HolderTaught") != std::string::npos;
    };
    scene.gameManager->OnTapeToHolder();
    EXPECT_EQ(line.Showing(), "teach.holder");
    EXPECT_FALSE(taughtOnDisk());
    engine_->RunFrames(1);
    EXPECT_TRUE(taughtOnDisk());
    play::Tap(*engine_, {w * 0.5f, h * 0.72f});
    EXPECT_EQ(line.Showing(), "");
    scene.gameManager->OnTapeToHolder();
    EXPECT_EQ(line.Showing(), "");  // once
  }
  engine_.reset();
  {
    Start(config);
    const MainScene scene = MainScene::Create(*engine_);
    engine_->RunFrames(30);
    scene.gameManager->OnTapeToHolder();
    EXPECT_NE(scene.teachingLine->Showing(), "teach.holder");  // remembered across a restart
  }
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

// Every text the game shows fits its box in each language, measured as laid out (a text that
// wraps must still fit the box's height). Texts that change are tried with each of their values.
class MainSceneLanguageTest : public MainSceneTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(MainSceneLanguageTest, EveryTextFitsItsBox) {
  kelvo::EngineConfig config = Config();
  config.rest = {"--language", GetParam()};
  Start(config);
  const MainScene scene = MainScene::Create(*engine_);
  engine_->RunFrames(30);
  ASSERT_NE(kelvo::render::TextRasterizer::Current(), nullptr);
  EXPECT_NE(scene.stageText->GetText(), "stage");  // the table was read

  const auto fits = [](kelvo::ui::Text& text, const std::string& value) {
    text.SetText(value);
    const kelvo::Vector2 size = text.PreferredSize();
    const kelvo::Vector2 box = text.GetRectTransform()->Size();
    EXPECT_GT(size.x, 0.f) << value;
    EXPECT_LE(size.x, box.x + 0.5f) << text.gameObject().Name() << ": \"" << value << "\"";
    EXPECT_LE(size.y, box.y + 0.5f) << text.gameObject().Name() << ": \"" << value << "\"";
  };
  // What changes while playing, with every value it takes.
  const std::vector<std::pair<kelvo::ui::Text*, std::vector<std::string>>> changing = {
      {scene.stageText.Get(), {StringTable::Format("stage", "999")}},
      {scene.rewardPopup->headerText.Get(),
       {StringTable::Text("reward.unlock"), StringTable::Text("reward.failed")}},
      {scene.rewardPopup->bodyText.Get(),
       {StringTable::Text("reward.unlock.body"), StringTable::Text("reward.failed.body")}},
      {scene.teachingLine->text.Get(),
       {StringTable::Text("teach.box"), StringTable::Text("teach.holder")}},
  };
  std::set<const kelvo::ui::Text*> checked;
  for (const auto& [text, values] : changing) {
    ASSERT_NE(text, nullptr);
    for (const std::string& value : values)
      fits(*text, value);
    checked.insert(text);
  }
  // Everything else as built, on the game's own canvases and the box template.
  std::vector<kelvo::ui::Text*> texts;
  for (const kelvo::GameObject* root :
       {&scene.hudCanvas->gameObject(), &scene.boardCanvas->gameObject(),
        &scene.bannerCanvas->gameObject(), &scene.popupCanvas->gameObject(),
        &scene.tapeContainerTemplate->gameObject()}) {
    root->GetComponentsInChildren(texts, true);
  }
  int count = 0;
  for (kelvo::ui::Text* text : texts) {
    if (checked.insert(text).second && !text->GetText().empty()) {
      fits(*text, std::string(text->GetText()));
      ++count;
    }
  }
  EXPECT_GE(count, 15);
}

INSTANTIATE_TEST_SUITE_P(Languages, MainSceneLanguageTest,
                         ::testing::Values("en", "ja", "zh_CN", "zh_TW"), [](const auto& test) {
                           std::string name = test.param;
                           return name == "zh_CN" ? "zhCN" : name == "zh_TW" ? "zhTW" : name;
                         });

// Stacking reads at phone size: every free tape's flap arrow stands at least 28 pixels high on
// a 1080-wide screen, and each tape's shadow sorts just below the tape, over what lies under it.
TEST_F(MainSceneTest, FlapArrowsAreLegibleAndShadowsSortUnderTheirTape) {
  Start(Config());
  const MainScene scene = MainScene::Create(*engine_);
  engine_->RunFrames(60);
  Level* level = scene.gameManager->CurrentLevel();
  ASSERT_NE(level, nullptr);
  const float toPhone = 1080.f / static_cast<float>(kelvo::Screen::Width());
  int arrows = 0;
  for (const kelvo::Ref<Tape>& ref : level->Tapes()) {
    Tape* tape = ref.Get();
    ASSERT_NE(tape, nullptr);
    const auto* shadow = tape->shadowRenderer.Get();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->SortingOrder(), tape->meshRenderer->SortingOrder() - 1);
    const auto* arrow = tape->arrowRenderer.Get();
    if (!arrow || !arrow->Enabled() || !arrow->gameObject().ActiveInHierarchy())
      continue;
    ++arrows;
    // The arrow's shape spans 0.85 of its sprite's height.
    const kelvo::Vector2 size = arrow->GetSprite()->Size();
    const kelvo::Transform& t = arrow->transform();
    const kelvo::Vector2 top = ScreenOf(scene, t.TransformPoint({0.f, size.y * 0.425f, 0.f}));
    const kelvo::Vector2 bottom = ScreenOf(scene, t.TransformPoint({0.f, -size.y * 0.425f, 0.f}));
    EXPECT_GE(glm::length(top - bottom) * toPhone, 28.f) << tape->gameObject().Name();
  }
  EXPECT_GT(arrows, 0);
}

// The pause button, the sound switch and the resume button work through the real dispatch: the
// popup stops the game clock while it stands open and gives it back when it has closed.
TEST_F(MainSceneTest, PauseButtonOpensThePopupAndItsButtonsWork) {
  Start(Config());
  kelvo::platform::HeadlessPlatform headless(*engine_);
  const MainScene scene = MainScene::Create(*engine_);
  engine_->RunFrames(30);
  const bool seBefore = scene.gameManager->SeEnabled();

  play::Tap(*engine_, CentreOf(*scene.pauseButton));
  engine_->RunFrames(30);  // the opening runs on the unscaled clock
  ASSERT_TRUE(scene.pausePopup->Opening());
  EXPECT_EQ(engine_->Time().TimeScale(), 0.f);
  SaveShot(headless, *engine_, "popup-pause.png");

  const auto* off = scene.pausePopup->seOffImage.Get();
  kelvo::ui::Graphic* seButton = off->gameObject().Parent()->GetComponent<kelvo::ui::Image>();
  play::Tap(*engine_, CentreOf(*seButton));
  EXPECT_EQ(scene.gameManager->SeEnabled(), !seBefore);
  EXPECT_EQ(off->Enabled(), seBefore);  // the "off" mark shows while effects are off
  play::Tap(*engine_, CentreOf(*seButton));
  EXPECT_EQ(scene.gameManager->SeEnabled(), seBefore);

  kelvo::GameObject* resume = scene.pausePopup->gameObject().Find("Panel/ResumeButton");
  ASSERT_NE(resume, nullptr);
  play::Tap(*engine_, CentreOf(*resume->GetComponent<kelvo::ui::Image>()));
  engine_->RunFrames(30);
  EXPECT_FALSE(scene.pausePopup->Opening());
  EXPECT_EQ(engine_->Time().TimeScale(), 1.f);
  EXPECT_FALSE(scene.gameManager->RetryRequested());
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

// A careless player: free tapes whose colour has no open box go to the holder until it is full
// and its warning shows. (tools/scene-gallery saves these frames for looking at.)
TEST_F(MainSceneTest, ACarelessPlayerFillsTheHolderAndTheWarningShows) {
  Start(Config());
  kelvo::platform::HeadlessPlatform headless(*engine_);
  const MainScene scene = MainScene::Create(*engine_);
  engine_->RunFrames(30);
  // The first level from the fifth on whose tapes have more colours than the row has boxes.
  for (int i = 0; i < 4; ++i) {
    scene.framework.systemService->OnNextLevelButton();
    engine_->RunFrames(30);
  }
  for (int i = 0; i < 8; ++i) {
    std::set<const ColorSet*> colours;
    for (const auto& ref : scene.gameManager->CurrentLevel()->Tapes())
      colours.insert(ref->ColorSet());
    if (colours.size() > 3)
      break;
    scene.framework.systemService->OnNextLevelButton();
    engine_->RunFrames(30);
  }
  SaveShot(headless, *engine_, "level-start.png");
  for (int taps = 0; taps < 60 && scene.temporaryTapeContainer->Acceptable(); ++taps) {
    Level* level = scene.gameManager->CurrentLevel();
    ASSERT_NE(level, nullptr);
    Tape* pick = AutoPlayer::TapeForTheHolder(*scene.gameManager);
    if (!pick)
      break;
    level->OnPointerDown(pick, pick->GetPositionAt(0.9f));
    engine_->RunFrames(20);
  }
  EXPECT_FALSE(scene.temporaryTapeContainer->Acceptable());
  // The warning fades in (0.5 s) once the last roll has settled.
  for (int f = 0; f < 120 && !scene.alertText->gameObject().ActiveInHierarchy(); ++f)
    engine_->RunFrames(1);
  EXPECT_TRUE(scene.alertText->gameObject().ActiveInHierarchy());
  engine_->RunFrames(34);
  SaveShot(headless, *engine_, "holder-full.png");
}

// Taps reach the board's tapes through the catcher and the camera's physics ray caster, and the
// boxes through the board canvas: from the level numbered ExtraContainerUnlockLevel on, the row
// shows three open boxes and a locked extra one, which a tap offers through the reward popup;
// peeled tapes fly into the boxes.
TEST_F(MainSceneTest, TapsPeelTapesIntoTheRowOfBoxes) {
  kelvo::EngineConfig config = Config();
  Start(config);
  kelvo::platform::HeadlessPlatform headless(*engine_);
  const MainScene scene = MainScene::Create(*engine_);
  engine_->RunFrames(30);
  // The debug level buttons' actions move on one level each.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(scene.framework.systemService->OnNextLevelButton);
    scene.framework.systemService->OnNextLevelButton();
    engine_->RunFrames(30);
  }
  ASSERT_EQ(scene.gameManager->PlayData().levelIndex, 5);
  Level* level = scene.gameManager->CurrentLevel();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->CurrentState(), Level::State::Playing);
  TapeContainer* lockedBox = nullptr;
  int locked = 0;
  for (const auto& entry : scene.match3Controller->TapeContainers()) {
    if (entry.box->Locked()) {
      lockedBox = entry.box.Get();
      ++locked;
    }
  }
  EXPECT_EQ(scene.match3Controller->TapeContainers().size(), 4u);
  ASSERT_EQ(locked, 1);

  // A tap on the locked box (a graphic on the camera-space canvas) offers it for an ad.
  for (int i = 0; i < 600 && !scene.framework.systemService->RewardedReady(); ++i)
    engine_->Step(1.f / 60.f);
  ASSERT_TRUE(scene.framework.systemService->RewardedReady());
  engine_->RunFrames(61);  // the badge follows the ad's readiness once a second
  EXPECT_TRUE(lockedBox->adDisplay->ActiveSelf());
  const auto boxRect = ScreenRect(scene, *lockedBox->rectTransform, false);
  play::Tap(*engine_, (boxRect.first + boxRect.second) * 0.5f);
  engine_->RunFrames(30);
  ASSERT_TRUE(scene.rewardPopup->Opening());
  EXPECT_EQ(scene.rewardPopup->headerText->GetText(), "Unlock");
  kelvo::GameObject* close = scene.rewardPopup->gameObject().Find("Panel/CloseButton");
  ASSERT_NE(close, nullptr);
  play::Tap(*engine_, CentreOf(*close->GetComponent<kelvo::ui::Image>()));
  engine_->RunFrames(30);
  EXPECT_FALSE(scene.rewardPopup->Opening());
  EXPECT_TRUE(lockedBox->Locked());

  // Tap up to three free tapes, each at its middle.
  int tapped = 0;
  std::vector<Tape*> peeled;
  for (const kelvo::Ref<Tape>& ref : level->Tapes()) {
    Tape* tape = ref.Get();
    if (!tape || !tape->CanRemove() || tape->Removed() || tapped == 3)
      continue;
    play::Tap(*engine_, ScreenOf(scene, tape->GetPositionAt(0.5f)));
    peeled.push_back(tape);
    ++tapped;
    engine_->RunFrames(4);
  }
  ASSERT_GT(tapped, 0);
  for (Tape* tape : peeled)
    EXPECT_TRUE(tape->Removed());

  SaveShot(headless, *engine_, "play-flight.png");
  engine_->RunFrames(90);
  SaveShot(headless, *engine_, "play-boxes.png");
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Pellora::testing
