/*
 * Builds an EngineConfig from the command line in a single pass. Options that need a value consume
 * the argument after them, and unknown arguments are kept in order in rest. A bad option does not
 * stop the pass, but only the first problem is reported.
 */
#include "kelvo/core/EngineConfig.h"

#include <climits>
#include <string_view>

#include "kelvo/core/OptionValue.h"
#include "kelvo/core/UtcTime.h"

namespace kelvo {

EngineConfig EngineConfig::FromArgs(int argc, const char* const* argv, std::string* error) {
  EngineConfig c;
  c.headless = false;
  // A message is stored only while the string is empty, so the caller must pass an empty one to
  // learn of a failure.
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
      // Moving i here makes the loop skip the value. The next argument is taken whatever it looks
      // like, so "--data-dir --headless" names a directory "--headless".
      return argv[++i];
    };
    if (arg == "--headless") {
      c.headless = true;
    } else if (arg == "--frames") {
      if (!ParseOptionInt(value(arg), 0, kMaxFrames, c.frames))
        fail("--frames takes " + OptionRangeText(0, kMaxFrames));
    } else if (arg == "--seed") {
      // Parsed into a local because c.seed is optional and must stay unset when the text is bad.
      int s = 0;
      if (ParseOptionInt(value(arg), INT_MIN, INT_MAX, s)) {
        c.seed = s;
      } else {
        fail("--seed takes " + OptionRangeText(INT_MIN, INT_MAX));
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
      if (!ParseOptionSize(value(arg), 1, kMaxScreenSide, c.screenWidth, c.screenHeight))
        fail("--size takes WIDTHxHEIGHT, each side " + OptionRangeText(1, kMaxScreenSide) +
             " pixels");
    } else if (arg == "--dpi") {
      if (!ParseOptionNumber(value(arg), kMinDpi, kMaxDpi, c.dpi))
        fail("--dpi takes " + OptionRangeText(kMinDpi, kMaxDpi));
    } else if (arg == "--refresh-rate") {
      if (!ParseOptionNumber(value(arg), kMinRefreshRate, kMaxRefreshRate, c.refreshRate))
        fail("--refresh-rate takes " + OptionRangeText(kMinRefreshRate, kMaxRefreshRate) + " (Hz)");
    } else if (arg == "--start-time") {
      const std::string_view v = value(arg);
      // Assigned before the check, so a bad value also clears the time given by an earlier
      // --start-time.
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
