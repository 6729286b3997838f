#pragma once
// Settings shared by a subtree: alpha multiplies down the tree; a non-interactable group makes
// the selectables below it non-interactable; blocksRaycasts false hides the graphics below it
// from the graphic ray caster (not from physics or custom ray casters). ignoreParentGroups
// starts afresh at this group.

#include "kelvo/core/Component.h"

namespace kelvo::ui {

class CanvasGroup : public Component {
  KELVO_COMPONENT(CanvasGroup, Component)

  CanvasGroup() { AddKind(kCanvasGroupKind); }

  float Alpha() const { return alpha_; }
  /// Clamped to [0, 1].
  void SetAlpha(float a) { alpha_ = a < 0.f ? 0.f : (a > 1.f ? 1.f : a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v);
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v);

  /// The combined alpha of the groups on `object` and above it.
  static float GroupAlpha(const GameObject& object);
  /// Whether every group on `object` and above it is interactable.
  static bool GroupsAllowInteraction(const GameObject& object);
  /// Whether every group on `object` and above it blocks ray casts.
  static bool GroupsBlockRaycasts(const GameObject& object);

 private:
  friend void RegisterTypes();
  /// Sets one of the flags the ray caster's cached walk depends on.
  void SetRaycastFlag(bool& flag, bool v);
  float alpha_ = 1.f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace kelvo::ui
