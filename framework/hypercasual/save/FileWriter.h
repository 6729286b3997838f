#pragma once
// Writes files one after another on a worker thread without blocking the main thread. Requests
// are written strictly in the order made; a request made while a write runs waits its turn; each
// completion is reported on the main thread before the next write starts. Every write goes
// through kelvo::AtomicFile (old or new content, never a broken file).
//
// Main thread only. Without a running engine the writes happen at once, in the call.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvik::HyperCasual {

class FileWriter {
 public:
  /// Called with the error text, or nullopt on success.
  using OnComplete = std::function<void(const std::optional<std::string>& error)>;
  /// Called with the bytes read, and the error text (nullopt on success; bytes empty then).
  using OnLoaded =
      std::function<void(std::vector<std::uint8_t> bytes, const std::optional<std::string>& error)>;

  struct Item {
    std::string path;
    std::vector<std::uint8_t> bytes;
    OnComplete onComplete;
  };

  FileWriter();
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  /// Queues writing the UTF-8 `text` to `path`; `onComplete` may be empty.
  void SaveAsync(const std::string& path, const std::string& text, OnComplete onComplete = {});
  void SaveAsync(const std::string& path, std::vector<std::uint8_t> bytes,
                 OnComplete onComplete = {});
  /// Requests not yet completed (the one being written included).
  std::size_t Pending() const;

  /// Reads `path` on a worker and reports on the main thread.
  static void LoadBinaryAsync(const std::string& path, OnLoaded onComplete);

 private:
  struct State;
  static void ProcessNext(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
};

}  // namespace Orvik::HyperCasual
