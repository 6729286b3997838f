// Building the frame's draw list for a game-sized scene, and rasterising a portrait frame in
// software, measured apart.

#include <benchmark/benchmark.h>

#include <memory>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/Renderer.h"
#include "kelvo/render/SdlBackend.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/UISystem.h"

namespace {

using namespace kelvo;

// 200 pixel-space quads, like an overlay canvas of images and texts.
class UiQuads : public render::RenderContributor {
 public:
  explicit UiQuads(const render::Texture* texture) : texture_(texture) {}
  // Lays a 10 by 20 grid without overlap: cells step by 50 by 45 pixels and each quad covers 48 by
  // 40, so the last one ends at 498, 895 and the whole grid fits even the 540 by 960 frame.
  void SubmitGeometry(render::RenderQueue& q) override {
    for (int i = 0; i < 200; ++i) {
      render::SortKey key;
      key.space = render::RenderSpace::Pixels;
      // Puts the quads into four canvas orders of 50 each, 0 to 3; i = 120 gives order 2.
      key.canvasOrder = i / 50;
      const float x = static_cast<float>((i % 10) * 50), y = static_cast<float>((i / 10) * 45);
      const Vector3 c[4] = {{x, y, 0}, {x + 48, y, 0}, {x + 48, y + 40, 0}, {x, y + 40, 0}};
      q.SubmitQuad(key, i % 2 ? texture_ : nullptr, c, {0, 0, 1, 1}, Color32{200, 220, 255, 230});
    }
  }

 private:
  const render::Texture* texture_;
};

// Tape-like meshes of 32 vertices (a 2 × 16 strip, 30 triangles) on the board plane,
// textured with coordinates inside one repeat, seen by a slightly tilted camera.
struct Scene {
  // The engine is built in the initialiser list because everything in the body is created inside
  // it. Each mesh gets its own vertex data, while the texture and the material are shared by all
  // of them.
  Scene(int width, int height, int meshes) : engine(Config(width, height)) {
    Log::SetPrintLevel(LogLevel::Error);
    texture = std::make_shared<render::Texture>(64, 64, Color32{255, 255, 255, 255});
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, -2, -20});
    cam->transform().SetEulerAngles({-6, 0, 0});
    cam->AddComponent<render::Camera>()->SetFieldOfView(40);
    auto material = std::make_shared<render::Material>("Tape", Color::White(), texture);
    for (int m = 0; m < meshes; ++m) {
      GameObject* g = GameObject::Create("Tape");
      // Twenty meshes to a row, 0.22 apart, though each is 0.5 wide and 1.5 long, so they overlap
      // heavily. Mesh 45 lands in column 5 of row 2, at x = -1.1, y = -5.52. Depth cycles through
      // 50 steps of 1/128, each nearer the camera's z of -20.
      g->transform().SetPosition(
          {(m % 20) * 0.22f - 2.2f, (m / 20) * 0.24f - 6.f, -0.0078125f * (m % 50)});
      // 37 and 180 share no factor, so 180 successive meshes get 180 different whole-degree angles
      // before the pattern repeats; mesh 5 turns by 185 % 180 = 5 degrees.
      g->transform().SetEulerAngles({0, 0, static_cast<float>((m * 37) % 180)});
      render::Mesh& mesh = g->AddComponent<render::MeshFilter>()->GetMesh();
      std::vector<Vector3> v;
      std::vector<Vector2> uv;
      std::vector<Color32> c;
      std::vector<int> t;
      // Vertices go in pairs, left then right, so row i owns indices 2i and 2i + 1; the triangle
      // loop below relies on this order.
      for (int i = 0; i < 16; ++i) {
        for (int s = 0; s < 2; ++s) {
          v.push_back({s ? 0.25f : -0.25f, i * 0.1f, 0.f});
          uv.push_back({static_cast<float>(s), i / 15.f * 0.8f});
          // The red byte wraps modulo 256 on the cast: mesh 40 gives 280, stored as 24. Alpha 242
          // is just short of opaque.
          c.push_back({static_cast<std::uint8_t>(m * 7), 120, 200, 242});
        }
      }
      for (int i = 0; i < 15; ++i) {
        const int a = 2 * i;
        // The two triangles share the diagonal from a to a + 3: row 0 yields 0, 1, 3 and 0, 3, 2.
        // Stopping at 15 rows keeps a + 3 at most 31, the last vertex.
        t.insert(t.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
      }
      mesh.SetVertices(v);
      mesh.SetUVs(uv);
      mesh.SetColors32(c);
      mesh.SetTriangles(t);
      auto* r = g->AddComponent<render::MeshRenderer>();
      r->SetSharedMaterial(material);
      r->SetSortingOrder(m % 3);
    }
    ui = std::make_unique<UiQuads>(texture.get());
    engine.Module<render::Renderer>().AddContributor(ui.get());
  }
  // One worker thread and a constant seed keep runs comparable with each other.
  static EngineConfig Config(int w, int h) {
    EngineConfig c;
    c.headless = true;
    c.screenWidth = w;
    c.screenHeight = h;
    c.seed = 1;
    c.workerThreads = 1;
    return c;
  }
  Engine engine;
  std::shared_ptr<render::Texture> texture;
  std::unique_ptr<UiQuads> ui;
};

void BM_BuildDrawList(benchmark::State& state) {
  Scene scene(1080, 1920, 1000);
  render::Renderer& r = scene.engine.Module<render::Renderer>();
  // Builds one frame outside the timing, so first-frame work is not counted in the loop.
  r.BuildFrame();
  for (auto _ : state) {
    const render::DrawList& list = r.BuildFrame();
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(r.LastDrawList().TriangleCount());
  state.counters["commands"] = static_cast<double>(r.LastDrawList().commands.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

// The same scene with the camera moving every frame: nothing drawn before can be reused, so
// every mesh is transformed, culled, projected and split again.
void BM_BuildDrawListCameraMoving(benchmark::State& state) {
  Scene scene(1080, 1920, 1000);
  render::Renderer& r = scene.engine.Module<render::Renderer>();
  Transform& camera = render::Camera::Main()->transform();
  r.BuildFrame();
  int frame = 0;
  for (auto _ : state) {
    // x alternates between 0.001 and 0, so each frame's position differs from the previous one,
    // the untimed first frame at 0 included, and the camera never drifts away from the scene.
    camera.SetPosition({0.001f * static_cast<float>(++frame % 2), -2, -20});
    const render::DrawList& list = r.BuildFrame();
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(r.LastDrawList().TriangleCount());
}
BENCHMARK(BM_BuildDrawListCameraMoving)->Unit(benchmark::kMillisecond);

// The same 1 000 meshes with 200 real UI elements (rounded images and short texts) on an overlay
// canvas, drawn through the UI module's own submission.
void BM_BuildDrawListWithUiWidgets(benchmark::State& state) {
  Scene scene(1080, 1920, 1000);
  // Takes out the synthetic quads so that the widgets are the only UI drawn; the Scene still owns
  // them.
  scene.engine.Module<render::Renderer>().RemoveContributor(scene.ui.get());
  scene.engine.Module<ui::UISystem>();
  GameObject* root = GameObject::Create("Canvas");
  ui::RectTransform::AddTo(*root);
  root->AddComponent<ui::Canvas>()->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
  auto sprite = render::Sprite::RoundedRect(96, 48, 16);
  for (int i = 0; i < 200; ++i) {
    GameObject* g = GameObject::Create("Element", &root->transform());
    ui::RectTransform* rect = ui::RectTransform::AddTo(*g);
    rect->SetAnchoredPosition(
        {static_cast<float>((i % 10) * 100 - 450), static_cast<float>((i / 10) * 90 - 900)});
    rect->SetSizeDelta({96, 48});
    if (i % 2 == 0) {
      g->AddComponent<ui::Image>()->SetSprite(sprite);
    } else {
      g->AddComponent<ui::Text>()->SetText("STAGE " + std::to_string(i));
    }
  }
  render::Renderer& r = scene.engine.Module<render::Renderer>();
  scene.engine.Step(1.f / 60.f);  // lays out the canvas and rasterises the texts once
  for (auto _ : state) {
    const render::DrawList& list = r.BuildFrame();
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(r.LastDrawList().TriangleCount());
}
BENCHMARK(BM_BuildDrawListWithUiWidgets)->Unit(benchmark::kMillisecond);

void BM_SoftwareRaster540x960(benchmark::State& state) {
  Scene scene(540, 960, static_cast<int>(state.range(0)));
  render::Renderer& r = scene.engine.Module<render::Renderer>();
  // Built once and then only drawn, so the loop measures rasterising alone. The reference keeps
  // showing this frame because no later BuildFrame runs.
  const render::DrawList& list = r.BuildFrame();
  auto backend = render::SdlBackend::CreateSoftware();
  backend->Draw(list);  // uploads the texture once
  for (auto _ : state) {
    backend->Draw(list);
  }
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
}
// 1 000 heavily overlapping tapes (the draw-list scene), and 60 (a level's worth).
BENCHMARK(BM_SoftwareRaster540x960)->Arg(1000)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
