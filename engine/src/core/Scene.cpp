/*
 * Owns a tree of objects through its roots and drives component callbacks from a flat list.
 * RunUpdate starts and updates the components, then RunLateUpdate makes its pass and closes gaps
 * in the list. Destroy only marks and queues its target; FlushDestroys later runs the callbacks
 * and frees the memory. structureVersion_ rises with these changes, so a holder of derived data
 * can compare it.
 */
#include "kelvo/core/Scene.h"

#include <algorithm>

#include "kelvo/core/Assert.h"
#include "kelvo/core/Log.h"
#include "kelvo/routine/RoutineScheduler.h"

namespace kelvo {

Scene::Scene(RoutineScheduler* routines) : routines_(routines) {
  behaviours_.reserve(1024);
}

Scene::~Scene() {
  Clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
  if (!tree)
    return nullptr;
  if (parent && parent->scene_ != this) {
    // A foreign parent is logged and dropped, so the tree still joins this scene, as a root.
    Log::Error("cannot add \"" + tree->Name() + "\" under \"" + parent->Name() +
               "\": the parent is not in this scene");
    parent = nullptr;
  }
  GameObject* raw = tree.get();
  ++structureVersion_;
  raw->parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(tree));
  } else {
    roots_.push_back(std::move(tree));
  }
  raw->SetSceneRecursive(this);
  // MarkDirty stops at a transform that is already dirty, so the flag is cleared first to make the
  // mark reach the children.
  raw->transform_->dirty_ = false;
  raw->transform_->MarkDirty();
  raw->RefreshActive();
  return raw;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& r : roots_) {
    if (r->Name() == name)
      return r.get();
  }
  return nullptr;
}

void Scene::Register(Component& c) {
  if (c.behaviourIndex_ >= 0)
    return;
  c.behaviourIndex_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(&c);
}

void Scene::Unregister(Component& c) {
  if (c.behaviourIndex_ < 0)
    return;
  // Nulling the entry instead of erasing it keeps other components' indices, and the position of a
  // running loop, valid.
  behaviours_[static_cast<std::size_t>(c.behaviourIndex_)] = nullptr;
  c.behaviourIndex_ = -1;
  ++holes_;
}

void Scene::Compact() {
  // Moving entries during a pass would make its loop skip components. The order is kept: [A, null,
  // B] becomes [A, B], with B's index going from 2 to 1.
  if (holes_ == 0 || iterating_ > 0)
    return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < behaviours_.size(); ++r) {
    if (Component* c = behaviours_[r]) {
      c->behaviourIndex_ = static_cast<int>(w);
      behaviours_[w++] = c;
    }
  }
  behaviours_.resize(w);
  holes_ = 0;
}

void Scene::RunUpdate() {
  ++iterating_;
  // Components registered by a callback lie past n and wait for the next pass. Access is by index
  // because the list may reallocate meanwhile.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
  // A second loop, so that the listed components have started before the first Update. Entries are
  // read again, as a Start may have unregistered some.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->started_)
      c->Update();
  }
  --iterating_;
}

void Scene::RunLateUpdate() {
  ++iterating_;
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->started_)
      c->LateUpdate();
  }
  --iterating_;
  Compact();
}

void Scene::Destroy(GameObject* object) {
  // The flag keeps an object from being queued twice.
  if (!object || object->destroying_)
    return;
  object->destroying_ = true;
  ++structureVersion_;
  pendingObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroying_)
    return;
  if (!KELVO_ASSERT(!dynamic_cast<Transform*>(component),
                    "a Transform cannot be destroyed; destroy its object instead"))
    return;
  component->destroying_ = true;
  ++structureVersion_;
  pendingComponents_.emplace_back(component);
}

// Frees the object before returning, so the caller's pointer is invalid afterwards.
void Scene::DestroyImmediate(GameObject* object) {
  if (!object)
    return;
  object->destroying_ = true;
  DestroyNow(*object);
}

void Scene::FlushDestroys() {
  // Destroy callbacks may destroy more; bounded so a loop of re-creation cannot hang the frame.
  for (int round = 0; round < 16 && (!pendingObjects_.empty() || !pendingComponents_.empty());
       ++round) {
    // Callbacks that destroy more append to the pending list, not to the one being walked; the
    // next round takes those up.
    flushingComponents_.swap(pendingComponents_);
    for (Ref<Component>& r : flushingComponents_) {
      // Resolved only now, as an earlier destroy in the batch may have freed the target.
      if (Component* c = r.Get())
        DestroyComponentNow(*c);
    }
    flushingComponents_.clear();
    flushing_.swap(pendingObjects_);
    for (Ref<GameObject>& r : flushing_) {
      if (GameObject* g = r.Get())
        DestroyNow(*g);
    }
    flushing_.clear();
  }
  Compact();
}

// Visits the parent's components before its children, and frees nothing itself, so the subtree
// still exists while callbacks run. Clearing awoken_ first limits OnDestroy to one call, and
// components that never awoke get none.
void Scene::RunDestroyCallbacks(GameObject& object) {
  object.destroying_ = true;
  ++structureVersion_;
  object.RefreshActive();  // OnDisable and routine stops over the subtree
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    c.destroying_ = true;
    c.StopAllRoutines();
    if (c.awoken_) {
      c.awoken_ = false;
      c.OnDestroy();
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    child.destroying_ = true;
    RunDestroyCallbacks(child);
  }
}

void Scene::DestroyNow(GameObject& object) {
  RunDestroyCallbacks(object);
  auto& list = object.SiblingList();
  // Searched after the callbacks, since they may have changed the sibling list.
  auto it = std::find_if(list.begin(), list.end(),
                         [&object](const auto& p) { return p.get() == &object; });
  if (it == list.end())
    return;
  // Ownership leaves the list first, so destructors run when the list no longer holds the object.
  std::unique_ptr<GameObject> doomed = std::move(*it);
  list.erase(it);
  ++structureVersion_;
  doomed.reset();
}

void Scene::DestroyComponentNow(Component& c) {
  GameObject& g = *c.gameObject_;
  if (c.enabledInternal_) {
    c.enabledInternal_ = false;
    Unregister(c);
    c.OnDisable();
  }
  c.StopAllRoutines();
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  auto it = std::find_if(g.components_.begin(), g.components_.end(),
                         [&c](const auto& p) { return p.get() == &c; });
  // Erasing frees c, so it must not be used from here on.
  if (it != g.components_.end())
    g.components_.erase(it);
  ++structureVersion_;
}

void Scene::Clear() {
  // Rereads the roots each time, because a callback may add or remove some.
  while (!roots_.empty())
    DestroyNow(*roots_.back());
  pendingObjects_.clear();
  pendingComponents_.clear();
  Compact();
}

}  // namespace kelvo
