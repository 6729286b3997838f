/*
 * Tests that finish effects are played by instances of a template, which the manager keeps in a
 * pool and uses again. A play takes a free instance or adds one, then places, scales and starts
 * it. When its burst ends, or when Restore is called, the instance goes inactive and can be handed
 * out again, which the tests recognize by getting the same pointer back.
 */
#include "game/presentation/EffectManager.h"

#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"

namespace Pellora {
namespace {

using kelvo::Vector3;
using kelvo::render::ParticleBurst;

constexpr float kStep = 1.f / 60.f;

/// A manager over a short burst template at scale 2 that lies elsewhere in the scene.
class EffectManagerTest : public ::testing::Test {
 protected:
  EffectManagerTest() {
    kelvo::GameObject* t = kelvo::GameObject::Create("FinishEffect");
    t->transform().SetLocalScale(Vector3{2.f});
    templ = t->AddComponent<ParticleBurst>();
    templ->count = 4;
    templ->lifetime = 0.1f;
    manager = kelvo::GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    manager->finishEffectTemplate = templ;
    manager->Initialize();
  }
  void Run(float seconds) {
    // A run of 0.2 s is about twelve steps, twice the 0.1 s a burst lives, so bursts started
    // before it have ended.
    for (float t = 0.f; t < seconds; t += kStep)
      engine.Step(kStep);
  }

  // As a member, the engine is built before the constructor's body creates the game objects, and
  // each test gets a new one.
  kelvo::Engine engine;
  ParticleBurst* templ = nullptr;
  EffectManager* manager = nullptr;
};

TEST_F(EffectManagerTest, PlaysAtThePositionAndAtAFractionOfTheTemplatesScale) {
  ParticleBurst* first = manager->PlayFinishEffect({1.f, 2.f, 3.f}, 1.f);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, templ);
  EXPECT_EQ(first->transform().Parent(), &manager->transform());
  EXPECT_EQ(first->transform().Position(), (Vector3{1.f, 2.f, 3.f}));
  EXPECT_EQ(first->transform().LocalScale(), Vector3{2.f});
  EXPECT_TRUE(first->IsPlaying());

  Run(0.2f);  // the burst ends and frees its instance
  EXPECT_FALSE(first->gameObject().ActiveSelf());
  ParticleBurst* again = manager->PlayFinishEffect({0.f, -1.f, 0.f}, 0.5f);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->transform().LocalScale(), Vector3{1.f});  // half the template's, not of 2
  EXPECT_EQ(again->transform().Position(), (Vector3{0.f, -1.f, 0.f}));
  EXPECT_TRUE(again->IsPlaying());
}

TEST_F(EffectManagerTest, OverlappingEffectsGrowThePoolWhichThenStopsGrowing) {
  // No step runs between the two calls, so the first burst is still playing and its instance
  // cannot serve the second.
  ParticleBurst* a = manager->PlayFinishEffect({}, 1.f);
  ParticleBurst* b = manager->PlayFinishEffect({}, 1.f);
  EXPECT_NE(a, b);
  // Each round first lets both bursts end, then plays two more: eight effects in all from a pool
  // of two.
  for (int round = 0; round < 3; ++round) {
    Run(0.2f);
    manager->PlayFinishEffect({}, 1.f);
    manager->PlayFinishEffect({}, 1.f);
  }
  EXPECT_EQ(manager->FinishEffectPool().Items().size(), 2u);
}

TEST_F(EffectManagerTest, InstancesOfATemplateThatWouldNotFreeThemselvesStillComeBack) {
  // An inactive template that keeps its object on at the end: each instance is still woken to
  // play and freed when its burst ends, so the pool does not grow with every effect.
  templ->deactivateWhenDone = false;
  templ->gameObject().SetActive(false);
  ParticleBurst* first = manager->PlayFinishEffect({}, 1.f);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject().ActiveSelf());
  EXPECT_TRUE(first->IsPlaying());
  Run(0.2f);
  EXPECT_EQ(manager->PlayFinishEffect({}, 1.f), first);
}

TEST_F(EffectManagerTest, RestorePutsAnInstanceBackUnderTheManagerInactive) {
  ParticleBurst* effect = manager->PlayFinishEffect({}, 1.f);
  kelvo::GameObject* elsewhere = kelvo::GameObject::Create("Elsewhere");
  effect->transform().SetParent(&elsewhere->transform());
  // No step has run since the play, so the instance is freed by this call and not by the end of
  // its burst.
  manager->Restore(effect);
  EXPECT_EQ(effect->transform().Parent(), &manager->transform());
  EXPECT_FALSE(effect->gameObject().ActiveSelf());
  EXPECT_EQ(manager->PlayFinishEffect({}, 1.f), effect);
}

// Does without the fixture, whose constructor sets a template. The null result is the same before
// and after Initialize, so callers have to allow for it.
TEST(EffectManagerWithoutTemplateTest, PlaysNothing) {
  kelvo::Engine engine;
  auto* manager = kelvo::GameObject::Create("EffectManager")->AddComponent<EffectManager>();
  EXPECT_EQ(manager->PlayFinishEffect({}, 1.f), nullptr);  // before Initialize
  manager->Initialize();
  EXPECT_EQ(manager->PlayFinishEffect({}, 1.f), nullptr);
}

}  // namespace
}  // namespace Pellora
