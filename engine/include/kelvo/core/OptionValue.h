#pragma once
// Strict parsing of command-line values: the whole text must be one number inside the stated
// range. Non-finite numbers ("nan", "inf") and values that do not fit are refused, so a range
// check cannot be passed by a NaN or wrapped by a cast.

#include <string>
#include <string_view>

namespace kelvo {

/// A whole number in [lo, hi].
[[nodiscard]] bool ParseOptionInt(std::string_view text, long long lo, long long hi,
                                  long long& out);
[[nodiscard]] bool ParseOptionInt(std::string_view text, int lo, int hi, int& out);
/// A finite number in [lo, hi].
[[nodiscard]] bool ParseOptionNumber(std::string_view text, double lo, double hi, double& out);
[[nodiscard]] bool ParseOptionNumber(std::string_view text, double lo, double hi, float& out);
/// "W" x "H", each side a whole number in [lo, hi].
[[nodiscard]] bool ParseOptionSize(std::string_view text, int lo, int hi, int& width, int& height);

/// "--name takes a whole number from lo to hi" and the like, for refusals.
std::string OptionRangeText(long long lo, long long hi);
inline std::string OptionRangeText(int lo, int hi) {
  return OptionRangeText(static_cast<long long>(lo), static_cast<long long>(hi));
}
std::string OptionRangeText(double lo, double hi);

}  // namespace kelvo
