#include "game/authoring/PreviewRenderer.h"

#include <algorithm>
#include <cmath>

#include "game/authoring/LevelSession.h"
#include "game/board/Level.h"
#include "game/loop/LevelTable.h"
#include "game/presentation/CameraManager.h"
#include "game/scene/WorldBuilder.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/SdlBackend.h"
#include "kelvo/render/Texture.h"
#include "kelvo/render/TextureLoader.h"
#include "kelvo/resources/Prefab.h"

namespace Pellora::Authoring {
namespace {

// The game's rig starts this far in front of the board; each level start fits it anew.
constexpr float kRigDistance = 19.f;
const kelvo::Color kBackground{0.98f, 0.9f, 0.84f, 1.f};
const kelvo::Color32 kSheetBackground{60, 60, 60, 255};
constexpr int kSheetGap = 8;

/// A camera rig as the main scene builds it, with the game's CameraManager.
class PreviewRig {
 public:
  PreviewRig() {
    rig_ = kelvo::GameObject::Create("CameraRig");
    rig_->transform().SetPosition({0.f, 0.f, -kRigDistance});
    kelvo::GameObject* cameraObject = kelvo::GameObject::Create("Main Camera", &rig_->transform());
    auto* camera = cameraObject->AddComponent<kelvo::render::Camera>();
    camera->SetMain(true);
    camera->SetFieldOfView(WorldBuilder::kFieldOfView);
    camera->SetNearClipPlane(0.3f);
    camera->SetFarClipPlane(200.f);
    camera->SetBackgroundColor(kBackground);
    manager_ = rig_->AddComponent<CameraManager>();
    manager_->camera = camera;
    manager_->Initialize();
  }
  ~PreviewRig() { kelvo::DestroyImmediate(rig_); }
  PreviewRig(const PreviewRig&) = delete;
  PreviewRig& operator=(const PreviewRig&) = delete;

  /// Opens the level for `levelIndex`, frames it and draws one frame; the frame's pixels or
  /// nullptr.
  std::shared_ptr<kelvo::render::Texture> Shoot(LevelSession& session,
                                                const std::shared_ptr<kelvo::Prefab>& templ,
                                                int levelIndex, std::string& error) {
    Level* level = session.Open(templ, levelIndex);
    if (!level) {
      error = "the level's root carries no Level";
      return nullptr;
    }
    manager_->OnLevelStart(level);
    kelvo::Engine& engine = session.GetEngine();
    kelvo::platform::HeadlessPlatform platform(engine);
    platform.CaptureFrame(engine.Time().FrameCount() + 1);
    engine.Step(engine.Config().fixedStep);
    kelvo::render::SdlBackend* capture = platform.Capture();
    std::shared_ptr<kelvo::render::Texture> pixels = capture ? capture->ReadPixels() : nullptr;
    session.Close();
    if (!pixels)
      error = "no frame was drawn";
    return pixels;
  }

 private:
  kelvo::GameObject* rig_ = nullptr;
  CameraManager* manager_ = nullptr;
};

/// Averages `factor` × `factor` blocks of `src` into `dst` at (x0, y0).
void Paste(const kelvo::render::Texture& src, int factor, kelvo::render::Texture& dst, int x0,
           int y0) {
  const int w = src.Width() / factor, h = src.Height() / factor;
  const std::vector<std::uint8_t>& in = src.Pixels();
  std::vector<std::uint8_t>& out = dst.MutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const std::size_t i =
              (static_cast<std::size_t>(y * factor + dy) * src.Width() + (x * factor + dx)) * 4;
          for (int c = 0; c < 4; ++c)
            sum[c] += in[i + c];
        }
      const std::size_t o = (static_cast<std::size_t>(y0 + y) * dst.Width() + (x0 + x)) * 4;
      for (int c = 0; c < 4; ++c)
        out[o + c] = static_cast<std::uint8_t>(sum[c] / (factor * factor));
    }
}

}  // namespace

bool PreviewRenderer::RenderLevel(LevelSession& session,
                                  const std::shared_ptr<kelvo::Prefab>& templ, int levelIndex,
                                  const std::string& pngPath, std::string& error) {
  PreviewRig rig;
  const auto pixels = rig.Shoot(session, templ, levelIndex, error);
  if (!pixels)
    return false;
  if (!kelvo::render::SaveTexturePng(*pixels, pngPath)) {
    error = pngPath + ": cannot be written";
    return false;
  }
  return true;
}

bool PreviewRenderer::RenderTable(LevelSession& session, const std::string& tableName, int columns,
                                  const std::string& pngPath, std::string& error) {
  std::string name = tableName;
  if (name.rfind("LevelTables/", 0) == 0)
    name = name.substr(12);
  const std::shared_ptr<LevelTable> table = LevelTable::Load(name);
  if (!table || table->Count() == 0) {
    error = "LevelTables/" + name + ": cannot be read or is empty";
    return false;
  }
  const int count = table->Count();
  columns = std::clamp(columns, 1, count);
  const int rows = (count + columns - 1) / columns;
  // Frames are shrunk by a whole factor so that a sheet stays a few thousand pixels wide.
  const auto& config = session.GetEngine().Config();
  const int factor = std::max(1, config.screenWidth * columns / 2400);
  const int cellW = config.screenWidth / factor, cellH = config.screenHeight / factor;
  kelvo::render::Texture sheet(columns * cellW + (columns + 1) * kSheetGap,
                               rows * cellH + (rows + 1) * kSheetGap, kSheetBackground);
  PreviewRig rig;
  for (int i = 0; i < count; ++i) {
    const std::string& path = table->_levelMetaDataList[i].loadPath;
    const std::shared_ptr<kelvo::Prefab> templ = table->LoadTemplate(i);
    std::string why;
    const auto pixels = templ ? rig.Shoot(session, templ, i, why) : nullptr;
    if (!pixels) {
      error = path + ": " + (templ ? why : "cannot be loaded");
      return false;
    }
    const int col = i % columns, row = i / columns;
    Paste(*pixels, factor, sheet, kSheetGap + col * (cellW + kSheetGap),
          kSheetGap + row * (cellH + kSheetGap));
  }
  if (!kelvo::render::SaveTexturePng(sheet, pngPath)) {
    error = pngPath + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace Pellora::Authoring
