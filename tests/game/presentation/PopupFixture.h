#pragma once
// The popups as the main scene wires them: an overlay canvas with the pause and reward popups
// (dimming image, scaling panel, buttons wired to their handlers), the input blocker, a game
// manager holding both popups and a Main over the framework's scene with its system service and
// the ad simulator. The first frame runs Main's start, which initialises both popups. Buttons are
// clicked through the real dispatch.

#include <string>

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/sound/Channel.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "framework/system/ServiceFixture.h"
#include "game/GameTypes.h"
#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "game/presentation/PausePopup.h"
#include "game/presentation/RewardPopup.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/UISystem.h"

namespace Pellora::testing {

class PopupFixture : public Orvik::HyperCasual::test::ServiceFixture {
 protected:
  static constexpr float kStep = 1.f / 64.f;  // exact in binary
  static constexpr float kDim = 0.6f;         // the dimming image's authored alpha

  /// The simulators' settings; a test may change them before SetUp.
  sdk::SdkConfig sdks = ReadySdks();

  void SetUp() override {
    RegisterGameTypes();
    Orvik::HyperCasual::AdKeys::Register<Orvik::HyperCasual::test::TestAdKeys>("TestAdKeys");
    Restart(sdks);

    kelvo::GameObject* canvasObject = kelvo::GameObject::Create("PopupCanvas");
    kelvo::ui::RectTransform::AddTo(*canvasObject);
    canvasObject->AddComponent<kelvo::ui::Canvas>()->SetSortingOrder(10);
    canvasObject->AddComponent<kelvo::ui::GraphicRaycaster>();
    canvas = &canvasObject->transform();

    pause = MakePopup<PausePopup>("PausePopup");
    Button(*pause, "Close", {-220.f, 0.f}, [p = pause] { p->OnCloseButtonClicked(); });
    Button(*pause, "Retry", {0.f, 0.f}, [p = pause] { p->OnRetryButtonClicked(); });
    kelvo::ui::Button* se =
        Button(*pause, "Se", {220.f, 0.f}, [p = pause] { p->OnSeButtonClicked(); });
    kelvo::GameObject* off = kelvo::GameObject::Create("SeOff", &se->transform());
    kelvo::ui::RectTransform::AddTo(*off);
    pause->seOffImage = off->AddComponent<kelvo::ui::Image>();
    pause->seOffImage->SetRaycastTarget(false);

    reward = MakePopup<RewardPopup>("RewardPopup");
    reward->headerText = Label(*reward, "Header", {0.f, 300.f});
    reward->bodyText = Label(*reward, "Body", {0.f, 150.f});
    Button(*reward, "Reward", {0.f, 0.f}, [p = reward] { p->OnRewardButtonClicked(); });
    Button(*reward, "Close", {-220.f, 0.f}, [p = reward] { p->OnCloseButtonClicked(); });

    blocker = kelvo::GameObject::Create("InputBlocker")
                  ->AddComponent<Orvik::HybridCasual::InputBlocker>();
    game = kelvo::GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->pausePopup = pause;
    game->rewardPopup = reward;
    auto* main = kelvo::GameObject::Create("Main")->AddComponent<Main>();
    main->gameManager = game;
    main->inputBlocker = blocker;
    main->systemService = scene.systemService;
    Frames(1);
  }
  void TearDown() override { kelvo::Time::SetTimeScale(1.f); }

  template <class P>
  P* MakePopup(const std::string& name) {
    kelvo::GameObject* root = kelvo::GameObject::Create(name, canvas);
    auto* rect = kelvo::ui::RectTransform::AddTo(*root);
    rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    P* popup = root->AddComponent<P>();
    kelvo::GameObject* dim = kelvo::GameObject::Create("Blocker", &root->transform());
    auto* dimRect = kelvo::ui::RectTransform::AddTo(*dim);
    dimRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    dimRect->SetSizeDelta({0.f, 0.f});
    popup->blockerImage = dim->AddComponent<kelvo::ui::Image>();
    popup->blockerImage->SetColor({0.f, 0.f, 0.f, kDim});
    kelvo::GameObject* panel = kelvo::GameObject::Create("Panel", &root->transform());
    kelvo::ui::RectTransform::AddTo(*panel)->SetSizeDelta({900.f, 900.f});
    popup->popupTransform = &panel->transform();
    return popup;
  }
  /// A button on the popup's panel, `offset` from the screen's centre, calling `onClick`.
  kelvo::ui::Button* Button(Popup& popup, const std::string& name, kelvo::Vector2 offset,
                            std::function<void()> onClick) {
    kelvo::GameObject* g = kelvo::GameObject::Create(name, popup.popupTransform.Get());
    auto* rect = kelvo::ui::RectTransform::AddTo(*g);
    rect->SetAnchoredPosition(offset);
    rect->SetSizeDelta({150.f, 120.f});
    g->AddComponent<kelvo::ui::Image>();
    auto* button = g->AddComponent<kelvo::ui::Button>();
    button->OnClick().AddListener(std::move(onClick));
    return button;
  }
  kelvo::ui::Text* Label(Popup& popup, const std::string& name, kelvo::Vector2 offset) {
    kelvo::GameObject* g = kelvo::GameObject::Create(name, popup.popupTransform.Get());
    kelvo::ui::RectTransform::AddTo(*g)->SetAnchoredPosition(offset);
    auto* text = g->AddComponent<kelvo::ui::Text>();
    text->SetText("-");
    text->SetRaycastTarget(false);
    return text;
  }

  /// Steps frames of kStep until `seconds` more have passed on the unscaled clock.
  void Run(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / kStep - 1e-4f));
    Frames(frames, kStep);
  }
  /// Down and up on the button at `offset` from the screen's centre, on two frames. (The
  /// screen is the rendering resolution the system service chose.)
  void Click(kelvo::Vector2 offset) {
    const kelvo::Vector2 centre{static_cast<float>(kelvo::Screen::Width()) / 2.f,
                                static_cast<float>(kelvo::Screen::Height()) / 2.f};
    const kelvo::Vector2 at = centre + offset;
    auto* ui = kelvo::ui::UISystem::Current();
    ui->SubmitPointerEvent({kelvo::platform::PointerAction::Down, 0, 0, at});
    Frames(1, kStep);
    ui->SubmitPointerEvent({kelvo::platform::PointerAction::Up, 0, 0, at});
    Frames(1, kStep);
  }
  /// A sound-effect channel is busy with clip `name`.
  bool SePlaying(const std::string& name) const {
    for (const auto& channel : scene.soundManager->SeChannels()) {
      if (channel->Busy() && channel->IsPlayingClip(name))
        return true;
    }
    return false;
  }
  void StopAllSe() {
    scene.soundManager->StopAllSe();
    Frames(1, kStep);
  }
  bool InputBlocked() const { return blocker->Blocked(); }
  float DimAlpha(const Popup& popup) const { return popup.blockerImage->GetColor().a; }
  float PanelScale(const Popup& popup) const { return popup.popupTransform->LocalScale().x; }

  kelvo::Transform* canvas = nullptr;
  PausePopup* pause = nullptr;
  RewardPopup* reward = nullptr;
  Orvik::HybridCasual::InputBlocker* blocker = nullptr;
  GameManager* game = nullptr;
};

}  // namespace Pellora::testing
