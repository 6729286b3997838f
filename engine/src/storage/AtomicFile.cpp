#include "kelvo/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kelvo/core/Log.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 64 * 1024;

std::string SystemError() {
  return std::strerror(errno);
}

bool Allowed(const AtomicFile::FaultHook& hook, AtomicFile::Step step, std::size_t written) {
  if (!hook || hook(step, written))
    return true;
  errno = EIO;
  return false;
}

std::string TempName(const fs::path& target) {
  static std::atomic<unsigned> counter{0};  // unique per write within this process
  std::string name = ".";
  name += target.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1));
  name += ".tmp";
  return (target.parent_path() / name).string();
}

bool WriteAllBytes(int fd, std::string_view bytes, const AtomicFile::FaultHook& hook) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (!Allowed(hook, AtomicFile::Step::Write, done))
      return false;
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    const ssize_t w = ::write(fd, bytes.data() + done, n);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, const FaultHook& hook) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("cannot save " + path + ": cannot create its folder: " + ec.message());
    return false;
  }
  const std::string temp = TempName(target.has_parent_path() ? target : folder / target);
  auto fail = [&](const char* what, int fd) {
    const std::string reason = SystemError();
    if (fd >= 0)
      ::close(fd);
    ::unlink(temp.c_str());
    Log::Error("cannot save " + path + ": " + what + " failed: " + reason +
               "; the old file is kept");
    return false;
  };

  if (!Allowed(hook, Step::Open, 0))
    return fail("open", -1);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return fail("open", -1);
  if (!WriteAllBytes(fd, bytes, hook))
    return fail("write", fd);
  if (!Allowed(hook, Step::Sync, bytes.size()) || ::fsync(fd) != 0)
    return fail("fsync", fd);
  if (::close(fd) != 0)
    return fail("close", -1);
  if (!Allowed(hook, Step::Rename, bytes.size()) || ::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("rename", -1);
  }
  // The new content is in place; a failed folder sync only weakens durability, not integrity.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced =
      dirFd >= 0 && Allowed(hook, Step::SyncFolder, bytes.size()) && ::fsync(dirFd) == 0;
  if (!synced) {
    Log::Warning("saved " + path + " but could not sync its folder: " + SystemError());
  }
  if (dirFd >= 0)
    ::close(dirFd);
  return true;
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("cannot read " + path + ": " + SystemError());
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    Log::Error("cannot read " + path + ": read failed");
    return std::nullopt;
  }
  return std::move(out).str();
}

bool AtomicFile::Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool AtomicFile::Remove(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) {
    Log::Error("cannot remove " + path + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace kelvo
