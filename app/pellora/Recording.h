#pragma once
// A recorded session: an input script (the `--input` format) with a header of comment lines
// that says how to run it again,
//
//   # pellora recording
//   # build: 12
//   # mode: window                       (or headless: how the SDK simulators behaved)
//   # args: ["--seed","7","--start-time","2025-01-01T00:00:00Z","--size","1080x1920",...]
//   # file pzplaydata: 1f8b...           (a data-folder file as it was at the start, hex)
//   at frame 1: step 0.016                (a window's measured step, when not the fixed one)
//   at frame 40: down 540 960
//   ...
//   # frames: 1200                       (written at the end: the session's last frame)
//
// `args` are the program's options with every value resolved (the seed drawn, the clock's start,
// the screen), less those that only say where output goes. A plain `--input` run reads the
// same file and skips the comments.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellora_app {

struct Recording {
  static constexpr const char* kMagic = "# pellora recording";

  std::string build;
  bool window = false;
  std::vector<std::string> args;
  /// Data-folder files at the start: name and bytes.
  std::vector<std::pair<std::string, std::string>> files;
  /// The session's last frame; unset when the session ended without saying (a crash).
  std::optional<int> frames;

  /// The header lines, each ending in '\n'.
  std::string HeaderText() const;
  /// Reads the header of a recording file; nullopt and `error` when it is not one.
  static std::optional<Recording> Load(const std::string& path, std::string& error);
  /// The data folder's files worth replaying from (not the logs, not the recordings).
  static std::vector<std::pair<std::string, std::string>> DataFiles(const std::string& folder);
};

}  // namespace pellora_app
