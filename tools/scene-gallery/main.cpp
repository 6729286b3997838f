// scene-gallery: renders the main scene headless in the states a player sees only now and then
// and saves each as a PNG, for looking at after a change to the art or the layout: the level
// banners, the hint hand, the reward popup, the start of a level with more colours than boxes
// and that level's full holder with its warning.
//
// Usage:
//   scene-gallery [--out DIR] [--size WxH]
//     --out DIR   folder of the PNGs (default ./gallery; made when missing)
//     --size WxH  the simulated screen (default 1080x1920)
// Progress goes to a fresh folder under the temporary directory. Exit 0 when every picture was
// saved, 1 otherwise, 2 for bad options.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/containers/AlertText.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/presentation/HardLevelAnimation.h"
#include "game/presentation/RewardPopup.h"
#include "game/presentation/TutorialHand.h"
#include "game/scene/MainScene.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/render/Animation.h"
#include "sdk/StandIns.h"

namespace {

constexpr const char* kUsage = "usage: scene-gallery [--out DIR] [--size WxH]\n";

class Gallery {
 public:
  Gallery(kelvo::Engine& engine, std::filesystem::path out)
      : engine_(engine), headless_(engine), out_(std::move(out)) {}

  /// Renders the next frame and saves it as `name`.
  void Shot(const char* name) {
    headless_.CaptureFrame(engine_.Time().FrameCount() + 1);
    engine_.Step(1.f / 60.f);
    const std::string path = (out_ / name).string();
    if (headless_.SaveScreenshot(path)) {
      std::printf("wrote %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "scene-gallery: cannot write %s\n", path.c_str());
      ++failures_;
    }
  }
  void Frames(int n) { engine_.RunFrames(n); }
  int Failures() const { return failures_; }

 private:
  kelvo::Engine& engine_;
  kelvo::platform::HeadlessPlatform headless_;
  std::filesystem::path out_;
  int failures_ = 0;
};

void Banners(const Pellora::MainScene& scene, Gallery& gallery) {
  scene.levelCompleteAnimation->gameObject().SetActive(true);
  scene.levelCompleteAnimation->Play();
  gallery.Frames(40);
  gallery.Shot("banner-complete.png");
  scene.levelCompleteAnimation->gameObject().SetActive(false);
  scene.levelFailedAnimation->gameObject().SetActive(true);
  scene.levelFailedAnimation->Play();
  gallery.Frames(50);
  gallery.Shot("banner-failed.png");
  scene.levelFailedAnimation->gameObject().SetActive(false);
  Pellora::Level* level = scene.gameManager->CurrentLevel();
  scene.gameManager->StartRoutine(
      scene.hardLevelAnimation->Play(level ? kelvo::Ref<kelvo::GameObject>(&level->gameObject())
                                           : kelvo::Ref<kelvo::GameObject>{}));
  gallery.Frames(25);
  gallery.Shot("banner-hard.png");
  gallery.Frames(120);
}

void HandAndPopup(const Pellora::MainScene& scene, Gallery& gallery) {
  scene.hand->PlayTap({kelvo::Screen::Width() * 0.5f, kelvo::Screen::Height() * 0.55f});
  gallery.Frames(50);
  gallery.Shot("hand.png");
  scene.hand->Stop();
  scene.rewardPopup->Open(Pellora::RewardPopup::Mode::Failed, {});
  gallery.Frames(30);
  gallery.Shot("popup-reward.png");
  scene.rewardPopup->OnCloseButtonClicked();
  gallery.Frames(30);
}

// A careless player on the first level from the fifth on with more colours than the row has
// boxes: free tapes whose colour has no open box go to the holder until it is full.
void FullHolder(const Pellora::MainScene& scene, Gallery& gallery) {
  for (int i = 0; i < 4; ++i) {
    scene.framework.systemService->OnNextLevelButton();
    gallery.Frames(30);
  }
  for (int i = 0; i < 8; ++i) {
    std::set<const Pellora::ColorSet*> colours;
    for (const auto& ref : scene.gameManager->CurrentLevel()->Tapes())
      colours.insert(ref->ColorSet());
    if (colours.size() > 3)
      break;
    scene.framework.systemService->OnNextLevelButton();
    gallery.Frames(30);
  }
  gallery.Shot("level-start.png");
  for (int taps = 0; taps < 60 && scene.temporaryTapeContainer->Acceptable(); ++taps) {
    Pellora::Level* level = scene.gameManager->CurrentLevel();
    if (!level)
      break;
    Pellora::Tape* pick = Pellora::AutoPlayer::TapeForTheHolder(*scene.gameManager);
    if (!pick)
      break;
    level->OnPointerDown(pick, pick->GetPositionAt(0.9f));
    gallery.Frames(20);
  }
  for (int f = 0; f < 120 && !scene.alertText->gameObject().ActiveInHierarchy(); ++f)
    gallery.Frames(1);
  gallery.Frames(34);  // the warning has faded in
  gallery.Shot("holder-full.png");
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = "gallery";
  int width = 1080, height = 1920;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--size" && i + 1 < argc) {
      const std::string size = argv[++i];
      if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
          width > 8192 || height > 8192) {
        std::fprintf(stderr, "scene-gallery: --size wants WxH, each 64..8192, not '%s'\n%s",
                     size.c_str(), kUsage);
        return 2;
      }
    } else {
      std::fprintf(stderr, "scene-gallery: unknown option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "scene-gallery: cannot make %s: %s\n", out.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::string data = (std::filesystem::temp_directory_path() / "scene-gallery-XXXXXX").string();
  if (!::mkdtemp(data.data())) {
    std::fprintf(stderr, "scene-gallery: no temporary folder for the progress\n");
    return 1;
  }

  kelvo::EngineConfig config;
  config.headless = true;
  config.seed = 7;
  config.assetsDir = KELVO_DEFAULT_ASSETS_DIR;
  config.dataDir = data;
  config.screenWidth = width;
  config.screenHeight = height;
  int failures = 0;
  {
    kelvo::Engine engine(config);
    Pellora::RegisterGameTypes();
    sdk::SdkConfig sdkConfig = sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), {});
    sdkConfig.headless = true;
    Orvik::HyperCasual::OutsideServices::Current().Replace(sdk::MakeStandIns(sdkConfig));
    Gallery gallery(engine, out);
    const Pellora::MainScene scene = Pellora::MainScene::Create(engine);
    gallery.Frames(30);
    Banners(scene, gallery);
    HandAndPopup(scene, gallery);
    FullHolder(scene, gallery);
    failures = gallery.Failures();
  }
  std::filesystem::remove_all(data, ec);
  return failures == 0 ? 0 : 1;
}
