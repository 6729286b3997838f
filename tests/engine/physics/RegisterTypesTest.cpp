// Prefab fields of the physics components, set by name through the type registry.

#include <nlohmann/json.hpp>

#include <functional>
#include <typeindex>

#include "PhysicsFixture.h"
#include "kelvo/core/TypeRegistry.h"
#include "kelvo/physics/RegisterTypes.h"
#include "kelvo/physics/Rigidbody.h"

namespace kelvo::physics::test {
namespace {

class NoContext : public FieldContext {
 public:
  Object* ResolveReference(const nlohmann::json&) override { return nullptr; }
  std::shared_ptr<void> LoadAsset(std::type_index, const std::string&) override { return nullptr; }
  void Fail(const std::string& message) override { failures.push_back(message); }
  std::vector<std::string> failures;
};

// One field to set: the registry's names for the component and the field, the JSON text to read,
// and a check on the result. The check receives the base class and downcasts with static_cast, so
// its target must match the type named in the same case; nothing verifies that at run time.
struct FieldCase {
  const char* type;
  const char* field;
  const char* json;
  std::function<bool(Component&)> check;
};

class RegisteredFields : public PhysicsFixture, public ::testing::WithParamInterface<FieldCase> {
 protected:
  void SetUp() override {
    RegisterTypes();
    RegisterTypes();  // twice is harmless
  }
};

TEST_P(RegisteredFields, SetTheComponent) {
  const FieldCase& c = GetParam();
  const ComponentType* type = TypeRegistry::Instance().Find(c.type);
  ASSERT_NE(type, nullptr);
  const FieldInfo* field = type->FindField(c.field);
  ASSERT_NE(field, nullptr) << c.field;
  // The component is attached to an object before its field is read, so the setter runs on a
  // component that has an owner.
  GameObject* go = GameObject::Create("holder");
  std::unique_ptr<Component> made = type->Create();
  ASSERT_NE(made, nullptr);
  // Ownership moves into the object here and made is left empty; from now on the component is
  // reached through the returned pointer.
  Component* component = go->AddComponent(std::move(made));
  NoContext ctx;
  // A refused value ends the test here, so the check never judges a component whose field was not
  // set.
  ASSERT_TRUE(field->read(*component, nlohmann::json::parse(c.json), ctx));
  EXPECT_TRUE(c.check(*component));
  EXPECT_TRUE(ctx.failures.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisteredFields,
    ::testing::Values(
        FieldCase{"BoxCollider", "size", "[2, 3, 4]",
                  [](Component& c) {
                    // Exact comparison works because 2, 3 and 4 have exact float forms, as do the
                    // other numbers in these cases, 2.5 included.
                    return static_cast<BoxCollider&>(c).Size() == Vector3(2.f, 3.f, 4.f);
                  }},
        FieldCase{"BoxCollider", "center", "[0, 1, 0]",
                  [](Component& c) {
                    return static_cast<BoxCollider&>(c).Center() == Vector3(0.f, 1.f, 0.f);
                  }},
        FieldCase{"BoxCollider", "isTrigger", "true",
                  [](Component& c) { return static_cast<Collider&>(c).IsTrigger(); }},
        FieldCase{
            "PolygonCollider", "points", "[[0, 0], [1, 0], [0, 1]]",
            [](Component& c) { return static_cast<PolygonCollider&>(c).Points().size() == 3u; }},
        FieldCase{"PolygonCollider", "convex", "true",
                  [](Component& c) { return static_cast<PolygonCollider&>(c).Convex(); }},
        FieldCase{"Rigidbody", "isKinematic", "true",
                  [](Component& c) { return static_cast<Rigidbody&>(c).IsKinematic(); }},
        FieldCase{"Rigidbody", "mass", "2.5",
                  [](Component& c) { return static_cast<Rigidbody&>(c).Mass() == 2.5f; }},
        FieldCase{"Rigidbody", "angularVelocity", "[0, 0, 3]",
                  [](Component& c) {
                    return static_cast<Rigidbody&>(c).AngularVelocity() == Vector3(0.f, 0.f, 3.f);
                  }}),
    [](const auto& p) { return std::string(p.param.type) + "_" + p.param.field; });

}  // namespace
}  // namespace kelvo::physics::test
