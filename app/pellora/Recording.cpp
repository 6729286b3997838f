/*
 * Turns a session's header into text and back: build, mode, arguments and data-folder files, one
 * comment line each, with file bytes in hex. DataFiles gathers the files, HeaderText writes the
 * lines, and Load parses them into a new Recording, so a key or format changed in HeaderText must
 * change in Load too. Input events further down the file are passed over here.
 */
#include "Recording.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pellora_app {
namespace {

// A larger file is no setting or progress of ours: left out.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// Files the run only appends to or that belong to other sessions: left out of a recording.
bool Replayable(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // Error codes in place of exceptions: a file whose type or size cannot be read is left out.
  // Folders fail the regular-file test, so nothing inside them is gathered.
  std::error_code ec;
  const bool file = entry.is_regular_file(ec);
  const std::uintmax_t size = file ? entry.file_size(ec) : 0;
  return file && !ec && name != "analytics.jsonl" && name != "attribution.jsonl" &&
         name != "crashes.log" && !name.empty() && name.front() != '.' && size <= kMaxFileBytes;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // A plain char may be negative, and its shift would index before the digit table. Byte 0x1f
    // gives '1', then 'f'.
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Undoes Hex: "1f" becomes 1 * 16 + 15 = 31. An odd length or a character outside 0-9 and a-f,
// capitals included, gives nullopt; empty text is valid and gives an empty string.
std::optional<std::string> Unhex(const std::string& text) {
  if (text.size() % 2 != 0)
    return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace

// `frames` is not written here even when set: the last frame is known only at the end, where
// SessionRecorder::Finish adds that line.
std::string Recording::HeaderText() const {
  std::string out = std::string(kMagic) + "\n";
  out += "# build: " + build + "\n";
  out += std::string("# mode: ") + (window ? "window" : "headless") + "\n";
  // JSON escapes line breaks inside an argument, so the list stays on the single line that Load
  // parses.
  out += "# args: " + nlohmann::json(args).dump() + "\n";
  for (const auto& [name, bytes] : files)
    out += "# file " + name + ": " + Hex(bytes) + "\n";
  return out;
}

std::optional<Recording> Recording::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording \"" + path + "\"";
    return std::nullopt;
  }
  Recording r;
  std::string line;
  int number = 0;
  bool magic = false;
  const auto fail = [&](const std::string& what) {
    error = path + ": line " + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // Binary mode keeps the '\r' of a CRLF line end, which would spoil the comparison with kMagic
    // and the hex digits.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (number == 1) {
      if (line != kMagic)
        return fail(std::string("not a recording (the first line is not \"") + kMagic + "\")");
      magic = true;
      continue;
    }
    if (line.rfind("# ", 0) != 0)
      continue;
    const std::string body = line.substr(2);
    // Split at the first ": ", so the value may hold more of them. "file pzplaydata: 1f8b" gives
    // the key "file pzplaydata" and the value "1f8b".
    const std::size_t colon = body.find(": ");
    if (colon == std::string::npos)
      continue;
    const std::string key = body.substr(0, colon);
    const std::string value = body.substr(colon + 2);
    if (key == "build") {
      r.build = value;
    } else if (key == "mode") {
      if (value != "window" && value != "headless")
        return fail("mode must be window or headless");
      r.window = value == "window";
    } else if (key == "args") {
      try {
        r.args = nlohmann::json::parse(value).get<std::vector<std::string>>();
      } catch (const std::exception& e) {
        return fail(std::string("args must be a JSON list of strings: ") + e.what());
      }
    } else if (key.rfind("file ", 0) == 0) {
      const std::string name = key.substr(5);
      const std::optional<std::string> bytes = Unhex(value);
      // Only a plain name: a recording never writes outside the data folder it is replayed in.
      if (!bytes || name.empty() || name.find('/') != std::string::npos ||
          name.find('\\') != std::string::npos || name == "." || name == "..")
        return fail("a file line is \"# file NAME: HEX\" with a plain file name");
      r.files.emplace_back(name, *bytes);
    } else if (key == "frames") {
      int frames = 0;
      // Extraction also fails for a number too large for an int.
      std::istringstream number_in(value);
      if (!(number_in >> frames) || frames < 0)
        return fail("frames must be a count");
      r.frames = frames;
    }
  }
  // Reached only when no line could be read, since a wrong first line has already returned.
  if (!magic)
    return fail("empty file, not a recording");
  return r;
}

std::vector<std::pair<std::string, std::string>> Recording::DataFiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!Replayable(entry))
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.emplace_back(entry.path().filename().string(), bytes.str());
  }
  // Directory order is unspecified; sorting by name gives the same files the same header.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace pellora_app
