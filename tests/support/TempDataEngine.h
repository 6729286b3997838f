#pragma once
// An engine whose persistent data folder is a fresh temporary folder, removed afterwards.

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Random.h"

namespace testing_support {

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

  /// A new engine made from `config` on the same data folder (and seed, unless it names one).
  void Restart(kelvo::EngineConfig config) {
    config.dataDir = dir_.string();
    if (!config.seed)
      config.seed = config_.seed;
    config_ = std::move(config);
    Restart();
  }

  kelvo::Engine& Engine() { return *engine_; }
  const kelvo::EngineConfig& Config() const { return config_; }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  kelvo::EngineConfig config_;
  std::unique_ptr<kelvo::Engine> engine_;
};

}  // namespace testing_support
