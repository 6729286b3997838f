#include "game/presentation/PausePopup.h"

#include <utility>

#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/FrameTime.h"

namespace Pellora {

void PausePopup::Open(std::function<void()> onClosed) {
  UpdateSeButton();
  retry = false;
  kelvo::Time::SetTimeScale(0.f);
  callback = std::move(onClosed);
  Popup::Open();
}

void PausePopup::OnSeButtonClicked() {
  if (GameManager* game = Main::GameManager())
    game->SetSeEnabled(!game->PlayData().seEnabled);
  UpdateSeButton();
  PlaySe("click");
}

void PausePopup::OnRetryButtonClicked() {
  retry = true;
  PlaySe("click");
  Close();
}

void PausePopup::OnClose() {
  kelvo::Time::SetTimeScale(1.f);
  if (retry) {
    if (GameManager* game = Main::GameManager())
      game->Retry();
  }
  // Taken out first: the callback may open the popup again with a callback of its own.
  if (auto closed = std::exchange(callback, nullptr))
    closed();
}

void PausePopup::UpdateSeButton() {
  GameManager* game = Main::GameManager();
  if (kelvo::ui::Image* off = seOffImage.Get(); off && game)
    off->SetEnabled(!game->PlayData().seEnabled);
}

void PausePopup::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<PausePopup>("PausePopup")
      .Field("seOffImage", &PausePopup::seOffImage);
}

}  // namespace Pellora
