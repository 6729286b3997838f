/*
 * Offers a rewarded advertisement and reports the outcome once the popup has closed. Open stores
 * the callback and assumes no reward; the advertisement's result overwrites that and closes the
 * popup, and OnClose passes it on. The plain close button takes the same path without a result and
 * so reports false.
 */
#include "game/presentation/RewardPopup.h"

#include <utility>

#include "framework/hypercasual/SystemService.h"
#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "game/loop/StringTable.h"
#include "kelvo/core/FieldCodec.h"

namespace Pellora {

void RewardPopup::Open(Mode mode, std::function<void(bool)> onClosed) {
  callback = std::move(onClosed);
  rewardGranted = false;
  const char* header = nullptr;
  const char* body = nullptr;
  switch (mode) {
    case Mode::Unlock:
      header = "reward.unlock";
      body = "reward.unlock.body";
      break;
    case Mode::Failed:
      header = "reward.failed";
      body = "reward.failed.body";
      break;
  }
  if (header) {
    if (kelvo::ui::Text* text = headerText.Get())
      text->SetText(StringTable::Text(header));
    if (kelvo::ui::Text* text = bodyText.Get())
      text->SetText(StringTable::Text(body));
  }
  Popup::Open();
}

void RewardPopup::OnRewardButtonClicked() {
  Orvik::HyperCasual::SystemService* service = Main::SystemService();
  if (!service || !service->RewardedReady())
    return;
  PlaySe("click");
  GameManager* game = Main::GameManager();
  if (!game)
    return;
  // The result may arrive after the popup is destroyed, so the callback holds a handle instead of
  // this.
  const kelvo::Ref<RewardPopup> self(this);
  game->PlayRewarded(kAdPlace, [self](bool granted) {
    if (RewardPopup* popup = self.Get()) {
      popup->rewardGranted = granted;
      popup->Close();
    }
  });
}

void RewardPopup::OnClose() {
  // Emptied before the call, so that a callback which opens the popup again does not lose the new
  // one.
  if (auto closed = std::exchange(callback, nullptr))
    closed(rewardGranted);
}

void RewardPopup::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<RewardPopup>("RewardPopup")
      .Field("headerText", &RewardPopup::headerText)
      .Field("bodyText", &RewardPopup::bodyText);
}

}  // namespace Pellora
