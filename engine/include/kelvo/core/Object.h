#pragma once
// Base of everything in a scene (game objects and components): a name and an identity that
// `Ref<T>` handles resolve through the object table. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

/// Index + generation into the object table; {0, 0} is the null id.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool IsNull() const { return index == 0; }
  friend constexpr bool operator==(ObjectId, ObjectId) = default;
  constexpr std::uint64_t Packed() const {
    return (std::uint64_t{generation} << 32) | std::uint64_t{index};
  }
};

class Object {
 public:
  Object();
  /// A copy is a new object with the same name and a new identity.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// The live object with this id, or nullptr once it has been destroyed.
  static Object* Resolve(ObjectId id);
  /// Number of live objects (for tests and statistics).
  static std::size_t LiveCount();

 protected:
  std::string name_;

 private:
  friend class GameObject;
  /// Takes a slot of the object table for no object, and gives it back (as an object's
  /// destructor would): a copy that skips making a throw-away object keeps the ids of the
  /// objects it does make.
  static ObjectId HoldId();
  static void ReleaseId(ObjectId id);

  ObjectId id_;
};

}  // namespace kelvo
