#pragma once
// An on/off selectable: a primary-button click while active and interactable flips it and
// notifies the value listeners. Its mark graphic is shown (cross-fade alpha 1) while on.

#include "kelvo/ui/Selectable.h"
#include "kelvo/ui/UIEvent.h"

namespace kelvo::ui {

class Toggle : public Selectable, public IPointerClickHandler {
  KELVO_COMPONENT(Toggle, Selectable)

  Toggle() = default;

  bool IsOn() const { return isOn_; }
  /// Sets the value; listeners are called when it changes.
  void SetIsOn(bool on);
  /// Sets the value without calling the listeners.
  void SetIsOnWithoutNotify(bool on);
  /// Listeners called with the new value on each change.
  UIEvent<bool>& OnValueChanged() { return onValueChanged_; }
  /// The mark shown while on.
  Graphic* MarkGraphic() const { return graphic_.Get(); }
  void SetMarkGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;

 private:
  friend void RegisterTypes();
  void Set(bool on, bool notify);
  void ShowMark();

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  UIEvent<bool> onValueChanged_;
};

}  // namespace kelvo::ui
