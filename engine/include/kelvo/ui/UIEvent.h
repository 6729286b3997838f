#pragma once
// A list of callbacks that a widget invokes (a button's click, a toggle's value change).
// Listeners are called in the order they were added, from a snapshot, so a listener may add or
// remove listeners. A copy (Instantiate) starts with no listeners: they are runtime wiring.

#include <functional>
#include <utility>
#include <vector>

namespace kelvo::ui {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  UIEvent() = default;
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) { return *this; }

  /// Adds a listener; returns an id for RemoveListener. An empty function is ignored (id 0).
  ListenerId AddListener(Listener listener) {
    if (!listener)
      return 0;
    const ListenerId id = next_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  /// Removes the listener with `id`; unknown ids are ignored.
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }

  /// Calls every listener with `args`.
  void Invoke(Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& l : snapshot)
      l.second(args...);
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId next_ = 1;
};

}  // namespace kelvo::ui
