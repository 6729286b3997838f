/*
 * Runs the pause screen on top of Popup's animations: Open freezes the clock, and OnClose, which
 * Popup calls when the closing animation has ended, starts it again. The switch buttons go through
 * Flip, which changes the game's value and then redraws the marks from it, so the popup keeps no
 * copy of a switch. A retry is only noted at the click and carried out in OnClose.
 */
#include "game/presentation/PausePopup.h"

#include <utility>

#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/FrameTime.h"

namespace Pellora {

void PausePopup::Open(std::function<void()> onClosed) {
  UpdateButtons();
  // Cleared on each opening, or a retry chosen earlier would reload the level again at the next
  // plain close.
  retry = false;
  kelvo::Time::SetTimeScale(0.f);
  callback = std::move(onClosed);
  Popup::Open();
}

// Takes a plain function pointer, to which the handlers' lambdas convert because they capture
// nothing.
void PausePopup::Flip(void (*flip)(GameManager& game)) {
  if (GameManager* game = Main::GameManager())
    flip(*game);
  UpdateButtons();
  PlaySe("click");  // after the switch: with effects just turned on, it is heard
}

void PausePopup::OnSeButtonClicked() {
  Flip([](GameManager& game) { game.SetSeEnabled(!game.PlayData().seEnabled); });
}

void PausePopup::OnMusicButtonClicked() {
  Flip([](GameManager& game) { game.SetMusicEnabled(!game.Settings().music); });
}

void PausePopup::OnVibrationButtonClicked() {
  Flip([](GameManager& game) { game.SetVibrationEnabled(!game.Settings().vibration); });
}

void PausePopup::OnPatternsButtonClicked() {
  Flip([](GameManager& game) { game.SetColorPatterns(!game.Settings().colorPatterns); });
}

void PausePopup::OnRetryButtonClicked() {
  retry = true;
  PlaySe("click");
  Close();
}

void PausePopup::OnClose() {
  // The clock runs again before the retry and the callback, so neither starts in a stopped game.
  kelvo::Time::SetTimeScale(1.f);
  if (retry) {
    if (GameManager* game = Main::GameManager())
      game->Retry();
  }
  // Taken out first: the callback may open the popup again with a callback of its own.
  if (auto closed = std::exchange(callback, nullptr))
    closed();
}

void PausePopup::UpdateButtons() {
  GameManager* game = Main::GameManager();
  if (!game)
    return;
  // The images mark what is off, hence the negated switches below: music false gives off = true
  // and the mark shows.
  const auto mark = [](const kelvo::Ref<kelvo::ui::Image>& image, bool off) {
    if (kelvo::ui::Image* i = image.Get())
      i->SetEnabled(off);
  };
  mark(seOffImage, !game->PlayData().seEnabled);
  mark(musicOffImage, !game->Settings().music);
  mark(vibrationOffImage, !game->Settings().vibration);
  mark(patternsOffImage, !game->Settings().colorPatterns);
  if (kelvo::GameObject* button = vibrationButton.Get())
    button->SetActive(game->HasVibrator());
}

void PausePopup::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<PausePopup>("PausePopup")
      .Field("seOffImage", &PausePopup::seOffImage)
      .Field("musicOffImage", &PausePopup::musicOffImage)
      .Field("vibrationOffImage", &PausePopup::vibrationOffImage)
      .Field("patternsOffImage", &PausePopup::patternsOffImage)
      .Field("vibrationButton", &PausePopup::vibrationButton);
}

}  // namespace Pellora
