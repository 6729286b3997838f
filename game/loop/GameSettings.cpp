#include "game/loop/GameSettings.h"

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"

namespace Pellora {
namespace {

// The record the current engine's resources gave; it lives and dies with that engine.
struct LoadedSettings final : kelvo::EngineModule {
  explicit LoadedSettings(kelvo::Engine&) {}
  std::shared_ptr<GameSettings> settings;
};

}  // namespace

void GameSettings::RegisterType() {
  kelvo::Resources::RegisterData<GameSettings>("GameSettings")
      .Field("recordMode", &GameSettings::recordMode)
      .Field("hideUI", &GameSettings::hideUI)
      .Field("hideAd", &GameSettings::hideAd)
      .Field("startAnimation", &GameSettings::startAnimation)
      .Field("levelCompleteDelay", &GameSettings::levelCompleteDelay)
      .Field("_levelCompleteDuration", &GameSettings::_levelCompleteDuration)
      .Field("levelFailedDuration", &GameSettings::levelFailedDuration)
      .Field("defaultPeeledRatio", &GameSettings::defaultPeeledRatio)
      .Field("randomize", &GameSettings::randomize)
      .Field("minColors", &GameSettings::minColors)
      .Field("maxColors", &GameSettings::maxColors)
      .Field("tapeContainerCount", &GameSettings::tapeContainerCount)
      .Field("temporaryTapeContainerCapacity", &GameSettings::temporaryTapeContainerCapacity)
      .Field("hintSeconds", &GameSettings::hintSeconds)
      .Field("extraContainerUnlockLevel", &GameSettings::extraContainerUnlockLevel)
      .Field("interstitialUnlockLevel", &GameSettings::interstitialUnlockLevel)
      .Field("overlapLayerMask", &GameSettings::overlapLayerMask)
      .WarnMissingFields();  // every value is authored: a missing one is worth a word
}

const GameSettings& GameSettings::Instance() {
  kelvo::Engine* engine = kelvo::Engine::Current();
  if (!engine) {
    static const std::shared_ptr<GameSettings> builtIn = [] {
      kelvo::Log::Error("GameSettings: no engine is running; using the built-in values");
      return std::make_shared<GameSettings>();
    }();
    return *builtIn;
  }
  LoadedSettings& loaded = engine->Module<LoadedSettings>();
  // Loaded once per engine. The module's own hold keeps the record in the resource cache (an
  // asset still referenced is never unloaded), so it stays the one every load of the path gets;
  // asking the cache on every read (the board reads settings per tape) would only cost time.
  if (!loaded.settings) {
    std::string error;
    loaded.settings = std::static_pointer_cast<GameSettings>(kelvo::Resources::LoadUntyped(
        std::type_index(typeid(GameSettings)), "GameSettings", &error));
    if (!loaded.settings) {
      kelvo::Log::Error("GameSettings: " + error + "; using the built-in values");
      loaded.settings = std::make_shared<GameSettings>();
    }
  }
  return *loaded.settings;
}

}  // namespace Pellora
