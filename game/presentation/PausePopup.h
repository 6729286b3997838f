#pragma once
// The pause popup: the player's switches (sound effects, music, vibration, colour patterns),
// retry and close. It stops the game clock (time scale 0) from Open until it has closed; a close
// through the retry button asks the game loop to reload the level once the popup has visually
// closed. The vibration switch shows only where the device has a vibrator.

#include <functional>

#include "game/presentation/Popup.h"

namespace Pellora {

class GameManager;

class PausePopup : public Popup {
  KELVO_COMPONENT(PausePopup, Popup)

  /// Shows the popup and stops the game clock; `callback` (may be empty) runs once it closed.
  void Open(std::function<void()> callback);
  /// Flips the sound-effect switch of the play data, then plays "click".
  void OnSeButtonClicked();
  /// Flips the music switch of the settings, then plays "click"; likewise the next two.
  void OnMusicButtonClicked();
  void OnVibrationButtonClicked();
  void OnPatternsButtonClicked();
  /// Plays "click" and closes; the level is retried after the closing animation.
  void OnRetryButtonClicked();

  bool Retry() const { return retry; }

  static void RegisterType();

  // Authored.
  /// The "off" mark on the sound-effect button; enabled while sound effects are off.
  kelvo::Ref<kelvo::ui::Image> seOffImage;
  /// The "off" marks of the music, vibration and colour-pattern buttons.
  kelvo::Ref<kelvo::ui::Image> musicOffImage;
  kelvo::Ref<kelvo::ui::Image> vibrationOffImage;
  kelvo::Ref<kelvo::ui::Image> patternsOffImage;
  /// The vibration button's object, hidden on a device without a vibrator.
  kelvo::Ref<kelvo::GameObject> vibrationButton;

 protected:
  void OnClose() override;

 private:
  void UpdateButtons();
  /// Flips one switch through the game loop, then updates the marks and plays "click".
  void Flip(void (*flip)(GameManager& game));

  std::function<void()> callback;
  bool retry = false;
};

}  // namespace Pellora
