/*
 * Exercises a pool that copies a template component under a root transform, hands out inactive
 * copies again before making new ones, and lists its copies in creation order. An item counts as
 * free when its game object is inactive, so the tests release one with SetActive(false).
 */
#include "game/presentation/ObjectPool.h"

#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"

namespace Pellora {
namespace {

class PoolItem : public kelvo::Component {
  KELVO_COMPONENT(PoolItem, kelvo::Component)
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() {
    kelvo::GameObject* t = kelvo::GameObject::Create("Item");
    // A position and a rotation that both differ from the defaults show that a copy drops the
    // first and keeps the second.
    t->transform().SetPositionAndRotation({3.f, 4.f, 5.f}, kelvo::math::Euler(0.f, 0.f, 30.f));
    templ = t->AddComponent<PoolItem>();
    root = kelvo::GameObject::Create("Root");
    pool = ObjectPool<PoolItem>(templ, &root->transform());
  }

  // Declared first, so the engine exists before the constructor body creates objects and is
  // destroyed after the pool.
  kelvo::Engine engine;
  PoolItem* templ = nullptr;
  kelvo::GameObject* root = nullptr;
  ObjectPool<PoolItem> pool;
};

TEST_F(ObjectPoolTest, GetWithEveryInstanceInUseMakesANewCopyAtTheOrigin) {
  PoolItem* a = pool.Get();
  PoolItem* b = pool.Get();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a, templ);
  EXPECT_EQ(pool.Items().size(), 2u);
  EXPECT_EQ(b->transform().Parent(), &root->transform());
  EXPECT_NEAR(glm::length(b->transform().Position()), 0.f, 1e-6f);
  EXPECT_NEAR(b->transform().EulerAngles().z, 30.f, 1e-3f);
}

TEST_F(ObjectPoolTest, GetReturnsTheFirstInactiveInstanceInCreationOrder) {
  PoolItem* a = pool.Get();
  PoolItem* b = pool.Get();
  PoolItem* c = pool.Get();
  c->gameObject().SetActive(false);
  b->gameObject().SetActive(false);
  EXPECT_EQ(pool.ActiveItems(), (std::vector<PoolItem*>{a}));

  EXPECT_EQ(pool.Get(), b);  // b before c although c was freed first
  EXPECT_TRUE(b->gameObject().ActiveSelf());
  EXPECT_EQ(pool.ActiveItems(), (std::vector<PoolItem*>{a, b}));
  EXPECT_EQ(pool.Get(), c);
  EXPECT_EQ(pool.Items().size(), 3u);
}

TEST_F(ObjectPoolTest, CopiesAreAsActiveAsTheTemplate) {
  // A reused item is switched on by Get, but a newly made copy keeps the template's inactive
  // state.
  templ->gameObject().SetActive(false);
  PoolItem* a = pool.Get();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace Pellora
