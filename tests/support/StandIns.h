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

/// Installs every simulator of `config` into the current engine; the set lets a test script
/// them.
inline Orvik::HyperCasual::OutsideServiceSet InstallStandIns(const sdk::SdkConfig& config) {
  Orvik::HyperCasual::OutsideServiceSet set = sdk::MakeStandIns(config);
  Orvik::HyperCasual::OutsideServices::Current().Replace(set);
  return set;
}

/// Installs the simulators configured as the program would for `engine`.
inline Orvik::HyperCasual::OutsideServiceSet InstallStandIns(const kelvo::Engine& engine) {
  return InstallStandIns(StandInConfig(engine));
}

}  // namespace testing_support
