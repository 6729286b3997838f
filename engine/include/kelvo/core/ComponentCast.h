#pragma once
// dynamic_cast<T*> of a component with its answer kept per dynamic type: whether a class is a T
// is the same for every object of that class, while a failed dynamic_cast walks the whole class
// hierarchy (GetComponent tests every component of an object, most of them not a T). Exact for
// every class, with or without the component macro. Each thread keeps its own answers.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "kelvo/core/Component.h"

namespace kelvo {

template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    if (!c)
      return nullptr;
    struct Answer {
      const std::type_info* type;
      bool isA;
    };
    constexpr std::size_t kSlots = 64;  // a power of two, more than the classes a game asks about
    thread_local Answer answers[kSlots];
    const std::type_info* type = &typeid(*c);
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (kSlots - 1);
    for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) & (kSlots - 1)) {
      Answer& a = answers[slot];
      if (a.type == type) {
        if (!a.isA)
          return nullptr;
        // Known to be a T: the plain cast where the language allows one.
        if constexpr (requires { static_cast<T*>(c); })
          return static_cast<T*>(c);
        else
          return dynamic_cast<T*>(c);
      }
      if (!a.type) {
        T* t = dynamic_cast<T*>(c);
        a = {type, t != nullptr};
        return t;
      }
    }
    return dynamic_cast<T*>(c);  // more classes than slots: no answer kept
  }
}

template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace kelvo
