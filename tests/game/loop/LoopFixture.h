#pragma once
// The whole main scene on the SDK simulators (ads that initialise at once and always fill, an
// analytics backend that is ready at once), over a copy of the shipped assets with test levels,
// a test level table and test settings. Frames step at a coarse fixed step so that minute-long
// waits (the interstitial interval) stay cheap.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "game/GameTypes.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/loop/GameManager.h"
#include "game/loop/PlayData.h"
#include "game/scene/MainScene.h"
#include "kelvo/core/Engine.h"
#include "sdk/ads/AdMediationSim.h"
#include "sdk/analytics/AnalyticsBackendSim.h"
#include "support/StandIns.h"

namespace Pellora::testing {

class LoopFixture : public ::testing::Test {
 protected:
  /// The frame step: a third of a second, the engine's largest.
  static constexpr float kStep = 1.f / 3.f;
  /// Banners and the failure wait outlast the interstitial interval (60 s), so every attempted
  /// interstitial is shown and leaves its placement in the analytics.
  /// Settings without a holder, which make Tests/Stuck a dead end at once.
  static constexpr const char* kNoHolder = R"("temporaryTapeContainerCapacity": 0)";
  static constexpr const char* kSlowEnds =
      R"("levelCompleteDelay": 0.2, "_levelCompleteDuration": 61.0, "levelFailedDuration": 61.0)";

  LoopFixture() {
    std::random_device rd;
    root = std::filesystem::temp_directory_path() /
           ("pellora-loop-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(root / "data");
    std::filesystem::copy(KELVO_DEFAULT_ASSETS_DIR, root / "assets",
                          std::filesystem::copy_options::recursive);
    WriteLevel("Tests/One", false, {{"Orange", 0.f, 1.f}}, {"Orange"});
    WriteLevel("Tests/HardOne", true, {{"Orange", 0.f, 1.f}}, {"Orange"});
    // Blue lies on Orange and has no box: with no holder (Settings kNoHolder) a dead end at once.
    WriteLevel("Tests/Stuck", false, {{"Orange", 0.f, 1.f}, {"Blue", 0.f, 1.f}}, {"Orange"});
    WriteLevel("Tests/HardStuck", true, {{"Orange", 0.f, 1.f}, {"Blue", 0.f, 1.f}}, {"Orange"});
    Settings("");
  }
  ~LoopFixture() override {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  /// The shipped settings with test values and `fields` (a JSON object body) over them.
  void Settings(const std::string& fields) {
    nlohmann::json j =
        nlohmann::json::parse(std::ifstream(root / "assets/GameSettings.asset.json"));
    nlohmann::json over = nlohmann::json::parse(
        std::string(R"({"randomize": false, "extraContainerUnlockLevel": 1000, )") + kSlowEnds +
        (fields.empty() ? "" : ", " + fields) + "}");
    j["fields"].update(over);
    std::ofstream(root / "assets/GameSettings.asset.json") << j.dump(2);
  }

  /// The level table "LevelTables/Main" with these level paths.
  void Table(const std::vector<std::string>& paths) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& p : paths)
      list.push_back({{"loadPath", p}, {"guid", "0"}});
    nlohmann::json j = {{"type", "LevelTable"}, {"fields", {{"_levelMetaDataList", list}}}};
    std::ofstream(root / "assets/LevelTables/Main.asset.json") << j.dump(2);
  }

  /// Starts the program: the engine, the simulators, the saved index (when given), the scene.
  void Start(std::optional<int> levelIndex = std::nullopt) {
    kelvo::EngineConfig c;
    c.seed = 11;
    c.assetsDir = (root / "assets").string();
    c.dataDir = (root / "data").string();
    c.fixedStep = step;
    engine = std::make_unique<kelvo::Engine>(c);
    RegisterGameTypes();
    sdk::SdkConfig s;
    s.dataFolder = c.dataDir;
    s.ads.initDelay = adInitDelay;
    s.ads.loadLatency = 0.1f;
    s.ads.loadFailRate = 0.f;
    s.ads.adDuration = 1.f;
    s.analytics.dependencyDelay = 0.f;
    set = testing_support::InstallStandIns(s);
    if (levelIndex) {
      PlayData saved;
      saved.levelIndex = *levelIndex;
      saved.Save();
    }
    scene = MainScene::Create(*engine);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Step();
  }
  void Step() {
    engine->Workers().WaitIdle();
    engine->Step(step);
  }
  /// Steps until `done` holds (checked before each frame); false when `limit` frames pass.
  bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return true;
      Step();
    }
    return done();
  }
  double Seconds(int frames) const { return frames * static_cast<double>(step); }

  GameManager& Game() { return *scene.gameManager; }
  Orvik::HyperCasual::SystemService& Service() { return *scene.framework.systemService; }
  Level* CurrentLevel() { return Game().CurrentLevel(); }
  Level::State State() {
    Level* l = CurrentLevel();
    return l ? l->CurrentState() : Level::State::Opening;
  }
  sdk::AdMediationSim& Ads() { return *std::dynamic_pointer_cast<sdk::AdMediationSim>(set.ads); }

  /// Taps every free tape of the current level until it is completed; false if it never is.
  bool CompleteLevel() {
    const kelvo::Ref<Level> level(CurrentLevel());
    return RunUntil([&] {
      if (!level)
        return false;
      if (level->CurrentState() == Level::State::Completed)
        return true;
      for (const kelvo::Ref<Tape>& t : level->Tapes()) {
        if (t && t->CanRemove() && !t->Removed() && !t->Removing())
          t->OnPointerDown(t->GetPositionAt(0.5f));
      }
      return false;
    });
  }
  /// Frames until a level other than `previous` is loaded; false when none comes.
  bool UntilNextLevel(const Level* previous, int limit = 2000) {
    const kelvo::Ref<Level> old(const_cast<Level*>(previous));
    return RunUntil([&] { return CurrentLevel() && !old; }, limit);
  }

  struct Logged {
    std::string name;
    std::int64_t wave = -1;
    std::int64_t looped = -1;
    /// Revenue events: the ad's format ("interstitial", "rewarded", "banner") and placement.
    std::string format;
    std::string placement;
  };
  /// The events the analytics backend received, named `name`.
  std::vector<Logged> Events(const std::string& name) {
    std::vector<Logged> out;
    auto backend = std::dynamic_pointer_cast<sdk::AnalyticsBackendSim>(set.analytics);
    for (const auto& e : backend->Events()) {
      if (e.name != name)
        continue;
      Logged l{e.name};
      for (const auto& p : e.parameters) {
        if (!p)
          continue;
        if (p->name == "world_wave")
          l.wave = std::get<std::int64_t>(p->value);
        else if (p->name == "level_looped")
          l.looped = std::get<std::int64_t>(p->value);
        else if (p->name == "placement")
          l.format = std::get<std::string>(p->value);
        else if (p->name == "ad_placement")
          l.placement = std::get<std::string>(p->value);
      }
      out.push_back(l);
    }
    return out;
  }
  /// Placements of the full-screen ads shown so far (from their revenue events).
  std::vector<std::string> ShownPlacements() {
    std::vector<std::string> out;
    for (const Logged& e : Events("ov_revenue")) {
      if (e.format != "banner")
        out.push_back(e.placement);
    }
    return out;
  }
  std::vector<std::int64_t> Waves(const std::string& name) {
    std::vector<std::int64_t> out;
    for (const Logged& e : Events(name))
      out.push_back(e.wave);
    return out;
  }

  std::filesystem::path root;
  std::unique_ptr<kelvo::Engine> engine;
  Orvik::HyperCasual::OutsideServiceSet set;
  MainScene scene;

  struct TapeDraft {
    std::string color;
    float x = 0.f;
    float y = 0.f;
    float degrees = 0.f;
  };
  /// A level template at `path` with these tapes (later ones on top) and box order.
  void WriteLevel(const std::string& path, bool hard, const std::vector<TapeDraft>& tapes,
                  const std::vector<std::string>& colorSequence) {
    nlohmann::json children = nlohmann::json::array();
    children.push_back({{"name", "Stage"}, {"components", {{{"type", "Stage"}}}}});
    for (const TapeDraft& t : tapes) {
      children.push_back(
          {{"prefab", "Prefabs/Tape"},
           {"name", "Tape" + t.color},
           {"transform", {{"position", {t.x, t.y, 0.0}}, {"rotation", {0.0, 0.0, t.degrees}}}}});
    }
    nlohmann::json level = {
        {"name", path},
        {"components",
         {{{"type", "Level"},
           {"fields", {{"hard", hard}, {"manualColor", true}, {"colorSequence", colorSequence}}}}}},
        {"children", children}};
    const auto file = root / "assets" / (path + ".prefab.json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << level.dump(2);
  }
  /// The settings file as shipped.
  void ShippedSettings() {
    std::filesystem::copy_file(
        std::filesystem::path(KELVO_DEFAULT_ASSETS_DIR) / "GameSettings.asset.json",
        root / "assets/GameSettings.asset.json", std::filesystem::copy_options::overwrite_existing);
  }

  /// The frame step of Start and Step.
  float step = kStep;
  /// Seconds until the ad SDK reports initialised (huge: never).
  float adInitDelay = 0.f;
};

}  // namespace Pellora::testing
