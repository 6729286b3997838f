#pragma once
// The most recent lines a stand-in wrote (JSON records, one per line, never containing a line
// feed), kept for tests and tools to read back: a ring of bytes sized once, so that recording
// allocates nothing and a long run keeps its memory flat (the full history is in the stand-in's
// JSON-lines file). The oldest lines make room for new ones; a line longer than the whole ring
// is not kept. Not synchronised; the owner locks.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class RecentLines {
 public:
  static constexpr std::size_t kDefaultBytes = 128 * 1024;

  explicit RecentLines(std::size_t bytes = kDefaultBytes) : ring_(bytes > 0 ? bytes : 1) {}

  void Add(std::string_view line) {
    const std::size_t need = line.size() + 1;
    if (need > ring_.size())
      return;
    while (ring_.size() - used_ < need)
      DropOldest();
    std::size_t at = (start_ + used_) % ring_.size();
    for (const char c : line) {
      ring_[at] = c;
      at = at + 1 == ring_.size() ? 0 : at + 1;
    }
    ring_[at] = '\n';
    used_ += need;
    ++count_;
  }

  /// The kept lines, oldest first.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    out.reserve(count_);
    std::string line;
    for (std::size_t i = 0; i < used_; ++i) {
      const char c = ring_[(start_ + i) % ring_.size()];
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return out;
  }

  std::size_t Size() const { return count_; }

 private:
  void DropOldest() {
    while (used_ > 0) {
      const char c = ring_[start_];
      start_ = start_ + 1 == ring_.size() ? 0 : start_ + 1;
      --used_;
      if (c == '\n')
        break;
    }
    --count_;
  }

  std::vector<char> ring_;
  std::size_t start_ = 0;  // the oldest line's first byte
  std::size_t used_ = 0;
  std::size_t count_ = 0;
};

}  // namespace sdk
