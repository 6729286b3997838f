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
  [[nodiscard]] static bool Write(const std::string& path, std::string_view bytes,
                                  const FaultHook& hook = {});
  /// The whole content of `path`; nullopt when it is missing (silently) or unreadable (logged).
  [[nodiscard]] static std::optional<std::string> Read(const std::string& path);
  /// True when `path` names a regular file.
  static bool Exists(const std::string& path);
  /// Removes `path` if present; false (logged) when it exists and cannot be removed.
  static bool Remove(const std::string& path);

  /// Moves a damaged `path` aside to "<path>.damaged-N" (the first free N from 1) with one
  /// warning naming `why`, so that a later write cannot destroy what is left of it. Returns the
  /// new path, or empty when it could not be moved (logged).
  static std::string SetAside(const std::string& path, const std::string& why);
  /// Writes `bytes`, damaged content that was held elsewhere (a record inside another file), to
  /// "<path>.damaged-N" with one warning; the new path, or empty (logged).
  static std::string KeepDamaged(const std::string& path, std::string_view bytes,
                                 const std::string& why);
  /// The last good copy kept beside `path`.
  static std::string BackupPath(const std::string& path) { return path + ".bak"; }
  /// Writes `bytes` to BackupPath(path), then to `path`: both are whole at every moment, and
  /// the backup holds the newest good content should `path` later be damaged. Three fsyncs:
  /// each file's, and the folder's once after both renames.
  [[nodiscard]] static bool WriteWithBackup(const std::string& path, std::string_view bytes);
  /// Removes the temporary files of interrupted writes in `folder` (those whose writing
  /// process is gone); returns how many.
  static int RemoveStaleTemporaries(const std::string& folder);
};

}  // namespace kelvo
