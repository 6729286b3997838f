#include <gtest/gtest.h>

#include "UIFixture.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/ui/PhysicsRaycaster.h"

namespace kelvo::ui::test {
namespace {

using Log = std::vector<std::string>;

// A camera at z = −10 looking at a catcher board at z = 0 (its handler on the parent) with a
// tape-like box in front of it at z = −2 on another layer.
class PhysicsRaycasterTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<render::Camera>();
    caster = cam->AddComponent<PhysicsRaycaster>();

    GameObject* board = GameObject::Create("board");
    board->AddComponent<DownOnly>()->log = &log;
    GameObject* catcher = GameObject::Create("catcher", &board->transform());
    catcher->SetLayer(Layers::kPointerDownCatcher);
    catcher->AddComponent<physics::BoxCollider>()->SetSize({20, 20, 0.1f});

    GameObject* tape = GameObject::Create("tape");
    tape->transform().SetPosition({0, 0, -2});
    tape->SetLayer(Layers::kStickable);
    tape->AddComponent<physics::BoxCollider>()->SetSize({2, 2, 0.1f});
    tape->AddComponent<DownOnly>()->log = &log;
  }
  render::Camera* camera = nullptr;
  PhysicsRaycaster* caster = nullptr;
};

TEST_F(PhysicsRaycasterTest, HitsTheNearestColliderOfItsMask) {
  Tap(At({0, 0}));
  caster->SetEventMask(Layers::Bit(Layers::kPointerDownCatcher));
  Tap(At({0, 0}));
  Tap(At({530, 0}));  // the edge of the screen still meets the catcher
  caster->SetEventMask(Layers::Bit(Layers::kUI));
  Tap(At({0, 0}));
  EXPECT_EQ(log, (Log{"tape.down", "board.down", "board.down"}));
}

TEST_F(PhysicsRaycasterTest, CanvasGraphicsSortAgainstPhysicsHits) {
  caster->SetEventMask(Layers::Bit(Layers::kPointerDownCatcher));
  MakeTarget<DownOnly>("overlay", canvas->GetRectTransform(), {0, 0});
  Tap(At({0, 0}));
  EXPECT_EQ(log, (Log{"overlay.down"}));

  // The same canvas in camera space: the board (distance 10) against the canvas plane.
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  struct Case {
    float planeDistance;
    int sortingOrder;
    const char* expected;
  };
  const Case cases[] = {
      {5.f, 0, "overlay.down"},   // nearer than the board
      {15.f, 0, "board.down"},    // behind the board
      {15.f, 1, "overlay.down"},  // behind it, but sorting first
  };
  for (const Case& c : cases) {
    canvas->SetPlaneDistance(c.planeDistance);
    canvas->SetSortingOrder(c.sortingOrder);
    log.clear();
    Tap(At({0, 0}));
    EXPECT_EQ(log, (Log{c.expected})) << c.planeDistance << " " << c.sortingOrder;
  }
}

}  // namespace
}  // namespace kelvo::ui::test
