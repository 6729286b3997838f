#pragma once
// A node of the scene tree: name, active flag, layer, a Transform (always the first component),
// further components and children. The parent owns its children; the scene owns the roots.
// An object outside any scene (a prefab template) gets no lifecycle calls.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/ComponentCast.h"
#include "kelvo/core/Transform.h"

namespace kelvo {

class Scene;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;

  /// A new object in the current engine's scene, under `parent` when given.
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  Transform& transform() const { return *transform_; }
  Scene* GetScene() const { return scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Activation runs Awake/OnEnable (or OnDisable, and stops owned routines) over the subtree.
  void SetActive(bool active);
  int Layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer != layer_)
      layer_ = layer, ++layerChangeCount_;
  }
  /// Advances whenever an object's layer changes (main thread), so a cache keyed on layers can
  /// tell at a glance that none has.
  static std::uint64_t LayerChangeCount() { return layerChangeCount_; }
  /// Layer of this object and every descendant.
  void SetLayerRecursively(int layer);

  /// Adds a component. Adding a Transform-derived type replaces the transform (keeping its
  /// local values and children).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
      ReplaceTransform(std::move(c));
    } else {
      AttachComponent(std::move(c));
    }
    return raw;
  }
  /// Takes ownership of a component made elsewhere (prefab loading).
  Component* AddComponent(std::unique_ptr<Component> component);

  /// First component of type T (or derived from it) on this object.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get()))
        return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get()))
        out.push_back(t);
    }
  }
  /// On this object or its nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent(bool includeInactive = true) const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_)
        continue;
      if (T* t = g->GetComponent<T>())
        return t;
    }
    return nullptr;
  }
  /// Every T in this subtree in scene-tree order (depth first, parents first); with
  /// includeInactive false, only on objects active in the hierarchy.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_)
      return;
    if (!includeInactive && !activeSelf_)
      return;
    GetComponents(out);
    for (const auto& child : children_)
      child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_)
      return nullptr;
    if (!includeInactive && !activeSelf_)
      return nullptr;
    if (T* t = GetComponent<T>())
      return t;
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive))
        return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Tree.
  GameObject* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  GameObject* Child(std::size_t i) const {
    return i < children_.size() ? children_[i].get() : nullptr;
  }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  /// Moves this object under `parent` (nullptr: a root of its scene).
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  /// The descendant at a "/"-separated path of names, or nullptr.
  GameObject* Find(std::string_view path) const;
  bool IsDestroying() const { return destroying_; }
  /// Makes `child` (a tree not in any scene) the last child of this object: joins this object's
  /// scene (with lifecycle calls) when it has one, else stays a template (prefab building).
  GameObject* AddChild(std::unique_ptr<GameObject> child);

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend std::unique_ptr<GameObject> CloneTree(const GameObject&, RefMap&);

  /// An object with room for `components` components and no transform yet, for copies
  /// (CloneInto gives it the copy of the original's).
  GameObject(std::string name, std::size_t components);
  static void CloneInto(const GameObject& from, GameObject& to, RefMap& map,
                        std::vector<Component*>& made);
  void AttachComponent(std::unique_ptr<Component> c);
  void ReplaceTransform(std::unique_ptr<Transform> t);
  std::vector<std::unique_ptr<GameObject>>& SiblingList();
  /// Recomputes active-in-hierarchy for this subtree, running lifecycle calls on changes.
  void RefreshActive();
  void Activate();
  void Deactivate();
  void SetSceneRecursive(Scene* scene);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  int layer_ = 0;
  static inline std::uint64_t layerChangeCount_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

/// Copies `original` (live or a template) under `parent`, references inside the copy remapped.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// As above, placed at a world position and rotation.
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
/// Copies the object of a component and returns the copy's matching component.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
  const auto& comps = original.gameObject().Components();
  std::size_t index = 0;
  for (; index < comps.size(); ++index) {
    if (comps[index].get() == &original)
      break;
  }
  GameObject* copy = Instantiate(original.gameObject(), parent);
  return copy ? dynamic_cast<T*>(copy->Components()[index].get()) : nullptr;
}
/// Destroys at the end of the frame (OnDisable, OnDestroy, then the handles read empty).
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Destroys now; not from inside the object's own callbacks.
void DestroyImmediate(GameObject* object);

/// Deep copy of a tree with no scene (used by prefabs and Instantiate); fills `map`
/// original id -> copy for every object and component.
std::unique_ptr<GameObject> CloneTree(const GameObject& original, RefMap& map);

}  // namespace kelvo
