/*
 * Keeps a pressed flag from left-button events and shows the resulting state as a tint on the
 * target graphic. State changes and LateUpdate both go through ApplyTransition, which picks the
 * colour afresh each time, so a change in a surrounding canvas group also shows without an event.
 */
#include "kelvo/ui/Selectable.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/ui/CanvasGroup.h"

namespace kelvo::ui {

void Selectable::SetInteractable(bool v) {
  interactable_ = v;
  // Dropped here so that enabling interaction again does not bring back an old press.
  if (!v)
    pressed_ = false;
  ApplyTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && HasGameObject() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic_)
    targetGraphic_ = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  ApplyTransition();
}

void Selectable::OnDisable() {
  pressed_ = false;
  if (Graphic* g = targetGraphic_.Get(); g && transition_ == Transition::ColorTint) {
    // White is the neutral tint, so a disabled control leaves no state colour on its graphic.
    g->SetTint(Color::White());
  }
}

void Selectable::LateUpdate() {
  ApplyTransition();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left)
    return;
  if (IsInteractable())
    pressed_ = true;
  ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left)
    return;
  // Cleared without asking IsInteractable, so a press can end after interaction was switched off.
  pressed_ = false;
  ApplyTransition();
}

void Selectable::ApplyTransition() {
  // A graphic added after the selectable is found on the next state change.
  if (!targetGraphic_ && HasGameObject())
    targetGraphic_ = gameObject().GetComponent<Graphic>();
  Graphic* g = targetGraphic_.Get();
  if (!g || transition_ != Transition::ColorTint)
    return;
  // Disabled wins over pressed, and pressed over normal.
  const Color& c = !IsInteractable() ? colors_.disabledColor
                   : pressed_        ? colors_.pressedColor
                                     : colors_.normalColor;
  g->SetTint(c * colors_.colorMultiplier);
}

}  // namespace kelvo::ui
