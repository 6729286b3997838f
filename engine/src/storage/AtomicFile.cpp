#include "kelvo/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "kelvo/core/Log.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 64 * 1024;
// Damaged copies kept beside one file; beyond this the damaged file is left where it is.
constexpr int kMaxDamagedCopies = 100;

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

/// "<path>.damaged-N" for the first N not taken, or empty when all are.
std::string FreeDamagedName(const std::string& path) {
  std::error_code ec;
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    if (!fs::exists(aside, ec))
      return aside;
  }
  return {};
}

/// fsyncs `folder` so the renames into it survive a power cut; false (with errno) when not.
bool SyncFolder(const fs::path& folder, const AtomicFile::FaultHook& hook, std::size_t written) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced =
      dirFd >= 0 && Allowed(hook, AtomicFile::Step::SyncFolder, written) && ::fsync(dirFd) == 0;
  if (dirFd >= 0) {
    const int saved = errno;
    ::close(dirFd);
    errno = saved;
  }
  return synced;
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

/// AtomicFile::Write, leaving out the folder's sync when `syncFolder` is false (the caller
/// syncs it after a later rename into the same folder).
bool WriteFile(const std::string& path, std::string_view bytes, const AtomicFile::FaultHook& hook,
               bool syncFolder) {
  using Step = AtomicFile::Step;
  const fs::path target(path);
  const fs::path folder = FolderOf(target);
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
  if (syncFolder && !SyncFolder(folder, hook, bytes.size()))
    Log::Warning("saved " + path + " but could not sync its folder: " + SystemError());
  return true;
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, const FaultHook& hook) {
  return WriteFile(path, bytes, hook, true);
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Log::Error("cannot read " + path + ": " + SystemError());
    return std::nullopt;
  }
  // One buffer of the file's size: levels and prefabs are read again on every visit, and a
  // stream doubling its way up leaves holes of every size behind in the heap.
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.resize(static_cast<std::size_t>(st.st_size));
  // Past the size fstat gave (a file still growing, or one that reports no size), read on
  // through a small buffer until the end.
  char more[4096];
  std::size_t done = 0;
  for (;;) {
    const bool inside = done < bytes.size();
    char* to = inside ? bytes.data() + done : more;
    const std::size_t room = inside ? bytes.size() - done : sizeof more;
    const ssize_t n = ::read(fd, to, room);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const std::string reason = SystemError();
      ::close(fd);
      Log::Error("cannot read " + path + ": read failed: " + reason);
      return std::nullopt;
    }
    if (n == 0)
      break;
    if (!inside)
      bytes.append(more, static_cast<std::size_t>(n));
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

std::string AtomicFile::SetAside(const std::string& path, const std::string& why) {
  std::error_code ec;
  const std::string aside = FreeDamagedName(path);
  if (!aside.empty())
    fs::rename(path, aside, ec);
  if (aside.empty() || ec) {
    Log::Error("cannot set " + path + " aside (" + why +
               "): " + (aside.empty() ? "too many damaged copies are kept already" : ec.message()));
    return {};
  }
  Log::Warning(path + " " + why + "; kept as " + aside);
  return aside;
}

std::string AtomicFile::KeepDamaged(const std::string& path, std::string_view bytes,
                                    const std::string& why) {
  const std::string aside = FreeDamagedName(path);
  if (aside.empty() || !Write(aside, bytes)) {
    Log::Error("cannot keep a copy of " + path + " (" + why + ")");
    return {};
  }
  Log::Warning(path + " " + why + "; kept as " + aside);
  return aside;
}

bool AtomicFile::WriteWithBackup(const std::string& path, std::string_view bytes) {
  // Both files are in one folder, so the main copy's folder sync makes both renames durable;
  // until then each name holds its old, whole content.
  if (!WriteFile(BackupPath(path), bytes, {}, false))
    return false;
  if (Write(path, bytes))
    return true;
  // The main copy failed: the backup is the newest good content, so it must last on its own.
  if (!SyncFolder(FolderOf(fs::path(path)), {}, bytes.size()))
    Log::Warning("saved " + BackupPath(path) + " but could not sync its folder: " + SystemError());
  return false;
}

int AtomicFile::RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  int removed = 0;
  fs::directory_iterator it(folder, ec);
  if (ec)
    return 0;
  for (const fs::directory_entry& e : it) {
    // "." + name + "." + pid + "-" + n + ".tmp", as TempName makes them.
    const std::string name = e.path().filename().string();
    if (name.size() < 6 || name[0] != '.' || !name.ends_with(".tmp"))
      continue;
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = dash == std::string::npos ? dash : name.rfind('.', dash);
    if (dot == std::string::npos || dot == 0)
      continue;
    const std::string pidText = name.substr(dot + 1, dash - dot - 1);
    if (pidText.empty() || pidText.size() > 9 ||
        pidText.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // A live writer (this process, or another one still running) keeps its file.
    if (pid == ::getpid() || (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)))
      continue;
    if (fs::remove(e.path(), ec))
      ++removed;
  }
  if (removed > 0) {
    Log::Info("removed " + std::to_string(removed) + " temporary files of interrupted saves in " +
              folder);
  }
  return removed;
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
