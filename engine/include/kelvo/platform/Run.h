#pragma once
// The run loop of programs: a window (real clock, vsync) or headless (fixed step), from the
// engine's configuration: --headless, --frames N (0: until quit), --screenshot PATH (the last
// frame as PNG), --input FILE (headless scripted input). A headless run with a script and no
// frame count ends on the frame after the script's last event.

#include <string>

#include "kelvo/core/Engine.h"
#include "kelvo/core/EngineConfig.h"
#include "kelvo/platform/SdlPlatform.h"

namespace kelvo::platform {

/// Whether SDL reaches a real display (its dummy and off-screen drivers are none); `why` says
/// what was found instead.
bool DisplayAvailable(std::string& why);

/// Runs `engine` as `config` says; returns the process exit code: 0, or 1 when the window
/// cannot open, the input script is malformed or the screenshot cannot be saved (logged).
int Run(Engine& engine, const EngineConfig& config, const WindowOptions& window = {});

}  // namespace kelvo::platform
