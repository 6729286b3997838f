/*
 * Checks how a ColliderEventNotifier passes trigger and collision events on to its listeners.
 * Build makes the objects anew in the fixture's engine and has the trigger listeners write to a
 * shared log, which the tests compare whole, so order and repeats count. Trigger events come from
 * real simulation steps, while the collision test calls the notifier's handler directly.
 */
#include "framework/tovan/ColliderEventNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/physics/Rigidbody.h"

namespace {

using Orvik::ColliderEventNotifier;
using Orvik::Collision;

/// A trigger volume at the origin with the notifier (and a kinematic body unless asked not to),
/// and a plain box that can be moved in and out of it.
class ColliderEventNotifierTest : public ::testing::Test {
 protected:
  void Build(bool withBody) {
    // With automatic simulation off, the only physics steps are those that MoveVisitorTo asks for.
    kelvo::physics::PhysicsWorld::Current()->SetAutoSimulation(false);
    volume = kelvo::GameObject::Create("Volume");
    // The body must be added before the notifier, because the collision test expects the notifier
    // to hold the body that was there when it was created.
    if (withBody) {
      body = volume->AddComponent<kelvo::physics::Rigidbody>();
      body->SetIsKinematic(true);
    }
    volume->AddComponent<kelvo::physics::BoxCollider>()->SetIsTrigger(true);
    notifier = volume->AddComponent<ColliderEventNotifier>();
    notifier->_onTriggerEnter.AddListener(
        [this](kelvo::physics::Collider& c) { log.push_back("enter " + c.gameObject().Name()); });
    notifier->_onTriggerExit.AddListener(
        [this](kelvo::physics::Collider& c) { log.push_back("exit " + c.gameObject().Name()); });

    visitor = kelvo::GameObject::Create("Visitor");
    visitor->transform().SetPosition({10.f, 0.f, 0.f});
    visitorBody = visitor->AddComponent<kelvo::physics::Rigidbody>();
    visitorBody->SetIsKinematic(true);
    visitorCollider = visitor->AddComponent<kelvo::physics::BoxCollider>();
  }
  void MoveVisitorTo(float x) {
    visitor->transform().SetPosition({x, 0.f, 0.f});
    kelvo::physics::PhysicsWorld::Current()->Simulate(0.02f);
  }

  kelvo::Engine engine;
  kelvo::GameObject* volume = nullptr;
  kelvo::GameObject* visitor = nullptr;
  kelvo::physics::Rigidbody* body = nullptr;
  kelvo::physics::Rigidbody* visitorBody = nullptr;
  kelvo::physics::BoxCollider* visitorCollider = nullptr;
  ColliderEventNotifier* notifier = nullptr;
  std::vector<std::string> log;
};

TEST_F(ColliderEventNotifierTest, ForwardsTriggerEnterAndExitWithTheOtherCollider) {
  Build(true);
  MoveVisitorTo(0.5f);
  MoveVisitorTo(0.6f);  // still inside: nothing new
  MoveVisitorTo(10.f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Visitor", "exit Visitor"}));
}

TEST_F(ColliderEventNotifierTest, CollisionGoesToBothListenersWithTheBodyFoundAtCreation) {
  // Both rounds share one engine: Build makes new objects and repoints the members, and the
  // cleared log keeps the rounds apart.
  for (bool withBody : {true, false}) {
    SCOPED_TRACE(withBody ? "with a body" : "without a body");
    log.clear();
    Build(withBody);
    EXPECT_EQ(notifier->AttachedRigidbody(), withBody ? body : nullptr);
    // Starts as a body that neither round expects, so a listener that never ran fails the check
    // even when nullptr is the right answer.
    kelvo::physics::Rigidbody* heardBody = visitorBody;
    notifier->_onCollisionEnter.AddListener([this](const Collision& c) {
      log.push_back("collision " + c.collider->gameObject().Name());
    });
    notifier->_onCollisionEnterWithBody.AddListener(
        [&](kelvo::physics::Rigidbody* b, const Collision& c) {
          heardBody = b;
          log.push_back("with body " + c.rigidbody->gameObject().Name());
        });
    // The Collision describes the other object, while the notifier's own body reaches the second
    // listener as a separate argument.
    notifier->OnCollisionEnter(Collision{visitorCollider, visitorBody});
    EXPECT_EQ(log, (std::vector<std::string>{"collision Visitor", "with body Visitor"}));
    EXPECT_EQ(heardBody, withBody ? body : nullptr);
  }
}

}  // namespace
