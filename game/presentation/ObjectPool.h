#pragma once
// A pool of scene objects copied from a template component. An instance is free while its object
// is inactive and in use while it is active; instances are never removed, so the pool grows to the
// largest number used at once and play makes no new objects after that.

#include <vector>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Ref.h"
#include "kelvo/core/Transform.h"

namespace Pellora {

template <class T>
class ObjectPool {
 public:
  ObjectPool() = default;
  /// `templ` is copied on demand under `root` (either may die later: Get then returns nullptr).
  ObjectPool(kelvo::Ref<T> templ, kelvo::Ref<kelvo::Transform> root)
      : _template(templ), _root(root) {}

  /// The first inactive instance in creation order, activated; else a new copy of the template at
  /// the world origin with the template's rotation, as active as the template.
  T* Get() {
    for (const kelvo::Ref<T>& item : _pool) {
      T* live = item.Get();
      if (live && !live->gameObject().ActiveSelf()) {
        live->gameObject().SetActive(true);
        return live;
      }
    }
    T* templ = _template.Get();
    if (!templ)
      return nullptr;
    T* copy = kelvo::Instantiate(*templ, _root.Get());
    if (!copy)
      return nullptr;
    copy->transform().SetPositionAndRotation(kelvo::Vector3(0.f), templ->transform().Rotation());
    _pool.emplace_back(copy);
    return copy;
  }

  /// The instances in use (object active), in pool order.
  std::vector<T*> ActiveItems() const {
    std::vector<T*> items;
    for (const kelvo::Ref<T>& item : _pool) {
      T* live = item.Get();
      if (live && live->gameObject().ActiveSelf())
        items.push_back(live);
    }
    return items;
  }

  /// Every instance ever made (dead handles included), in creation order.
  const std::vector<kelvo::Ref<T>>& Items() const { return _pool; }

 private:
  std::vector<kelvo::Ref<T>> _pool;
  kelvo::Ref<T> _template;
  kelvo::Ref<kelvo::Transform> _root;
};

}  // namespace Pellora
