#pragma once

namespace Pellora {

/// Registers the game's data-asset and component types; call before the first asset is loaded.
void RegisterGameTypes();

}  // namespace Pellora
