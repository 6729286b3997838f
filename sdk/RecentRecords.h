#pragma once
// The most recent records a stand-in received, for tests and tools to read back: a ring of at
// most `capacity` entries, so that a long run keeps its memory flat (the full history is in the
// stand-in's JSON-lines file). Not synchronised; the owner locks.

#include <cstddef>
#include <utility>
#include <vector>

namespace sdk {

template <class T>
class RecentRecords {
 public:
  static constexpr std::size_t kDefaultCapacity = 1024;

  explicit RecentRecords(std::size_t capacity = kDefaultCapacity)
      : capacity_(capacity > 0 ? capacity : 1) {}

  /// Keeps `record`, dropping the oldest one when full.
  void Add(T record) {
    if (ring_.size() < capacity_) {
      ring_.push_back(std::move(record));
      return;
    }
    ring_[next_] = std::move(record);
    next_ = (next_ + 1) % capacity_;
  }

  /// The kept records, oldest first.
  std::vector<T> Snapshot() const {
    std::vector<T> out;
    out.reserve(ring_.size());
    for (std::size_t i = 0; i < ring_.size(); ++i)
      out.push_back(ring_[(next_ + i) % ring_.size()]);
    return out;
  }

  std::size_t Size() const { return ring_.size(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::vector<T> ring_;
  std::size_t next_ = 0;  // the oldest record once the ring is full
};

}  // namespace sdk
