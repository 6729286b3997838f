/*
 * Draws levels with the game's renderer, off screen, and saves them as PNG: one level alone, or a
 * whole table as a contact sheet. Both go through the same shot: open the level in the session,
 * fit the camera to it, step the engine once, read the pixels back, close the level. For a sheet
 * the frames are shrunk and pasted while the bots play the table's models on another thread, and
 * the labels are drawn once both are done.
 */
#include "game/authoring/PreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <utility>

#include "game/authoring/BoardModel.h"
#include "game/authoring/ChartCanvas.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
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
// Used between the cells and along the outer edges, so n columns need n + 1 gaps.
constexpr int kSheetGap = 8;

/// A camera rig as the main scene builds it, with the game's CameraManager.
class PreviewRig {
 public:
  // Creates the rig in the engine's scene, with the camera as a child of the object that carries
  // the manager. The field of view comes from WorldBuilder, so a change there reaches the previews
  // as well.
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
  // The rig object is held by a plain pointer and destroyed with this class; a copy would destroy
  // it a second time.
  PreviewRig(const PreviewRig&) = delete;
  PreviewRig& operator=(const PreviewRig&) = delete;

  /// Opens the level for `levelIndex`, frames it and draws one frame; the frame's pixels or
  /// nullptr.
  /// `annotate` (may be empty) draws over the frame while the level is still open.
  std::shared_ptr<kelvo::render::Texture> Shoot(
      LevelSession& session, const std::shared_ptr<kelvo::Prefab>& templ, int levelIndex,
      std::string& error,
      const std::function<void(Level&, kelvo::render::Camera&, kelvo::render::Texture&)>& annotate =
          {}) {
    Level* level = session.Open(templ, levelIndex);
    if (!level) {
      error = "the level's root carries no Level";
      return nullptr;
    }
    // Has to come after Open, which supplies the level to fit, and before Step, which draws the
    // frame.
    manager_->OnLevelStart(level);
    kelvo::Engine& engine = session.GetEngine();
    kelvo::platform::HeadlessPlatform platform(engine);
    // The capture is ordered in advance for the frame that Step is about to draw: with the counter
    // at 7, frame 8 is kept. Stepping by the fixed step moves each shot on by the same time,
    // however long drawing takes.
    platform.CaptureFrame(engine.Time().FrameCount() + 1);
    engine.Step(engine.Config().fixedStep);
    kelvo::render::SdlBackend* capture = platform.Capture();
    std::shared_ptr<kelvo::render::Texture> pixels = capture ? capture->ReadPixels() : nullptr;
    if (pixels && annotate)
      annotate(*level, *manager_->camera, *pixels);
    // Reached with and without pixels, so the level does not stay open after a failed capture.
    // `level` must not be used below this, which is why the annotation runs before it.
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
  // Whole blocks only: a width of 1080 with a factor of 7 gives 154 pixels, and the last 2 source
  // columns are left out.
  const int w = src.Width() / factor, h = src.Height() / factor;
  const std::vector<std::uint8_t>& in = src.Pixels();
  std::vector<std::uint8_t>& out = dst.MutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // An int is wide enough: 8192 pixel frames in 64 columns give a factor of 218, and 255 × 218
      // × 218 is about 12 million. The division below rounds down, and alpha is averaged like the
      // colours.
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const std::size_t i =
              (static_cast<std::size_t>(y * factor + dy) * src.Width() + (x * factor + dx)) * 4;
          for (int c = 0; c < 4; ++c)
            sum[c] += in[i + c];
        }
      // Writing is not clipped, so the caller must pick a corner where the whole shrunk frame fits
      // inside `dst`.
      const std::size_t o = (static_cast<std::size_t>(y0 + y) * dst.Width() + (x0 + x)) * 4;
      for (int c = 0; c < 4; ++c)
        out[o + c] = static_cast<std::uint8_t>(sum[c] / (factor * factor));
    }
}

/// Each tape's move number in the solver's plan, at the middle of the tape.
void NumberTapes(Level& level, int levelIndex, kelvo::render::Camera& camera,
                 kelvo::render::Texture& frame) {
  const BoardModel model = BoardModel::FromLevel(level, levelIndex);
  Solver::Options options;
  // Only the plan is wanted, so the playouts and the difficulty figures, which would cost time,
  // are switched off. With an empty plan the loop below does not run and the frame stays as it was
  // drawn.
  options.playouts = 0;
  options.difficulty = false;
  const Solver::Result r = Solver::Solve(model, options);
  ChartCanvas canvas(frame);
  // A fiftieth or so of the height, but at least 14 pixels to stay readable: 1920 gives 40, while
  // 384 would give 8 and is raised to 14.
  const int size = std::max(14, frame.Height() / 48);
  for (std::size_t move = 0; move < r.plan.size(); ++move) {
    // The plan names tapes by their place in the model, and the same number is used in the level's
    // own list, so both must keep the same order. A move without a usable tape gets no label, but
    // the later labels still count it.
    const int t = r.plan[move].tape;
    if (t < 0 || t >= static_cast<int>(level.Tapes().size()))
      continue;
    Tape* tape = level.Tapes()[static_cast<std::size_t>(t)].Get();
    if (!tape)
      continue;
    const kelvo::Vector3 s = camera.WorldToScreenPoint(tape->GetPositionAt(0.5f));
    // Screen points count y from the bottom and image rows from the top: at a height of 1920, a y
    // of 480 lands on row 1440.
    const int x = static_cast<int>(s.x), y = frame.Height() - static_cast<int>(s.y);
    const std::string label = std::to_string(move + 1);
    // The plate's half width follows the number of digits: "12" at size 40 gives 80 / 3 + 4 = 30
    // pixels to each side.
    canvas.Fill(x - size * static_cast<int>(label.size()) / 3 - 4, y - size / 2 - 2,
                x + size * static_cast<int>(label.size()) / 3 + 4, y + size / 2 + 4,
                {255, 255, 255, 220});
    canvas.Text(label, x, y - size / 2, size, {20, 20, 20, 255}, true);
  }
}

}  // namespace

bool PreviewRenderer::RenderLevel(LevelSession& session,
                                  const std::shared_ptr<kelvo::Prefab>& templ, int levelIndex,
                                  const std::string& pngPath, std::string& error, bool numbers) {
  PreviewRig rig;
  const auto pixels =
      rig.Shoot(session, templ, levelIndex, error,
                [&](Level& level, kelvo::render::Camera& camera, kelvo::render::Texture& frame) {
                  if (numbers)
                    NumberTapes(level, levelIndex, camera, frame);
                });
  // Shoot has already filled `error` in this case.
  if (!pixels)
    return false;
  if (!kelvo::render::SaveTexturePng(*pixels, pngPath)) {
    error = pngPath + ": cannot be written";
    return false;
  }
  return true;
}

namespace {

/// The sheet of `tableName`: every frame first, then the labels, with the figures `figuresOf`
/// gives (called once the frames are drawn, so that the figures can be worked out meanwhile).
bool RenderSheet(LevelSession& session, const std::string& tableName, int columns,
                 const std::string& pngPath, std::string& error,
                 const std::function<std::vector<LevelStats::Figures>()>& figuresOf) {
  const std::shared_ptr<LevelTable> table = session.LoadTable(tableName, error);
  if (!table)
    return false;
  const int count = table->Count();
  // A table shorter than a row narrows the sheet: 5 levels with 12 columns asked for make one row
  // of 5. The row count rounds up, so 30 levels in 12 columns take 3 rows.
  columns = std::clamp(columns, 1, count);
  const int rows = (count + columns - 1) / columns;
  // Frames are shrunk by a whole factor so that a sheet stays a few thousand pixels wide.
  const auto& config = session.GetEngine().Config();
  // 12 columns of 1080 pixels are 12960 wide, which gives a factor of 5 and cells of 216. The
  // default frames of 216 give 2592 / 2400 = 1 and are pasted at full size.
  const int factor = std::max(1, config.screenWidth * columns / 2400);
  const int cellW = config.screenWidth / factor, cellH = config.screenHeight / factor;
  // A label strip under each frame: number and picture, then the figures.
  const int text = std::clamp(cellW / 12, 11, 28);
  const int labelH = 3 * text + 10;
  const int rowH = cellH + labelH;
  kelvo::render::Texture sheet(columns * cellW + (columns + 1) * kSheetGap,
                               rows * rowH + (rows + 1) * kSheetGap, kSheetBackground);
  // Top left pixel of a cell. With 12 columns of 216 by 384 frames a label strip is 64 high, so
  // level index 13 sits in column 1, row 1, at (232, 464).
  const auto corner = [&](int i) {
    const int col = i % columns, row = i / columns;
    return std::pair{kSheetGap + col * (cellW + kSheetGap), kSheetGap + row * (rowH + kSheetGap)};
  };
  {
    // One rig serves all the frames, and the block removes it from the scene before the wait for
    // the figures.
    PreviewRig rig;
    for (int i = 0; i < count; ++i) {
      const std::string& path = table->_levelMetaDataList[i].loadPath;
      const std::shared_ptr<kelvo::Prefab> templ = table->LoadTemplate(i);
      std::string why;
      // The position doubles as the level index, so the frames show the colours of the table's
      // first pass.
      const auto pixels = templ ? rig.Shoot(session, templ, i, why) : nullptr;
      // One frame that fails ends the sheet with that level's path in the message, and no PNG is
      // written.
      if (!pixels) {
        error = path + ": " + (templ ? why : "cannot be loaded");
        return false;
      }
      const auto [x, y] = corner(i);
      Paste(*pixels, factor, sheet, x, y);
    }
  }
  const std::vector<LevelStats::Figures> figures = figuresOf();
  ChartCanvas canvas(sheet);
  for (int i = 0; i < count; ++i) {
    const auto [x, y] = corner(i);
    // Figures are matched to frames by position, which holds only when both lists are equally
    // long. Otherwise the sheet is still made, with the load path as title and no win rates or
    // HARD band.
    const LevelStats::Figures* f = figures.size() == static_cast<std::size_t>(count)
                                       ? &figures[static_cast<std::size_t>(i)]
                                       : nullptr;
    const std::string title =
        std::to_string(i + 1) + " " + (f ? f->picture : table->_levelMetaDataList[i].loadPath);
    canvas.Text(title, x + 4, y + cellH + 2, text, {255, 255, 255, 255});
    if (f) {
      char line[96];
      std::snprintf(line, sizeof line, "r %.2f  g %.2f  l %.2f", f->Win(Bot::Kind::Random),
                    f->Win(Bot::Kind::Greedy), f->Win(Bot::Kind::Lookahead));
      canvas.Text(line, x + 4, y + cellH + 4 + text, text * 5 / 6, {220, 220, 220, 255});
      if (f->hard) {
        canvas.Fill(x, y, x + cellW, y + text + 8, {200, 40, 40, 210});
        canvas.Text("HARD", x + cellW / 2, y + 3, text, {255, 255, 255, 255}, true);
      }
    }
  }
  if (!kelvo::render::SaveTexturePng(sheet, pngPath)) {
    error = pngPath + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

bool PreviewRenderer::RenderContactSheet(LevelSession& session, const std::string& tableName,
                                         int columns, const LevelStats::Options& stats,
                                         const std::string& pngPath, std::string& error) {
  // The task reads this list by reference, so it has to be declared before the future: locals are
  // destroyed in reverse order, and the future std::async returns waits for its task when
  // destroyed. This also covers a sheet that fails before it asks for the figures, though the
  // return then waits until the bots have finished.
  std::vector<LevelStats::Entry> entries;
  if (!LevelStats::LoadTable(session, tableName, entries, error))
    return false;
  // The bots play the models, off the engine, while the engine draws the frames.
  std::future<std::vector<LevelStats::Figures>> figures = std::async(
      std::launch::async, [&entries, stats] { return LevelStats::Measure(entries, stats); });
  // get may be called only once on a future, and RenderSheet asks for the figures a single time.
  // An exception thrown in the task comes out of this call.
  return RenderSheet(session, tableName, columns, pngPath, error,
                     [&figures] { return figures.get(); });
}

}  // namespace Pellora::Authoring
