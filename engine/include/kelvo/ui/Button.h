#pragma once
// A selectable that invokes its click listeners when clicked with the primary button while
// active and interactable.

#include "kelvo/ui/Selectable.h"
#include "kelvo/ui/UIEvent.h"

namespace kelvo::ui {

class Button : public Selectable, public IPointerClickHandler {
  KELVO_COMPONENT(Button, Selectable)

  Button() = default;

  /// Listeners called on each click.
  UIEvent<>& OnClick() { return onClick_; }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  UIEvent<> onClick_;
};

}  // namespace kelvo::ui
