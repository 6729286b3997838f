/*
 * Invokes the click callbacks for left clicks while the button is active, enabled and
 * interactable.
 */
#include "kelvo/ui/Button.h"

namespace kelvo::ui {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left)
    return;
  if (!IsActiveAndEnabled() || !IsInteractable())
    return;
  onClick_.Invoke();
}

}  // namespace kelvo::ui
