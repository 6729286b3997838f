/*
 * Callables posted under a mutex wait in one list until Drain swaps them into a second and runs
 * them unlocked, in posting order.
 */
#include "kelvo/core/MainThreadQueue.h"

#include <exception>

#include "kelvo/core/Log.h"

namespace kelvo {

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work)
    return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty())
      return;
    // Work that posts more work fills queue_ for the next Drain; running it unlocked avoids
    // self-deadlock.
    running_.swap(queue_);
  }
  for (auto& work : running_) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Exception(std::string("main-thread work failed: ") + e.what());
    }
  }
  running_.clear();
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace kelvo
