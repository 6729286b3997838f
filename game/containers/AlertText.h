#pragma once
// The holder's warning: a panel with a text and a background image. It fades in and then blinks
// its background; from a tapped point it rises into its authored place instead. Every kill of a
// running animation here kills without completing.

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/tween/Sequence.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {

class AlertText : public kelvo::Component {
  KELVO_COMPONENT(AlertText, kelvo::Component)

  /// Hides the panel and reads its authored place and background colour.
  void Initialize();
  /// Fades the panel in (0.5 s) and starts the blink; nothing while it shows.
  void Show();
  /// The panel rises from the screen height of the world point `position` into its place;
  /// nothing while a rise runs.
  void ShowFrom(const kelvo::Vector3& position);
  /// Fades the panel out (0.5 s) and deactivates it; nothing while hidden.
  void Hide();

  bool Showing() const { return showing; }
  bool Moving() const { return moving; }
  const kelvo::Vector2& StartPosition() const { return startPosition; }
  const kelvo::Color& NormalColor() const { return normalColor; }
  const kelvo::tween::Sequence& CurrentSequence() const { return sequence; }
  const kelvo::tween::Sequence& LoopSequence() const { return loopSequence; }

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::ui::RectTransform> rectTransform;
  kelvo::Ref<kelvo::ui::Text> text;
  kelvo::Ref<kelvo::ui::CanvasGroup> canvasGroup;
  kelvo::Ref<kelvo::ui::Image> backgroundImage;
  kelvo::Color blinkColor = kelvo::Color::White();

 private:
  void StartLoop();
  void SetBackgroundColor(const kelvo::Color& color);
  kelvo::GameObject& Panel() const;

  kelvo::Vector2 startPosition{0.f};
  kelvo::Color normalColor = kelvo::Color::White();
  kelvo::tween::Sequence sequence;
  kelvo::tween::Sequence loopSequence;
  bool showing = false;
  bool moving = false;
};

}  // namespace Pellora
