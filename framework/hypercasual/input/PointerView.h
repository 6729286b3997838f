#pragma once
// A read-only view of owned pointers as references to their interface, for range-for. Written by
// hand rather than with std::views::transform so that clang 14 with libstdc++ 12 accepts it.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Orvik::HyperCasual {

template <class Interface, class Impl>
class PointerView {
 public:
  using Base = typename std::vector<std::unique_ptr<Impl>>::const_iterator;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Interface;
    using difference_type = std::ptrdiff_t;
    using pointer = const Interface*;
    using reference = const Interface&;

    Iterator() = default;
    explicit Iterator(Base it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++it_;
      return old;
    }
    bool operator==(const Iterator& other) const { return it_ == other.it_; }

   private:
    Base it_{};
  };

  explicit PointerView(const std::vector<std::unique_ptr<Impl>>& items) : items_(&items) {}
  Iterator begin() const { return Iterator(items_->begin()); }
  Iterator end() const { return Iterator(items_->end()); }
  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }

 private:
  const std::vector<std::unique_ptr<Impl>>* items_;
};

}  // namespace Orvik::HyperCasual
