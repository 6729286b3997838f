#pragma once
// The live scene: its root objects, the list of components that receive per-frame calls, and the
// end-of-frame destroy queue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kelvo/core/GameObject.h"

namespace kelvo {

class RoutineScheduler;

class Scene {
 public:
  explicit Scene(RoutineScheduler* routines = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// A new active root (or child of `parent`) object.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// Adopts a tree made outside the scene (a copy of a template) under `parent`.
  GameObject* Adopt(std::unique_ptr<GameObject> tree, GameObject* parent);

  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  /// Every T on objects of the scene in scene-tree order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      r->GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& r : roots_) {
      if (T* t = r->GetComponentInChildren<T>(includeInactive))
        return t;
    }
    return nullptr;
  }
  /// A root object by name.
  GameObject* Find(std::string_view name) const;

  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  /// Destroys every object (scene unload). Lifecycle calls run.
  void Clear();

  /// Start for components due, then Update of every enabled component.
  void RunUpdate();
  void RunLateUpdate();
  /// Runs the end-of-frame destroys.
  void FlushDestroys();

  RoutineScheduler* Routines() const { return routines_; }
  std::size_t BehaviourCount() const { return behaviours_.size() - holes_; }

  /// Moves on whenever the tree's shape or what is live in it may have changed: objects added,
  /// moved, (de)activated or destroyed, components added, enabled, disabled or destroyed (and
  /// whatever else a cache of a walk over the tree depends on, such as canvas groups' flags).
  /// Caches of tree walks compare it to rebuild only on change.
  std::uint64_t StructureVersion() const { return structureVersion_; }
  void MarkStructureChanged() { ++structureVersion_; }

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component& c);
  void Unregister(Component& c);
  void Compact();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void RunDestroyCallbacks(GameObject& object);

  RoutineScheduler* routines_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::uint64_t structureVersion_ = 0;
  std::vector<Component*> behaviours_;
  std::size_t holes_ = 0;
  int iterating_ = 0;
  std::vector<Ref<GameObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  std::vector<Ref<GameObject>> flushing_;
  std::vector<Ref<Component>> flushingComponents_;
};

}  // namespace kelvo
