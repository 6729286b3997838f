#include "game/presentation/HardLevelAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/board/BoardFixture.h"
#include "game/scene/MainScene.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/routine/Routine.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {
namespace {

constexpr float kStep = 1.f / 64.f;  // exact in binary: times add up without drift

/// Owns the banner's routine, as the game loop does.
class RoutineHost : public kelvo::Component {
  KELVO_COMPONENT(RoutineHost, kelvo::Component)
};

/// An inactive banner with a background and two arrows, a level object to link it to and a host
/// that starts its routine.
class HardLevelAnimationTest : public ::testing::Test {
 protected:
  HardLevelAnimationTest() {
    kelvo::GameObject* bannerObject = kelvo::GameObject::Create("HardLevelBanner");
    kelvo::ui::RectTransform::AddTo(*bannerObject);
    banner = bannerObject->AddComponent<HardLevelAnimation>();
    group = bannerObject->AddComponent<kelvo::ui::CanvasGroup>();
    banner->canvasGroup = group;
    background = MakeRect("Background", bannerObject);
    background->SetAnchoredPosition({0.f, 500.f});  // where the last showing left it
    banner->backgroundTransform = background;
    for (const char* name : {"ArrowLeft", "ArrowRight"}) {
      arrows.push_back(MakeRect(name, &background->gameObject()));
      banner->arrowTransforms.emplace_back(arrows.back());
    }
    bannerObject->SetActive(false);
    levelObject = kelvo::GameObject::Create("Level");
    host = kelvo::GameObject::Create("GameManager")->AddComponent<RoutineHost>();
  }
  static kelvo::ui::RectTransform* MakeRect(const char* name, kelvo::GameObject* parent) {
    return kelvo::ui::RectTransform::AddTo(*kelvo::GameObject::Create(name, &parent->transform()));
  }
  void Start() {
    routine = host->StartRoutine(banner->Play(kelvo::Ref<kelvo::GameObject>(levelObject)));
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i)
      engine.Step(kStep);
  }
  bool Shown() const { return banner->gameObject().ActiveSelf(); }

  kelvo::Engine engine;
  HardLevelAnimation* banner = nullptr;
  kelvo::ui::CanvasGroup* group = nullptr;
  kelvo::ui::RectTransform* background = nullptr;
  std::vector<kelvo::ui::RectTransform*> arrows;
  kelvo::GameObject* levelObject = nullptr;
  RoutineHost* host = nullptr;
  kelvo::RoutineHandle routine;
};

TEST_F(HardLevelAnimationTest, FadesInHoldsThenSlidesAwayAndHidesAfterOnePointSevenSeconds) {
  Start();
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
  EXPECT_EQ(background->AnchoredPosition(), kelvo::Vector2(0.f));
  for (auto* arrow : arrows)
    EXPECT_FLOAT_EQ(arrow->LocalScale().x, 0.7f);

  struct Moment {
    int frame;  // of 1/64 s
    float alpha;
    float arrowX;
    float backgroundY;
  };
  // Fade in and stretch linearly over 0.3 s, hold until 1.1 s, then slide in-out cubic (4t³ in
  // the first half, 1 - (2 - 2t)³ / 2 in the second) while fading out linearly until 1.7 s.
  const Moment moments[] = {
      {10, 0.52083f, 0.85625f, 0.f},  // 0.15625 s
      {20, 1.f, 1.f, 0.f},            // 0.3125 s
      {70, 1.f, 1.f, 0.f},            // 1.09375 s
      {83, 0.67188f, 1.f, 70.66f},    // 1.296875 s: t = 0.328
      {96, 0.33333f, 1.f, 425.93f},   // 1.5 s: t = 0.667
  };
  int frame = 0;
  for (const Moment& m : moments) {
    for (; frame < m.frame; ++frame)
      engine.Step(kStep);
    SCOPED_TRACE(m.frame);
    ASSERT_TRUE(Shown());
    EXPECT_NEAR(group->Alpha(), m.alpha, 2e-3f);
    for (auto* arrow : arrows)
      EXPECT_NEAR(arrow->LocalScale().x, m.arrowX, 2e-3f);
    EXPECT_NEAR(background->AnchoredPosition().y, m.backgroundY, 0.5f);
    EXPECT_TRUE(routine.IsRunning());
  }
  for (; frame < 108; ++frame)
    engine.Step(kStep);
  EXPECT_TRUE(Shown());  // 1.6875 s
  engine.Step(kStep);    // 1.703 s: over
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(banner->IsPlaying());
  engine.Step(kStep);  // the routine sees the end on the next frame
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(HardLevelAnimationTest, DestroyingTheLevelHidesTheBannerAndEndsTheRoutine) {
  Start();
  Run(0.5f);
  kelvo::Destroy(levelObject);
  Run(3 * kStep);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(banner->IsPlaying());
  EXPECT_FALSE(routine.IsRunning());
  EXPECT_FLOAT_EQ(group->Alpha(), 1.f);  // killed, not completed
}

TEST_F(HardLevelAnimationTest, StopKillsWithoutCompleting) {
  Start();
  Run(1.5f);
  banner->Stop();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(banner->IsPlaying());
  EXPECT_NEAR(background->AnchoredPosition().y, 425.93f, 0.5f);  // left where it was
  Run(2 * kStep);
  EXPECT_FALSE(routine.IsRunning());
  banner->Stop();  // nothing left to stop
}

TEST_F(HardLevelAnimationTest, WithoutALinkItPlaysUnlinked) {
  routine = host->StartRoutine(banner->Play({}));
  Run(1.f);
  kelvo::Destroy(levelObject);  // not linked: no effect
  Run(0.5f);
  EXPECT_TRUE(Shown());
  Run(0.3f);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(HardLevelAnimationTest, PlayingAgainRestartsTheBanner) {
  Start();
  Run(1.4f);
  kelvo::RoutineHandle first = routine;
  Start();
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
  EXPECT_EQ(background->AnchoredPosition(), kelvo::Vector2(0.f));
  Run(1.f);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(routine.IsRunning());
  EXPECT_TRUE(Shown());
}

// The game loop starts the banner for a hard level; it is linked to the level the game manager
// holds, so the level's end takes the banner with it.
class HardLevelInGameTest : public testing::BoardFixture {};

TEST_F(HardLevelInGameTest, DestroyingTheCurrentLevelHidesTheBanner) {
  StartBoard(R"("randomize":false,"hideAd":true,"tapeContainerCount":1,"startAnimation":true)");
  MainScene::Options options;
  options.levelTable = "";
  options.withFramework = false;
  MainScene scene = MainScene::Create(*engine_, options);
  levelObject->transform().SetParent(scene.levelContainer.Get());
  level->hard = true;
  AddTape("TapeC0", 0.f, 0.f, 2.f);
  level->colorSequence = {"C0"};
  RunFrames(2);
  HardLevelAnimation* banner = scene.hardLevelAnimation.Get();
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(banner->IsPlaying());
  ASSERT_TRUE(banner->gameObject().ActiveSelf());

  RunSeconds(0.5f);
  kelvo::Destroy(levelObject);
  RunFrames(2);
  EXPECT_FALSE(banner->IsPlaying());
  EXPECT_FALSE(banner->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace Pellora
