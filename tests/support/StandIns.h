#pragma once
// The composition root of a test: installs the SDK simulators into the current engine, as the
// program does at start. Without this the framework runs on services that do nothing.

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "sdk/StandIns.h"

namespace testing_support {

/// The simulators configured as the program configures them: sdk.json in the data folder and
/// the engine's remaining command-line arguments.
inline sdk::SdkConfig StandInConfig(const kelvo::Engine& engine) {
  sdk::SdkConfig config =
      sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), engine.Config().rest);
  config.headless = engine.Config().headless;
  return config;
}

/// Installs every simulator of `config` into the current engine.
inline void InstallStandIns(const sdk::SdkConfig& config) {
  Orvik::HyperCasual::OutsideServices::Current().Replace(sdk::MakeStandIns(config));
}

/// Installs the simulators configured as the program would for `engine`.
inline void InstallStandIns(const kelvo::Engine& engine) {
  InstallStandIns(StandInConfig(engine));
}

}  // namespace testing_support
