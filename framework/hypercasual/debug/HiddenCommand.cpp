#include "framework/hypercasual/debug/HiddenCommand.h"

#include "kelvo/core/FieldCodec.h"

#include <cmath>

#include "kelvo/core/Application.h"

namespace Orvik::HyperCasual {

void HiddenCommand::Prepare() {
  if (password.empty())
    password = kUnmatchable;
  // A password set after creation (scene code sets fields after Awake) starts a new word.
  if (!prepared_ || word_.size() != password.size())
    word_.assign(password.size(), ' ');
  prepared_ = true;
}

const std::string& HiddenCommand::Word() {
  Prepare();
  return word_;
}

void HiddenCommand::Raycast(const kelvo::ui::PointerEventData& eventData,
                            std::vector<kelvo::ui::RaycastResult>& results) {
  (void)results;  // never a hit
  // Held down: eligibility for a click depends on a handler under the pointer, and nothing
  // handles presses on empty screen.
  Look(eventData.position, eventData.pressed, kelvo::Screen::Width(), kelvo::Screen::Height());
}

kelvo::render::Camera* HiddenCommand::EventCamera() const {
  if (kelvo::render::Camera* c = camera.Get())
    return c;
  return kelvo::render::Camera::Main();
}

void HiddenCommand::Look(kelvo::Vector2 position, bool pressed, int screenWidth, int screenHeight) {
  Prepare();
  if (!down_ && pressed && screenWidth > 0 && screenHeight > 0) {
    const float fx = std::floor(position.x * 3.f / static_cast<float>(screenWidth));
    const float fy = std::floor(position.y * 3.f / static_cast<float>(screenHeight));
    if (fx >= 0.f && fx <= 2.f && fy >= 0.f && fy <= 2.f) {
      const int col = static_cast<int>(fx);
      const int row = static_cast<int>(fy);
      if (!word_.empty()) {
        word_.erase(0, 1);
        word_.push_back(static_cast<char>('1' + col + 3 * row));
      }
      if (word_ == password && onMatch)
        onMatch();
    }
  }
  down_ = pressed;
}

void HiddenCommand::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<HiddenCommand>("HiddenCommand")
      .Field("camera", &HiddenCommand::camera)
      .Field("password", &HiddenCommand::password);
}

}  // namespace Orvik::HyperCasual
