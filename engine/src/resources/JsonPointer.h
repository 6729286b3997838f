#pragma once
// Where an asset file is wrong is said as a JSON pointer ("/fields/tapes/2"): a key's "~" and
// "/" are escaped as "~0" and "~1", so that every key reads back as itself.

#include <string>
#include <string_view>

namespace kelvo {

/// `key` as one reference token of a JSON pointer.
inline std::string JsonPointerToken(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kelvo
