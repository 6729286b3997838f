#pragma once
// The extra-box offer: a rewarded advertisement in exchange for one more box, shown when the
// player taps a locked box (Unlock) or when the level has reached a dead end (Failed). The
// caller learns through its callback, after the popup has closed, whether the reward came.

#include <functional>

#include "game/presentation/Popup.h"
#include "kelvo/ui/Text.h"

namespace Pellora {

class RewardPopup : public Popup {
  KELVO_COMPONENT(RewardPopup, Popup)

  enum class Mode { Unlock = 0, Failed = 1 };

  static constexpr const char* kAdPlace = "add_slot";

  /// Shows the popup with the texts of `mode`; `callback` (may be empty) gets the result.
  void Open(Mode mode, std::function<void(bool)> callback);
  /// The reward button: with a rewarded advertisement ready, plays "click" and shows it; the
  /// popup closes with its result. Does nothing while none is ready.
  void OnRewardButtonClicked();

  bool RewardGranted() const { return rewardGranted; }

  static void RegisterType();

  // Authored.
  kelvo::Ref<kelvo::ui::Text> headerText;
  kelvo::Ref<kelvo::ui::Text> bodyText;

 protected:
  void OnClose() override;

 private:
  std::function<void(bool)> callback;
  bool rewardGranted = false;
};

}  // namespace Pellora
