/*
 * Runs posted closures on a set of threads that share one queue under mutex_. Post feeds the
 * queue, Loop drains it, and WaitIdle blocks until it is empty and no task is running. After
 * Shutdown, or in a build without threads, Post runs the work on the calling thread.
 */
#include "kelvo/core/WorkerPool.h"

#include <exception>

#include "kelvo/core/BrowserBuild.h"
#include "kelvo/core/Log.h"

namespace kelvo {

WorkerPool::WorkerPool(unsigned threads) {
  if (KELVO_NO_THREADS) {
    // No threads to start: work runs in Post, as after Shutdown (callers hand results back
    // through the main-thread queue either way).
    stopping_ = true;
    return;
  }
  if (threads == 0)
    threads = 1;
  for (unsigned i = 0; i < threads; ++i)
    threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
  Shutdown();
}

void WorkerPool::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      tasks_.push_back(std::move(work));
      wake_.notify_one();
      return;
    }
  }
  // Runs outside the lock, so work that calls Post itself does not deadlock; an exception here
  // reaches the caller, unlike in Loop.
  work();
}

void WorkerPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty())
      return;
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable())
      t.join();
  }
  threads_.clear();
}

void WorkerPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
}

void WorkerPool::Loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty())
        return;  // stopping and drained
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Counted under the same lock as the pop, so WaitIdle cannot see an empty queue and zero
      // busy_ before this task has run.
      ++busy_;
    }
    try {
      task();
    } catch (const std::exception& e) {
      Log::Exception(std::string("worker task failed: ") + e.what());
    }
    {
      std::lock_guard lock(mutex_);
      --busy_;
      if (tasks_.empty() && busy_ == 0)
        idle_.notify_all();
    }
  }
}

}  // namespace kelvo
