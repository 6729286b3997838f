/*
 * Passes alpha through to the CanvasGroup, which is looked up on each call, so the two components
 * may be added in either order.
 */
#include "game/scene/CanvasGroupAlpha.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/ui/CanvasGroup.h"

namespace Pellora {

float CanvasGroupAlpha::GetAlpha() const {
  const auto* group = gameObject().GetComponent<kelvo::ui::CanvasGroup>();
  return group ? group->Alpha() : 1.f;
}

void CanvasGroupAlpha::SetAlpha(float alpha) {
  if (auto* group = gameObject().GetComponent<kelvo::ui::CanvasGroup>())
    group->SetAlpha(alpha);
}

}  // namespace Pellora
