#pragma once
// Weak handle to a scene object or component: reads empty once the target is destroyed.

#include <type_traits>

#include "kelvo/core/Assert.h"
#include "kelvo/core/Object.h"

namespace kelvo {

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? AsObject(target)->Id() : ObjectId{}) {}
  Ref(T& target) : Ref(&target) {}
  /// Conversion from a handle of a derived type.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The live target, or nullptr.
  T* Get() const {
    Object* o = Object::Resolve(id_);
    if (!o)
      return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  /// The live target; an empty handle is a programmer error (use Get() where it may be empty).
  T* operator->() const {
    T* target = Get();
    KELVO_ASSERT(target, "empty Ref dereferenced");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }
  /// Points the handle at the object with `id`; used when references are remapped.
  static Ref FromId(ObjectId id) {
    Ref r;
    r.id_ = id;
    return r;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  static const Object* AsObject(const T* t) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return t;
    } else {
      return dynamic_cast<const Object*>(t);
    }
  }

  ObjectId id_;
};

}  // namespace kelvo
