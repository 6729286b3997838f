/*
 * Turns JSON values into lines of text and appends them to a file that is opened for the first
 * line and closed by the destructor. Append serialises before any lock is taken; AppendLine then
 * counts, opens and writes under the mutex, so lines from several threads do not mix.
 */
#include "sdk/analytics/JsonLineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kelvo/core/Log.h"

namespace sdk {

JsonLineFile::~JsonLineFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

std::string JsonLineFile::Line(const nlohmann::ordered_json& value) {
  try {
    // dump writes NaN and infinities as null; replace keeps invalid bytes from throwing.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } catch (const std::exception& e) {
    return std::string("{\"error\":\"unwritable record\"}");
  }
}

void JsonLineFile::Append(const nlohmann::ordered_json& value) {
  AppendLine(Line(value));
}

void JsonLineFile::AppendLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  ++lines_;
  if (path_.empty())
    return;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      if (!warned_)
        kelvo::Log::Warning("Cannot append to " + path_);
      warned_ = true;
      return;
    }
  }
  if (buffer_.capacity() < 1024)  // room for a typical line
    buffer_.reserve(1024);
  buffer_.assign(line);
  buffer_ += '\n';
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  // write may take fewer bytes than asked for, so the loop moves on by the number taken; a call
  // interrupted by a signal (EINTR) is simply repeated.
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::size_t JsonLineFile::LinesWritten() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace sdk
