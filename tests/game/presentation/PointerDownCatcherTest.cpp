#include "game/presentation/PointerDownCatcher.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/hybridcasual/InputBlocker.h"
#include "game/board/BoardFixture.h"
#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "game/presentation/TutorialHand.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/PhysicsRaycaster.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/UISystem.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

using kelvo::Vector2;
using kelvo::Vector3;

struct TapRecord {
  std::string tape;
  Vector3 point;
};

/// A tape that records its taps instead of peeling.
class RecordingTape : public Tape {
  KELVO_COMPONENT(RecordingTape, Tape)
  void OnPointerDown(const Vector3& position) override {
    if (taps)
      taps->push_back({label, position});
  }
  std::vector<TapRecord>* taps = nullptr;
  std::string label;
};

// A board seen by a camera at z = -60 whose physics ray caster sees only the catcher's layer;
// the catcher's collider spans the view just behind the board. Pointer events go through the
// real dispatch.
//
// The board, left to right: K3 covered by three crossing tapes, K1 and K1b covered by one each,
// two free tapes R1 (colour C1) and R2 (colour C2); below, a picture with no tape on it.
class PointerDownCatcherTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    StartBoard(R"("randomize":false)");
    k3 = AddVertical("K3", "TapeC3", -12.f);
    for (float y : {0.5f, 1.5f, 2.5f})
      AddCrossing("X", -12.f, y);
    k1 = AddVertical("K1", "TapeC3", -6.f);
    y1 = AddCrossing("Y1", -6.f, 1.5f);
    k1b = AddVertical("K1b", "TapeC3", 0.f);
    AddCrossing("Z1", 0.f, 1.5f);
    r1 = AddVertical("R1", "TapeC1", 6.f);
    r2 = AddVertical("R2", "TapeC2", 12.f);
    picture = AddPicture("Picture", -2.f, -12.f, 2.f, -8.f);

    kelvo::GameObject::Create("EventSystem")->AddComponent<kelvo::ui::EventSystem>();
    kelvo::GameObject* cam = kelvo::GameObject::Create("Camera");
    cam->transform().SetPosition({0.f, 0.f, -60.f});
    camera = cam->AddComponent<kelvo::render::Camera>();
    cam->AddComponent<kelvo::ui::PhysicsRaycaster>()->SetEventMask(
        kelvo::Layers::Bit(kelvo::Layers::kPointerDownCatcher));

    kelvo::GameObject* c = kelvo::GameObject::Create("PointerDownCatcher");
    c->SetLayer(kelvo::Layers::kPointerDownCatcher);
    c->transform().SetPosition({0.f, 0.f, 0.01f});
    c->AddComponent<kelvo::physics::BoxCollider>()->SetSize({60.f, 60.f, 0.001f});
    catcher = c->AddComponent<PointerDownCatcher>();
    catcher->radius = 0.1f;
    StartLevel();
  }

  /// Initialises the board and the catcher as the game loop does, without one.
  virtual void StartLevel() {
    level->Initialize({}, 0);
    catcher->Initialize();
    catcher->OnLevelStart(level);
  }

  /// A recording tape (no meshes), noting its taps under `label`.
  RecordingTape* AddRecordingTape(const std::string& label, const std::string& name, float x,
                                  float y, float length, float degrees) {
    RecordingTape* tape = AddTapeOf<RecordingTape>(label, name, x, y, length, degrees, 0.5f);
    tape->taps = &taps;
    tape->label = label;
    return tape;
  }
  /// A tape along +y from (x, 0), length 3.
  RecordingTape* AddVertical(const std::string& label, const std::string& name, float x) {
    return AddRecordingTape(label, name, x, 0.f, 3.f, 0.f);
  }
  /// A tape across the vertical one at x, at height y (from x + 1 to x - 1).
  RecordingTape* AddCrossing(const std::string& label, float x, float y) {
    return AddRecordingTape(label, "TapeC4", x + 1.f, y, 2.f, 90.f);
  }

  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void Tap(const Vector2& screen) {
    auto* ui = kelvo::ui::UISystem::Current();
    ui->SubmitPointerEvent({kelvo::platform::PointerAction::Down, 0, 0, screen});
    engine_->Step(1.f / 60.f);
    ui->SubmitPointerEvent({kelvo::platform::PointerAction::Up, 0, 0, screen});
    engine_->Step(1.f / 60.f);
  }
  std::vector<std::string> Tapped() const {
    std::vector<std::string> out;
    for (const auto& t : taps)
      out.push_back(t.tape);
    return out;
  }

  std::vector<TapRecord> taps;
  kelvo::render::Camera* camera = nullptr;
  PointerDownCatcher* catcher = nullptr;
  RecordingTape *k3 = nullptr, *k1 = nullptr, *k1b = nullptr, *y1 = nullptr, *r1 = nullptr,
                *r2 = nullptr;
  Picture* picture = nullptr;
};

TEST_F(PointerDownCatcherTest, MaskIsTheCatchersOwnLayer) {
  EXPECT_EQ(catcher->SelfLayerMask(), 1 << kelvo::Layers::kPointerDownCatcher);
  EXPECT_EQ(catcher->Hits().size(), 100u);
}

TEST_F(PointerDownCatcherTest, PreferenceOrderOverTheSweepsHits) {
  ASSERT_TRUE(r1->CanRemove());
  ASSERT_TRUE(r2->CanRemove());
  ASSERT_TRUE(y1->CanRemove());
  ASSERT_FALSE(k3->CanRemove());
  ASSERT_EQ(k3->RemainDependentCount(), 3);
  ASSERT_EQ(k1->RemainDependentCount(), 1);
  ASSERT_EQ(k1b->RemainDependentCount(), 1);

  const std::map<std::string, Stickable*> byName = {{"K3", k3}, {"K1", k1}, {"K1b", k1b},
                                                    {"R1", r1}, {"R2", r2}, {"Picture", picture}};
  struct Case {
    const char* what;
    std::vector<std::string> hits;    // in sweep order
    std::set<std::string> openBoxes;  // tapes whose colour has an open box
    const char* chosen;               // "" for none
  };
  const std::vector<Case> cases = {
      {"no hits", {}, {}, ""},
      {"only a picture", {"Picture"}, {}, ""},
      {"first removable without any box", {"R1", "R2"}, {}, "R1"},
      {"a later removable with an open box", {"R1", "R2"}, {"R2"}, "R2"},
      {"the first removable with an open box", {"R1", "R2"}, {"R1", "R2"}, "R1"},
      {"fewest remaining dependents", {"K3", "K1"}, {}, "K1"},
      {"first of equal counts", {"K1", "K1b"}, {}, "K1"},
      {"first of equal counts, other order", {"K1b", "K1"}, {}, "K1b"},
      {"removable wins over an earlier covered tape", {"K1", "R1"}, {}, "R1"},
      {"covered tapes after a removable are ignored", {"R1", "K1"}, {}, "R1"},
      {"an open box for a covered tape does not count", {"K1", "R2"}, {"K1"}, "R2"},
      {"pictures are skipped", {"Picture", "K3"}, {}, "K3"},
      {"mixed", {"K3", "Picture", "R2", "K1", "R1"}, {"R1"}, "R1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<kelvo::physics::RaycastHit> hits;
    for (const auto& name : c.hits) {
      kelvo::physics::RaycastHit hit;
      Stickable* s = byName.at(name);
      if (auto* tape = dynamic_cast<Tape*>(s))
        hit.collider = tape->boxCollider.Get();
      else
        hit.collider = static_cast<Picture*>(s)->meshCollider.Get();
      ASSERT_NE(hit.collider, nullptr);
      hits.push_back(hit);
    }
    std::set<const ColorSet*> open;
    for (const auto& name : c.openBoxes)
      open.insert(static_cast<Tape*>(byName.at(name))->ColorSet());
    Tape* chosen = PointerDownCatcher::ChooseTape(
        hits, [&](const ColorSet* set) { return open.count(set) > 0; });
    EXPECT_EQ(chosen ? Label(chosen) : "", c.chosen);
  }
}

TEST_F(PointerDownCatcherTest, TapReachesTheTapeUnderTheFingerThroughDispatch) {
  // R1 alone: it gets the tap, at the point where the finger's ray meets the catcher.
  Tap(ScreenOf({6.f, 1.5f, 0.01f}));
  ASSERT_EQ(Tapped(), std::vector<std::string>{"R1"});
  EXPECT_NEAR(taps[0].point.x, 6.f, 1e-3f);
  EXPECT_NEAR(taps[0].point.y, 1.5f, 1e-3f);
  EXPECT_NEAR(taps[0].point.z, 0.01f - 0.0005f, 1e-3f);

  // Over K1 where Y1 crosses it: the sweep meets both and the free one wins.
  taps.clear();
  Tap(ScreenOf({-6.f, 1.5f, 0.01f}));
  EXPECT_EQ(Tapped(), std::vector<std::string>{"Y1"});

  // Over K3 between its crossing tapes: only the covered tape is under the finger.
  taps.clear();
  Tap(ScreenOf({-12.f, 2.f, 0.01f}));
  EXPECT_EQ(Tapped(), std::vector<std::string>{"K3"});

  // Over the picture: no tape is called.
  taps.clear();
  Tap(ScreenOf({0.f, -10.f, 0.01f}));
  EXPECT_TRUE(taps.empty());
}

TEST_F(PointerDownCatcherTest, PressWithoutAHitOnTheCatcherLogsAndReachesNoTape) {
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  kelvo::ui::PointerEventData data;  // over R1, but the event system found nothing there
  data.position = ScreenOf({6.f, 1.5f, 0.01f});
  catcher->OnPointerDown(data);
  EXPECT_EQ(warnings.Messages(kelvo::LogLevel::Warning),
            std::vector<std::string>{"No raycast hit"});
  EXPECT_TRUE(taps.empty());
}

TEST_F(PointerDownCatcherTest, TapsAreBlockedWhileATokenLives) {
  using Orvik::HybridCasual::InputBlocker;
  auto* blocker = kelvo::GameObject::Create("InputBlocker")->AddComponent<InputBlocker>();
  const Vector2 overR1 = ScreenOf({6.f, 1.5f, 0.01f});
  {
    InputBlocker::Token outer = blocker->Block(false);
    InputBlocker::Token inner = blocker->Block(false);
    Tap(overR1);
    outer.Dispose();
    Tap(overR1);
    EXPECT_TRUE(taps.empty());
  }
  Tap(overR1);
  EXPECT_EQ(Tapped(), std::vector<std::string>{"R1"});
}

// The catcher in the game: the loop (Main's routine) has loaded the level placed under its
// container, initialised the catcher and started play; the hint hand is on an overlay canvas.
class CatcherInGameTest : public PointerDownCatcherTest {
 protected:
  void StartLevel() override {
    kelvo::GameObject* container = kelvo::GameObject::Create("LevelContainer");
    levelObject->transform().SetParent(&container->transform());
    kelvo::GameObject* canvas = kelvo::GameObject::Create("Canvas");
    kelvo::ui::RectTransform::AddTo(*canvas);
    canvas->AddComponent<kelvo::ui::Canvas>();
    kelvo::GameObject* handImage = kelvo::GameObject::Create("Hand", &canvas->transform());
    kelvo::ui::RectTransform::AddTo(*handImage);
    hand = kelvo::GameObject::Create("TutorialHand")->AddComponent<TutorialHand>();
    hand->image = handImage->AddComponent<kelvo::ui::Image>();

    game = kelvo::GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->levelContainer = &container->transform();
    game->pointerDownCatcher = catcher;
    game->hand = hand;
    kelvo::GameObject::Create("Main")->AddComponent<Main>()->gameManager = game;
    engine_->Step(1.f / 60.f);
  }

  TutorialHand* hand = nullptr;
  GameManager* game = nullptr;
};

TEST_F(CatcherInGameTest, LevelHearsEveryPressBeforeTheTapeIsLookedUp) {
  ASSERT_EQ(game->CurrentLevel(), level);
  ASSERT_EQ(level->CurrentState(), Level::State::Playing);
  EXPECT_EQ(catcher->SelfLayerMask(), 1 << kelvo::Layers::kPointerDownCatcher);
  EXPECT_EQ(catcher->Hits().size(), 100u);

  hand->PlayTap({100.f, 100.f});
  engine_->RunFrames(30);
  const double before = level->LastInputTime();
  Tap(ScreenOf({0.f, -10.f, 0.01f}));  // on the picture: no tape, but the level hears it
  EXPECT_FALSE(hand->Playing());
  EXPECT_GT(level->LastInputTime(), before);
  EXPECT_TRUE(taps.empty());

  Tap(ScreenOf({12.f, 1.5f, 0.01f}));
  EXPECT_EQ(Tapped(), std::vector<std::string>{"R2"});
}

}  // namespace
}  // namespace Pellora
