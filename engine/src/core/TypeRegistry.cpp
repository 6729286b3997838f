#include "kelvo/core/TypeRegistry.h"

#include "kelvo/core/Component.h"

namespace kelvo {

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base_) {
    if (t == &other)
      return true;
  }
  return false;
}

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  for (const ComponentType* t = this; t; t = t->base_) {
    for (const FieldInfo& f : t->fields_) {
      if (f.name == name)
        return &f;
    }
  }
  return nullptr;
}

void ComponentType::RemapAll(Component& c, const RefMap& map) const {
  for (const ComponentType* t = this; t; t = t->base_) {
    for (const FieldInfo& f : t->fields_) {
      if (f.remap)
        f.remap(c, map);
    }
  }
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;  // types are facts of the program, shared by every engine
  return registry;
}

ComponentType& TypeRegistry::Make(std::type_index key, std::string name) {
  auto t = std::make_unique<ComponentType>();
  t->name_ = std::move(name);
  ComponentType& ref = *t;
  byType_.emplace(key, std::move(t));
  return ref;
}

void TypeRegistry::SetName(ComponentType& t, std::string name) {
  t.name_ = name;
  byName_[std::move(name)] = &t;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace kelvo
