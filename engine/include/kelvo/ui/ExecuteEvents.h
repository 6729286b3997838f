#pragma once
// Finding and calling handlers on objects: `Execute` calls the handlers on one object,
// `ExecuteHierarchy` walks up from an object to the first one that handles the event,
// `GetEventHandler` finds that object without calling it.

#include <vector>

#include "kelvo/core/GameObject.h"

namespace kelvo::ui {

class ExecuteEvents {
 public:
  /// Enabled components on `target` (active in the hierarchy) implementing Handler.
  template <class Handler>
  static void GetHandlers(const GameObject& target, std::vector<Handler*>& out) {
    if (!target.ActiveInHierarchy() || target.IsDestroying())
      return;
    for (const auto& c : target.Components()) {
      if (c->IsDestroying() || !c->Enabled())
        continue;
      if (auto* h = dynamic_cast<Handler*>(c.get()))
        out.push_back(h);
    }
  }
  /// True when `target` has a handler of this kind.
  template <class Handler>
  static bool CanHandle(const GameObject& target) {
    std::vector<Handler*> found;
    GetHandlers(target, found);
    return !found.empty();
  }
  /// Calls `fn(handler)` on every handler on `target`; false when it has none.
  template <class Handler, class Fn>
  static bool Execute(GameObject* target, Fn&& fn) {
    if (!target)
      return false;
    std::vector<Handler*> found;
    GetHandlers(*target, found);
    for (Handler* h : found)
      fn(*h);
    return !found.empty();
  }
  /// The nearest object from `root` upwards with a handler of this kind, or nullptr.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* g = root; g; g = g->Parent()) {
      if (CanHandle<Handler>(*g))
        return g;
    }
    return nullptr;
  }
  /// Executes on the nearest handling object from `root` upwards; returns it, or nullptr.
  template <class Handler, class Fn>
  static GameObject* ExecuteHierarchy(GameObject* root, Fn&& fn) {
    GameObject* target = GetEventHandler<Handler>(root);
    if (target)
      Execute<Handler>(target, fn);
    return target;
  }
};

}  // namespace kelvo::ui
