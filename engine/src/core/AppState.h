/*
 * The constructor fills the values from the engine's config, and the static calls then read and
 * change them in place.
 */
#pragma once
// Per-engine state behind the Application and Screen statics.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kelvo/core/Engine.h"

namespace kelvo {

class AppState final : public EngineModule {
 public:
  explicit AppState(Engine& engine);

  std::string version;
  std::string build;
  std::string dataPath;
  std::string persistentPath;
  bool persistentMade = false;
  int width, height, nativeWidth, nativeHeight;
  float dpi;
  double refreshRate;
  bool multiTouch = true;
  bool quitRaised = false;
  // One counter serves both listener lists, so an id is unique across them; 0 is left to mean "not
  // registered".
  int nextListener = 1;
  std::vector<std::pair<int, std::function<void()>>> lowMemory;
  std::vector<std::pair<int, std::function<void()>>> quitting;
  Engine& engine;
};

}  // namespace kelvo
