// arrow-sprite: draws the arrow that sits on a tape's free flap (the hint of where to pull) and
// the colour symbols (one shape per colour set, shown on tapes, boxes and rolls when the player
// turns colour patterns on), and writes them as PNGs. White shapes with a thin, half-transparent
// dark rim so they read on light tapes too; the renderer's colour tints the white. Anti-aliased
// from the exact distance to the outline. Deterministic: the same bytes every time.
//
// Usage:
//   arrow-sprite [--out PATH] [--symbols DIR] [--size PIXELS]
//     --out PATH     the arrow's file (default: the source tree's assets/Sprites/TapeArrow.png)
//     --symbols DIR  folder of the symbols, NAME.png (default: assets/Sprites/Symbols)
//     --size PIXELS  width and height of each square image (default 64)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kelvo/core/OptionValue.h"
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

/// Negative inside `outline` (a closed polygon), positive outside, in unit-square units.
double PolygonDistance(Point p, const std::vector<Point>& outline) {
  double d = 1e9;
  bool inside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Point a = outline[j], b = outline[i];
    d = std::min(d, SegmentDistance(p, a, b));
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside ? -d : d;
}

double SignedDistance(Point p) {
  return PolygonDistance(p, kOutline);
}

/// A regular polygon (or star, with `inner` < 1 for every other corner) of `corners` points on a
/// circle of `radius`, the first corner straight up.
std::vector<Point> Regular(int corners, double radius, double inner = 1.0) {
  std::vector<Point> points;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < corners; ++i) {
    const double r = (i % 2 == 1) ? radius * inner : radius;
    const double a = pi / 2 + 2 * pi * i / corners;
    points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return points;
}

double Circle(Point p, Point c, double r) {
  return std::hypot(p.x - c.x, p.y - c.y) - r;
}

struct Symbol {
  const char* name;
  std::function<double(Point)> distance;
};

/// The symbols, each a distinct silhouette (not only a turn of another), about 0.8 of the square.
std::vector<Symbol> Symbols() {
  const std::vector<Point> triangle = {{0.0, 0.8}, {0.78, -0.6}, {-0.78, -0.6}};
  const std::vector<Point> square = {{-0.7, -0.7}, {0.7, -0.7}, {0.7, 0.7}, {-0.7, 0.7}};
  const std::vector<Point> diamond = {{0.0, 0.86}, {0.66, 0.0}, {0.0, -0.86}, {-0.66, 0.0}};
  const std::vector<Point> plus = {{-0.24, 0.8},   {0.24, 0.8},   {0.24, 0.24}, {0.8, 0.24},
                                   {0.8, -0.24},   {0.24, -0.24}, {0.24, -0.8}, {-0.24, -0.8},
                                   {-0.24, -0.24}, {-0.8, -0.24}, {-0.8, 0.24}, {-0.24, 0.24}};
  std::vector<Point> cross;
  for (const Point& q : plus) {  // the plus turned by 45 degrees
    const double c = std::sqrt(0.5);
    cross.push_back({(q.x - q.y) * c, (q.x + q.y) * c});
  }
  const std::vector<Point> star = Regular(10, 0.88, 0.42);
  const std::vector<Point> hourglass = {{-0.7, 0.78}, {0.7, 0.78},   {0.12, 0.0},
                                        {0.7, -0.78}, {-0.7, -0.78}, {-0.12, 0.0}};
  return {
      {"Circle",
       [](Point p) {
         return Circle(p, {0, 0}, 0.62);
       }},
      {"Ring",
       [](Point p) {
         return std::abs(Circle(p, {0, 0}, 0.56)) - 0.2;
       }},
      {"Triangle", [triangle](Point p) { return PolygonDistance(p, triangle); }},
      {"Square", [square](Point p) { return PolygonDistance(p, square); }},
      {"Diamond", [diamond](Point p) { return PolygonDistance(p, diamond); }},
      {"Star", [star](Point p) { return PolygonDistance(p, star); }},
      {"Plus", [plus](Point p) { return PolygonDistance(p, plus); }},
      {"Cross", [cross](Point p) { return PolygonDistance(p, cross); }},
      {"Hourglass", [hourglass](Point p) { return PolygonDistance(p, hourglass); }},
      {"Crescent",
       [](Point p) {
         return std::max(Circle(p, {0, 0}, 0.78), -Circle(p, {0.36, 0.22}, 0.62));
       }},
  };
}

/// Coverage of "distance below `edge`" for a pixel `pixel` units wide.
double Coverage(double distance, double edge, double pixel) {
  return std::clamp(0.5 - (distance - edge) / pixel, 0.0, 1.0);
}

std::uint8_t Byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

/// The shape of `distance` (negative inside) as a white image with a dark rim.
kelvo::render::Texture Draw(const std::function<double(Point)>& distance, int size) {
  const double pixel = 2.0 / size;  // the unit square spans [-1, 1]
  const double rim = 0.08;          // width of the dark rim
  kelvo::render::Texture texture(size, size, {0, 0, 0, 0});
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      // Rows run top first; the square's y runs up.
      const Point p{(col + 0.5) * pixel - 1.0, 1.0 - (row + 0.5) * pixel};
      const double d = distance(p);
      const double body = Coverage(d, 0.0, pixel);
      const double outer = Coverage(d, rim, pixel);
      const double rimAlpha = 0.45 * (outer - body);
      const double alpha = body + rimAlpha;
      // White body over a dark rim (straight alpha): the colour is the body's share.
      const double grey = alpha > 0.0 ? body / alpha : 0.0;
      texture.SetPixel(col, row, {Byte(grey), Byte(grey), Byte(grey), Byte(alpha)});
    }
  }
  return texture;
}

bool Write(const kelvo::render::Texture& texture, const std::string& out) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
  if (!kelvo::render::SaveTexturePng(texture, out)) {
    std::fprintf(stderr, "arrow-sprite: cannot write %s\n", out.c_str());
    return false;
  }
  std::printf("%s (%d x %d)\n", out.c_str(), texture.Width(), texture.Height());
  return true;
}

}  // namespace

// Sides of the square sprites, in pixels.
constexpr int kMinSize = 8;
constexpr int kMaxSize = 4096;

int main(int argc, char** argv) {
  std::string out = std::string(KELVO_DEFAULT_ASSETS_DIR) + "/Sprites/TapeArrow.png";
  std::string symbols = std::string(KELVO_DEFAULT_ASSETS_DIR) + "/Sprites/Symbols";
  int size = 64;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--symbols" && i + 1 < argc) {
      symbols = argv[++i];
    } else if (arg == "--size" && i + 1 < argc) {
      if (!kelvo::ParseOptionInt(argv[++i], kMinSize, kMaxSize, size)) {
        std::fprintf(stderr, "arrow-sprite: --size takes %s\n",
                     kelvo::OptionRangeText(kMinSize, kMaxSize).c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: arrow-sprite [--out PATH] [--symbols DIR] [--size PIXELS (%d..%d)]\n",
                   kMinSize, kMaxSize);
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  bool ok = Write(Draw(SignedDistance, size), out);
  for (const Symbol& symbol : Symbols())
    ok = Write(Draw(symbol.distance, size), symbols + "/" + symbol.name + ".png") && ok;
  return ok ? 0 : 1;
}
