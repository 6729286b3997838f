#pragma once
// Shows what the framework's full-screen pointer tracking sees: a dot under the main pointer and
// a line of text with its position (pixels and normalised by the screen's shorter side), the
// drag since the press and the per-frame movement from a PointerState. It owns the handler's
// late update, as a game using the handler would.

#include <optional>

#include "framework/hypercasual/input/FullScreenInputHandler.h"
#include "framework/hypercasual/input/PointerState.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

class PointerReadout : public kelvo::Component {
  KELVO_COMPONENT(PointerReadout, kelvo::Component)

  PointerReadout() = default;
  /// A copy tracks afresh: pointer state is not copied.
  PointerReadout(const PointerReadout& other)
      : kelvo::Component(other),
        handler(other.handler),
        text(other.text),
        dot(other.dot),
        canvas(other.canvas) {}

  kelvo::Ref<Orvik::HyperCasual::FullScreenInputHandler> handler;
  kelvo::Ref<kelvo::ui::Text> text;
  /// Anchored at the canvas's bottom-left corner; moved to the main pointer.
  kelvo::Ref<kelvo::ui::RectTransform> dot;
  /// The dot's canvas, for its pixels per unit.
  kelvo::Ref<kelvo::ui::Canvas> canvas;

 protected:
  void LateUpdate() override;

 private:
  Orvik::HyperCasual::PointerState state_;
  std::optional<int> downId_;
};
