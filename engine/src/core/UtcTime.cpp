/*
 * Converts between ISO 8601 style text and milliseconds since the start of 1970 in UTC.
 * ParseUtcTime moves one cursor through the text with Digits and Expect, and gives nullopt at the
 * first part that does not fit. FormatUtcTime goes the other way, writing milliseconds only when
 * they are not zero.
 */
#include "kelvo/core/UtcTime.h"

#include <cctype>
#include <chrono>
#include <cstdio>

namespace kelvo {
namespace {

// Reads exactly `digits` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int digits, int& out) {
  // Checking the length up front keeps the loop within the text. On failure pos may already have
  // moved, so callers must give up rather than retry.
  if (pos + static_cast<std::size_t>(digits) > text.size())
    return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = text[pos++];
    // isdigit is undefined for negative values, which a plain char may hold.
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c)
    return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  using namespace std::chrono;
  std::size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, d))
    return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                            day{static_cast<unsigned>(d)}};
  // ok() refuses days that do not exist, such as 2023-02-29.
  if (y < 1970 || !date.ok())
    return std::nullopt;
  int offsetMinutes = 0;
  // A date alone means midnight UTC.
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')
      return std::nullopt;
    ++pos;
    if (!Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi))
      return std::nullopt;
    // Seconds may be left out, but a fraction is read only after them.
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!Digits(text, pos, 2, s))
        return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // Milliseconds from the first three digits; further digits are read and dropped.
        int scale = 100;
        const std::size_t first = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
          // ".5" gives 500 and ".1239" gives 123, because scale runs 100, 10, 1 and then 0.
          ms += (text[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        if (pos == first)
          return std::nullopt;
      }
    }
    // A leap second written as 60 is refused too.
    if (h > 23 || mi > 59 || s > 59)
      return std::nullopt;
    if (pos < text.size()) {
      const char zone = text[pos++];
      // Z needs no offset, and text without a zone is likewise read as UTC.
      if (zone == 'Z' || zone == 'z') {
      } else if (zone == '+' || zone == '-') {
        int oh = 0, om = 0;
        if (!Digits(text, pos, 2, oh) || !Expect(text, pos, ':') || !Digits(text, pos, 2, om) ||
            oh > 23 || om > 59)
          return std::nullopt;
        // Subtracted further down, since a zone with '+' is ahead of UTC: 12:00+02:00 is 10:00Z.
        offsetMinutes = (zone == '+' ? 1 : -1) * (oh * 60 + om);
      } else {
        return std::nullopt;
      }
    }
    if (pos != text.size())
      return std::nullopt;
  }
  const std::int64_t days = sys_days(date).time_since_epoch().count();
  const std::int64_t seconds = days * 86400 + h * 3600 + mi * 60 + s - offsetMinutes * 60;
  // An offset can push an early time below zero: 1970-01-01T00:00+01:00 comes to -3600.
  if (seconds < 0)
    return std::nullopt;
  return seconds * 1000 + ms;
}

std::string FormatUtcTime(std::int64_t unixMs) {
  using namespace std::chrono;
  // C++ remainders take the sign of the dividend, so negative times are shifted into range. For
  // -1, ms is 999, totalSeconds is -1 and secondsOfDay is 86399, which prints
  // 1969-12-31T23:59:59.999Z.
  const std::int64_t ms = ((unixMs % 1000) + 1000) % 1000;
  const std::int64_t totalSeconds = (unixMs - ms) / 1000;
  const std::int64_t secondsOfDay = ((totalSeconds % 86400) + 86400) % 86400;
  // The division is exact, as the seconds of the day are taken off first.
  const sys_days day{days{(totalSeconds - secondsOfDay) / 86400}};
  const year_month_day date{day};
  char buffer[48];
  const int h = static_cast<int>(secondsOfDay / 3600);
  const int mi = static_cast<int>(secondsOfDay / 60 % 60);
  const int s = static_cast<int>(secondsOfDay % 60);
  if (ms != 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), h, mi, s, static_cast<int>(ms));
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), h, mi, s);
  }
  return buffer;
}

}  // namespace kelvo
