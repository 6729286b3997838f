#pragma once
// Where pointer events come from, as a header-only engine module
// (`Engine::Module<platform::PointerSource>()`), so the UI input module can subscribe without
// linking the platform code. The window and the headless platform deliver their events here at
// the start of the Input phase (hook order kDeliverOrder), in the order they happened; listeners
// run inside Deliver. Positions are render-target pixels, origin at the bottom-left.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/platform/PointerEvent.h"

namespace kelvo::platform {

class PointerSource final : public EngineModule {
 public:
  using Listener = std::function<void(const PointerEvent&)>;
  using ListenerId = int;
  /// Engine::AddHook order of the platform's delivery in Phase::Input; UI hooks that process
  /// what was delivered this frame use a larger order (for example 0).
  static constexpr int kDeliverOrder = -100;

  /// A pointer that is down (mouse button held or finger touching), or the mouse hovering.
  struct Pointer {
    int pointerId = -1;
    int button = 0;
    Vector2 position{0.f};
    bool pressed = false;
  };

  explicit PointerSource(Engine&) {}

  /// The current engine's source, created on first use; nullptr without an engine.
  static PointerSource* Current() {
    Engine* e = Engine::Current();
    return e ? &e->Module<PointerSource>() : nullptr;
  }

  /// Calls `listener` for every event from now on; returns an id for Unsubscribe.
  ListenerId Subscribe(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
  }
  /// Safe from inside a listener.
  void Unsubscribe(ListenerId id) {
    for (auto& l : listeners_) {
      if (l.first == id)
        l.second = nullptr;
    }
    if (delivering_ == 0)
      Compact();
  }

  /// Sends one event to every listener and updates Pointers(). Called by the platform (and by
  /// tests that inject input).
  void Deliver(const PointerEvent& event) {
    Track(event);
    ++delivering_;
    // Index loop over a list that may grow: listeners added now see the next event.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (listeners_[i].second) {
        Listener copy = listeners_[i].second;  // a listener may unsubscribe itself
        copy(event);
      }
    }
    --delivering_;
    if (delivering_ == 0)
      Compact();
  }

  /// Pointers currently down, plus the mouse while it is over the target (not pressed).
  const std::vector<Pointer>& Pointers() const { return pointers_; }

 private:
  void Track(const PointerEvent& e) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.pointerId == e.pointerId; });
    if (e.action == PointerAction::Cancel || (e.action == PointerAction::Up && e.pointerId >= 0)) {
      if (it != pointers_.end())
        pointers_.erase(it);
      return;
    }
    if (it == pointers_.end()) {
      pointers_.push_back({e.pointerId, e.button, e.position, false});
      it = pointers_.end() - 1;
    }
    it->position = e.position;
    if (e.action == PointerAction::Down) {
      it->pressed = true;
      it->button = e.button;
    } else if (e.action == PointerAction::Up) {
      it->pressed = false;
    }
  }
  void Compact() {
    std::erase_if(listeners_, [](const auto& l) { return !l.second; });
  }

  std::vector<std::pair<ListenerId, Listener>> listeners_;
  std::vector<Pointer> pointers_;
  ListenerId nextId_ = 1;
  int delivering_ = 0;
};

}  // namespace kelvo::platform
