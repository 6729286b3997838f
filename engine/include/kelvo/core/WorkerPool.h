#pragma once
// A few worker threads for file and decode work. Joined at quit: queued work still runs first.
// A build without threads runs the work in Post.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Runs `work` on a worker; after Shutdown it runs on the calling thread instead.
  void Post(std::function<void()> work);
  /// Finishes queued work and joins the threads. Idempotent.
  void Shutdown();
  /// Blocks until every queued task has run (tests).
  void WaitIdle();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  int busy_ = 0;
  bool stopping_ = false;
};

}  // namespace kelvo
