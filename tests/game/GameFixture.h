#pragma once
// A headless engine over a temporary data folder, with the game's types registered, and helpers
// to write asset files for one test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "kelvo/core/Engine.h"
#include "support/TestTempDir.h"

namespace Pellora::testing {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    root_ = testing_support::TestTempDir("pellora-game-test-");
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "assets");
    std::filesystem::create_directories(root_ / "data");
    RegisterGameTypes();
  }
  ~GameFixture() override {
    engine_.reset();
    std::filesystem::remove_all(root_);
  }

  /// Starts the engine (after the test wrote the assets it needs). `shippedAssets` uses the
  /// game's own asset folder instead of the temporary one.
  kelvo::Engine& StartEngine(bool shippedAssets = false) {
    kelvo::EngineConfig c;
    c.seed = 7;
    c.assetsDir =
        shippedAssets ? std::string(KELVO_DEFAULT_ASSETS_DIR) : (root_ / "assets").string();
    c.dataDir = (root_ / "data").string();
    engine_ = std::make_unique<kelvo::Engine>(c);
    return *engine_;
  }
  /// Restarts the engine over the same folders (a second run of the program).
  kelvo::Engine& RestartEngine(bool shippedAssets = false) {
    engine_.reset();
    return StartEngine(shippedAssets);
  }

  void WriteAsset(const std::string& relative, const std::string& text) {
    const auto path = root_ / "assets" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::filesystem::path DataDir() const { return root_ / "data"; }

  std::filesystem::path root_;
  std::unique_ptr<kelvo::Engine> engine_;
};

}  // namespace Pellora::testing
