#pragma once
// Component types by name, with their fields bound by name, so prefabs can create components and
// set their fields, and Instantiate can remap references inside a copy.
//
// Registration is explicit: each module has a function that registers its types
// (`kelvo::RegisterEngineTypes`, the game's own), called before prefabs are loaded.
//
//   registry.Register<Tape>("Tape").Field("width", &Tape::width_).Field("target", &Tape::target_);

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kelvo/core/Object.h"

namespace kelvo {

class Component;

/// Maps objects of an original tree to their copies (by packed id): filled while a tree is
/// copied, then searched. The map in use on a thread keeps its entries in a table indexed by the
/// objects' slots, kept from one copy to the next (a level copies thousands of objects, and a
/// sorted list would be allocated and sorted on every copy); a map made while another is in use
/// on the same thread keeps a sorted list of its own.
class RefMap {
 public:
  RefMap();
  ~RefMap();
  RefMap(const RefMap&) = delete;
  RefMap& operator=(const RefMap&) = delete;

  void Reserve(std::size_t n);
  /// Records the copy of `original` (each original at most once).
  void Add(std::uint64_t original, Object* copy);
  /// Makes the map ready for Find; done by the first Find otherwise.
  void Seal();
  /// The copy of `original`, or nullptr when it is not in the copied tree.
  Object* Find(std::uint64_t original) const;
  std::size_t Size() const { return size_; }

 private:
  std::vector<std::pair<std::uint64_t, Object*>> entries_;  // without the table
  std::size_t size_ = 0;
  std::uint32_t stamp_ = 0;  // the table's entries of this map carry it; 0: no table
  bool sorted_ = true;
};

/// What a field reader needs from the loader: references inside the tree and assets by path.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  /// The object a reference value names (a local id in the prefab), or nullptr with an error.
  virtual Object* ResolveReference(const nlohmann::json& value) = 0;
  /// Loads an asset of `type` at `path`; nullptr (already logged) when it cannot be loaded.
  virtual std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path) = 0;
  /// Records a problem with the field being read (the loader adds file and location).
  virtual void Fail(const std::string& message) = 0;
};

struct FieldInfo {
  std::string name;
  /// Sets the field from JSON; returns false (after ctx.Fail) when the value does not fit.
  std::function<bool(Component&, const nlohmann::json&, FieldContext&)> read;
  /// Points references at their copies; empty for fields that hold no references.
  std::function<void(Component&, const RefMap&)> remap;
};

class ComponentType {
 public:
  const std::string& Name() const { return name_; }
  const ComponentType* Base() const { return base_; }
  bool IsA(const ComponentType& other) const;
  const FieldInfo* FindField(std::string_view name) const;
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  /// Creates a default instance; nullptr for abstract or unregistered types.
  std::unique_ptr<Component> Create() const { return factory_ ? factory_() : nullptr; }
  /// Remaps every reference field of `c`, this type's and its bases'.
  void RemapAll(Component& c, const RefMap& map) const;

 private:
  friend class TypeRegistry;
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  const ComponentType* base_ = nullptr;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldInfo> fields_;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  /// The process-wide registry (types are static facts of the program).
  static TypeRegistry& Instance();

  /// The entry of T, made on first use (named after the C++ type until registered).
  template <class T>
  ComponentType& TypeOf() {
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it != byType_.end())
      return *it->second;
    ComponentType& t = Make(std::type_index(typeid(T)), typeid(T).name());
    if constexpr (!std::is_same_v<T, Component>)
      t.base_ = &TypeOf<typename T::Base>();
    return t;
  }

  /// Registers T under `name` (creatable unless abstract); returns a builder for its fields.
  template <class T>
  TypeBuilder<T> Register(std::string name);

  /// The type registered under `name`, or nullptr.
  const ComponentType* Find(std::string_view name) const;

 private:
  ComponentType& Make(std::type_index key, std::string name);
  std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType_;
  std::unordered_map<std::string, ComponentType*> byName_;
  friend class TypeBuilderAccess;

 public:
  void SetName(ComponentType& t, std::string name);
};

}  // namespace kelvo
