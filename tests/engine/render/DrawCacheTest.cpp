// Renderers keep their world-space vertices and the triangles the draw list made of them; a
// frame after any change must draw what a renderer drawing for the first time would.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "kelvo/render/SpriteRenderer.h"

namespace kelvo::test {
namespace {

// A draw list as plain numbers, bit for bit.
std::vector<std::uint64_t> Flatten(const render::DrawList& list) {
  std::vector<std::uint64_t> out;
  // Width goes into the upper 32 bits and height into the lower ones: 200 × 400 becomes 200 · 2^32
  // + 400. The unsigned cast keeps the sign of a height from spreading into the width.
  out.push_back(static_cast<std::uint64_t>(list.sceneWidth) << 32 |
                static_cast<std::uint32_t>(list.sceneHeight));
  for (const render::DrawVertex& v : list.vertices) {
    // Comparing bits leaves no tolerance, and even 0 and -0 count as different.
    for (const float f : {v.position.x, v.position.y, v.uv.x, v.uv.y})
      out.push_back(std::bit_cast<std::uint32_t>(f));
    out.push_back(std::bit_cast<std::uint32_t>(v.color));
  }
  out.insert(out.end(), list.indices.begin(), list.indices.end());
  for (const render::DrawCommand& c : list.commands) {
    // Textures are compared by address, so two boards can match only if they were given the same
    // texture objects.
    out.push_back(reinterpret_cast<std::uintptr_t>(c.texture));
    for (const std::uint32_t n : {c.firstVertex, c.vertexCount, c.firstIndex, c.indexCount})
      out.push_back(n);
  }
  return out;
}

// Two squares sharing a textured material, the second one a child of a moved parent, a third
// one after them with the same texture (its triangles join the command before it), one out of
// view, a renderer with no mesh filter yet, and a sprite.
struct Board {
  explicit Board(const std::shared_ptr<render::Texture>& texture)
      : engine(ScreenConfig(200, 400)), camera(MakeCamera()) {
    material = std::make_shared<render::Material>("Shared", Color::White(), texture);
    a = MakeSquare("a", {-1.f, 0.f, 0.f}, 1.f, {200, 10, 10, 255});
    parent = GameObject::Create("Parent");
    parent->transform().SetPosition({0.5f, 0.5f, 1.f});
    b = MakeSquare("b", {0.f, 0.f, 0.f}, 1.5f, {10, 200, 10, 255});
    b->transform().SetParent(&parent->transform(), false);
    c = MakeSquare("c", {1.f, -1.f, 0.5f}, 0.8f, {10, 10, 200, 255});
    offscreen = MakeSquare("offscreen", {30.f, 0.f, 0.f}, 1.f, {90, 90, 90, 255});
    bare = GameObject::Create("Bare")->AddComponent<render::MeshRenderer>();
    // The square out of view and the renderer without a filter are left out, so a change to this
    // material touches exactly three renderers.
    for (render::MeshRenderer* r : {a, b, c})
      r->SetSharedMaterial(material);
    sprite = GameObject::Create("Sprite")->AddComponent<render::SpriteRenderer>();
    sprite->transform().SetPosition({0.f, -2.f, 0.f});
    sprite->SetSprite(std::make_shared<render::Sprite>(texture, render::Rect{0, 0, 8, 8},
                                                       Vector2{0.5f, 0.5f}, 8.f));
  }
  // The list belongs to the renderer and is filled again by the next build, so callers flatten it
  // at once.
  const render::DrawList& Frame() { return engine.Module<render::Renderer>().BuildFrame(); }

  // Has to stay the first member: members are built in this order, and the camera needs a running
  // engine. It is also destroyed last, after the material.
  Engine engine;
  render::Camera* camera;
  std::shared_ptr<render::Material> material;
  render::MeshRenderer *a, *b, *c, *offscreen, *bare;
  render::SpriteRenderer* sprite;
  GameObject* parent;
};

TEST(DrawCache, AFrameAfterAChangeDrawsWhatAFirstFrameWould) {
  // Made once for all boards, because their addresses end up in the flattened lists. A texture per
  // board would make equal pictures compare unequal.
  const auto texture = std::make_shared<render::Texture>(8, 8);
  const auto other = std::make_shared<render::Texture>(8, 8);
  struct Case {
    const char* name;
    std::function<void(Board&)> change;
  };
  // Each change runs on two separate boards and must do the same on both, so it may depend only on
  // the board and on the textures shared by all.
  const std::vector<Case> cases = {
      {"moved",
       [](Board& w) {
         w.a->transform().SetPosition({-1.2f, 0.3f, 0.f});
       }},
      {"parent moved",
       [](Board& w) {
         // The child square itself is not touched; its kept vertices have to be given up because
         // of its parent.
         w.parent->transform().SetPosition({0.2f, 0.9f, 1.f});
       }},
      {"parent turned",
       [](Board& w) {
         w.parent->transform().SetEulerAngles({0.f, 0.f, 30.f});
       }},
      {"mesh recoloured",
       [](Board& w) {
         // Only the contents of the mesh change while the renderer and its filter stay, so
         // comparing filter pointers would miss it. The four colours match the four corners of the
         // square.
         const Color32 c[4] = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {9, 9, 9, 255}};
         w.a->gameObject().GetComponent<render::MeshFilter>()->GetMesh().SetColors32(c);
       }},
      {"mesh replaced",
       [](Board& w) {
         auto mesh = std::make_shared<render::Mesh>();
         // Three vertices replace four, so the ranges of everything drawn after this mesh move as
         // well.
         const Vector3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
         const int t[3] = {0, 1, 2};
         mesh->SetVertices(v);
         mesh->SetTriangles(t);
         w.c->gameObject().GetComponent<render::MeshFilter>()->SetSharedMesh(mesh);
       }},
      {"filter destroyed",
       [](Board& w) {
         Destroy(w.a->gameObject().GetComponent<render::MeshFilter>());
         // Runs a frame, so that a destruction put off until then has happened before the next
         // list is built.
         w.engine.Step(1.f / 60.f);
       }},
      {"filter added",
       [](Board& w) {
         // This renderer had nothing to draw in the frames before, and that result must not be
         // kept once a filter appears.
         render::Mesh& mesh = w.bare->gameObject().AddComponent<render::MeshFilter>()->GetMesh();
         const Vector3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
         const int t[3] = {0, 1, 2};
         mesh.SetVertices(v);
         mesh.SetTriangles(t);
       }},
      {"material colour",
       [](Board& w) {
         w.material->SetColor({1.f, 0.5f, 0.25f, 0.75f});
       }},
      {"own colour",
       [](Board& w) {
         // Changes one renderer through its own material instance, so the other two must keep the
         // shared colour.
         w.b->SetColor({0.f, 1.f, 1.f, 1.f});
       }},
      {"texture", [&other](Board& w) { w.material->SetTexture(other); }},
      {"texture dropped", [](Board& w) { w.material->SetTexture(nullptr); }},
      {"camera moved",
       [](Board& w) {
         // No object moves here, so kept world-space vertices stay right, but their place on the
         // screen does not.
         w.camera->transform().SetPosition({0.3f, -0.2f, -9.f});
       }},
      {"camera turned",
       [](Board& w) {
         w.camera->transform().SetEulerAngles({-20.f, 10.f, 0.f});
       }},
      {"moved out of view",
       [](Board& w) {
         w.a->transform().SetPosition({40.f, 0.f, 0.f});
       }},
      {"moved into view",
       [](Board& w) {
         // In earlier frames this square was out of view, so there may be no kept triangles to
         // fall back on.
         w.offscreen->transform().SetPosition({0.f, 1.5f, 0.f});
       }},
      {"camera moved to what was out of view",
       [](Board& w) {
         // The square at x = 30 has not changed at all; it has to appear because the camera moved.
         w.camera->transform().SetPosition({30.f, 0.f, -10.f});
       }},
      {"field of view", [](Board& w) { w.camera->SetFieldOfView(35.f); }},
      {"render scale",
       [](Board& w) {
         auto pipeline = std::make_shared<render::RenderPipelineAsset>();
         pipeline->SetRenderScale(0.5f);
         w.engine.Module<render::Renderer>().SetRenderPipeline(pipeline);
       }},
      {"sprite moved",
       [](Board& w) {
         w.sprite->transform().SetPosition({0.5f, -2.f, 0.f});
       }},
      {"sprite recoloured",
       [](Board& w) {
         w.sprite->SetColor({1.f, 0.f, 0.f, 0.5f});
       }},
      {"sprite flipped", [](Board& w) { w.sprite->SetFlipY(true); }},
      {"copied and moved",
       [](Board& w) {
         // The copy must draw at its own place and not with anything its source has kept.
         GameObject* copy = Instantiate(w.a->gameObject());
         copy->transform().SetPosition({0.f, -1.5f, 0.f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint64_t> before, kept, fresh;
    {
      // The inner scopes end one board, and with it its engine, before the next begins.
      // GameObject::Create is not told which engine to use, so two at once would be ambiguous.
      Board board(texture);
      before = Flatten(board.Frame());
      // Unchanged frames are drawn the same: the second one keeps what it drew, the third
      // copies it.
      EXPECT_EQ(Flatten(board.Frame()), before);
      EXPECT_EQ(Flatten(board.Frame()), before);
      c.change(board);
      kept = Flatten(board.Frame());
    }
    {
      Board board(texture);
      // Applied before the first call to Frame, so this board is the reference that has no earlier
      // list of its own to reuse.
      c.change(board);
      fresh = Flatten(board.Frame());
    }
    // Guards the comparison below: a change with no visible effect would pass it even if the kept
    // data were never renewed.
    EXPECT_NE(kept, before);
    EXPECT_EQ(kept, fresh);
  }
}

}  // namespace
}  // namespace kelvo::test
