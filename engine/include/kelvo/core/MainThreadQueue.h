#pragma once
// Hand-off of work from any thread to the main thread, drained once a frame at its start.

#include <functional>
#include <mutex>
#include <vector>

namespace kelvo {

class MainThreadQueue {
 public:
  /// Queues `work` to run on the main thread at the start of the next frame. Any thread.
  void Post(std::function<void()> work);
  /// Runs what was posted before the call; work posted while draining waits for the next drain.
  void Drain();
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
};

}  // namespace kelvo
