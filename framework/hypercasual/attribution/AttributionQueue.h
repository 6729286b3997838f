#pragma once
// A thread-safe first-in first-out queue of attributions: the SDK's callback fills it from any
// thread, the main thread empties it.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/hypercasual/attribution/AttributionInfo.h"

namespace Orvik::HyperCasual {

class AttributionQueue {
 public:
  /// Any thread.
  void Enqueue(std::shared_ptr<const AttributionInfo> info) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(info));
  }
  /// The oldest entry, or nullptr when empty. Any thread.
  [[nodiscard]] std::shared_ptr<const AttributionInfo> TryDequeue() {
    std::lock_guard lock(mutex_);
    if (items_.empty())
      return nullptr;
    auto front = std::move(items_.front());
    items_.pop_front();
    return front;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<const AttributionInfo>> items_;
};

}  // namespace Orvik::HyperCasual
