/*
 * Collects key and pointer events into per-frame input state: what is held now, and what went down
 * or up during the current frame. BeginFrame has to run before a frame's events arrive, because it
 * empties the pressed and released sets while the held ones carry over. The static Input functions
 * at the end read this state from the current engine's module, and answer false or a zero position
 * when there is no engine or module.
 */
#include "kelvo/platform/InputState.h"

#include <algorithm>

#include "kelvo/platform/Input.h"

namespace kelvo::platform {

bool InputState::Has(const std::vector<KeyCode>& v, KeyCode k) {
  return std::find(v.begin(), v.end(), k) != v.end();
}

// Does its work once per frame number, so a second call in the same frame does not wipe presses
// already gathered.
void InputState::BeginFrame() {
  const int frame = engine_.Time().FrameCount();
  if (frame == frame_)
    return;
  frame_ = frame;
  pressed_.clear();
  released_.clear();
  buttonsPressed_ = buttonsReleased_ = 0;
}

// Only real changes are noted. A key that goes down and up within one frame ends up in both
// pressed_ and released_ but not in held_, so a short tap is still seen.
void InputState::OnKey(KeyCode key, bool down) {
  if (down) {
    if (Has(held_, key))
      return;  // key repeat
    held_.push_back(key);
    pressed_.push_back(key);
  } else {
    if (!Has(held_, key))
      return;
    std::erase(held_, key);
    released_.push_back(key);
  }
}

void InputState::OnPointer(const PointerEvent& event) {
  mouse_ = event.position;
  // A touch acts as the primary button, like the mouse's, so one-finger code runs on both.
  const int button = event.pointerId >= 0 ? 0 : event.button;
  // Keeps the shift below in range. The position is already stored, so an event with no usable
  // button still moves the pointer.
  if (button < 0 || button >= 32)
    return;
  const std::uint32_t bit = 1u << button;
  if (event.action == PointerAction::Down) {
    // The pressed bit is set only on a change from up to down, so a second Down while held is not
    // a new press.
    if (!(buttonsHeld_ & bit))
      buttonsPressed_ |= bit;
    buttonsHeld_ |= bit;
  } else if (event.action == PointerAction::Up || event.action == PointerAction::Cancel) {
    if (buttonsHeld_ & bit)
      buttonsReleased_ |= bit;
    buttonsHeld_ &= ~bit;
  }
}

bool InputState::KeyHeld(KeyCode key) const {
  return Has(held_, key);
}
bool InputState::KeyPressed(KeyCode key) const {
  return Has(pressed_, key);
}
bool InputState::KeyReleased(KeyCode key) const {
  return Has(released_, key);
}

namespace {
bool Bit(std::uint32_t bits, int button) {
  return button >= 0 && button < 32 && (bits & (1u << button)) != 0;
}
}  // namespace

bool InputState::ButtonHeld(int button) const {
  return Bit(buttonsHeld_, button);
}
bool InputState::ButtonPressed(int button) const {
  return Bit(buttonsPressed_, button);
}
bool InputState::ButtonReleased(int button) const {
  return Bit(buttonsReleased_, button);
}

}  // namespace kelvo::platform

namespace kelvo {
namespace {
const platform::InputState* State() {
  Engine* e = Engine::Current();
  return e ? e->FindModule<platform::InputState>() : nullptr;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  return State() && State()->KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
  return State() && State()->KeyPressed(key);
}
bool Input::GetKeyUp(KeyCode key) {
  return State() && State()->KeyReleased(key);
}
bool Input::GetMouseButton(int button) {
  return State() && State()->ButtonHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
  return State() && State()->ButtonPressed(button);
}
bool Input::GetMouseButtonUp(int button) {
  return State() && State()->ButtonReleased(button);
}
Vector3 Input::MousePosition() {
  return State() ? Vector3{State()->MousePosition(), 0.f} : Vector3{0.f};
}
bool Input::AnyKey() {
  return State() && State()->AnyKeyHeld();
}

}  // namespace kelvo
