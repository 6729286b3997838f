#include "kelvo/core/EngineConfig.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "kelvo/core/UtcTime.h"

namespace kelvo {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      std::size_t used = 0;
      const double v = std::stod(std::string(text), &used);
      if (used != text.size())
        return false;
      out = static_cast<T>(v);
      return true;
    } catch (...) {
      return false;
    }
  } else {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

}  // namespace

EngineConfig EngineConfig::FromArgs(int argc, const char* const* argv, std::string* error) {
  EngineConfig c;
  c.headless = false;
  auto fail = [&](const std::string& msg) {
    if (error && error->empty())
      *error = msg;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view name) -> std::string_view {
      if (i + 1 >= argc) {
        fail(std::string(name) + " needs a value");
        return {};
      }
      return argv[++i];
    };
    if (arg == "--headless") {
      c.headless = true;
    } else if (arg == "--frames") {
      if (!ParseNumber(value(arg), c.frames) || c.frames < 0)
        fail("--frames takes a count >= 0");
    } else if (arg == "--seed") {
      int s = 0;
      if (ParseNumber(value(arg), s)) {
        c.seed = s;
      } else {
        fail("--seed takes an integer");
      }
    } else if (arg == "--data-dir") {
      c.dataDir = value(arg);
    } else if (arg == "--assets") {
      c.assetsDir = value(arg);
    } else if (arg == "--screenshot") {
      c.screenshotPath = value(arg);
    } else if (arg == "--input") {
      c.inputScript = value(arg);
    } else if (arg == "--size") {
      const std::string_view v = value(arg);
      const auto x = v.find('x');
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), c.screenWidth) ||
          !ParseNumber(v.substr(x + 1), c.screenHeight) || c.screenWidth <= 0 ||
          c.screenHeight <= 0) {
        fail("--size takes WIDTHxHEIGHT in pixels");
      }
    } else if (arg == "--dpi") {
      if (!ParseNumber(value(arg), c.dpi))
        fail("--dpi takes a number");
    } else if (arg == "--refresh-rate") {
      if (!ParseNumber(value(arg), c.refreshRate))
        fail("--refresh-rate takes a number");
    } else if (arg == "--start-time") {
      const std::string_view v = value(arg);
      c.startUnixMs = ParseUtcTime(v);
      if (!c.startUnixMs)
        fail("--start-time takes a UTC time from 1970 to 9999, as 2025-01-01T00:00:00Z");
    } else {
      c.rest.emplace_back(arg);
    }
  }
  return c;
}

}  // namespace kelvo
