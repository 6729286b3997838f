#pragma once
// Base of the interactive widgets: an interactable flag (combined with the canvas groups above)
// and a colour tint of a target graphic by state (normal, pressed, disabled). The tint goes into
// the graphic's Tint, so its own colour stays what the game set.

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/ui/EventInterfaces.h"
#include "kelvo/ui/Graphic.h"

namespace kelvo::ui {

enum class Transition { None = 0, ColorTint = 1 };

struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  KELVO_COMPONENT(Selectable, Component)

  Selectable() = default;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  /// Own flag and every canvas group above allows interaction.
  bool IsInteractable() const;
  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; }
  /// Held down by the primary button now.
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void ApplyTransition();

 private:
  friend void RegisterTypes();
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  bool pressed_ = false;
};

}  // namespace kelvo::ui
