#pragma once
// The whole game as `pellora --headless` composes it: the engine over the shipped assets with a
// fixed seed and a throw-away data folder (in memory where the system offers one), the SDK
// stand-ins, the main scene with its level table and the headless platform; optionally the bot.
// Deterministic for one seed.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "framework/hypercasual/device/OutsideServices.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/scene/MainScene.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "sdk/SdkConfig.h"
#include "sdk/StandIns.h"

namespace Pellora::bench {

class HeadlessGame {
 public:
  struct Options {
    int seed = 3;
    /// Levels the bot plays to completion; 0: no bot.
    int autoplay = 0;
    bool plan = false;
  };

  explicit HeadlessGame(const Options& options) {
    root_ = ScratchFolder() /
            ("pellora-bench-game-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
    std::filesystem::create_directories(root_);
    kelvo::Log::SetPrintLevel(kelvo::LogLevel::Warning);
    kelvo::EngineConfig c;
    c.headless = true;
    c.seed = options.seed;
    c.assetsDir = KELVO_DEFAULT_ASSETS_DIR;
    c.dataDir = root_.string();
    step_ = c.fixedStep;
    engine = std::make_unique<kelvo::Engine>(c);
    RegisterGameTypes();
    sdk::SdkConfig sdkConfig = sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), {});
    sdkConfig.headless = true;
    Orvik::HyperCasual::OutsideServices::Current().Replace(sdk::MakeStandIns(sdkConfig));
    built_ = MainScene::Build(*engine) != nullptr;
    if (options.autoplay > 0) {
      AutoPlayer::Options bot;
      bot.levels = options.autoplay;
      bot.followPlan = options.plan;
      this->bot = std::make_unique<AutoPlayer>(*engine, bot);
    }
    platform = std::make_unique<kelvo::platform::HeadlessPlatform>(*engine);  // as the app's order
  }
  ~HeadlessGame() {
    bot.reset();
    platform.reset();
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  bool Built() const { return built_; }
  void Step() { engine->Step(step_); }
  float FrameStep() const { return step_; }

  std::unique_ptr<kelvo::Engine> engine;
  std::unique_ptr<kelvo::platform::HeadlessPlatform> platform;
  std::unique_ptr<AutoPlayer> bot;

 private:
  /// A memory-backed folder when the system has one: the saves' fsyncs then cost what the
  /// game's own work does, not what a busy disk happens to take.
  static std::filesystem::path ScratchFolder() {
    std::error_code ec;
    const std::filesystem::path shm("/dev/shm");
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0)
      return shm;
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path root_;
  float step_ = 1.f / 60.f;
  bool built_ = false;
  static inline int serial_ = 0;
};

}  // namespace Pellora::bench
