#pragma once
// An engine whose persistent data folder is a fresh temporary folder, removed afterwards.

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Random.h"

namespace Orvik::HyperCasual::test {

class TempDataEngine {
 public:
  explicit TempDataEngine(kelvo::EngineConfig config = {}) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("orvik-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    config.dataDir = dir_.string();
    if (!config.seed)
      config.seed = 1234;
    config_ = config;
    Restart();
  }
  ~TempDataEngine() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// A new engine on the same data folder (a second run of the app).
  void Restart() {
    engine_.reset();
    engine_ = std::make_unique<kelvo::Engine>(config_);
    kelvo::Random::InitState(*config_.seed);
  }

  kelvo::Engine& Engine() { return *engine_; }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  kelvo::EngineConfig config_;
  std::unique_ptr<kelvo::Engine> engine_;
};

}  // namespace Orvik::HyperCasual::test
