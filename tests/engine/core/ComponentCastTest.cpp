/*
 * Compares component lookup by type with plain dynamic_cast, over objects whose classes form the
 * awkward cases: a subclass, a subclass without its own macro, and an interface as second base.
 * Reference and ReferenceCount work out the expected answers by casting an object's components one
 * by one. The same questions are put twice, so that remembered answers are tested too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"

namespace kelvo {
namespace {

class Shape : public Component {
  KELVO_COMPONENT(Shape, Component)
};
class Round : public Shape {
  KELVO_COMPONENT(Round, Shape)
};
// No macro of its own: it shares Round's type entry, yet is not every Round.
class Ball : public Round {};
// An interface beside the component base, at an offset inside the object.
struct Listens {
  virtual ~Listens() = default;
  int heard = 0;
};
// Listens is the second base, so a Listens pointer to an Ear differs from its Component pointer
// and the lookup must adjust it.
class Ear : public Component, public Listens {
  KELVO_COMPONENT(Ear, Component)
};

template <class T>
T* Reference(const GameObject& g) {
  for (const auto& c : g.Components()) {
    if (auto* t = dynamic_cast<T*>(c.get()))
      return t;
  }
  return nullptr;
}

template <class T>
std::size_t ReferenceCount(const GameObject& g) {
  std::size_t n = 0;
  for (const auto& c : g.Components())
    n += dynamic_cast<T*>(c.get()) != nullptr;
  return n;
}

template <class T>
void ExpectSameAsDynamicCast(const std::vector<GameObject*>& objects) {
  for (GameObject* g : objects) {
    SCOPED_TRACE(g->Name());
    EXPECT_EQ(g->GetComponent<T>(), Reference<T>(*g));
    std::vector<T*> all;
    g->GetComponents(all);
    EXPECT_EQ(all.size(), ReferenceCount<T>(*g));
  }
}

// Every answer, first asked and then remembered, is the one dynamic_cast gives.
TEST(ComponentCastTest, GetComponentAnswersAsDynamicCastForEveryClass) {
  Engine engine;
  GameObject* shape = GameObject::Create("shape");
  shape->AddComponent<Shape>();
  GameObject* round = GameObject::Create("round");
  round->AddComponent<Round>();
  GameObject* ball = GameObject::Create("ball");
  ball->AddComponent<Ball>();
  GameObject* ear = GameObject::Create("ear");
  // The Shape is added ahead of the Ear, so a lookup for Ear or Listens must pass over a component
  // that does not match.
  ear->AddComponent<Shape>();
  ear->AddComponent<Ear>()->heard = 3;
  const std::vector<GameObject*> objects{shape, round, ball, ear};
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ExpectSameAsDynamicCast<Shape>(objects);
    ExpectSameAsDynamicCast<Round>(objects);
    ExpectSameAsDynamicCast<Ball>(objects);
    ExpectSameAsDynamicCast<Ear>(objects);
    ExpectSameAsDynamicCast<Listens>(objects);
    ExpectSameAsDynamicCast<Transform>(objects);
  }
  // Sharing a type entry must not make a Round answer as a Ball.
  EXPECT_EQ(round->GetComponent<Ball>(), nullptr);
  EXPECT_NE(ball->GetComponent<Round>(), nullptr);
  ASSERT_NE(ear->GetComponent<Listens>(), nullptr);
  // Reads through the adjusted pointer; a wrong offset would not find the 3.
  EXPECT_EQ(ear->GetComponent<Listens>()->heard, 3);
}

}  // namespace
}  // namespace kelvo
