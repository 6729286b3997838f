/*
 * Gives each Object an id of slot index and generation, held in one table that constructors and
 * the destructor update. An id kept after its object is gone resolves to null, even when the slot
 * has a new occupant.
 */
#include "kelvo/core/Object.h"

namespace kelvo {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// The object table. Slot 0 is reserved so that a zero id is null.
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;

  ObjectId Add(Object* o) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.push_back({});
    }
    slots[index].object = o;
    ++live;
    return {index, slots[index].generation};
  }

  void Remove(ObjectId id) {
    Slot& s = slots[id.index];
    s.object = nullptr;
    // Makes ids of the former occupant stale; the wraparound skips 0.
    ++s.generation;
    if (s.generation == 0)
      s.generation = 1;
    freeSlots.push_back(id.index);
    --live;
  }
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() : id_(Table().Add(this)) {}

// A copy shares the name but gets an id of its own.
Object::Object(const Object& other) : name_(other.name_), id_(Table().Add(this)) {}

Object::~Object() {
  Table().Remove(id_);
}

// The held slot resolves to null, yet counts in LiveCount until ReleaseId.
ObjectId Object::HoldId() {
  return Table().Add(nullptr);
}

void Object::ReleaseId(ObjectId id) {
  Table().Remove(id);
}

Object* Object::Resolve(ObjectId id) {
  if (id.index == 0)
    return nullptr;
  ObjectTable& t = Table();
  if (id.index >= t.slots.size())
    return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() {
  return Table().live;
}

}  // namespace kelvo
