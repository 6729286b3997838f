#pragma once
// A headless engine with an event system and a game canvas, and taps injected through the
// platform's pointer source so they run the whole UI dispatch. `tick` runs once per frame
// before the engine steps (a stand-in's Tick).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"

namespace sdk_test {

class UiTapFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  /// The screen's centre in pixels (the headless screen is 1080 × 1920).
  static constexpr kelvo::Vector2 kCentre{540.f, 960.f};

  void SetUp() override {
    kelvo::GameObject::Create("EventSystem")->AddComponent<kelvo::ui::EventSystem>();
    kelvo::GameObject* game = kelvo::GameObject::Create("GameCanvas");
    kelvo::ui::RectTransform::AddTo(*game);
    game->AddComponent<kelvo::ui::Canvas>();
    game->AddComponent<kelvo::ui::GraphicRaycaster>();
    kelvo::GameObject* button = kelvo::GameObject::Create("Play", &game->transform());
    kelvo::ui::RectTransform::AddTo(*button)->SetSizeDelta({600.f, 300.f});
    button->AddComponent<kelvo::ui::Image>();
    button->AddComponent<kelvo::ui::Button>()->OnClick().AddListener([this] { ++gameClicks; });
  }

  void Frame() {
    if (tick)
      tick(kDt);
    engine.Step(kDt);
  }
  void Run(float seconds) {
    for (float t = 0.f; t < seconds; t += kDt)
      Frame();
  }
  /// A press and a release at `screen` (pixels, origin bottom-left) on separate frames.
  void Tap(kelvo::Vector2 screen) {
    using kelvo::platform::PointerAction;
    kelvo::platform::PointerSource::Current()->Deliver({PointerAction::Down, 0, 0, screen});
    Frame();
    kelvo::platform::PointerSource::Current()->Deliver({PointerAction::Up, 0, 0, screen});
    Frame();
  }
  /// The screen centre of the rectangle at `path` below `root` (an overlay canvas's object).
  static kelvo::Vector2 CentreOf(kelvo::Component& root, const std::string& path) {
    kelvo::Transform* t = root.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    if (!t)
      return {-1.f, -1.f};
    kelvo::Vector3 corners[4];
    t->gameObject().GetComponent<kelvo::ui::RectTransform>()->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  }

  kelvo::Engine engine;
  std::function<void(float)> tick;
  /// Clicks on the game's button in the middle of the screen.
  int gameClicks = 0;
};

}  // namespace sdk_test
