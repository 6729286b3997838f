/*
 * Draws win rates on a white image from back to front: hard-level bands, grid and labels, the
 * bots' lines and dots, then title and legend. Two mappings, xOf and yOf, turn a level's position
 * and a win share into pixels, so all the plotted parts line up. The image is saved as a PNG at
 * the end.
 */
#include "game/authoring/CurveChart.h"

#include <algorithm>
#include <array>

#include "game/authoring/ChartCanvas.h"
#include "kelvo/render/TextureLoader.h"

namespace Pellora::Authoring {
namespace {

// Margins around the plot, which leave 1680 by 580 pixels of the 1800 by 720 image.
constexpr int kLeft = 90, kRight = 30, kTop = 70, kBottom = 70;
constexpr kelvo::Color32 kInk{40, 44, 52, 255};
constexpr kelvo::Color32 kGrid{0, 0, 0, 28};
constexpr kelvo::Color32 kHardBand{230, 60, 60, 40};
constexpr kelvo::Color32 kHardInk{200, 40, 40, 255};
// Indexed by Bot::Kind, so the order must follow that enum.
constexpr std::array<kelvo::Color32, Bot::kKinds> kBotColour = {kelvo::Color32{240, 140, 30, 255},
                                                                kelvo::Color32{50, 110, 220, 255},
                                                                kelvo::Color32{40, 160, 80, 255}};

}  // namespace

bool CurveChart::Render(const std::vector<LevelStats::Figures>& figures, const std::string& title,
                        const std::string& pngPath, std::string& error) {
  kelvo::render::Texture image(kWidth, kHeight, {255, 255, 255, 255});
  ChartCanvas canvas(image);
  const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // At least 1, so an empty table still gives a grid with one level.
  const int n = std::max<int>(1, static_cast<int>(figures.size()));
  // With 11 levels, position 5 lands at 90 + 1680 * 5 / 10 = 930; a single level sits in the
  // middle.
  const auto xOf = [&](int i) {  // i: 0-based position
    return kLeft + (n == 1 ? plotW / 2.f : plotW * static_cast<float>(i) / (n - 1));
  };
  // Pixel rows grow downwards, so the share is flipped: 0.75 gives 70 + 580 * 0.25 = 215.
  const auto yOf = [&](double share) {
    return kTop + plotH * static_cast<float>(1.0 - std::clamp(share, 0.0, 1.0));
  };

  // Hard levels: a band behind the lines.
  const float step = n > 1 ? plotW / static_cast<float>(n - 1) : 10.f;
  for (int i = 0; i < static_cast<int>(figures.size()); ++i)
    if (figures[static_cast<std::size_t>(i)].hard) {
      const float x = xOf(i);
      // The band reaches half a step to each side; the extra pixel keeps neighbouring hard levels
      // from showing a gap after truncation.
      canvas.Fill(static_cast<int>(x - step / 2), kTop, static_cast<int>(x + step / 2 + 1),
                  kTop + plotH, kHardBand);
    }
  // Grid: every 0.2 of win rate, every ten levels.
  for (int k = 0; k <= 5; ++k) {
    const float y = yOf(k * 0.2);
    canvas.Line(kLeft, y, kLeft + plotW, y, 1.f, kGrid);
    canvas.Text(std::to_string(k * 20) + " %", 20, static_cast<int>(y) - 10, 18, kInk);
  }
  for (int level = 1; level <= n; ++level)
    if (level == 1 || level % 10 == 0) {
      const float x = xOf(level - 1);
      canvas.Line(x, kTop, x, kTop + plotH, 1.f, kGrid);
      canvas.Text(std::to_string(level), static_cast<int>(x), kTop + plotH + 10, 18, kInk, true);
    }
  canvas.Text("level", kLeft + plotW / 2, kHeight - 30, 18, kInk, true);

  // The three bots' lines, then a dot per level.
  for (int k = 0; k < Bot::kKinds; ++k) {
    const auto kind = static_cast<Bot::Kind>(k);
    // Starts at the second level, as each segment joins a level to the one before; a single level
    // shows only dots.
    for (int i = 1; i < static_cast<int>(figures.size()); ++i)
      canvas.Line(xOf(i - 1), yOf(figures[static_cast<std::size_t>(i - 1)].Win(kind)), xOf(i),
                  yOf(figures[static_cast<std::size_t>(i)].Win(kind)), 2.5f, kBotColour[k]);
    for (int i = 0; i < static_cast<int>(figures.size()); ++i)
      canvas.Dot(xOf(i), yOf(figures[static_cast<std::size_t>(i)].Win(kind)),
                 figures[static_cast<std::size_t>(i)].hard ? 5.f : 3.f, kBotColour[k]);
  }

  // Title and legend.
  canvas.Text(title, kLeft, 18, 26, kInk);
  // Room for the four legend entries, 170 apart: they start at 1010, 1180, 1350 and 1520.
  int x = kWidth - kRight - 760;
  for (int k = 0; k < Bot::kKinds; ++k) {
    canvas.Line(x, 33, x + 36, 33, 4.f, kBotColour[k]);
    canvas.Text(Bot::Name(static_cast<Bot::Kind>(k)), x + 44, 22, 20, kInk);
    x += 170;
  }
  canvas.Fill(x, 22, x + 36, 44, kHardBand);
  canvas.Text("hard level", x + 44, 22, 20, kHardInk);

  // `error` is set only on failure and otherwise keeps what the caller had in it.
  if (!kelvo::render::SaveTexturePng(image, pngPath)) {
    error = pngPath + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace Pellora::Authoring
