#pragma once
// An engine with helpers that place box and polygon colliders, and the board's depth layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/physics/PolygonCollider.h"

namespace kelvo::physics::test {

/// One stacking order step towards the camera, and a stickable slab's depth.
inline constexpr float kOrderStep = -1.f / 128.f;
inline constexpr float kSlab = 1.f / 256.f;

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsWorld& World() { return engine.Module<PhysicsWorld>(); }

  /// A box collider on a new root object.
  BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size,
                   const Vector3& euler = Vector3(0.f), int layer = Layers::kDefault) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }

  /// A polygon prism on a new root object; z scale sets the thickness.
  PolygonCollider* Prism(const std::string& name, const std::vector<Vector2>& outline,
                         const Vector3& position, float thickness, bool convex = false,
                         int layer = Layers::kDefault) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    go->transform().SetLocalScale({1.f, 1.f, thickness});
    auto* c = go->AddComponent<PolygonCollider>();
    c->SetPoints(outline);
    c->SetConvex(convex);
    return c;
  }

  /// A tape as the board lays it out: a strip along local +y of `length`, its collider a slab
  /// 1/256 deep just in front of its order's depth.
  BoxCollider* Tape(const std::string& name, int order, const Vector2& position, float width,
                    float length, float degrees = 0.f) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::kStickable);
    go->transform().SetPosition({position.x, position.y, 0.f});
    go->transform().SetEulerAngles({0.f, 0.f, degrees});
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize({width, length, kSlab});
    c->SetCenter({0.f, length * 0.5f, (float(order) + 0.25f) * kOrderStep});
    return c;
  }

  static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* c : colliders)
      names.push_back(c->gameObject().Name());
    return names;
  }

  Engine engine;
};

}  // namespace kelvo::physics::test
