#pragma once
// Base of the modal popups. Opening scales the panel in (0.3 s, out-back) and fades the dimming
// image up to its authored alpha (0.2 s, linear), both on the unscaled clock, with a
// "popup_open" sound. Closing scales the panel out (0.2 s, in-quad, unscaled) while the dimming
// image fades to 0 on the scaled clock (so it stands still while the game is paused), then
// calls OnClose and hides the popup. Input is blocked only while either animation runs.

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/core/Transform.h"
#include "kelvo/ui/Image.h"

namespace Pellora {

class Popup : public kelvo::Component {
  KELVO_ABSTRACT_COMPONENT(Popup, kelvo::Component)

  static constexpr float kOpenFadeDuration = 0.2f;
  static constexpr float kOpenScaleDuration = 0.3f;
  static constexpr float kCloseDuration = 0.2f;

  /// True while the popup's object is itself active (from Open to the end of closing).
  bool Opening() const;
  /// Stores the dimming image's colour, then hides the popup. Called once by the game loop.
  virtual void Initialize();
  /// The close button: plays "click", then closes.
  void OnCloseButtonClicked();

  const kelvo::Color& BlockerColor() const { return blockerColor; }

  static void RegisterType();

  // Authored.
  kelvo::Ref<kelvo::ui::Image> blockerImage;
  kelvo::Ref<kelvo::Transform> popupTransform;

 protected:
  Popup() = default;
  Popup(const Popup&) = default;

  /// Shows the popup and runs the opening animation.
  void Open();
  /// Runs the closing animation, then OnClose, then hides the popup. Each call runs in full.
  void Close();
  /// Called once the closing animation has ended, before the popup's object is hidden.
  virtual void OnClose() {}
  /// Plays a sound effect through the sound manager, when there is one.
  static void PlaySe(const char* name);

  kelvo::Color blockerColor{0.f, 0.f, 0.f, 0.5f};
};

}  // namespace Pellora
