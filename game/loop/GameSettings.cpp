#include "game/loop/GameSettings.h"

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"

namespace Pellora {
namespace {

// The cached record and the engine whose resources it came from: a record from an engine that
// has gone (or whose cache dropped it) is loaded again.
std::shared_ptr<GameSettings> instance;
const kelvo::Engine* instanceEngine = nullptr;
bool instanceIsFallback = false;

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
  const kelvo::Engine* engine = kelvo::Engine::Current();
  const bool stale =
      !instance || instanceEngine != engine ||
      (engine && !instanceIsFallback && !kelvo::Resources::IsLoaded<GameSettings>("GameSettings"));
  if (stale) {
    std::string error = "no engine is running";
    instance = engine ? std::static_pointer_cast<GameSettings>(kelvo::Resources::LoadUntyped(
                            std::type_index(typeid(GameSettings)), "GameSettings", &error))
                      : nullptr;
    instanceEngine = engine;
    instanceIsFallback = !instance;
    if (!instance) {
      kelvo::Log::Error("GameSettings: " + error + "; using the built-in values");
      instance = std::make_shared<GameSettings>();
    }
  }
  return *instance;
}

}  // namespace Pellora
