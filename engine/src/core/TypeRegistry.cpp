/*
 * Maps original objects to their copies, and describes component types by name, base and fields. A
 * RefMap is filled with Add, and ComponentType::RemapAll then passes it to the remap hooks of a
 * component's fields. One map at a time on a thread uses a shared table indexed by slot; a map
 * made meanwhile keeps its own sorted list. TypeRegistry owns the types by type_index and finds
 * them by name.
 */
#include "kelvo/core/TypeRegistry.h"

#include <algorithm>

#include "kelvo/core/Component.h"

namespace kelvo {
namespace {

// A copy by original slot index; an entry counts for the map whose stamp it carries, and for the
// original's generation only (a slot reused by a later object is another original).
struct CopyEntry {
  // Stamps in use start at 1, so an entry still at 0 matches no map.
  std::uint32_t stamp = 0;
  std::uint32_t generation = 0;
  Object* copy = nullptr;
};

// Kept between maps: a new map takes a new stamp instead of clearing the entries.
struct CopyTable {
  std::vector<CopyEntry> entries;
  std::uint32_t lastStamp = 0;
  bool inUse = false;
};

CopyTable& Copies() {
  thread_local CopyTable table;
  return table;
}

}  // namespace

RefMap::RefMap() {
  CopyTable& t = Copies();
  // The table is taken, so this map gets no stamp and works from entries_.
  if (t.inUse)
    return;
  t.inUse = true;
  if (++t.lastStamp == 0) {
    // After 2^32 maps the stamps come round again: old entries must not match.
    std::fill(t.entries.begin(), t.entries.end(), CopyEntry{});
    t.lastStamp = 1;
  }
  stamp_ = t.lastStamp;
}

// The table is per thread, so a map must be filled, read and destroyed on the thread that made it.
RefMap::~RefMap() {
  if (stamp_ != 0)
    Copies().inUse = false;
}

void RefMap::Reserve(std::size_t n) {
  if (stamp_ == 0)
    entries_.reserve(n);
}

void RefMap::Add(std::uint64_t original, Object* copy) {
  ++size_;
  if (stamp_ == 0) {
    entries_.emplace_back(original, copy);
    sorted_ = false;
    return;
  }
  std::vector<CopyEntry>& table = Copies().entries;
  // The low 32 bits are the slot index and the high 32 the generation: 0x0000000300000007 is slot
  // 7, generation 3.
  const auto index = static_cast<std::uint32_t>(original);
  // At least doubles, so rising indices do not resize each time: size 8 and index 8 give 16.
  if (index >= table.size())
    table.resize(std::max<std::size_t>(index + 1, 2 * table.size()));
  table[index] = {stamp_, static_cast<std::uint32_t>(original >> 32), copy};
}

void RefMap::Seal() {
  if (!sorted_)
    std::sort(entries_.begin(), entries_.end());
  sorted_ = true;
}

Object* RefMap::Find(std::uint64_t original) const {
  if (stamp_ != 0) {
    const std::vector<CopyEntry>& table = Copies().entries;
    const auto index = static_cast<std::uint32_t>(original);
    if (index >= table.size())
      return nullptr;
    const CopyEntry& e = table[index];
    return e.stamp == stamp_ && e.generation == static_cast<std::uint32_t>(original >> 32)
               ? e.copy
               : nullptr;
  }
  // Sorting waits for the first lookup after an Add, so this const method can reorder entries_.
  const_cast<RefMap*>(this)->Seal();
  auto it = std::lower_bound(entries_.begin(), entries_.end(),
                             std::pair<std::uint64_t, Object*>(original, nullptr));
  return it != entries_.end() && it->first == original ? it->second : nullptr;
}

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base_) {
    if (t == &other)
      return true;
  }
  return false;
}

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  // Searches from the derived type up, so its field wins over a base field of the same name.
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
  // Allocated on its own, so the returned reference stays valid as the map grows. Find by name
  // works only after SetName.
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
