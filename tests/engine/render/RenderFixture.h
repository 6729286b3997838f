#pragma once
// A headless engine with a main camera at (0, 0, -10) looking along +z, and helpers that build
// simple drawables.

#include <gtest/gtest.h>

#include <memory>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/Mesh.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/Renderer.h"

namespace kelvo::test {

inline EngineConfig ScreenConfig(int width, int height) {
  EngineConfig c;
  c.headless = true;
  c.screenWidth = width;
  c.screenHeight = height;
  c.seed = 1;
  c.workerThreads = 1;
  return c;
}

/// A flat square of `size` units at `position`, one vertex colour, in the current engine.
inline render::MeshRenderer* MakeSquare(const char* name, Vector3 position, float size,
                                        Color32 color, int sortingOrder = 0) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(position);
  auto* filter = g->AddComponent<render::MeshFilter>();
  render::Mesh& mesh = filter->GetMesh();
  const float h = size * 0.5f;
  const Vector3 v[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Color32 c[4] = {color, color, color, color};
  const int t[6] = {0, 3, 2, 0, 2, 1};
  mesh.SetVertices(v);
  mesh.SetUVs(uv);
  mesh.SetColors32(c);
  mesh.SetTriangles(t);
  auto* r = g->AddComponent<render::MeshRenderer>();
  r->SetSortingOrder(sortingOrder);
  return r;
}

/// A main camera at (0, 0, -10) looking along +z, clearing to black.
inline render::Camera* MakeCamera() {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform().SetPosition({0.f, 0.f, -10.f});
  auto* camera = cam->AddComponent<render::Camera>();
  camera->SetBackgroundColor(Color::Black());
  return camera;
}

class RenderFixture : public ::testing::Test {
 protected:
  explicit RenderFixture(int width = 200, int height = 400)
      : engine_(ScreenConfig(width, height)), camera_(MakeCamera()) {}

  render::Renderer& Renderer() { return engine_.Module<render::Renderer>(); }

  /// A flat square of `size` units at `position`, one vertex colour.
  render::MeshRenderer* Square(const char* name, Vector3 position, float size, Color32 color,
                               int sortingOrder = 0) {
    return MakeSquare(name, position, size, color, sortingOrder);
  }

  Engine engine_;
  render::Camera* camera_ = nullptr;
};

}  // namespace kelvo::test
