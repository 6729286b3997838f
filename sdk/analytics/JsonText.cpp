/*
 * Writes pieces of JSON onto the end of a caller's string, leaving commas and braces to the
 * caller. Text made only of bytes 0x20 to 0x7f is escaped by hand and other text goes through the
 * library, while doubles use the library's own formatter so that they match what dump writes.
 */
#include "sdk/analytics/JsonText.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace sdk {

void JsonText::AppendString(std::string& out, std::string_view text) {
  bool plain = true;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x80) {
      plain = false;
      break;
    }
  }
  if (!plain) {
    // Control characters, UTF-8 (to be checked and possibly replaced): the library's own
    // escaping, at the cost of a temporary.
    out += nlohmann::ordered_json(std::string(text))
               .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
}

void JsonText::AppendKey(std::string& out, std::string_view name) {
  AppendString(out, name);
  out += ':';
}

void JsonText::AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[64];
  const char* const end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonText::AppendNumber(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so 24 are enough and the
  // result's error code needs no check.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace sdk
