#pragma once
// The window loop of a page: frames run from the browser's animation frames.

#include "kelvo/core/Engine.h"
#include "kelvo/core/EngineConfig.h"
#include "kelvo/platform/SdlPlatform.h"

namespace kelvo::platform {

/// Runs `engine` in the page's canvas, a frame per animation frame (with the page's fast option:
/// fixed steps back to back for most of each animation frame). Returns only when the canvas
/// cannot be opened (1); otherwise the page keeps the program alive and this never returns.
int RunInPage(Engine& engine, const EngineConfig& config, const WindowOptions& window);

}  // namespace kelvo::platform
