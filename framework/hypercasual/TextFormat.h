#pragma once
// Number and flag texts of the framework's log lines: floats in their shortest form that reads
// back ("400", "0.625"), fixed decimals ("60.00"), flags as "True" and "False".

#include <charconv>
#include <cstdio>
#include <string>

namespace Orvik::HyperCasual::text {

inline std::string Float(float value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

inline std::string Double(double value) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

/// `value` with `decimals` digits after the point.
inline std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

inline const char* Bool(bool value) {
  return value ? "True" : "False";
}

/// Appends one member line of a record's text: a tab, "name: value", a newline.
inline void AppendLine(std::string& out, const char* name, const std::string& value) {
  out += '\t';
  out += name;
  out += ": ";
  out += value;
  out += '\n';
}

}  // namespace Orvik::HyperCasual::text
