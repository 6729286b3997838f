#pragma once
// Keyboard and mouse state of the current frame, kept by the platform layer (an engine module,
// `Engine::Module<platform::InputState>()`). Read it through the kelvo::Input facade.
// "Pressed/released this frame" means: by the events delivered in this frame's Input phase.

#include <cstdint>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/platform/KeyCode.h"
#include "kelvo/platform/PointerEvent.h"

namespace kelvo::platform {

class InputState final : public EngineModule {
 public:
  explicit InputState(Engine& engine) : engine_(engine) {}

  /// Forgets this frame's presses and releases; the platform calls it before delivering a
  /// frame's events (once per frame: later calls in the same frame do nothing).
  void BeginFrame();
  void OnKey(KeyCode key, bool down);
  /// Mouse events (pointerId -1) update the buttons and position; every pointer's position
  /// becomes the latest pointer position.
  void OnPointer(const PointerEvent& event);

  bool KeyHeld(KeyCode key) const;
  bool KeyPressed(KeyCode key) const;
  bool KeyReleased(KeyCode key) const;
  /// Button 0 primary, 1 secondary, 2 middle.
  bool ButtonHeld(int button) const;
  bool ButtonPressed(int button) const;
  bool ButtonReleased(int button) const;
  /// Render-target pixels, origin bottom-left.
  Vector2 MousePosition() const { return mouse_; }
  bool AnyKeyHeld() const { return !held_.empty() || buttonsHeld_ != 0; }

 private:
  static bool Has(const std::vector<KeyCode>& v, KeyCode k);
  Engine& engine_;
  int frame_ = -1;
  std::vector<KeyCode> held_, pressed_, released_;
  std::uint32_t buttonsHeld_ = 0, buttonsPressed_ = 0, buttonsReleased_ = 0;
  Vector2 mouse_{0.f};
};

}  // namespace kelvo::platform
