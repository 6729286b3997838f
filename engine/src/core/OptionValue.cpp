/*
 * Parses option text into range-checked numbers and sizes, and words the accepted range for
 * messages. The parsers write to their outputs only on success, so a value set beforehand survives
 * bad text. The int and float overloads go through the wider ones.
 */
#include "kelvo/core/OptionValue.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

namespace kelvo {

bool ParseOptionInt(std::string_view text, long long lo, long long hi, long long& out) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be consumed, so "12px" fails, as do " 5" and "+5", which from_chars does
  // not take. Overflow is reported in ec.
  if (text.empty() || ec != std::errc() || ptr != end || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

bool ParseOptionInt(std::string_view text, int lo, int hi, int& out) {
  long long v = 0;
  if (!ParseOptionInt(text, static_cast<long long>(lo), static_cast<long long>(hi), v))
    return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseOptionNumber(std::string_view text, double lo, double hi, double& out) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars accepts "nan", which would pass both range comparisons, hence the isfinite test.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

bool ParseOptionNumber(std::string_view text, double lo, double hi, float& out) {
  double v = 0.0;
  if (!ParseOptionNumber(text, lo, hi, v))
    return false;
  out = static_cast<float>(v);
  return true;
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1x2x3" fails on "2x3".
bool ParseOptionSize(std::string_view text, int lo, int hi, int& width, int& height) {
  const auto x = text.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseOptionInt(text.substr(0, x), lo, hi, w) ||
      !ParseOptionInt(text.substr(x + 1), lo, hi, h))
    return false;
  width = w;
  height = h;
  return true;
}

std::string OptionRangeText(long long lo, long long hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string OptionRangeText(double lo, double hi) {
  std::ostringstream out;
  out << "a number from " << lo << " to " << hi;
  return out.str();
}

}  // namespace kelvo
