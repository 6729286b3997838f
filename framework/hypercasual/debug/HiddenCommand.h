#pragma once
// Watches every pointer of the UI dispatch (a ray caster that never reports a hit, so it takes
// no input from anyone) and calls onMatch when the last presses on a 3 × 3 grid of the screen
// spell the password. Cells read like a numeric keypad: 1 2 3 along the bottom row, 4 5 6 in the
// middle, 7 8 9 along the top. A press is the look at which a pointer is first seen held, so a
// drag that starts in a cell counts once.

#include <functional>
#include <string>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/BaseRaycaster.h"

namespace Orvik::HyperCasual {

class HiddenCommand : public kelvo::ui::BaseRaycaster {
  KELVO_COMPONENT(HiddenCommand, kelvo::ui::BaseRaycaster)

  /// The password of a component left without one: nine non-digits, which no tap can spell.
  static constexpr const char* kUnmatchable = "#########";

  /// Reported as the event camera; the main camera when empty.
  kelvo::Ref<kelvo::render::Camera> camera;
  /// Grid digits '1' to '9' to enter (scene setting).
  std::string password;
  /// Called on a match; may be empty.
  std::function<void()> onMatch;

  void Raycast(const kelvo::ui::PointerEventData& eventData,
               std::vector<kelvo::ui::RaycastResult>& results) override;
  kelvo::render::Camera* EventCamera() const override;

  /// One look at a pointer at `position` (pixels, origin bottom-left) on a screen of
  /// `screenWidth` × `screenHeight`; `pressed`: held down now.
  void Look(kelvo::Vector2 position, bool pressed, int screenWidth, int screenHeight);
  /// The last presses, as long as the password.
  const std::string& Word();

  static void RegisterType();

 protected:
  void Awake() override { Prepare(); }

 private:
  void Prepare();

  std::string word_;
  bool down_ = false;
  bool prepared_ = false;
};

}  // namespace Orvik::HyperCasual
