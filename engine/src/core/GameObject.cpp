/*
 * Keeps the tree of game objects and drives the lifecycle of their components. Each object in the
 * tree is owned by its parent's child list or by the scene's root list, while parent, scene and
 * transform links are plain pointers. RefreshActive works out whether an object is active and
 * passes changes down the tree, which is where Awake, OnEnable and OnDisable come from. Cloning
 * builds a whole copy outside the scene first, remaps its references, and only then lets the scene
 * adopt it.
 */
#include "kelvo/core/GameObject.h"

#include <algorithm>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Scene.h"

namespace kelvo {

// The transform takes slot 0 of components_. ReplaceTransform, CloneInto and the destructor rely
// on it being there.
GameObject::GameObject(std::string name) {
  name_ = std::move(name);
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

// Used for copies: it leaves transform_ unset and components_ empty, so CloneInto must fill in the
// transform before the object is used.
GameObject::GameObject(std::string name, std::size_t components) {
  name_ = std::move(name);
  components_.reserve(components);
}

GameObject::~GameObject() {
  // Children go while this object's components still exist, and the transform in slot 0 goes last.
  children_.clear();
  // Components other than the transform first, newest first.
  while (components_.size() > 1)
    components_.pop_back();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("GameObject::Create(\"" + name + "\") needs a running engine");
    return nullptr;
  }
  return e->GetScene().CreateObject(std::move(name), parent ? &parent->gameObject() : nullptr);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active)
    return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (auto& c : children_)
    c->SetLayerRecursively(layer);
}

// Reads the parent's stored state, so a parent must be refreshed before its children. The walk
// stops where nothing changes: a child switched off by itself stays off when its parent comes on,
// and its own children are not visited.
void GameObject::RefreshActive() {
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  const bool now = scene_ != nullptr && activeSelf_ && parentActive && !destroying_;
  if (now == activeInHierarchy_)
    return;
  // Stored before any callback runs, so callbacks see the new state and a nested SetActive
  // compares against it.
  activeInHierarchy_ = now;
  if (scene_)
    scene_->MarkStructureChanged();
  if (now) {
    Activate();
  } else {
    Deactivate();
  }
}

void GameObject::Activate() {
  // Callbacks may add components or switch the object off. The index survives growth of the list,
  // and the repeated test of activeInHierarchy_ ends the walk once the object goes inactive.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component& c = *components_[i];
    if (c.destroying_)
      continue;
    if (!c.awoken_) {
      // Set before the call, so Awake is not run again if it switches the object off and on.
      c.awoken_ = true;
      c.Awake();
    }
    // Tested again because Awake may have deactivated the object, disabled the component, or
    // already enabled it through SetEnabled.
    if (activeInHierarchy_ && c.enabled_ && !c.enabledInternal_) {
      c.enabledInternal_ = true;
      scene_->Register(c);
      c.OnEnable();
    }
  }
  // Children follow the object's own components, so a parent wakes before its children.
  for (std::size_t i = 0; i < children_.size() && activeInHierarchy_; ++i) {
    children_[i]->RefreshActive();
  }
}

void GameObject::Deactivate() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.enabledInternal_) {
      c.enabledInternal_ = false;
      scene_->Unregister(c);
      c.OnDisable();
    }
    // Done for disabled components as well: SetEnabled(false) leaves routines running, but
    // deactivating the object stops them.
    c.StopAllRoutines();
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->RefreshActive();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  if (scene_)
    scene_->MarkStructureChanged();
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(std::move(c));
  // On an inactive object Awake waits until Activate reaches the component.
  if (activeInHierarchy_) {
    ref.awoken_ = true;
    ref.Awake();
    if (activeInHierarchy_ && ref.enabled_ && !ref.enabledInternal_ && !ref.destroying_) {
      ref.enabledInternal_ = true;
      scene_->Register(ref);
      ref.OnEnable();
    }
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component)
    return nullptr;
  Component* raw = component.get();
  if (auto* t = dynamic_cast<Transform*>(raw)) {
    // Ownership moves to a pointer of the derived type. raw stays valid, since the same object
    // ends up in slot 0.
    component.release();
    ReplaceTransform(std::unique_ptr<Transform>(t));
  } else {
    AttachComponent(std::move(component));
  }
  return raw;
}

// Swaps in another kind of transform while keeping the local placement, so the object does not
// move. The new transform goes through Awake and OnEnable like any added component.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  if (scene_)
    scene_->MarkStructureChanged();
  t->gameObject_ = this;
  t->localPosition_ = transform_->localPosition_;
  t->localRotation_ = transform_->localRotation_;
  t->localScale_ = transform_->localScale_;
  t->dirty_ = false;  // so MarkDirty reaches the children, whose caches name the old transform
  t->watched_ = transform_->watched_;  // and the caches of this object hear of the change
  // The old transform leaves the scene's update list before it is freed.
  Transform* old = transform_;
  if (old->enabledInternal_) {
    old->enabledInternal_ = false;
    scene_->Unregister(*old);
  }
  transform_ = t.get();
  // Frees the old transform. transform_ already points to the new one, so the object is not left
  // naming a dead transform.
  components_[0] = std::move(t);
  transform_->MarkDirty();
  if (activeInHierarchy_) {
    transform_->awoken_ = true;
    transform_->Awake();
    if (activeInHierarchy_ && transform_->enabled_ && !transform_->enabledInternal_) {
      transform_->enabledInternal_ = true;
      scene_->Register(*transform_);
      transform_->OnEnable();
    }
  }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
  return parent_ ? parent_->children_ : scene_->roots_;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (scene_)
    scene_->MarkStructureChanged();
  if (parent && parent->scene_)
    parent->scene_->MarkStructureChanged();
  if (parent == parent_)
    return;
  // The walk starts at the new parent itself, so an object is also refused as its own parent.
  // Without this the tree would become a cycle that nothing outside it owns.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("cannot parent \"" + name_ + "\" under its own descendant");
      return;
    }
  }
  // With neither a parent nor a scene, no list owns the object and there is nothing to detach it
  // from.
  if (!parent_ && !scene_) {
    Log::Error("cannot re-parent \"" + name_ + "\": it is not in a scene");
    return;
  }
  // World values depend on the old parent, so they are read before the link changes.
  const Vector3 worldPos = transform_->Position();
  const Quaternion worldRot = transform_->Rotation();
  const Vector3 worldScale = transform_->LossyScale();

  auto& from = SiblingList();
  auto it =
      std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // self holds ownership between the two lists. Erasing the emptied entry therefore does not
  // destroy the object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);

  Scene* targetScene = parent ? parent->scene_ : scene_;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    targetScene->roots_.push_back(std::move(self));
  }
  if (targetScene != scene_)
    SetSceneRecursive(targetScene);
  // Cleared first so that MarkDirty passes the change on to the children, as in ReplaceTransform.
  transform_->dirty_ = false;
  transform_->MarkDirty();

  if (worldPositionStays) {
    Transform* pt = parent ? &parent->transform() : nullptr;
    if (pt) {
      transform_->localPosition_ = pt->InverseTransformPoint(worldPos);
      // Takes the parent's rotation out of the world rotation: under a parent turned 90 degrees
      // about Y, a world turn of 120 about Y becomes a local 30.
      transform_->localRotation_ = glm::normalize(glm::inverse(pt->Rotation()) * worldRot);
      const Vector3 ps = pt->LossyScale();
      // World scale 6 under parent scale 2 gives local 3. A zero parent scale gives 0 instead of
      // an infinity or NaN that would spread through the subtree.
      auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
      transform_->localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y),
                                 div(worldScale.z, ps.z)};
    } else {
      transform_->localPosition_ = worldPos;
      transform_->localRotation_ = worldRot;
      transform_->localScale_ = worldScale;
    }
    transform_->dirty_ = false;
    transform_->MarkDirty();
  }
  // Components hear of the new parent before RefreshActive, which may then enable or disable them
  // to match that parent.
  for (std::size_t i = 0; i < components_.size(); ++i)
    components_[i]->OnTransformParentChanged();
  RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_)
    c->SetSceneRecursive(scene);
}

int GameObject::SiblingIndex() const {
  if (!parent_ && !scene_)
    return 0;
  const auto& list = const_cast<GameObject*>(this)->SiblingList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this)
      return static_cast<int>(i);
  }
  return 0;
}

// The index counts positions after the object has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Negative values go to the front and large ones to the end.
void GameObject::SetSiblingIndex(int index) {
  if (scene_)
    scene_->MarkStructureChanged();
  if (!parent_ && !scene_)
    return;
  auto& list = SiblingList();
  auto it =
      std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  const std::size_t at =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

// Follows one name per level, so "a/b" means child a, then its child b. The first match at a level
// is final, with no retry on a later sibling of the same name. Inactive objects are found too, an
// empty path returns this object, and a missing name returns null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : node->children_) {
      if (c->Name() == part) {
        next = c.get();
        break;
      }
    }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(node);
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  if (scene_)
    scene_->MarkStructureChanged();
  if (!child)
    return nullptr;
  // In a scene, Adopt does the linking. Outside one the child is only linked here, and its
  // components wake once the tree is active in a scene.
  if (scene_)
    return scene_->Adopt(std::move(child), this);
  GameObject* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->transform_->dirty_ = false;
  raw->transform_->MarkDirty();
  return raw;
}

// Copies one object and then its children, noting each original id and its copy in map and each
// new component in made. The copy has no scene yet, so AttachComponent does not run Awake here.
// References still point at the originals until CloneTree remaps them.
void GameObject::CloneInto(const GameObject& from, GameObject& to, RefMap& map,
                           std::vector<Component*>& made) {
  map.Add(from.Id().Packed(), &to);
  to.layer_ = from.layer_;
  to.activeSelf_ = from.activeSelf_;
  const auto& comps = from.components_;
  to.components_.reserve(comps.size());
  to.children_.reserve(from.children_.size());
  // The transform keeps its type (a rectangle stays a rectangle) and values. A copy used to get
  // a default transform first, replaced by this one: its slot in the object table is still taken
  // and given back at the same moments, so every object of a copy keeps the id it always had.
  const ObjectId placeholder = Object::HoldId();
  std::unique_ptr<Component> copied = comps[0]->Clone();
  map.Add(comps[0]->Id().Packed(), copied.get());
  made.push_back(copied.get());
  auto* t = static_cast<Transform*>(copied.get());
  t->gameObject_ = &to;
  to.transform_ = t;
  to.components_.push_back(std::move(copied));
  Object::ReleaseId(placeholder);
  t->dirty_ = false;
  t->MarkDirty();
  for (std::size_t i = 1; i < comps.size(); ++i) {
    // A component being destroyed is left out and gets no map entry.
    if (comps[i]->destroying_)
      continue;
    std::unique_ptr<Component> c = comps[i]->Clone();
    map.Add(comps[i]->Id().Packed(), c.get());
    made.push_back(c.get());
    to.AttachComponent(std::move(c));
  }
  for (const auto& child : from.children_) {
    if (child->destroying_)
      continue;
    std::unique_ptr<GameObject> copy(new GameObject(child->Name(), child->components_.size()));
    copy->parent_ = &to;
    GameObject& ref = *copy;
    to.children_.push_back(std::move(copy));
    CloneInto(*child, ref, map, made);
  }
}

std::unique_ptr<GameObject> CloneTree(const GameObject& original, RefMap& map) {
  std::unique_ptr<GameObject> copy(new GameObject(original.Name(), original.components_.size()));
  // One pass to size the map and the list: a level copies thousands of objects.
  std::size_t objects = 0, components = 0;
  const auto count = [&](const auto& self, const GameObject& g) -> void {
    ++objects;
    components += g.components_.size();
    for (const auto& child : g.children_)
      self(self, *child);
  };
  count(count, original);
  // The counts include objects and components being destroyed, which CloneInto skips, so they are
  // upper bounds.
  map.Reserve(map.Size() + objects + components);
  std::vector<Component*> made;
  made.reserve(components);
  GameObject::CloneInto(original, *copy, map, made);
  map.Seal();
  // Remapping waits for the whole tree, because a component may refer to an object that is copied
  // after it.
  for (Component* c : made)
    c->Type().RemapAll(*c, map);
  return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Instantiate(\"" + original.Name() + "\") needs a running engine");
    return nullptr;
  }
  RefMap map;
  std::unique_ptr<GameObject> copy = CloneTree(original, map);
  return e->GetScene().Adopt(std::move(copy), parent ? &parent->gameObject() : nullptr);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Instantiate(\"" + original.Name() + "\") needs a running engine");
    return nullptr;
  }
  RefMap map;
  std::unique_ptr<GameObject> copy = CloneTree(original, map);
  // Placed before it joins the scene, so Awake and OnEnable see the final placement.
  const bool active = copy->ActiveSelf();
  // The copy has no scene yet, so this changes only its own flag and runs no callbacks.
  copy->SetActive(false);
  GameObject* g = e->GetScene().Adopt(std::move(copy), parent ? &parent->gameObject() : nullptr);
  // Set after Adopt, when the parent is known. The SetActive below then wakes the copy, unless the
  // original was switched off.
  g->transform().SetPositionAndRotation(position, rotation);
  g->SetActive(active);
  return g;
}

void Destroy(GameObject* object) {
  if (!object)
    return;
  if (Scene* s = object->GetScene()) {
    s->Destroy(object);
  } else {
    Log::Error("Destroy(\"" + object->Name() + "\"): the object is not in a scene");
  }
}

void Destroy(Component* component) {
  if (!component || !component->HasGameObject())
    return;
  if (Scene* s = component->gameObject().GetScene())
    s->Destroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (!object)
    return;
  if (Scene* s = object->GetScene())
    s->DestroyImmediate(object);
}

}  // namespace kelvo
