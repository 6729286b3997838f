#pragma once
// The pause popup: a sound-effect switch, retry and close. It stops the game clock (time scale 0)
// from Open until it has closed; a close through the retry button asks the game loop to reload
// the level once the popup has visually closed.

#include <functional>

#include "game/presentation/Popup.h"

namespace Pellora {

class PausePopup : public Popup {
  KELVO_COMPONENT(PausePopup, Popup)

  /// Shows the popup and stops the game clock; `callback` (may be empty) runs once it closed.
  void Open(std::function<void()> callback);
  /// Flips the sound-effect switch of the play data, then plays "click".
  void OnSeButtonClicked();
  /// Plays "click" and closes; the level is retried after the closing animation.
  void OnRetryButtonClicked();

  bool Retry() const { return retry; }

  static void RegisterType();

  // Authored.
  /// The "off" mark on the sound-effect button; enabled while sound effects are off.
  kelvo::Ref<kelvo::ui::Image> seOffImage;

 protected:
  void OnClose() override;

 private:
  void UpdateSeButton();

  std::function<void()> callback;
  bool retry = false;
};

}  // namespace Pellora
