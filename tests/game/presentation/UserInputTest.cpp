/*
 * Feeds synthetic pointer events through the UI event system to a full-screen UserInput and checks
 * what its receiver is told. A recording receiver appends each callback to a list, so both the
 * order and the positions can be compared afterwards. The fixture leaves the two unconnected: a
 * test must call Initialize itself, which lets one send events before any receiver exists.
 */
#include "game/presentation/UserInput.h"

#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/EmptyGraphic.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/UISystem.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

using kelvo::Vector2;
using kelvo::Vector3;

class Receiver : public kelvo::Component, public UserInput::IReceiver {
  KELVO_COMPONENT(Receiver, kelvo::Component)
  void OnPointerDown(const Vector3& p) override { calls.push_back({"down", p}); }
  void OnPointerUp(const Vector3& p) override { calls.push_back({"up", p}); }
  void OnDrag(const Vector3& p) override { calls.push_back({"drag", p}); }
  struct Call {
    std::string what;
    Vector3 at;
  };
  std::vector<Call> calls;
};

// A full-screen relay on an overlay canvas; pointer events go through the real dispatch.
class UserInputTest : public testing::GameFixture {
 protected:
  void SetUp() override {
    StartEngine();
    kelvo::GameObject::Create("EventSystem")->AddComponent<kelvo::ui::EventSystem>();
    kelvo::GameObject* c = kelvo::GameObject::Create("Canvas");
    kelvo::ui::RectTransform::AddTo(*c);
    c->AddComponent<kelvo::ui::Canvas>();
    c->AddComponent<kelvo::ui::GraphicRaycaster>();
    kelvo::GameObject* area = kelvo::GameObject::Create("Input", &c->transform());
    auto* rect = kelvo::ui::RectTransform::AddTo(*area);
    // Anchors at opposite corners with a zero size delta stretch the area over the whole canvas,
    // so any on-screen point hits it.
    rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    area->AddComponent<kelvo::ui::EmptyGraphic>();
    input = area->AddComponent<UserInput>();
    receiver = kelvo::GameObject::Create("Receiver")->AddComponent<Receiver>();
  }
  // Steps one frame per event, so its dispatch has run by the time this returns and successive
  // events never share a frame.
  void Send(kelvo::platform::PointerAction action, Vector2 at) {
    kelvo::ui::UISystem::Current()->SubmitPointerEvent({action, 0, 0, at});
    engine_->Step(1.f / 60.f);
  }

  UserInput* input = nullptr;
  Receiver* receiver = nullptr;
};

TEST_F(UserInputTest, RelaysDownDragAndUpAsScreenPositions) {
  using kelvo::platform::PointerAction;
  input->Initialize(receiver);
  Send(PointerAction::Down, {100.f, 200.f});
  Send(PointerAction::Move, {160.f, 200.f});
  Send(PointerAction::Up, {160.f, 200.f});
  std::vector<std::string> order;
  for (const auto& c : receiver->calls)
    order.push_back(c.what);
  // Must stop the test on a mismatch: the indexed reads below need exactly three calls.
  ASSERT_EQ(order, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_EQ(receiver->calls[0].at, Vector3(100.f, 200.f, 0.f));
  EXPECT_EQ(receiver->calls[1].at, Vector3(160.f, 200.f, 0.f));
  EXPECT_EQ(receiver->calls[2].at, Vector3(160.f, 200.f, 0.f));
}

TEST_F(UserInputTest, WithoutOrAfterItsReceiverEventsAreDropped) {
  using kelvo::platform::PointerAction;
  Send(PointerAction::Down, {100.f, 200.f});  // no receiver yet
  Send(PointerAction::Up, {100.f, 200.f});
  input->Initialize(receiver);
  // Initialize does not replay the earlier press and release.
  EXPECT_TRUE(receiver->calls.empty());
  testing_support::LogCapture errors(kelvo::LogLevel::Error);
  // The receiver's list is gone from here on, so the check reads the error log, captured since
  // before the destruction.
  kelvo::DestroyImmediate(&receiver->gameObject());
  Send(PointerAction::Down, {100.f, 200.f});
  Send(PointerAction::Up, {100.f, 200.f});
  // The streamed message is evaluated only on failure, when the list has a front element.
  EXPECT_TRUE(errors.Messages().empty())
      << errors.Messages().front();  // nothing reached a destroyed receiver
}

}  // namespace
}  // namespace Pellora
