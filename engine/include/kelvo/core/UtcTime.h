#pragma once
// UTC instants as text: "2025-01-01T00:00:00Z" (ISO 8601, seconds, an optional fraction and zone
// "Z" or "+HH:MM"), for the simulated clock's start and the recordings that name it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

/// Milliseconds since the Unix epoch of `text`: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fff]]" with
/// an optional "Z" or "+HH:MM"/"-HH:MM"; years 1970 to 9999. nullopt when malformed.
[[nodiscard]] std::optional<std::int64_t> ParseUtcTime(std::string_view text);
/// "YYYY-MM-DDTHH:MM:SS.mmmZ" (the fraction only when not whole seconds); reads back equal.
std::string FormatUtcTime(std::int64_t unixMs);

}  // namespace kelvo
