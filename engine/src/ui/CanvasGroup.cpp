/*
 * Combines the settings of the canvas groups on an object and its ancestors: alpha multiplies,
 * while interaction and ray-cast blocking need all of them to agree. The three queries share one
 * upward walk, which skips disabled groups. Changing a ray-cast flag marks the scene's structure
 * as changed.
 */
#include "kelvo/ui/CanvasGroup.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Scene.h"

namespace kelvo::ui {

namespace {
// Visits the enabled groups from `object` upwards until one ignores its parents.
template <class Fn>
void ForEachGroup(const GameObject& object, Fn&& fn) {
  for (const GameObject* g = &object; g; g = g->Parent()) {
    bool stop = false;
    for (const auto& c : g->Components()) {
      if (!c->IsKind(Component::kCanvasGroupKind))
        continue;
      const auto* group = static_cast<const CanvasGroup*>(c.get());
      if (!group->Enabled())
        continue;
      fn(*group);
      // The walk stops only after this object's other components, so a second group beside this
      // one still counts.
      stop = stop || group->IgnoreParentGroups();
    }
    if (stop)
      return;
  }
}
}  // namespace

// Ray casting caches its walk of a canvas (Scene::StructureVersion): these flags are part of it.
void CanvasGroup::SetRaycastFlag(bool& flag, bool v) {
  if (flag == v)
    return;
  flag = v;
  if (HasGameObject() && gameObject().GetScene())
    gameObject().GetScene()->MarkStructureChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool v) {
  SetRaycastFlag(blocksRaycasts_, v);
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
  SetRaycastFlag(ignoreParentGroups_, v);
}

// Groups of 0.5 and 0.5 give 0.25; with no group the result is 1.
float CanvasGroup::GroupAlpha(const GameObject& object) {
  float alpha = 1.f;
  ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
  return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
  bool allow = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { allow = allow && g.Interactable(); });
  return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.BlocksRaycasts(); });
  return blocks;
}

}  // namespace kelvo::ui
