#pragma once
// The simulators' own screens (the test ad, the review prompt) are plain overlays drawn above
// the game: a canvas of its own, coloured panels and centred labels, built in code.

#include <string>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Math.h"

namespace sdk {

class OverlayUi {
 public:
  /// Makes `root` a screen-space canvas at `sortingOrder`, scaled from 1080 × 1920 by width,
  /// that takes taps on its images.
  static void MakeCanvas(kelvo::GameObject& root, int sortingOrder);
  /// A panel under `parent`: anchors `min`..`max`, size and anchored position in canvas units,
  /// filled with `color`.
  static kelvo::GameObject* Panel(const std::string& name, kelvo::Transform& parent,
                                  kelvo::Vector2 min, kelvo::Vector2 max, kelvo::Vector2 size,
                                  kelvo::Vector2 position, kelvo::Color color);
  /// A label that fills `parent`, centred, that lets taps through to the panel under it.
  static kelvo::GameObject* Label(const std::string& name, kelvo::Transform& parent, int fontSize,
                                  const std::string& text,
                                  kelvo::Color color = kelvo::Color(1.f, 1.f, 1.f, 1.f));
};

}  // namespace sdk
