/*
 * Tests meshes, particle bursts, curves and animation clips, and then the registry that sets
 * component fields from JSON values. The mesh and curve tests work on plain objects without an
 * engine. The others use the engine of the fixture, where running frames or steps moves the time
 * on, and they read the effect from the transform, the component or the last draw list.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/render/Animation.h"
#include "kelvo/render/ParticleBurst.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/render/SpriteRenderer.h"

namespace kelvo::test {
namespace {

using Components = RenderFixture;

TEST(Mesh, NormalsFaceTheViewerForClockwiseTriangles) {
  render::Mesh mesh;
  const Vector3 v[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};  // clockwise seen from −z
  const int t[3] = {0, 1, 2};
  mesh.SetVertices(v);
  mesh.SetTriangles(t);
  // The normals come from the triangles, so vertices and triangles have to be set first. Here (0,
  // 1, 0) × (1, 0, 0) gives (0, 0, -1).
  mesh.RecalculateNormals();
  for (const Vector3& n : mesh.Normals())
    EXPECT_EQ(n, (Vector3{0, 0, -1}));
  EXPECT_EQ(mesh.GetBounds().center, (Vector3{0.5f, 0.5f, 0}));
  // Bad triangle lists are refused whole, keeping the previous ones.
  const int outOfRange[3] = {0, 1, 3};
  // Four indices do not make whole triangles, and the index 3 in the other list is one past the
  // last of three vertices.
  const int ragged[4] = {0, 1, 2, 0};
  mesh.SetTriangles(outOfRange);
  mesh.SetTriangles(ragged);
  EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 2}));
  mesh.Clear();
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_TRUE(mesh.Triangles().empty());
}

TEST_F(Components, ParticleBurstFadesOutAndDeactivatesItsObject) {
  GameObject* g = GameObject::Create("Burst");
  auto* burst = g->AddComponent<render::ParticleBurst>();
  burst->count = 12;
  burst->lifetime = 0.5f;
  burst->seed = 7;
  burst->Play();
  engine_.RunFrames(1);
  EXPECT_TRUE(burst->IsPlaying());
  // Each particle is a quad of two triangles: 12 particles give 24.
  EXPECT_EQ(Renderer().LastDrawList().TriangleCount(), 24u);
  // Held as a copy, because the coming frames fill the same draw list again.
  const Color32 early = Renderer().LastDrawList().vertices[0].color;
  engine_.RunFrames(20);
  ASSERT_TRUE(burst->IsPlaying());
  EXPECT_LT(Renderer().LastDrawList().vertices[0].color.a, early.a);  // fading
  engine_.RunFrames(20);                                              // past the longest lifetime
  EXPECT_FALSE(burst->IsPlaying());
  EXPECT_FALSE(g->ActiveSelf());
  // Replaying after reactivation gives the next, different but repeatable, pattern.
  g->SetActive(true);
  burst->Play();
  const Vector3 v = burst->Particles()[0].velocity;
  auto* twin = GameObject::Create("Twin")->AddComponent<render::ParticleBurst>();
  twin->seed = 7;
  // The burst is in its second pattern by now, so the twin has to play twice to reach it. Its
  // count and lifetime are left at their defaults; only the seed and the number of plays are
  // matched.
  twin->Play();
  twin->Play();
  EXPECT_EQ(twin->Particles()[0].velocity, v);
}

TEST(AnimationCurve, LinearAndSmoothKeysHitTheirValues) {
  render::AnimationCurve c;
  c.keys = {{0.f, 0.f}, {1.f, 10.f}, {2.f, 0.f}};
  // Times before the first key or after the last one give the value of that key, with no
  // extrapolation.
  EXPECT_FLOAT_EQ(c.Evaluate(-1.f), 0.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.f), 10.f);
  EXPECT_FLOAT_EQ(c.Evaluate(3.f), 0.f);
  c.smooth = true;
  EXPECT_FLOAT_EQ(c.Evaluate(1.f), 10.f);
  // The straight line would give 2.5 here and 7.5 at 0.75; easing falls below the first and rises
  // above the second.
  EXPECT_LT(c.Evaluate(0.25f), 2.5f);  // eases out of the first key and into the flat peak
  EXPECT_GT(c.Evaluate(0.75f), 7.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), c.Evaluate(1.5f));
}

TEST_F(Components, AnimationPlaysAClipToItsEndAndStops) {
  auto clip = render::AnimationClip::FromJson(R"({"name": "Banner", "curves": [
      {"property": "positionY", "keys": [[0, 0], [0.5, 100]]},
      {"property": "scaleX", "keys": [[0, 0.7], [0.25, 1]]},
      {"property": "alpha", "keys": [[0, 0], [0.25, 1], [0.5, 0]]}]})");
  ASSERT_NE(clip, nullptr);
  // The length is the latest key time over all the curves; scaleX ends at 0.25 already.
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  GameObject* g = GameObject::Create("Banner");
  auto* sprite = g->AddComponent<render::SpriteRenderer>();
  auto* anim = g->AddComponent<render::Animation>();
  anim->AddClip(clip);
  ASSERT_TRUE(anim->Play("Banner"));
  EXPECT_FLOAT_EQ(g->transform().LocalScale().x, 0.7f);  // sampled at once
  // Halfway through, positionY lies between 0 and 100 at 50, while alpha is exactly on its middle
  // key.
  engine_.Step(0.25f);
  EXPECT_NEAR(g->transform().LocalPosition().y, 50.f, 1e-3f);
  EXPECT_NEAR(sprite->GetColor().a, 1.f, 1e-5f);
  // The total of 0.55 overshoots the end at 0.5. The last keys still have to be applied, or the
  // object would stay where the step before left it.
  engine_.Step(0.3f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(g->transform().LocalPosition().y, 100.f);
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.f);
  EXPECT_FALSE(anim->Play("Missing"));
  // One unknown property refuses the whole clip instead of being skipped.
  EXPECT_EQ(render::AnimationClip::FromJson(R"({"curves": [{"property": "spin", "keys": []}]})"),
            nullptr);
}

// Reads prefab-style JSON fields into a component through the registry.
class NoAssets : public FieldContext {
 public:
  // References and assets come back null, which is enough for the number and colour fields read
  // below.
  Object* ResolveReference(const nlohmann::json&) override { return nullptr; }
  std::shared_ptr<void> LoadAsset(std::type_index, const std::string&) override { return nullptr; }
  // Failures are gathered rather than reported at once, so that the test can count the one it
  // provokes.
  void Fail(const std::string& m) override { failures.push_back(m); }
  std::vector<std::string> failures;
};

TEST_F(Components, FieldsAreRegisteredByName) {
  // The types have to be registered before the lookups, which give null for an unknown name.
  render::RegisterTypes();
  const ComponentType* camera = TypeRegistry::Instance().Find("Camera");
  const ComponentType* mesh = TypeRegistry::Instance().Find("MeshRenderer");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->FindField("sortingOrder"), nullptr);  // from the WorldRenderer base
  for (const char* name :
       {"Camera", "MeshFilter", "SpriteRenderer", "ParticleBurst", "Animation"}) {
    EXPECT_NE(TypeRegistry::Instance().Find(name), nullptr) << name;
  }
  NoAssets ctx;
  std::unique_ptr<Component> c = camera->Create();
  EXPECT_TRUE(camera->FindField("fieldOfView")->read(*c, 40.f, ctx));
  EXPECT_TRUE(camera->FindField("backgroundColor")->read(*c, "#102030", ctx));
  // The cast is unchecked; it holds because this component was created by the type registered as
  // Camera.
  auto& cam = static_cast<render::Camera&>(*c);
  EXPECT_FLOAT_EQ(cam.FieldOfView(), 40.f);
  // The green part of #102030 is hexadecimal 20, which is 32 of 255.
  EXPECT_NEAR(cam.BackgroundColor().g, 32 / 255.f, 1e-6f);
  EXPECT_FALSE(camera->FindField("fieldOfView")->read(*c, "wide", ctx));
  // Exactly one failure also shows that the two good reads reported none.
  EXPECT_EQ(ctx.failures.size(), 1u);
}

}  // namespace
}  // namespace kelvo::test
