#pragma once
// What the review stand-in draws in the window: an overlay canvas above everything with a dimmer
// that takes every tap, and a card holding a title, five star buttons and a "Not now" button.
// It shows while the stand-in's prompt is open; a star answers with its count, "Not now" with 0.

#include <string>

#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"

namespace sdk {

class ReviewSim;

class ReviewPrompt : public kelvo::Component {
  KELVO_COMPONENT(ReviewPrompt, kelvo::Component)

  static constexpr const char* kTitle = "Enjoying the game?\nTap a star to rate it";

  ReviewPrompt() = default;
  ReviewPrompt(const ReviewPrompt&) : kelvo::Component() {}

  /// Builds the prompt in the current engine's scene for `sim` (which must outlive it or Detach).
  static ReviewPrompt* Create(ReviewSim& sim);
  /// The stand-in is gone: draw nothing more, answer nothing.
  void Detach();

  /// The card is on screen.
  bool Shown() const;

 protected:
  void LateUpdate() override { Refresh(); }

 private:
  void Build();
  void Refresh();
  void Answer(int stars);

  ReviewSim* sim_ = nullptr;
  kelvo::Ref<kelvo::GameObject> page_;
};

}  // namespace sdk
