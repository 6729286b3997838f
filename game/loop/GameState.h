#pragma once
// A digest of the running game's state: the level (its index and state), the board (every
// tape and stickable, removed or not), the boxes and the colours still to come, the holder's
// rolls, the play data and the framework's saved settings. Equal runs give equal digests; the
// program prints it as "state: HEX" at the end of a recorded or replayed run.

#include <cstdint>
#include <string>

namespace Pellora {

class GameState {
 public:
  /// The state as text, one fact a line (what the digest covers; readable in a diff).
  static std::string Describe();
  /// FNV-1a (64 bits) of Describe().
  static std::uint64_t Digest();
  /// Digest() as 16 lower-case hex digits.
  static std::string DigestHex();
};

}  // namespace Pellora
