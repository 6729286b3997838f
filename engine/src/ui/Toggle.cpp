/*
 * Holds an on/off state, flips it on a left click while the control is active and interactable,
 * and shows it through the mark graphic's alpha. Both public setters share Set, which ignores an
 * unchanged value.
 */
#include "kelvo/ui/Toggle.h"

namespace kelvo::ui {

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::SetMarkGraphic(Graphic* g) {
  graphic_ = g;
  ShowMark();
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on)
    return;
  isOn_ = on;
  // The state and mark are updated before listeners run, so they see the new value.
  ShowMark();
  if (notify)
    onValueChanged_.Invoke(on);
}

void Toggle::ShowMark() {
  if (Graphic* g = graphic_.Get())
    g->SetCrossFadeAlpha(isOn_ ? 1.f : 0.f);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowMark();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left)
    return;
  if (!IsActiveAndEnabled() || !IsInteractable())
    return;
  SetIsOn(!isOn_);
}

}  // namespace kelvo::ui
