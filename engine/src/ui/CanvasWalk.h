#pragma once
// Walks a root canvas's tree in drawing order (depth first, parents before children, siblings
// in order), tracking group alpha and ray-cast blocking, skipping inactive objects and the
// subtrees of disabled nested canvases. Shared by drawing and graphic ray casting so that both
// agree on depth.

#include "kelvo/core/GameObject.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Graphic.h"

namespace kelvo::ui::detail {

struct WalkState {
  float alpha = 1.f;
  bool blocksRaycasts = true;
};

/// Calls fn(graphic, state, depth) for every enabled graphic below `root` (included).
template <class Fn>
void WalkCanvas(const Canvas& root, Fn&& fn) {
  int depth = 0;
  auto visit = [&](auto& self, const GameObject& g, WalkState state) -> void {
    if (!g.ActiveInHierarchy())
      return;
    for (const auto& c : g.Components()) {
      if (c->IsKind(Component::kCanvasGroupKind)) {
        const auto* group = static_cast<const CanvasGroup*>(c.get());
        if (!group->Enabled())
          continue;
        if (group->IgnoreParentGroups()) {
          state.alpha = group->Alpha();
          state.blocksRaycasts = group->BlocksRaycasts();
        } else {
          state.alpha *= group->Alpha();
          state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
      } else if (c->IsKind(Component::kCanvasKind) && c.get() != &root && !c->Enabled()) {
        return;
      }
    }
    for (const auto& c : g.Components()) {
      if (!c->IsKind(Component::kGraphicKind))
        continue;
      auto* graphic = static_cast<Graphic*>(c.get());
      if (!graphic->Enabled() || graphic->IsDestroying())
        continue;
      fn(*graphic, state, depth++);
    }
    for (const auto& child : g.Children())
      self(self, *child, state);
  };
  visit(visit, root.gameObject(), WalkState{});
}

}  // namespace kelvo::ui::detail
