// arrow-sprite: draws the arrow that sits on a tape's free flap (the hint of where to pull) and
// writes it as a PNG. A white arrow pointing down the sprite (towards the fold, the way a peel
// runs) with a thin, half-transparent dark rim so it reads on light tapes too; the renderer's
// colour tints the white. Anti-aliased from the exact distance to the outline. Deterministic:
// the same bytes every time.
//
// Usage:
//   arrow-sprite [--out PATH] [--size PIXELS]
//     --out PATH     file to write (default: the source tree's assets/Sprites/TapeArrow.png)
//     --size PIXELS  width and height of the square image (default 64)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kelvo/render/Texture.h"
#include "kelvo/render/TextureLoader.h"

namespace {

struct Point {
  double x, y;
};

// The arrow in a unit square, y up, centred on the origin: head below, shaft above.
const std::vector<Point> kOutline = {{0.0, -0.86},  {0.74, -0.06},  {0.27, -0.06}, {0.27, 0.84},
                                     {-0.27, 0.84}, {-0.27, -0.06}, {-0.74, -0.06}};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

/// Negative inside the outline, positive outside, in unit-square units.
double SignedDistance(Point p) {
  double d = 1e9;
  bool inside = false;
  for (std::size_t i = 0, j = kOutline.size() - 1; i < kOutline.size(); j = i++) {
    const Point a = kOutline[j], b = kOutline[i];
    d = std::min(d, SegmentDistance(p, a, b));
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside ? -d : d;
}

/// Coverage of "distance below `edge`" for a pixel `pixel` units wide.
double Coverage(double distance, double edge, double pixel) {
  return std::clamp(0.5 - (distance - edge) / pixel, 0.0, 1.0);
}

std::uint8_t Byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = std::string(KELVO_DEFAULT_ASSETS_DIR) + "/Sprites/TapeArrow.png";
  int size = 64;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--size" && i + 1 < argc) {
      size = std::max(8, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: arrow-sprite [--out PATH] [--size PIXELS]\n");
      return 2;
    }
  }

  const double pixel = 2.0 / size;  // the unit square spans [-1, 1]
  const double rim = 0.08;          // width of the dark rim
  kelvo::render::Texture texture(size, size, {0, 0, 0, 0});
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      // Rows run top first; the square's y runs up.
      const Point p{(col + 0.5) * pixel - 1.0, 1.0 - (row + 0.5) * pixel};
      const double d = SignedDistance(p);
      const double body = Coverage(d, 0.0, pixel);
      const double outer = Coverage(d, rim, pixel);
      const double rimAlpha = 0.45 * (outer - body);
      const double alpha = body + rimAlpha;
      // White body over a dark rim (straight alpha): the colour is the body's share.
      const double grey = alpha > 0.0 ? body / alpha : 0.0;
      texture.SetPixel(col, row, {Byte(grey), Byte(grey), Byte(grey), Byte(alpha)});
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
  if (!kelvo::render::SaveTexturePng(texture, out)) {
    std::fprintf(stderr, "arrow-sprite: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s (%d x %d)\n", out.c_str(), size, size);
  return 0;
}
