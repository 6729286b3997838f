#pragma once
// Appends JSON values to a text buffer exactly as nlohmann's dump writes them into the stand-ins'
// JSON-lines files (no white space, UTF-8 kept, invalid bytes replaced, NaN and infinities as
// null), without building a JSON tree: a record written on every banner refresh then reuses the
// buffer's storage instead of allocating.

#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

class JsonText {
 public:
  /// `"text"`, escaped.
  static void AppendString(std::string& out, std::string_view text);
  /// `"name":`.
  static void AppendKey(std::string& out, std::string_view name);
  /// The shortest text that reads back as `value`; null when it is not finite.
  static void AppendNumber(std::string& out, double value);
  static void AppendNumber(std::string& out, std::int64_t value);
};

}  // namespace sdk
