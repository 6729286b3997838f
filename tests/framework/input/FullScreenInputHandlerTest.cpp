/*
 * Drives the full-screen handler the way a running game does and checks which presses it claims,
 * what it reports as a raycast hit and how its pointers live and die. Send hands an event to the
 * UI system; Frame steps the engine, which dispatches it, and then calls ManualLateUpdate, where
 * the handler drops pointers that were not refreshed. That order matters, since a late update
 * before the dispatch would judge the pointers by the previous frame. The last test feeds a
 * separate PointerState that reads its positions from the handler.
 */
#include "framework/hypercasual/input/FullScreenInputHandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/hypercasual/input/PointerState.h"
#include "kelvo/core/Engine.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/UISystem.h"

namespace Orvik::HyperCasual {
namespace {

using kelvo::Vector2;
using kelvo::platform::PointerAction;
using kelvo::platform::PointerEvent;

// An engine with a 1080 x 1920 screen, an event system and a full-screen handler in front of a
// camera; pointer events go through the real dispatch.
class FullScreenInputFixture : public ::testing::Test {
 public:
  // Static and public so that the plain test below, which has no fixture object, can use the same
  // screen.
  static kelvo::EngineConfig Config() {
    kelvo::EngineConfig c;
    c.seed = 1;
    c.screenWidth = 1080;
    c.screenHeight = 1920;
    return c;
  }

 protected:
  FullScreenInputFixture() : engine_(Config()) {
    auto* es = kelvo::GameObject::Create("EventSystem");
    es->AddComponent<kelvo::ui::EventSystem>();
    auto* cam = kelvo::GameObject::Create("Camera");
    camera_ = cam->AddComponent<kelvo::render::Camera>();
    auto* h = kelvo::GameObject::Create("Input");
    handler_ = h->AddComponent<FullScreenInputHandler>();
    handler_->attachedCamera = camera_;
    // The raycast test expects this value back, both as the hit's distance and as the z of its
    // world position.
    handler_->distanceFromCamera = 5.f;
  }

  // `p` is in screen pixels. The tests follow each batch of sends with Frame() before looking at
  // the handler.
  void Send(PointerAction action, int id, Vector2 p) {
    kelvo::ui::UISystem::Current()->SubmitPointerEvent(PointerEvent{action, id, 0, p});
  }
  // One frame, with the owner's late update after the dispatch.
  void Frame() {
    engine_.Step(1.f / 60.f);
    handler_->ManualLateUpdate();
  }

  // Declared first, so it exists before the constructor body creates objects. The two raw pointers
  // below do not own what they point at.
  kelvo::Engine engine_;
  kelvo::render::Camera* camera_ = nullptr;
  FullScreenInputHandler* handler_ = nullptr;
};

// Both axes are divided by 1080, the shorter side, which keeps the aspect ratio: x ends at 1 while
// y goes up to 1920 / 1080, about 1.78.
TEST(FullScreenInputHandlerNormalize, DividesByTheShorterSide) {
  // NormalizePointer is static and takes just the point, so the screen size has to come from a
  // live engine.
  kelvo::Engine engine(FullScreenInputFixture::Config());
  struct Case {
    Vector2 in, out;
  };
  const std::vector<Case> cases = {
      {{540.f, 960.f}, {0.5f, 960.f / 1080.f}},
      {{0.f, 0.f}, {0.f, 0.f}},
      {{1080.f, 1920.f}, {1.f, 1920.f / 1080.f}},
  };
  for (const Case& c : cases) {
    const Vector2 n = FullScreenInputHandler::NormalizePointer(c.in);
    EXPECT_FLOAT_EQ(n.x, c.out.x);
    EXPECT_FLOAT_EQ(n.y, c.out.y);
  }
}

TEST_F(FullScreenInputFixture, ClaimsPressesInsideTheScreenOnly) {
  struct Case {
    Vector2 position;
    bool claimed;
  };
  // Zero is inside and the full width or height is outside, so on a 1080 pixel wide screen the
  // last claimed column is 1079.
  const std::vector<Case> cases = {
      {{0.f, 0.f}, true},       {{1079.f, 1919.f}, true},
      {{1080.f, 500.f}, false},  // the right edge is outside
      {{500.f, 1920.f}, false}, {{-1.f, 10.f}, false},
  };
  // A fresh id for each case, so a pointer left from an earlier press cannot be mistaken for this
  // one.
  int id = 0;
  for (const Case& c : cases) {
    Send(PointerAction::Down, id, c.position);
    Frame();
    const IPointer* p = handler_->GetPointer(id);
    if (c.claimed) {
      ASSERT_NE(p, nullptr) << c.position.x << "," << c.position.y;
      EXPECT_TRUE(p->Down());
      EXPECT_EQ(p->DownScreenPosition(), c.position);
    } else {
      EXPECT_EQ(p, nullptr) << c.position.x << "," << c.position.y;
    }
    Send(PointerAction::Up, id, c.position);
    Frame();
    ++id;
  }
}

TEST_F(FullScreenInputFixture, ReportsOneHitPlacedByTheCamera) {
  kelvo::ui::PointerEventData data;
  data.position = {100.f, 200.f};
  // Two entries are already in the list. The handler must append behind them, not clear them, and
  // its index is the count it found, 2.
  std::vector<kelvo::ui::RaycastResult> results(2);
  handler_->Raycast(data, results);
  ASSERT_EQ(results.size(), 3u);
  const kelvo::ui::RaycastResult& hit = results.back();
  EXPECT_EQ(hit.gameObject.Get(), &handler_->gameObject());
  EXPECT_FLOAT_EQ(hit.distance, 5.f);
  EXPECT_FLOAT_EQ(hit.index, 2.f);
  // The camera was never moved from its default place, so the hit lies 5 units straight ahead of
  // it, although the pointer is at (100, 200). The normal points back towards the camera.
  EXPECT_EQ(hit.worldPosition, (kelvo::Vector3{0.f, 0.f, 5.f}));
  EXPECT_EQ(hit.worldNormal, (kelvo::Vector3{0.f, 0.f, -1.f}));
  EXPECT_EQ(handler_->EventCamera(), camera_);
}

TEST_F(FullScreenInputFixture, MainPointerGoesUpWhenAnyPointerLiftsOrIsDropped) {
  Send(PointerAction::Down, 0, {100.f, 100.f});
  Send(PointerAction::Down, 1, {300.f, 300.f});
  Frame();
  EXPECT_TRUE(handler_->MainPointer().Down());
  EXPECT_EQ(handler_->MainPointer().Id(), FullScreenInputHandler::kMainPointerId);

  Send(PointerAction::Up, 0, {100.f, 100.f});
  Frame();
  EXPECT_FALSE(handler_->MainPointer().Down());  // finger 1 is still down
  ASSERT_NE(handler_->GetPointer(1), nullptr);
  EXPECT_TRUE(handler_->GetPointer(1)->Down());

  // A pointer the dispatch no longer asks about is dropped in that frame's late update.
  kelvo::ui::PointerEventData press;
  // Calling the handler directly gives it a pointer that the UI system has never seen, so no later
  // dispatch will refresh it.
  press.pointerId = 7;
  press.position = {50.f, 60.f};
  handler_->OnPointerDown(press);
  EXPECT_TRUE(handler_->MainPointer().Down());
  handler_->ManualLateUpdate();  // pointer 7 was refreshed this frame by its press
  EXPECT_NE(handler_->GetPointer(7), nullptr);
  engine_.Step(1.f / 60.f);  // the dispatch does not know pointer 7
  handler_->ManualLateUpdate();
  // Dropping pointer 7 counts like a lift: the main pointer goes up in the same late update,
  // although finger 1 was never released.
  EXPECT_EQ(handler_->GetPointer(7), nullptr);
  EXPECT_FALSE(handler_->MainPointer().Down());
}

TEST_F(FullScreenInputFixture, DownDeltaFollowsMovesAndResets) {
  Send(PointerAction::Down, 0, {100.f, 100.f});
  Frame();
  IPointer* p = handler_->GetPointer(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->DownScreenPositionDelta(), (Vector2{0.f, 0.f}));
  Send(PointerAction::Move, 0, {160.f, 40.f});
  Frame();
  // Fetched again after the frame, so the test does not depend on the earlier address staying
  // valid.
  p = handler_->GetPointer(0);
  ASSERT_NE(p, nullptr);
  // (160, 40) minus the press at (100, 100).
  EXPECT_EQ(p->DownScreenPositionDelta(), (Vector2{60.f, -60.f}));
  EXPECT_FLOAT_EQ(p->DownNormalizedScreenPositionDelta().x, 60.f / 1080.f);
  // Makes the current position the new starting point, so the delta falls to zero without a new
  // press.
  p->ResetDownPointer();  // straight on what GetPointer gives
  EXPECT_EQ(p->DownScreenPositionDelta(), (Vector2{0.f, 0.f}));
  handler_->MainPointer().ResetDownPointer();
  EXPECT_EQ(handler_->MainPointer().DownScreenPositionDelta(), (Vector2{0.f, 0.f}));
}

TEST_F(FullScreenInputFixture, PointerStateReadsDeltasBetweenUpdates) {
  PointerState state;
  EXPECT_FALSE(state.AnyDown());
  // This entry takes the first place in the list, which is why finger 0 is read at index 1 below.
  state.OnUp(42);  // never seen: added, not down
  EXPECT_FALSE(state.AnyDown());

  Send(PointerAction::Down, 0, {100.f, 100.f});
  Frame();
  // PointerState gets the press by hand; the positions that follow come from the handler through
  // UpdatePositions.
  state.OnDown(0, {100.f, 100.f}, FullScreenInputHandler::NormalizePointer({100.f, 100.f}));
  EXPECT_TRUE(state.AnyDown());
  state.UpdatePositions(*handler_);
  state.UpdatePositions(*handler_);  // twice in one frame: the deltas stay zero

  // Walks the range, since the test needs nothing but iteration from it. If there are too few
  // entries it returns a vector whose x is -1, which matches none of the expected deltas and so
  // fails the check.
  auto delta = [&state](std::size_t i) {
    std::size_t k = 0;
    for (const PointerState::IPointer& p : state.GetPointers()) {
      if (k++ == i)
        return p.ScreenPositionDelta();
    }
    return Vector2{-1.f};
  };
  EXPECT_EQ(delta(1), (Vector2{0.f, 0.f}));

  Send(PointerAction::Move, 0, {130.f, 90.f});
  Frame();
  state.UpdatePositions(*handler_);
  // (130, 90) minus (100, 100), the position at the previous update.
  EXPECT_EQ(delta(1), (Vector2{30.f, -10.f}));
  state.OnUp(0);
  EXPECT_FALSE(state.AnyDown());
}

}  // namespace
}  // namespace Orvik::HyperCasual
