// level-starter: writes the game's starter levels, assets/Levels/Level001 .. Level012
// (.prefab.json), and the level table that lists them, assets/LevelTables/Main.asset.json.
// Deterministic: the same build writes the same bytes every time (own random generator with
// fixed seeds, identifiers hashed from the level paths).
//
// Each level is a picture made of coloured polygon pieces (instances of Prefabs/Picture) with
// tapes over it (instances of Prefabs/Tape), all direct children of the level root in stacking
// order (the first lies at the bottom), and one Stage with the level's camera tilt. Every piece
// and tape lies on the board plane z = 0, unturned but for z, inside the framed board. Pieces
// come first, except that a piece may lie between tapes when a later tape covers it (a piece
// that nothing covers never falls, and a tape under it would stay stuck).
//
// Authored colours (used when a level keeps them, or when randomisation is off): the tapes are
// taken from the top of the stack down, which is always a possible order of play; every three
// consecutive tapes share one box's colour, and the tapes of each run of three boxes are
// shuffled among themselves. colorSequence lists those boxes in order.
//
// Usage:
//   level-starter [--out DIR] [--list]
//     --out DIR   assets folder to write into (default: the source tree's assets/)
//     --list      print each level's name, tape and piece counts, write nothing

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

constexpr double kPi = std::numbers::pi;

// The levels below are drawn in a frame of x in [-2.15, 2.15], y in [-2.6, 4.6]; on output they
// are scaled by kFit about (0, 1) and raised by kRaise into the picture area of the main scene
// (x in [-2.2, 2.2], y in [-2.2, 4.8]: under the top bar, over the row of boxes and the holder).
// Tape widths are kept.
constexpr double kFit = 7.0 / 7.2, kRaise = 0.3;
// The drawn y range lands right on these limits: (-2.6 - 1) * 7.0 / 7.2 + 1.3 is -2.2 and (4.6 -
// 1) * 7.0 / 7.2 + 1.3 is 4.8. In x the drawn edge 2.15 lands at about 2.09, which leaves roughly
// 0.11 to spare on each side.
constexpr double kMinX = -2.2, kMaxX = 2.2, kMinY = -2.2, kMaxY = 4.8;
// The flap beyond a tape's end: width × DefaultPeeledRatio × cos 36°.
constexpr double kFlapPerWidth = 0.12 * 0.809017;

struct Vec2 {
  double x = 0, y = 0;
};
Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
Vec2 operator*(Vec2 a, double s) {
  return {a.x * s, a.y * s};
}
// Angles count counter-clockwise from +x, so 0 points right and 90 points up. The pattern helpers
// and the level pictures use this convention; the rotation that TapeJson writes is measured from
// +y instead.
Vec2 Polar(double radius, double degrees) {
  const double a = degrees * kPi / 180.0;
  return {radius * std::cos(a), radius * std::sin(a)};
}

/// xorshift64*: the same sequence on every platform.
class Rng {
 public:
  // Xorshift stays at zero for ever once its state is zero. The added 1 keeps seed 0 usable, and
  // the odd multiplier spreads the small neighbouring seeds used below over all 64 bits.
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Each call advances the one shared state, so a result depends on how many draws came before it.
  // Adding, removing or reordering calls on a generator changes every later value taken from it.
  double Uniform(double lo, double hi) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    // The top 53 bits of the product fill a double's mantissa exactly; dividing by 2^53 gives a
    // fraction from 0 up to but not including 1, which is then stretched over lo to hi.
    return lo + (hi - lo) * static_cast<double>(v >> 11) / 9007199254740992.0;
  }
  // The clamp keeps the result at count - 1 or below even if rounding carried the product up to
  // count. The count must be at least 1, since 0 would give -1.
  int Index(int count) { return std::min(count - 1, static_cast<int>(Uniform(0, count))); }

 private:
  std::uint64_t state_;
};

struct Piece {
  std::string name;
  std::vector<Vec2> outline;  // world coordinates
  std::string color;
};

// The start point is the one written as the prefab's position, and the tape extends from there
// towards the end point. Swapping the two leaves the covered strip nearly the same but moves the
// loose end to the other side.
struct TapeSpec {
  Vec2 start, end;  // the loose end (t = 1) is `end`
  double width = 0.5;
  std::string color;  // colour-set name, filled by AssignColors
};

// Both members exist in each item and isTape tells which one counts. The other keeps its defaults:
// an empty outline, or a tape with both ends at the origin, so code that moves all coordinates can
// treat the two kinds alike.
struct Item {
  bool isTape = false;
  Piece piece;
  TapeSpec tape;
};

struct Group {
  // Optional: a child object holding items, with an inert layouter that records the pattern.
  std::string name;
  ordered_json layouter;
};

// The order of items is the stacking order, so a call that adds an item also decides what it
// covers. Colours start out empty on the tapes and are filled in later from the palette, which
// must hold at least one name.
struct LevelSpec {
  std::string title;
  bool hard = false;
  double tilt[3] = {0, 0, 0};
  std::vector<Item> items;
  // Items [groupBegin, groupEnd) go under the group object, when it has a name.
  Group group;
  // These are positions in items, taken while the level is being built. Items may be appended
  // afterwards, but inserting or removing one before groupEnd would make the range point at the
  // wrong items.
  std::size_t groupBegin = 0, groupEnd = 0;
  std::vector<std::string> palette;  // tape colours used by the authored colouring
  std::vector<std::string> colorSequence;

  void Add(Piece p) { items.push_back({false, std::move(p), {}}); }
  void Tape(Vec2 a, Vec2 b, double width = 0.5) { items.push_back({true, {}, {a, b, width, ""}}); }
  int TapeCount() const {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const Item& i) { return i.isTape; }));
  }
};

// ---- shapes ----------------------------------------------------------------------------------

Piece Poly(std::string name, std::string color, std::vector<Vec2> points) {
  // The parameters come as name, colour, points, while the members of Piece are declared name,
  // outline, colour; the initialiser follows the member order.
  return {std::move(name), std::move(points), std::move(color)};
}
// With x0 < x1 and y0 < y1 the corners run counter-clockwise from the lower left, the same
// direction as the points of Ellipse and Star.
Piece Rect(std::string name, std::string color, double x0, double y0, double x1, double y1) {
  return Poly(std::move(name), std::move(color), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}
Piece Ellipse(std::string name, std::string color, Vec2 c, double rx, double ry, int segments = 24,
              double startDegrees = 0) {
  std::vector<Vec2> points;
  for (int i = 0; i < segments; ++i) {
    // The start angle only shifts where the corners sit along the curve. The axes of the ellipse
    // stay parallel to x and y, so with rx equal to ry or not, the shape as a whole is not turned
    // by it.
    const double a = (startDegrees + 360.0 * i / segments) * kPi / 180.0;
    points.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return Poly(std::move(name), std::move(color), std::move(points));
}
Piece Circle(std::string name, std::string color, Vec2 c, double r, int segments = 24) {
  return Ellipse(std::move(name), std::move(color), c, r, r, segments);
}
Piece Star(std::string name, std::string color, Vec2 c, double outer, double inner, int points,
           double startDegrees = 90) {
  std::vector<Vec2> outline;
  // Outer and inner corners alternate, half a point's spacing apart. Five points give ten corners
  // 36 degrees apart, and with the default start of 90 the first outer corner points straight up.
  for (int i = 0; i < 2 * points; ++i)
    outline.push_back(c + Polar(i % 2 ? inner : outer, startDegrees + 180.0 * i / points));
  return Poly(std::move(name), std::move(color), std::move(outline));
}

// ---- tape patterns ---------------------------------------------------------------------------

/// Horizontal and vertical tapes woven over a rectangle (each tape centred in its row or
/// column band): rows and columns alternate in the stack, so each crossing has the later one on
/// top. Ends alternate sides; `jitter` degrees of
/// tilt at most.
void Weave(LevelSpec& level, Rng& rng, double x0, double x1, double y0, double y1, int rows,
           int cols, double jitter, double width = 0.5) {
  // One row and one column are laid in each turn until one kind runs out; the rest of the other
  // kind then follows by itself. With 3 rows and 1 column the stack is row, column, row, row, so
  // the column lies over the first row and under the other two. The call adds rows + cols tapes,
  // which counts towards the level's multiple of three.
  int r = 0, c = 0;
  while (r < rows || c < cols) {
    if (r < rows) {
      // The half step centres the tape in its band. Three rows between -0.2 and 2.1 give y of
      // about 0.18, 0.95 and 1.72.
      const double y = y0 + (y1 - y0) * (r + 0.5) / rows;
      // Each tape takes exactly one draw, even when jitter is 0, so changing the number of rows or
      // columns also changes the tilts of the tapes after it and of later weaves on the same
      // generator.
      const double tilt = rng.Uniform(-jitter, jitter) * kPi / 180.0;
      const double half = (x1 - x0) / 2, cx = (x0 + x1) / 2;
      // The tape turns about its middle and keeps the full length x1 - x0 at any tilt; only its
      // ends move, slightly inwards in x and up or down in y. Half of its width still reaches
      // beyond the rectangle.
      Vec2 a{cx - half * std::cos(tilt), y - half * std::sin(tilt)};
      Vec2 b{cx + half * std::cos(tilt), y + half * std::sin(tilt)};
      if (r % 2)
        std::swap(a, b);
      level.Tape(a, b, width);
      ++r;
    }
    if (c < cols) {
      const double x = x0 + (x1 - x0) * (c + 0.5) / cols;
      const double tilt = rng.Uniform(-jitter, jitter) * kPi / 180.0;
      const double half = (y1 - y0) / 2, cy = (y0 + y1) / 2;
      // The minus sign on the upper end's sine makes a positive tilt turn a column
      // counter-clockwise, just as it turns a row. Before the swap, a is the lower end and b the
      // upper one.
      Vec2 a{x + half * std::sin(tilt), cy - half * std::cos(tilt)};
      Vec2 b{x - half * std::sin(tilt), cy + half * std::cos(tilt)};
      // Even columns are swapped, so the first has its loose end at the bottom and the next at the
      // top. Rows swap on odd numbers instead: the first has its loose end on the right.
      if (c % 2 == 0)
        std::swap(a, b);
      level.Tape(a, b, width);
      ++c;
    }
  }
}

/// Tapes radiating from `centre` between radii r0 and r1 (loose ends outside), one every
/// 360 / count degrees from `startDegrees`; each lies over the previous ones near the centre.
void Rays(LevelSpec& level, Vec2 centre, double r0, double r1, int count, double startDegrees,
          double width = 0.5) {
  // The division is by count, not count - 1, so a full turn does not put a second tape on the
  // first. Six rays from 30 degrees lie at 30, 90, 150, 210, 270 and 330.
  for (int i = 0; i < count; ++i) {
    const double a = startDegrees + 360.0 * i / count;
    level.Tape(centre + Polar(r0, a), centre + Polar(r1, a), width);
  }
}

/// A tape across `centre` at `degrees`, `length` long, loose end on the positive side.
void Across(LevelSpec& level, Vec2 centre, double length, double degrees, double width = 0.5) {
  // The loose end lies in the direction of the angle: 90 puts it above the centre and 0 to its
  // right. Adding 180 covers the same strip with the loose end on the other side.
  level.Tape(centre - Polar(length / 2, degrees), centre + Polar(length / 2, degrees), width);
}

// ---- the levels -------------------------------------------------------------------------------

LevelSpec Sun() {
  LevelSpec l;
  l.title = "Sun";
  l.tilt[0] = 6;
  l.palette = {"Orange"};
  for (int i = 0; i < 8; ++i) {
    // Eight rays at 45 degree steps, starting half a step off the axis. The highest tip then
    // reaches y of about 2.89 instead of the 3.05 a ray pointing straight up would have.
    const double a = 22.5 + 45.0 * i;
    l.Add(Poly("Ray" + std::to_string(i + 1), "#FFB03B",
               {Vec2{0, 1} + Polar(1.45, a - 9), Vec2{0, 1} + Polar(2.05, a),
                Vec2{0, 1} + Polar(1.45, a + 9)}));
  }
  l.Add(Circle("Sun", "#FFD85A", {0, 1}, 1.35, 32));
  l.Add(Circle("Cheek", "#FFB8A0", {0.55, 0.75}, 0.22, 16));
  l.Tape({-1.6, 1.0}, {1.6, 1.0});
  l.Tape({-1.1, -0.1}, {1.1, 2.1});
  l.Tape({1.1, -0.1}, {-1.1, 2.1});
  return l;
}

LevelSpec House() {
  LevelSpec l;
  l.title = "House";
  l.tilt[0] = 8;
  l.palette = {"SkyBlue", "Orange"};
  l.Add(Rect("Chimney", "#8C5A3C", 0.9, 1.6, 1.35, 2.9));
  l.Add(Rect("Wall", "#F4D6A0", -1.5, -1.6, 1.5, 1.0));
  l.Add(Poly("Roof", "#C8553D", {{-1.95, 0.95}, {1.95, 0.95}, {0, 3.0}}));
  l.Add(Rect("Door", "#7A4E2D", -0.4, -1.6, 0.4, -0.1));
  l.Add(Rect("Window", "#9ED8F0", 0.65, -0.2, 1.25, 0.5));
  l.Tape({-1.8, -0.9}, {1.8, -0.9});
  l.Tape({1.8, 0.35}, {-1.8, 0.35});
  l.Tape({-0.9, -1.9}, {-0.9, 1.3});
  l.Tape({0.9, 1.3}, {0.9, -1.9});
  l.Tape({-1.7, 1.15}, {0.25, 2.95});
  l.Tape({1.7, 1.15}, {-0.25, 2.95});
  return l;
}

LevelSpec Fish() {
  LevelSpec l;
  l.title = "Fish";
  l.tilt[0] = 8;
  l.tilt[1] = -4;
  l.palette = {"Blue", "Yellow", "Green"};
  l.Add(Poly("Tail", "#E06A1B", {{-0.9, 1.0}, {-2.0, 2.0}, {-1.7, 1.0}, {-2.0, 0.0}}));
  l.Add(Poly("Fin", "#E06A1B", {{-0.3, 1.7}, {0.8, 1.75}, {0.0, 2.6}}));
  l.Add(Ellipse("Body", "#F28C38", {0.25, 1.0}, 1.55, 0.95, 28));
  l.Add(Circle("Eye", "#FFFFFF", {1.15, 1.25}, 0.2, 16));
  // The pupil has to follow the eye, because a later piece lies on top and the larger white disc
  // would otherwise hide it.
  l.Add(Circle("Pupil", "#222222", {1.2, 1.25}, 0.09, 12));
  l.Add(Circle("Bubble1", "#BFE6FF", {1.5, 2.6}, 0.18, 14));
  l.Add(Circle("Bubble2", "#BFE6FF", {1.9, 3.2}, 0.13, 12));
  l.Tape({-1.1, 0.45}, {1.6, 0.45});
  l.Tape({1.7, 1.0}, {-1.2, 1.0});
  l.Tape({-1.1, 1.55}, {1.6, 1.55});
  l.Tape({-0.55, -0.15}, {-0.55, 2.2});
  l.Tape({0.35, 2.3}, {0.35, -0.2});
  l.Tape({1.15, -0.05}, {1.15, 2.1});
  l.Tape({-0.8, 1.1}, {-1.95, 2.05});
  l.Tape({-0.8, 0.9}, {-1.95, -0.05});
  Across(l, {0.2, 1.0}, 3.4, 12);
  return l;
}

LevelSpec Flower() {
  LevelSpec l;
  l.title = "Flower";
  l.tilt[0] = 10;
  l.palette = {"Purple", "Yellow", "Green", "SkyBlue"};
  // The petals, the disc, the rays and two of the last tapes are all placed from this point, so
  // the blossom can be moved as a whole. The stem, the leaves and their tapes have fixed
  // coordinates.
  const Vec2 c{0, 1.9};
  l.Add(Rect("Stem", "#4C9A3C", -0.12, -2.3, 0.12, 1.2));
  l.Add(Poly("LeafLeft", "#5DBB4C", {{-0.05, -1.0}, {-0.9, -0.5}, {-1.5, -0.9}, {-0.7, -1.3}}));
  l.Add(Poly("LeafRight", "#5DBB4C", {{0.05, -0.3}, {0.8, 0.1}, {1.45, -0.2}, {0.7, -0.6}}));
  for (int i = 0; i < 6; ++i)
    l.Add(Circle("Petal" + std::to_string(i + 1), i % 2 ? "#F48FB1" : "#F06292",
                 c + Polar(0.95, 90 + 60.0 * i), 0.62, 20));
  l.Add(Circle("Centre", "#FFC93C", c, 0.55, 24));
  l.Tape({0.0, -2.4}, {0.05, 0.9});
  l.Tape({-1.55, -1.05}, {0.1, -0.85});
  l.Tape({1.5, -0.15}, {-0.1, -0.45});
  l.group.name = "Petals";
  // These numbers describe the Rays call below and have to be changed along with it: length 1.35
  // is 1.6 - 0.25, radius 0.25 is the inner end, and count 6 and start 30 are its last two
  // arguments. They are in drawn units and go to the output as written, as only the items
  // themselves are scaled.
  l.group.layouter = {{"type", "CircularSectorTapeLayouter"},
                      {"fields",
                       {{"tapeLength", 1.35},
                        {"tapeWidth", 0.5},
                        {"count", 6},
                        {"radius", 0.25},
                        {"lookCenter", false},
                        {"startAngle", 30.0},
                        {"centralAngle", 360.0},
                        {"clockwise", false}}}};
  // Ten pieces and three tapes come before this point, so the group covers items 13 to 18 and
  // groupEnd becomes 19. The Rays call must stay alone between the two assignments.
  l.groupBegin = l.items.size();
  Rays(l, c, 0.25, 1.6, 6, 30);
  l.groupEnd = l.items.size();
  Across(l, c, 2.6, 0);
  Across(l, c + Vec2{0, -0.1}, 2.4, 120);
  Across(l, {0, -0.3}, 1.6, 70);
  return l;
}

LevelSpec CatFace() {
  LevelSpec l;
  l.title = "Cat";
  l.tilt[0] = 8;
  l.palette = {"White", "Orange", "Charcoal", "SkyBlue"};
  const Vec2 c{0, 0.9};
  l.Add(Poly("EarLeft", "#9E9E9E", {{-1.5, 1.6}, {-1.3, 3.3}, {-0.3, 2.3}}));
  l.Add(Poly("EarRight", "#9E9E9E", {{1.5, 1.6}, {1.3, 3.3}, {0.3, 2.3}}));
  l.Add(Poly("EarInnerLeft", "#F6B7C1", {{-1.25, 1.9}, {-1.15, 2.85}, {-0.6, 2.3}}));
  l.Add(Poly("EarInnerRight", "#F6B7C1", {{1.25, 1.9}, {1.15, 2.85}, {0.6, 2.3}}));
  l.Add(Ellipse("Head", "#BDBDBD", c, 1.75, 1.5, 32));
  l.Add(Ellipse("Muzzle", "#EEEEEE", c + Vec2{0, -0.55}, 0.8, 0.5, 20));
  l.Add(Ellipse("EyeLeft", "#7CC242", c + Vec2{-0.65, 0.35}, 0.3, 0.36, 16));
  l.Add(Ellipse("EyeRight", "#7CC242", c + Vec2{0.65, 0.35}, 0.3, 0.36, 16));
  l.Add(
      Poly("Nose", "#E57373", {c + Vec2{-0.18, -0.25}, c + Vec2{0.18, -0.25}, c + Vec2{0, -0.45}}));
  // Ears, then the face woven, then whiskers on top.
  l.Tape({-1.45, 1.65}, {-1.3, 3.25});
  l.Tape({1.45, 1.65}, {1.3, 3.25});
  // The pictures use their own fixed seeds, apart from the ones used for colours, so the tilts of
  // a level do not depend on its place in the list or on how its tapes are coloured.
  Rng rng(5);
  Weave(l, rng, -1.5, 1.5, -0.2, 2.1, 3, 3, 6);
  l.Tape({-0.5, 2.2}, {-1.25, 3.05}, 0.45);
  l.Tape({0.5, 2.2}, {1.25, 3.05}, 0.45);
  l.Tape({-0.3, 0.35}, {-2.05, 0.55}, 0.4);
  l.Tape({-0.3, 0.2}, {-2.05, -0.1}, 0.4);
  l.Tape({0.3, 0.35}, {2.05, 0.55}, 0.4);
  l.Tape({0.3, 0.2}, {2.05, -0.1}, 0.4);
  l.Tape({0, -0.6}, {0, 0.6}, 0.45);
  return l;
}

LevelSpec Tree() {
  LevelSpec l;
  l.title = "Tree";
  l.hard = true;
  l.tilt[0] = 12;
  l.palette = {"Green", "Orange", "Vermillion", "Yellow", "Blue"};
  l.Add(Rect("Ground", "#8BC34A", -2.1, -2.5, 2.1, -1.9));
  l.Add(Poly("Trunk", "#795548", {{-0.4, -2.1}, {0.4, -2.1}, {0.3, 0.6}, {-0.3, 0.6}}));
  l.Add(Circle("CrownLeft", "#388E3C", {-1.05, 1.3}, 1.0, 24));
  l.Add(Circle("CrownRight", "#388E3C", {1.05, 1.3}, 1.0, 24));
  l.Add(Circle("CrownTop", "#43A047", {0, 2.5}, 1.25, 28));
  l.Add(Circle("Apple1", "#E53935", {-0.9, 1.0}, 0.2, 14));
  l.Add(Circle("Apple2", "#E53935", {0.7, 2.9}, 0.2, 14));
  l.Add(Circle("Apple3", "#E53935", {1.3, 1.1}, 0.2, 14));
  // The trunk.
  l.Tape({-0.15, -2.3}, {-0.1, 0.5}, 0.45);
  l.Tape({0.15, 0.5}, {0.1, -2.3}, 0.45);
  l.Tape({-1.2, -2.2}, {1.2, -2.2}, 0.45);
  // The crown, woven twice over.
  Rng rng(6);
  Weave(l, rng, -1.8, 1.8, 0.7, 3.5, 4, 4, 5);
  // This weave continues on the generator after the eight draws of the first one. Resizing the
  // first weave, or swapping the two, gives these six tapes other tilts.
  Weave(l, rng, -1.3, 1.3, 1.0, 3.2, 3, 3, 10, 0.45);
  // Diagonals that tie the stacks together.
  Across(l, {0, 2.0}, 3.8, 35);
  Across(l, {0, 2.0}, 3.8, 145);
  Across(l, {0, 0.4}, 2.6, 90, 0.45);
  Across(l, {0, 3.6}, 2.4, 0, 0.45);
  Across(l, {-0.9, 1.3}, 1.6, 60, 0.45);
  Across(l, {0.9, 1.3}, 1.6, 120, 0.45);
  Across(l, {0, 2.9}, 1.4, 90, 0.45);
  return l;
}

LevelSpec Boat() {
  LevelSpec l;
  l.title = "Boat";
  l.tilt[0] = 9;
  l.tilt[1] = 4;
  l.palette = {"Navy", "White", "Vermillion", "SkyBlue"};
  l.Add(Rect("Sea", "#4FC3F7", -2.1, -2.5, 2.1, -1.0));
  for (int i = 0; i < 4; ++i) {
    // The crests stand at -1.6, -0.55, 0.5 and 1.55. Each wave is 0.9 wide, which leaves gaps of
    // 0.15 and ends the last one at x = 2.0, within the sea.
    const double x = -1.6 + 1.05 * i;
    l.Add(Poly("Wave" + std::to_string(i + 1), "#29B6F6",
               {{x - 0.45, -1.0}, {x, -0.7}, {x + 0.45, -1.0}}));
  }
  l.Add(Poly("Hull", "#8D4B2A", {{-1.9, 0.0}, {1.9, 0.0}, {1.3, -1.1}, {-1.3, -1.1}}));
  l.Add(Rect("Mast", "#5D4037", -0.1, 0.0, 0.1, 4.0));
  // Hull and mast tapes, then the sail over them, then tapes over the sail.
  l.Tape({-1.7, -0.3}, {1.7, -0.3});
  l.Tape({1.5, -0.8}, {-1.5, -0.8});
  l.Tape({0.0, -1.3}, {0.0, 3.9}, 0.45);
  l.Tape({-2.0, -1.6}, {2.0, -1.6});
  l.Tape({2.0, -2.2}, {-2.0, -2.2});
  l.Tape({-1.2, -2.4}, {-1.0, -0.1}, 0.45);
  // The sail, jib and flag are added after six tapes and so lie above them. The mast tape reaches
  // x = 0.225 while the sail begins at 0.15, so the sail covers part of it. Each of these three
  // pieces therefore needs a tape added after it, which the lines below provide; moving those
  // tapes up would leave the cloth uncovered.
  l.Add(Poly("Sail", "#FFF3E0", {{0.15, 0.35}, {1.9, 0.35}, {0.15, 3.8}}));
  l.Add(Poly("Jib", "#FFE0B2", {{-0.15, 0.45}, {-1.6, 0.45}, {-0.15, 3.2}}));
  l.Add(Poly("Flag", "#E53935", {{0.1, 4.0}, {0.9, 4.25}, {0.1, 4.5}}));
  Rng rng(7);
  Weave(l, rng, 0.3, 1.8, 0.6, 3.0, 3, 2, 6, 0.45);
  Across(l, {0.85, 1.8}, 3.4, 117, 0.45);
  l.Tape({-1.45, 0.6}, {-0.25, 3.0}, 0.45);
  l.Tape({-0.3, 0.7}, {-1.5, 0.7}, 0.45);
  l.Tape({-0.3, 1.5}, {-0.3, 0.3}, 0.45);
  l.Tape({0.15, 4.25}, {1.0, 4.25}, 0.4);
  l.Tape({1.3, 0.15}, {-1.3, 0.15}, 0.45);
  Across(l, {0.7, 1.2}, 1.0, 90, 0.4);
  return l;
}

LevelSpec Mushroom() {
  LevelSpec l;
  l.title = "Mushroom";
  l.tilt[0] = 10;
  l.palette = {"Vermillion", "White", "Yellow", "Green", "Purple"};
  l.Add(Ellipse("Grass", "#7CB342", {0, -2.1}, 2.1, 0.4, 24));
  l.Add(Poly("StalkPiece", "#FFF8E1", {{-0.6, -2.0}, {0.6, -2.0}, {0.45, 0.8}, {-0.45, 0.8}}));
  std::vector<Vec2> cap;
  // The bound is inclusive: 17 points take in both 0 and 180 degrees, and the outline closes along
  // the flat lower edge at y = 0.6.
  for (int i = 0; i <= 16; ++i)
    cap.push_back(Vec2{0, 0.6} + Polar(2.0, 180.0 * i / 16) * 1.0);
  // Stretches the half disc upwards from its flat edge, which stays at 0.6, while the top goes
  // from 2.6 to 0.6 + 2.0 * 1.3 = 3.2.
  for (auto& p : cap)
    p.y = 0.6 + (p.y - 0.6) * 1.3;
  l.Add(Poly("Cap", "#E53935", cap));
  l.Add(Circle("Spot1", "#FFFFFF", {-1.0, 1.5}, 0.3, 16));
  l.Add(Circle("Spot2", "#FFFFFF", {0.2, 2.3}, 0.36, 16));
  l.Add(Circle("Spot3", "#FFFFFF", {1.1, 1.2}, 0.26, 16));
  l.Add(Circle("Spot4", "#FFFFFF", {-0.3, 1.1}, 0.2, 14));
  Rng rng(8);
  Weave(l, rng, -0.4, 0.4, -1.9, 0.5, 3, 2, 3, 0.45);
  Weave(l, rng, -1.8, 1.8, 0.8, 2.9, 4, 5, 6);
  Rays(l, {0, 1.4}, 0.2, 1.9, 5, 10, 0.45);
  Across(l, {0, 0.8}, 4.0, 0);
  Across(l, {0, -2.1}, 3.6, 0, 0.45);
  return l;
}

LevelSpec Rocket() {
  LevelSpec l;
  l.title = "Rocket";
  l.tilt[0] = 10;
  l.tilt[1] = -3;
  l.palette = {"White", "Vermillion", "Navy", "Yellow", "SkyBlue"};
  for (int i = 0; i < 6; ++i) {
    // Stars alternate between a lower and an upper row while x advances: -1.8, -0.36 and 1.08 lie
    // below, -1.08, 0.36 and 1.8 above.
    const Vec2 at{-1.8 + 0.72 * i, i % 2 ? 3.9 : -1.6};
    l.Add(Star("Star" + std::to_string(i + 1), "#FFF59D", at, 0.22, 0.09, 5));
  }
  l.Add(Poly("Flame", "#FF9800", {{-0.45, -1.2}, {0.45, -1.2}, {0.0, -2.5}}));
  l.Add(Poly("FinLeft", "#C62828", {{-0.6, -1.1}, {-1.4, -1.4}, {-1.2, -0.2}, {-0.6, 0.6}}));
  l.Add(Poly("FinRight", "#C62828", {{0.6, -1.1}, {1.4, -1.4}, {1.2, -0.2}, {0.6, 0.6}}));
  l.Add(Poly(
      "Body", "#ECEFF1",
      {{-0.65, -1.2}, {0.65, -1.2}, {0.75, 1.8}, {0.4, 3.0}, {0, 3.7}, {-0.4, 3.0}, {-0.75, 1.8}}));
  l.Add(Circle("Window", "#4FC3F7", {0, 1.7}, 0.38, 20));
  // The smaller disc must come second, or the one of radius 0.38 would cover it completely.
  l.Add(Circle("WindowRim", "#0277BD", {0, 1.7}, 0.2, 16));
  Rng rng(9);
  l.Tape({-0.3, -2.4}, {0.3, -0.9}, 0.4);
  l.Tape({0.3, -2.4}, {-0.3, -0.9}, 0.4);
  l.Tape({-1.35, -1.3}, {-0.65, 0.55}, 0.45);
  l.Tape({1.35, -1.3}, {0.65, 0.55}, 0.45);
  Weave(l, rng, -0.7, 0.7, -1.1, 3.3, 5, 3, 4, 0.45);
  Across(l, {0, 1.7}, 1.8, 45, 0.45);
  Across(l, {0, 1.7}, 1.8, 135, 0.45);
  Across(l, {0, -0.6}, 3.0, 0, 0.45);
  Across(l, {0, 0.5}, 2.2, 15, 0.45);
  Across(l, {0, 2.6}, 1.9, -20, 0.45);
  Across(l, {0, 3.25}, 1.3, 90, 0.4);
  l.Tape({-1.9, 3.0}, {-1.0, 4.2}, 0.4);
  l.Tape({1.9, 3.0}, {1.0, 4.2}, 0.4);
  l.Tape({-1.9, -2.1}, {-0.9, -2.3}, 0.4);
  l.Tape({1.9, -2.1}, {0.9, -2.3}, 0.4);
  Across(l, {0, -1.2}, 2.0, 90, 0.45);
  Across(l, {0, 3.7}, 1.0, 0, 0.4);
  return l;
}

LevelSpec Butterfly() {
  LevelSpec l;
  l.title = "Butterfly";
  l.tilt[0] = 9;
  l.tilt[1] = 3;
  l.palette = {"Purple", "Yellow", "SkyBlue", "Orange", "Blue", "Green"};
  l.Add(Ellipse("WingTopLeft", "#BA68C8", {-1.05, 2.2}, 1.0, 1.25, 24, 20));
  l.Add(Ellipse("WingTopRight", "#BA68C8", {1.05, 2.2}, 1.0, 1.25, 24, -20));
  l.Add(Ellipse("WingLowLeft", "#9575CD", {-0.9, -0.2}, 0.85, 0.95, 22));
  l.Add(Ellipse("WingLowRight", "#9575CD", {0.9, -0.2}, 0.85, 0.95, 22));
  l.Add(Circle("DotLeft", "#FFEB3B", {-1.15, 2.3}, 0.35, 16));
  l.Add(Circle("DotRight", "#FFEB3B", {1.15, 2.3}, 0.35, 16));
  l.Add(Ellipse("Body", "#4E342E", {0, 1.0}, 0.2, 1.8, 20));
  l.Add(Circle("Head", "#4E342E", {0, 3.0}, 0.3, 16));
  Rng rng(10);
  // Each wing woven on its own, then the body tapes over the middle.
  Weave(l, rng, -1.9, -0.35, 1.3, 3.2, 3, 2, 8, 0.45);
  // The bands mirror those of the left wing but the tilts do not, as the generator has moved on by
  // five draws. The four wing weaves depend on each other's order in the same way.
  Weave(l, rng, 0.35, 1.9, 1.3, 3.2, 3, 2, 8, 0.45);
  Weave(l, rng, -1.6, -0.3, -0.9, 0.5, 2, 2, 8, 0.45);
  Weave(l, rng, 0.3, 1.6, -0.9, 0.5, 2, 2, 8, 0.45);
  Across(l, {0, 1.0}, 3.8, 90, 0.45);
  Across(l, {0, 2.2}, 4.0, 8);
  Across(l, {0, 0.0}, 3.4, -8);
  Across(l, {0, 1.1}, 4.1, 30, 0.45);
  Across(l, {0, 1.1}, 4.1, 150, 0.45);
  l.Tape({-0.1, 3.2}, {-0.8, 4.3}, 0.35);
  l.Tape({0.1, 3.2}, {0.8, 4.3}, 0.35);
  Across(l, {0, 3.0}, 1.2, 0, 0.4);
  Across(l, {0, -0.9}, 1.0, 90, 0.4);
  return l;
}

LevelSpec Snowman() {
  LevelSpec l;
  l.title = "Snowman";
  l.hard = true;
  l.tilt[0] = 12;
  // The 36 tapes make twelve boxes, so each of the six colours is used for two of them. A palette
  // whose size does not divide the number of boxes gives its first names one box more than the
  // rest.
  l.palette = {"SkyBlue", "White", "Vermillion", "Navy", "Green", "Orange"};
  l.Add(Rect("Snow", "#E3F2FD", -2.1, -2.5, 2.1, -1.8));
  l.Add(Circle("BallLow", "#FAFAFA", {0, -0.9}, 1.35, 32));
  l.Add(Circle("BallMid", "#F5F5F5", {0, 1.2}, 1.0, 28));
  l.Add(Circle("BallHead", "#FFFFFF", {0, 2.75}, 0.75, 24));
  l.Add(Rect("Scarf", "#D32F2F", -0.85, 1.9, 0.85, 2.2));
  l.Add(Rect("HatBrim", "#263238", -0.8, 3.35, 0.8, 3.55));
  l.Add(Rect("Hat", "#263238", -0.5, 3.5, 0.5, 4.4));
  l.Add(Poly("Carrot", "#FF7043", {{0, 2.85}, {0.75, 2.7}, {0, 2.6}}));
  for (int i = 0; i < 3; ++i)
    l.Add(Circle("Button" + std::to_string(i + 1), "#37474F", {0, 0.7 + 0.45 * i - 0.45}, 0.1, 12));
  Rng rng(11);
  // The three weaves add 8, 6 and 4 tapes and the single calls below add 18 more. Changing a row
  // or column count must be balanced elsewhere to keep the total at a multiple of three.
  Weave(l, rng, -1.5, 1.5, -2.2, 0.3, 4, 4, 6);
  Weave(l, rng, -1.1, 1.1, 0.4, 2.1, 3, 3, 8, 0.45);
  Weave(l, rng, -0.8, 0.8, 2.2, 3.4, 2, 2, 8, 0.45);
  l.Tape({-0.55, 3.45}, {-0.45, 4.4}, 0.4);
  l.Tape({0.55, 4.4}, {0.45, 3.45}, 0.4);
  Across(l, {0, 3.45}, 1.9, 0, 0.4);
  Across(l, {0, 2.05}, 2.2, -6, 0.45);
  Across(l, {0, 0.3}, 4.0, 40);
  Across(l, {0, 0.3}, 4.0, 140);
  Across(l, {0, -0.9}, 3.2, 90);
  Across(l, {0, 1.5}, 3.0, 90, 0.45);
  Across(l, {0, -2.15}, 4.0, 0);
  Across(l, {-1.2, 1.6}, 1.6, 30, 0.4);
  Across(l, {1.2, 1.6}, 1.6, 150, 0.4);
  Across(l, {0, 2.75}, 1.5, 70, 0.4);
  Across(l, {-0.6, -0.9}, 2.0, 75);
  Across(l, {0.6, -0.9}, 2.0, 105);
  Across(l, {0, -1.7}, 2.6, 10, 0.45);
  Across(l, {0, 1.2}, 1.8, -30, 0.45);
  Across(l, {0, 2.75}, 1.2, -70, 0.4);
  Across(l, {0, 4.0}, 1.3, 0, 0.4);
  return l;
}

LevelSpec Castle() {
  LevelSpec l;
  l.title = "Castle";
  l.tilt[0] = 10;
  l.tilt[1] = -4;
  l.palette = {"Blue", "Yellow", "Charcoal", "Vermillion", "Green", "Purple"};
  l.Add(Rect("Hill", "#7CB342", -2.1, -2.5, 2.1, -1.7));
  l.Add(Rect("TowerLeft", "#B0BEC5", -2.0, -1.8, -1.1, 2.6));
  l.Add(Rect("TowerRight", "#B0BEC5", 1.1, -1.8, 2.0, 2.6));
  l.Add(Rect("Keep", "#CFD8DC", -1.2, -1.8, 1.2, 1.8));
  l.Add(Poly("RoofLeft", "#5C6BC0", {{-2.1, 2.6}, {-1.0, 2.6}, {-1.55, 3.9}}));
  l.Add(Poly("RoofRight", "#5C6BC0", {{1.0, 2.6}, {2.1, 2.6}, {1.55, 3.9}}));
  for (int i = 0; i < 4; ++i) {
    // Merlons of width 0.3 start at -1.05, -0.45, 0.15 and 0.75, so the gaps equal the merlons and
    // the last one ends at 1.05, inside the keep's edge of 1.2.
    const double x = -1.05 + 0.6 * i;
    l.Add(Rect("Merlon" + std::to_string(i + 1), "#CFD8DC", x, 1.75, x + 0.3, 2.15));
  }
  l.Add(Poly("Gate", "#6D4C41", {{-0.5, -1.8}, {0.5, -1.8}, {0.5, -0.6}, {0, -0.2}, {-0.5, -0.6}}));
  l.Add(Poly("Flag", "#FDD835", {{-0.05, 2.1}, {-0.05, 3.7}, {0.8, 3.4}, {-0.05, 3.1}}));
  Rng rng(12);
  // A single column between -1.8 and -1.3 is centred at x = -1.55, the middle of the tower. The
  // three row tapes are only 0.5 long, hardly more than their width of 0.45.
  Weave(l, rng, -1.8, -1.3, -1.6, 2.4, 3, 1, 4, 0.45);
  Weave(l, rng, 1.3, 1.8, -1.6, 2.4, 3, 1, 4, 0.45);
  Weave(l, rng, -1.0, 1.0, -1.5, 1.6, 4, 4, 6);
  Across(l, {-1.55, 3.0}, 1.2, 90, 0.4);
  Across(l, {1.55, 3.0}, 1.2, 90, 0.4);
  Across(l, {0, 1.95}, 4.0, 0, 0.45);
  Across(l, {0, -1.0}, 4.1, 0);
  Across(l, {0, 0.4}, 4.1, 12, 0.45);
  Across(l, {0, -0.9}, 1.5, 90, 0.45);
  Across(l, {0.3, 3.0}, 1.2, 0, 0.4);
  Across(l, {0, 0.3}, 4.2, 55, 0.45);
  Across(l, {0, 0.3}, 4.2, 125, 0.45);
  Across(l, {0, -2.1}, 4.0, 0, 0.45);
  Across(l, {-1.55, 0.4}, 3.4, 90, 0.45);
  Across(l, {1.55, 0.4}, 3.4, 90, 0.45);
  Across(l, {0, -1.5}, 1.6, 20, 0.45);
  Across(l, {0, 1.2}, 2.2, -10, 0.45);
  return l;
}

std::vector<LevelSpec> Levels() {
  // The position in this list gives a level its number, file name, identifier and colour seed.
  // Appending leaves the existing levels as they are; inserting or reordering renumbers the levels
  // after that point and recolours them.
  return {Sun(),  House(),    Fish(),   Flower(),    CatFace(), Tree(),
          Boat(), Mushroom(), Rocket(), Butterfly(), Snowman(), Castle()};
}

// ---- colours ---------------------------------------------------------------------------------

void AssignColors(LevelSpec& level, Rng& rng) {
  // The pointers refer to elements of level.items and stay valid only while that vector does not
  // grow, so no item may be added before the colours are written back below.
  std::vector<TapeSpec*> topDown;
  for (auto it = level.items.rbegin(); it != level.items.rend(); ++it) {
    if (it->isTape)
      topDown.push_back(&it->tape);
  }
  // Whole boxes only. When one or two tapes are left over they take the palette's first colour
  // further down, and main then reports the level's tape count.
  const std::size_t boxes = topDown.size() / 3;
  level.colorSequence.clear();
  // The palette is repeated until every box has a colour. Eight boxes and five names use the first
  // three names twice and the other two once.
  for (std::size_t b = 0; b < boxes; ++b)
    level.colorSequence.push_back(level.palette[b % level.palette.size()]);
  // Shuffle the order of the boxes a little, then the tapes within each run of three boxes.
  for (std::size_t b = boxes; b > 1; --b)
    std::swap(level.colorSequence[b - 1], level.colorSequence[rng.Index(static_cast<int>(b))]);
  // Nine tapes are the three boxes of one run; a shorter last run ends at the last tape, as with
  // six tapes, where the only run is 0 to 5. Since colours move only within a run, any run's boxes
  // can be filled completely before a tape of the next run is needed.
  for (std::size_t start = 0; start < topDown.size(); start += 9) {
    const std::size_t end = std::min(topDown.size(), start + 9);
    std::vector<std::string> colours;
    for (std::size_t i = start; i < end; ++i)
      colours.push_back(i / 3 < boxes ? level.colorSequence[i / 3] : level.palette.front());
    // A Fisher-Yates shuffle: position k - 1 swaps with a random place at or before it. It only
    // reorders, so each box keeps its three tapes.
    for (std::size_t k = colours.size(); k > 1; --k)
      std::swap(colours[k - 1], colours[rng.Index(static_cast<int>(k))]);
    for (std::size_t i = start; i < end; ++i)
      topDown[i]->color = colours[i - start];
  }
}

// ---- checks and output -----------------------------------------------------------------------

std::vector<Vec2> TapeCorners(const TapeSpec& t) {
  const Vec2 d = t.end - t.start;
  const double len = std::hypot(d.x, d.y);
  // The two ends must differ. A tape of length zero makes the direction NaN, and so its corners;
  // Inside then answers false because comparisons with NaN fail, and the tape is reported.
  const Vec2 u = d * (1.0 / len);
  // The direction turned a quarter clockwise and cut to half the width. A tape pointing straight
  // up with width 0.5 gives (0.25, 0).
  const Vec2 side{u.y * t.width / 2, -u.x * t.width / 2};
  // Only the loose end is lengthened, by about 0.049 for a width of 0.5. The start has no flap, so
  // swapping a tape's ends near the edge of the board can change whether it fits.
  const Vec2 tip = t.end + u * (t.width * kFlapPerWidth);
  return {t.start + side, t.start - side, tip + side, tip - side};
}

// Testing corners is enough: the board is a rectangle, hence convex, so a tape or polygon whose
// corners all lie within it cannot reach outside between them. Points right on the limit count as
// inside.
bool Inside(Vec2 p) {
  return p.x >= kMinX && p.x <= kMaxX && p.y >= kMinY && p.y <= kMaxY;
}

// Four decimals keep the files short and hide most of the last-digit differences that sine and
// cosine can show between math libraries.
double Round(double v) {
  return std::round(v * 10000.0) / 10000.0;
}

ordered_json Xyz(double x, double y, double z) {
  return ordered_json::array({Round(x), Round(y), Round(z)});
}

ordered_json PieceJson(const Piece& p) {
  // Starts as an inverted box, so the first corner sets all four limits. The coordinates must stay
  // well below 1e9 in size, which the board guarantees for any piece that passes the check.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Vec2& v : p.outline) {
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  // The piece is placed at the centre of its bounding box and its corners are written relative to
  // that. A box from x = 1 to 3 gives position 2, and its right edge is written as 1. Position and
  // corners are rounded separately, so their sum may be off by up to 0.0001.
  const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
  ordered_json outline = ordered_json::array();
  for (const Vec2& v : p.outline)
    outline.push_back(ordered_json::array({Round(v.x - c.x), Round(v.y - c.y)}));
  // The library turns a braced list of pairs that each begin with a string into an object. Lists
  // that have to stay lists therefore go through ordered_json::array, and ordered_json keeps the
  // members in the order written here.
  return {{"prefab", "Prefabs/Picture"},
          {"name", p.name},
          {"transform", {{"position", Xyz(c.x, c.y, 0)}}},
          {"overrides",
           ordered_json::array({{{"component", "PolygonMesh"},
                                 {"fields", {{"outline", outline}, {"color", p.color}}}}})}};
}

ordered_json TapeJson(const TapeSpec& t) {
  const Vec2 d = t.end - t.start;
  // The distance between the two points, without the flap. Since main has moved the points by now,
  // a tape drawn 3.6 long is written as 3.5, while its width is the one the level gave.
  const double length = std::hypot(d.x, d.y);
  // The tape runs along its local +y: a turn of θ about z takes +y to (-sin θ, cos θ).
  const double degrees = std::atan2(-d.x, d.y) * 180.0 / kPi;
  // A tape pointing right has d = (L, 0) and gets -90 degrees; one pointing up gets 0. The colour
  // leaves only as part of the name, so AssignColors has to run before this.
  return {
      {"prefab", "Prefabs/Tape"},
      {"name", "Tape" + t.color},
      {"transform", {{"position", Xyz(t.start.x, t.start.y, 0)}, {"rotation", Xyz(0, 0, degrees)}}},
      {"overrides", ordered_json::array(
                        {{{"component", "Tape"},
                          {"fields", {{"width", Round(t.width)}, {"length", Round(length)}}}}})}};
}

/// A 32-digit hexadecimal identifier hashed from `text` (two FNV-1a passes).
std::string Guid(const std::string& text) {
  // Two different starting values make the two halves of the identifier differ although both
  // passes read the same text. Any change to these steps gives every level a new identifier.
  std::uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
  for (int k = 0; k < 2; ++k) {
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended, which would
    // make the hash depend on whether plain char is signed.
    for (unsigned char ch : text) {
      h[k] ^= ch;
      h[k] *= 0x100000001b3ull;
    }
    // splitmix64's finaliser, so paths that differ in one digit look unrelated.
    h[k] ^= h[k] >> 30;
    h[k] *= 0xbf58476d1ce4e5b9ull;
    h[k] ^= h[k] >> 27;
    h[k] *= 0x94d049bb133111ebull;
    h[k] ^= h[k] >> 31;
  }
  char buf[40];
  // Each half is padded with zeros to 16 digits, so the text has 32 digits even when a hash begins
  // with zeros. With the terminator it needs 33 of the buffer's 40 bytes.
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(h[0]),
                static_cast<unsigned long long>(h[1]));
  return buf;
}

// JSON laid out for reading and diffing: numbers and short lists on one line, long lists of
// numbers (outlines) wrapped at kLineWidth, objects one member a line.
constexpr std::size_t kLineWidth = 100;

// True for a plain value and for an array whose elements are plain values or arrays of plain
// values. A list of points such as [[1, 2], [3, 4]] is flat; an object, or anything nested one
// level deeper, is not. Emit uses this to choose between wrapping and one member a line.
bool IsFlat(const ordered_json& j) {
  if (j.is_object())
    return false;
  if (!j.is_array())
    return true;
  for (const auto& e : j) {
    if (e.is_object())
      return false;
    if (e.is_array() &&
        std::any_of(e.begin(), e.end(), [](const auto& x) { return x.is_structured(); }))
      return false;
  }
  return true;
}

std::string Inline(const ordered_json& j) {
  if (!j.is_structured())
    return j.dump();
  std::string out = j.is_array() ? "[" : "{";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    out += first ? "" : ", ";
    first = false;
    // The key goes through dump so that it is quoted and escaped like any other string.
    if (j.is_object())
      out += ordered_json(it.key()).dump() + ": ";
    out += Inline(*it);
  }
  return out + (j.is_array() ? "]" : "}");
}

// The caller has already written up to the given column on the current line, and indent is where a
// closing bracket belongs. Emit starts right there, without leading spaces or a newline, and
// leaves the separator after the value to its caller.
void Emit(std::string& out, const ordered_json& j, std::size_t indent, std::size_t column) {
  const std::string flat = Inline(j);
  // Flat values may fill the line up to kLineWidth, but objects and deeper lists stay on one line
  // only below 60 characters. So {"position": [0.0, 1.3, 0.0]}, at 29 characters, is kept whole.
  // Empty lists and objects normally end here too.
  if (column + flat.size() <= kLineWidth && (IsFlat(j) || flat.size() < 60)) {
    out += flat;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (j.is_array() && IsFlat(j)) {
    out += "[";
    std::size_t col = column + 1;
    for (std::size_t i = 0; i < j.size(); ++i) {
      // The comma or closing bracket is joined to its item before measuring, so neither can be
      // pushed past the limit or onto a line of its own.
      const std::string item = Inline(j[i]) + (i + 1 == j.size() ? "]" : ",");
      // The extra 1 is the space before the item. The first item never breaks the line, and an
      // item too long for a whole line is written in full anyway.
      if (i > 0 && col + 1 + item.size() > kLineWidth) {
        out += "\n" + pad;
        col = pad.size();
      } else if (i > 0) {
        out += " ";
        ++col;
      }
      out += item;
      col += item.size();
    }
    return;
  }
  out += j.is_array() ? "[\n" : "{\n";
  std::size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    std::size_t col = pad.size();
    if (j.is_object()) {
      const std::string key = ordered_json(it.key()).dump() + ": ";
      out += key;
      col += key.size();
    }
    // Passing the column after the key lets the nested value judge its fit by the space really
    // left on this line.
    Emit(out, *it, indent + 2, col);
    out += i + 1 == j.size() ? "\n" : ",\n";
  }
  out += std::string(indent, ' ') + (j.is_array() ? "]" : "}");
}

bool Write(const std::filesystem::path& path, const ordered_json& json) {
  std::filesystem::create_directories(path.parent_path());
  std::string text;
  Emit(text, json, 0, 0);
  // Binary mode stops Windows from turning line feeds into CR LF, which would make the bytes
  // differ between platforms.
  std::ofstream out(path, std::ios::binary);
  out << text << "\n";
  // A stream that failed to open stays failed through the output, so this one test covers opening
  // as well as writing.
  return static_cast<bool>(out);
}

}  // namespace

// Each level is coloured, moved into place, checked and then listed or written; the table comes
// last. Returns 2 for bad arguments, 1 for a failed check or write, and 0 otherwise.
int main(int argc, char** argv) {
  std::filesystem::path outDir = KELVO_DEFAULT_ASSETS_DIR;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // When --out is the last argument the test for a value fails, and the argument drops through
    // to the usage message.
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--list") {
      list = true;
    } else {
      std::fprintf(stderr, "usage: level-starter [--out DIR] [--list]\n");
      return 2;
    }
  }

  std::vector<LevelSpec> levels = Levels();
  ordered_json table = ordered_json::array();
  int failures = 0;
  for (std::size_t index = 0; index < levels.size(); ++index) {
    LevelSpec& level = levels[index];
    char name[32];
    std::snprintf(name, sizeof name, "Level%03zu", index + 1);
    const std::string path = std::string("Levels/") + name;
    // A fresh generator for each level keeps the colours of one level from changing when another
    // gains or loses tapes.
    Rng rng(1000 + index);
    AssignColors(level, rng);
    // Drawn (0, 1) goes to (0, 1.3) and drawn (2, 4.6) to about (1.94, 4.8). This has to run once
    // and before the check, as the limits and the output functions expect board coordinates.
    const auto place = [](Vec2 p) { return Vec2{p.x * kFit, (p.y - 1.0) * kFit + 1.0 + kRaise}; };
    for (Item& item : level.items) {
      for (Vec2& p : item.piece.outline)
        p = place(p);
      item.tape.start = place(item.tape.start);
      item.tape.end = place(item.tape.end);
    }

    int pieces = 0;
    for (const Item& item : level.items) {
      std::vector<Vec2> points = item.isTape ? TapeCorners(item.tape) : item.piece.outline;
      pieces += item.isTape ? 0 : 1;
      for (const Vec2& p : points) {
        // The break stops at the first point outside, so an item counts as one failure however
        // many of its corners stick out.
        if (!Inside(p)) {
          std::fprintf(stderr, "%s (%s): %s leaves the board at (%.2f, %.2f)\n", name,
                       level.title.c_str(), item.isTape ? "a tape" : item.piece.name.c_str(), p.x,
                       p.y);
          ++failures;
          break;
        }
      }
    }
    // A box takes three tapes, so a remainder would leave tapes without a box in colorSequence.
    // The loop goes on after a failure, which lets one run report the problems of all levels.
    if (level.TapeCount() % 3 != 0) {
      std::fprintf(stderr, "%s (%s): %d tapes, not a multiple of 3\n", name, level.title.c_str(),
                   level.TapeCount());
      ++failures;
    }
    // Listing comes after the checks, so --list also reports bad levels and then exits with 1,
    // without touching any file.
    if (list) {
      std::printf("%s  %-10s %2d tapes %2d pieces%s\n", name, level.title.c_str(),
                  level.TapeCount(), pieces, level.hard ? "  hard" : "");
      continue;
    }

    ordered_json children = ordered_json::array();
    children.push_back(
        {{"name", "Stage"},
         {"components",
          ordered_json::array(
              {{{"type", "Stage"},
                {"fields",
                 {{"_cameraRotation", Xyz(level.tilt[0], level.tilt[1], level.tilt[2])}}}}})}});
    ordered_json groupChildren = ordered_json::array();
    for (std::size_t i = 0; i < level.items.size(); ++i) {
      const Item& item = level.items[i];
      ordered_json node = item.isTape ? TapeJson(item.tape) : PieceJson(item.piece);
      // The range is half open and applies only when the group has a name; with an empty name the
      // items become direct children of the root.
      const bool grouped = !level.group.name.empty() && i >= level.groupBegin && i < level.groupEnd;
      if (grouped) {
        groupChildren.push_back(std::move(node));
        // The group object joins the root's children when its last item is reached, after all
        // items below it and before all items above it, so the stacking order survives. This
        // relies on the grouped items being consecutive and on groupEnd lying within the list.
        if (i + 1 == level.groupEnd) {
          children.push_back({{"name", level.group.name},
                              {"components", ordered_json::array({level.group.layouter})},
                              {"children", std::move(groupChildren)}});
          groupChildren = ordered_json::array();
        }
      } else {
        children.push_back(std::move(node));
      }
    }
    ordered_json root = {
        {"name", std::string(name) + " " + level.title},
        {"components", ordered_json::array({{{"type", "Level"},
                                             {"fields",
                                              {{"hard", level.hard},
                                               {"manualColor", false},
                                               {"colorSequence", level.colorSequence}}}}})},
        {"children", std::move(children)}};
    if (!Write(outDir / (path + ".prefab.json"), root)) {
      std::fprintf(stderr, "level-starter: cannot write %s\n", path.c_str());
      return 1;
    }
    // The table and the identifier use the path without the assets folder or the extension, so
    // writing to another --out folder gives the same table.
    table.push_back({{"loadPath", path}, {"guid", Guid(path)}});
  }
  // With any failed check the table is not written, so an existing one stays as it was.
  if (failures > 0)
    return 1;
  if (list)
    return 0;
  const ordered_json asset = {{"type", "LevelTable"}, {"fields", {{"_levelMetaDataList", table}}}};
  if (!Write(outDir / "LevelTables/Main.asset.json", asset)) {
    std::fprintf(stderr, "level-starter: cannot write the level table\n");
    return 1;
  }
  std::printf("%zu levels and LevelTables/Main written to %s\n", levels.size(),
              outDir.string().c_str());
  return 0;
}
