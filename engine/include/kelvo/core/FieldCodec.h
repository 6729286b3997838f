/*
 * Connects component members to prefab JSON through per-type codecs and the builder that records
 * them. TypeRegistry::Register names the type's entry, gives it a factory where possible and
 * returns a TypeBuilder; its Field and Property calls append type-erased read functions to that
 * entry. Running such a function picks the codec at compile time, which checks the JSON form
 * before converting and returns false on a mismatch. FieldContext receives the error messages and
 * resolves references and assets. Types holding references also get a remap function, which
 * redirects them through a RefMap after a copy.
 */
#pragma once
// How a field of a given C++ type is read from prefab JSON and remapped on copy.
// Specialise FieldCodec<T> for new field types.
//
// JSON forms: numbers, booleans, strings; vectors as [x, y(, z(, w))]; a quaternion as Euler
// degrees [x, y, z] or [x, y, z, w]; a colour as [r, g, b(, a)] or "#RRGGBB(AA)"; an enum as its
// number; a reference as {"ref": "<local id>"} (null for none); an asset as {"asset": "path"} or
// a plain path string; a list as an array of its element's form.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/core/TypeRegistry.h"

namespace kelvo {

// Enable exists only so that a partial specialisation can select a whole family of types with
// enable_if, as the arithmetic and enum one below does.
template <class T, class Enable = void>
struct FieldCodec;  // undefined: a field of this type cannot be bound

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
  // The bool branch must come before the integral one, since bool is itself an integral type and
  // would otherwise demand a number. An integer field refuses 2.0, which JSON parses as a float,
  // while a float field accepts 2. A failed check leaves out unchanged.
  static bool Read(T& out, const nlohmann::json& j, FieldContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean())
        return ctx.Fail("expected true or false"), false;
      out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      if (!j.is_number_integer())
        return ctx.Fail("expected an enumeration number"), false;
      out = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer())
        return ctx.Fail("expected an integer"), false;
      out = j.get<T>();
    } else {
      if (!j.is_number())
        return ctx.Fail("expected a number"), false;
      out = j.get<T>();
    }
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(std::string& out, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_string())
      return ctx.Fail("expected a string"), false;
    out = j.get<std::string>();
    return true;
  }
};

namespace detail {
// The caller's buffer must hold max floats. Elements past the array's length keep the caller's
// defaults, and a non-number midway leaves earlier ones already written, so callers pass a local
// buffer and copy it only on success.
inline bool ReadFloats(const nlohmann::json& j, float* out, std::size_t min, std::size_t max,
                       FieldContext& ctx) {
  if (!j.is_array() || j.size() < min || j.size() > max) {
    ctx.Fail("expected an array of " + std::to_string(min) +
             (min == max ? "" : " to " + std::to_string(max)) + " numbers");
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number())
      return ctx.Fail("expected numbers in the array"), false;
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace detail

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static bool Read(glm::vec<N, float, glm::defaultp>& out, const nlohmann::json& j,
                   FieldContext& ctx) {
    // Four slots cover the longest glm vector; passing N as both bounds makes the array length
    // exact.
    float v[4] = {0, 0, 0, 0};
    if (!detail::ReadFloats(j, v, N, N, ctx))
      return false;
    for (glm::length_t i = 0; i < N; ++i)
      out[i] = v[i];
    return true;
  }
};

template <>
struct FieldCodec<Quaternion> {
  static bool Read(Quaternion& out, const nlohmann::json& j, FieldContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(j, v, 3, 4, ctx))
      return false;
    // The length picks the form: three numbers are Euler degrees, four are x, y, z, w. The
    // constructor takes w first, hence v[3] leads; [0, 0, 0, 2] is normalised to the identity
    // rotation.
    out = j.size() == 3 ? math::Euler(v[0], v[1], v[2])
                        : glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
    return true;
  }
};

template <>
struct FieldCodec<Color> {
  static bool Read(Color& out, const nlohmann::json& j, FieldContext& ctx);
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(Ref<T>& out, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    Object* o = ctx.ResolveReference(j);
    if (!o)
      return false;
    T* t = nullptr;
    // The reference may name either an object or a component. A GameObject field given a component
    // takes that component's object; a component field given an object takes what GetComponent
    // finds there.
    if constexpr (std::is_same_v<T, GameObject>) {
      t = dynamic_cast<GameObject*>(o);
      if (!t) {
        if (auto* c = dynamic_cast<Component*>(o))
          t = &c->gameObject();
      }
    } else {
      t = dynamic_cast<T*>(o);
      if (!t) {
        if (auto* g = dynamic_cast<GameObject*>(o))
          t = g->GetComponent<T>();
      }
    }
    if (!t)
      return ctx.Fail("the referenced object has no component of the field's type"), false;
    out = Ref<T>(t);
    return true;
  }
  // An id absent from the map is left alone, so a reference to something outside the copied set
  // still points at the original.
  static void Remap(Ref<T>& r, const RefMap& map) {
    if (Object* copy = map.Find(r.Id().Packed()))
      r = Ref<T>::FromId(copy->Id());
  }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>> {
  static bool Read(std::shared_ptr<A>& out, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    std::string path;
    // The key is tested with contains first because indexing a const JSON object with a missing
    // key is undefined.
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
      path = j["asset"].get<std::string>();
    } else {
      return ctx.Fail("expected an asset path"), false;
    }
    std::shared_ptr<void> asset = ctx.LoadAsset(std::type_index(typeid(A)), path);
    if (!asset)
      return false;
    // The cast from void is unchecked: LoadAsset must return an object of the type it was asked
    // for.
    out = std::static_pointer_cast<A>(asset);
    return true;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(std::vector<T>& out, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_array())
      return ctx.Fail("expected an array"), false;
    // Elements are read into a temporary list, so one bad element leaves the field's old contents
    // whole.
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(items[i], j[i], ctx))
        return false;
    }
    out = std::move(items);
    return true;
  }
  // The constraint removes Remap when the element has none. Without it a list of int would count
  // as Remappable, and Field would instantiate a body that cannot compile.
  static void Remap(std::vector<T>& v, const RefMap& map) requires requires(T& t) {
    FieldCodec<T>::Remap(t, map);
  }
  {
    for (T& t : v)
      FieldCodec<T>::Remap(t, map);
  }
};

template <class T>
concept Remappable = requires(T& t, const RefMap& m) {
  FieldCodec<T>::Remap(t, m);
};

/// Builder returned by TypeRegistry::Register<T>.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  /// Binds the member `member` to the JSON field `name`.
  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo info;
    info.name = std::move(name);
    // The lambda holds a member pointer, not an object, so one entry serves all instances. The
    // downcast is unchecked; the component passed in must be a T.
    info.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      return FieldCodec<F>::Read(static_cast<T&>(c).*member, j, ctx);
    };
    if constexpr (Remappable<F>) {
      info.remap = [member](Component& c, const RefMap& map) {
        FieldCodec<F>::Remap(static_cast<T&>(c).*member, map);
      };
    }
    type_.fields_.push_back(std::move(info));
    return *this;
  }

  /// A field set through a function (for values with side effects, such as a size).
  template <class F>
  TypeBuilder& Property(std::string name, void (T::*setter)(F)) {
    using V = std::remove_cvref_t<F>;
    FieldInfo info;
    info.name = std::move(name);
    info.read = [setter](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      // The value is parsed into a local first, so the setter and its side effects run only after
      // a successful read.
      V v{};
      if (!FieldCodec<V>::Read(v, j, ctx))
        return false;
      (static_cast<T&>(c).*setter)(v);
      return true;
    };
    type_.fields_.push_back(std::move(info));
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
  ComponentType& t = TypeOf<T>();
  SetName(t, std::move(name));
  // Abstract types and those without a default constructor can still have fields bound, but get no
  // factory here.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    t.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  // Clearing lets a type be registered again without duplicates: binding three fields twice leaves
  // three, not six.
  t.fields_.clear();
  return TypeBuilder<T>(t);
}

}  // namespace kelvo
