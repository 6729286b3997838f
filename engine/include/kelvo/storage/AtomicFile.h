#pragma once
// The one path every file write of the engine and the game goes through, so that a crash or a
// failed write at any point leaves either the old file or the new one, never a broken one:
//
//   1. write the bytes to a temporary file in the target's folder ("." + name + ".<pid>-<n>.tmp")
//   2. flush and fsync it
//   3. rename it over the target (atomic within one file system)
//   4. fsync the folder, so the rename itself survives a power cut
//
// On any failure the temporary file is removed and the target is untouched. A temporary file
// left behind by a crash is never read (readers only open the target). Any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

class AtomicFile {
 public:
  /// The steps of a write, for fault injection in tests.
  enum class Step { Open, Write, Sync, Rename, SyncFolder };
  /// Called before each step (for Write: before each chunk, with the bytes written so far);
  /// returning false makes that step fail as if the system call had.
  using FaultHook = std::function<bool(Step step, std::size_t bytesWritten)>;

  /// Replaces `path` with `bytes` atomically, creating missing folders; false (logged) on failure.
  static bool Write(const std::string& path, std::string_view bytes, const FaultHook& hook = {});
  /// The whole content of `path`; nullopt when it is missing (silently) or unreadable (logged).
  static std::optional<std::string> Read(const std::string& path);
  /// True when `path` names a regular file.
  static bool Exists(const std::string& path);
  /// Removes `path` if present; false (logged) when it exists and cannot be removed.
  static bool Remove(const std::string& path);
};

}  // namespace kelvo
