#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "kelvo/render/RenderPipelineAsset.h"
#include "kelvo/render/SdlBackend.h"
#include "kelvo/render/TextureLoader.h"

namespace kelvo::test {
namespace {

// 200 × 400 target, camera at z = −10 with fov 60: at z = 0 the view is 11.547 units high,
// so one unit is 34.64 px. Known scene:
//   red opaque square (4 units) at the centre, sorting order 0
//   green half-transparent square (2 units) at (1.5, 1.5), order 1, drawn over the red one
//   blue square (2 units) at (−1.5, −1.5), order −1, under the red one (hidden where they overlap)
//   a white overlay rectangle at pixels [0, 20) × [380, 400) (top-left corner)
class Screenshot : public RenderFixture {
 protected:
  class Corner : public render::RenderContributor {
   public:
    void SubmitGeometry(render::RenderQueue& q) override {
      render::SortKey key;
      key.space = render::RenderSpace::Pixels;
      const Vector3 c[4] = {{0, 380, 0}, {20, 380, 0}, {20, 400, 0}, {0, 400, 0}};
      q.SubmitQuad(key, nullptr, c, {0, 0, 1, 1}, Color32{255, 255, 255, 255});
    }
  };

  void BuildScene() {
    Square("red", {0, 0, 0}, 4, {255, 0, 0, 255}, 0);
    Square("green", {1.5f, 1.5f, 0}, 2, {0, 255, 0, 128}, 1);
    Square("blue", {-1.5f, -1.5f, 0}, 2, {0, 0, 255, 255}, -1);
    Renderer().AddContributor(&corner_);
  }
  ~Screenshot() override { Renderer().RemoveContributor(&corner_); }

  std::shared_ptr<render::Texture> Draw() {
    auto backend = render::SdlBackend::CreateSoftware();
    EXPECT_NE(backend, nullptr);
    if (!backend)
      return nullptr;
    backend->Draw(Renderer().BuildFrame());
    return backend->ReadPixels();
  }

  /// The pixel at x right, y up from the bottom-left (the texture's rows go top down).
  static Color32 At(const render::Texture& t, int x, int yUp) {
    return t.GetPixel(x, t.Height() - 1 - yUp);
  }

  Corner corner_;
};

void ExpectNear(Color32 got, Color32 want, int tolerance = 3) {
  SCOPED_TRACE(::testing::Message()
               << "pixel " << int(got.r) << "," << int(got.g) << "," << int(got.b));
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(Screenshot, KnownSceneHasItsColoursWhereExpected) {
  BuildScene();
  std::shared_ptr<render::Texture> img = Draw();
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->Width(), 200);
  ASSERT_EQ(img->Height(), 400);
  const float unit = 400.f / (2.f * 10.f * std::tan(30.f * math::kDeg2Rad));
  const auto px = [&](float wx) { return static_cast<int>(100.f + wx * unit); };
  const auto py = [&](float wy) { return static_cast<int>(200.f + wy * unit); };
  ExpectNear(At(*img, px(-0.5f), py(0.5f)), {255, 0, 0, 255});      // red alone
  ExpectNear(At(*img, px(1.f), py(1.f)), {127, 128, 0, 255}, 4);    // green over red, half
  ExpectNear(At(*img, px(2.25f), py(2.25f)), {0, 128, 0, 255}, 4);  // green over background
  ExpectNear(At(*img, px(-1.f), py(-1.f)), {255, 0, 0, 255});       // blue hidden by red
  ExpectNear(At(*img, px(-2.25f), py(-2.25f)), {0, 0, 255, 255});   // blue outside red
  ExpectNear(At(*img, px(0.f), py(4.f)), {0, 0, 0, 255});           // background
  ExpectNear(At(*img, 5, 395), {255, 255, 255, 255});               // overlay corner
  ExpectNear(At(*img, 25, 395), {0, 0, 0, 255});
}

TEST_F(Screenshot, SavedPngReadsBackTheSamePixels) {
  BuildScene();
  auto backend = render::SdlBackend::CreateSoftware();
  ASSERT_NE(backend, nullptr);
  backend->Draw(Renderer().BuildFrame());
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kelvo_render_shot_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend->SaveScreenshot(path.string()));
  std::shared_ptr<render::Texture> loaded = render::LoadTexture(path.string());
  std::filesystem::remove(path);
  ASSERT_NE(loaded, nullptr);
  std::shared_ptr<render::Texture> drawn = backend->ReadPixels();
  EXPECT_EQ(loaded->Pixels(), drawn->Pixels());
}

struct ScaleCase {
  float scale;
  int sceneWidth, sceneHeight;
};

class RenderScale : public Screenshot, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RenderScale, WorldIsDrawnSmallerAndScaledUpOverlayIsNot) {
  const ScaleCase& p = GetParam();
  BuildScene();
  auto pipeline = std::make_shared<render::RenderPipelineAsset>();
  pipeline->SetRenderScale(p.scale);
  Renderer().SetRenderPipeline(pipeline);
  const render::DrawList& list = Renderer().BuildFrame();
  EXPECT_EQ(list.width, 200);
  EXPECT_EQ(list.height, 400);
  EXPECT_EQ(list.sceneWidth, p.sceneWidth);
  EXPECT_EQ(list.sceneHeight, p.sceneHeight);
  // The world is projected into scene-target pixels: the green square's right edge, at 2.5
  // units (93 % of the width), lands there.
  float maxX = 0.f;
  for (std::uint32_t c = 0; c < list.sceneCommandCount; ++c) {
    const render::DrawCommand& cmd = list.commands[c];
    for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
      maxX = std::max(maxX, list.IndexedVertex(i).position.x);
    }
  }
  EXPECT_NEAR(maxX, static_cast<float>(p.sceneWidth) * 0.933f, 0.5f);
  // Drawn, the picture matches the full-scale one at the same spots.
  std::shared_ptr<render::Texture> img = Draw();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Width(), 200);
  ExpectNear(At(*img, 100, 200), {255, 0, 0, 255}, 8);
  ExpectNear(At(*img, 5, 395), {255, 255, 255, 255});
}

INSTANTIATE_TEST_SUITE_P(Scales, RenderScale,
                         ::testing::Values(ScaleCase{1.f, 200, 400}, ScaleCase{0.5f, 100, 200},
                                           ScaleCase{0.75f, 150, 300},
                                           ScaleCase{0.01f, 20, 40}));  // clamped to 0.1

}  // namespace
}  // namespace kelvo::test
