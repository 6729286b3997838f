// level-pack: writes the game's level pack, assets/Levels/Level001 .. Level060 (.prefab.json),
// and the level table that lists them in play order, assets/LevelTables/Main.asset.json.
// Deterministic: the same build writes the same bytes every time (own random generator with
// fixed seeds, identifiers hashed from the level paths, the game's own colour deal per index).
//
// Each level is a picture made of coloured polygon pieces (instances of Prefabs/Picture) with
// tapes over it (instances of Prefabs/Tape), in stacking order (the first lies at the bottom),
// and one Stage with the level's camera tilt. Every piece and tape lies on the board plane
// z = 0, unturned but for z, inside the picture area x in [-2.2, 2.2], y in [-2.6, 4.8].
//
// The first twelve are the starter levels, tapes placed one by one. The others put their tapes
// (and some repeated pieces) with layouters: the level source holds the layouter objects, and
// the tool expands them as `pellora-levels expand` does. Each new level is then checked as
// `pellora-levels check` does (in bounds, colours, winnable without the extra box at its index
// i and at i + 60); a level that fails gets new tapes from the next seed. The new levels are
// ranked by what `pellora-levels solve` measures (greedy and random win rates, forced moves,
// holder use, tape count): a hard level (`"hard": true`) every fifth level from the sixth, each
// kind in ascending difficulty, so the level after a hard one is the easiest of its run.
//
// Authored colours (used when a level keeps them, or when randomisation is off): the tapes are
// taken from the top of the stack down, which is always a possible order of play; every three
// consecutive tapes share one box's colour, and the tapes of each run of three boxes are
// shuffled among themselves. colorSequence lists those boxes in order.
//
// Usage:
//   level-pack [--out DIR] [--list]
//     --out DIR   assets folder to write into (default: the source tree's assets/)
//     --list      print each level's difficulty figures, write nothing

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "game/authoring/BoardModel.h"
#include "game/authoring/LevelChecker.h"
#include "game/authoring/LevelExpander.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"
#include "game/board/Picture.h"
#include "game/board/Tape.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/resources/Prefab.h"

namespace {

using nlohmann::ordered_json;

constexpr double kPi = std::numbers::pi;

// The levels below are drawn in a frame of x in [-2.15, 2.15], y in [-2.6, 4.6]; on output they
// are scaled by kFit about (0, 1) and raised by kRaise into the picture area of the main scene
// (x in [-2.2, 2.2], y in [-2.2, 4.8]: under the top bar, over the row of boxes and the holder).
// Tape widths are kept.
constexpr double kFit = 7.0 / 7.2, kRaise = 0.3;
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
Vec2 Polar(double radius, double degrees) {
  const double a = degrees * kPi / 180.0;
  return {radius * std::cos(a), radius * std::sin(a)};
}

/// xorshift64*: the same sequence on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Uniform(double lo, double hi) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    return lo + (hi - lo) * static_cast<double>(v >> 11) / 9007199254740992.0;
  }
  int Index(int count) { return std::min(count - 1, static_cast<int>(Uniform(0, count))); }

 private:
  std::uint64_t state_;
};

struct Piece {
  std::string name;
  std::vector<Vec2> outline;  // world coordinates
  std::string color;
};

struct TapeDraft {
  Vec2 start, end;  // the loose end (t = 1) is `end`
  double width = 0.5;
  std::string color;  // colour-set name, filled by AssignColors
};

struct Item {
  bool isTape = false;
  Piece piece;
  TapeDraft tape;
  // A layouter object written as it is (already in board coordinates), expanded on output.
  ordered_json node;
};

struct Group {
  // Optional: a child object at `origin` holding items, with the layouter that places them.
  std::string name;
  ordered_json layouter;
  Vec2 origin;
};

struct LevelDraft {
  std::string title;
  bool hard = false;
  double tilt[3] = {0, 0, 0};
  std::vector<Item> items;
  // Items [groupBegin, groupEnd) go under the group object, when it has a name.
  Group group;
  std::size_t groupBegin = 0, groupEnd = 0;
  std::vector<std::string> palette;  // tape colours used by the authored colouring
  std::vector<std::string> colorSequence;

  // Drawn in the starter frame (scaled into the picture area on output) or in board
  // coordinates.
  bool starterFrame = true;

  void Add(Piece p) { items.push_back({false, std::move(p), {}, nullptr}); }
  void Tape(Vec2 a, Vec2 b, double width = 0.5) {
    items.push_back({true, {}, {a, b, width, ""}, nullptr});
  }
  void Node(ordered_json node) { items.push_back({false, {}, {}, std::move(node)}); }
  int TapeCount() const {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const Item& i) { return i.isTape; }));
  }
};

// ---- shapes ----------------------------------------------------------------------------------

Piece Poly(std::string name, std::string color, std::vector<Vec2> points) {
  return {std::move(name), std::move(points), std::move(color)};
}
Piece Rect(std::string name, std::string color, double x0, double y0, double x1, double y1) {
  return Poly(std::move(name), std::move(color), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}
Piece Ellipse(std::string name, std::string color, Vec2 c, double rx, double ry, int segments = 24,
              double startDegrees = 0) {
  std::vector<Vec2> points;
  for (int i = 0; i < segments; ++i) {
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
  for (int i = 0; i < 2 * points; ++i)
    outline.push_back(c + Polar(i % 2 ? inner : outer, startDegrees + 180.0 * i / points));
  return Poly(std::move(name), std::move(color), std::move(outline));
}

// ---- tape patterns ---------------------------------------------------------------------------

/// Horizontal and vertical tapes woven over a rectangle (each tape centred in its row or
/// column band): rows and columns alternate in the stack, so each crossing has the later one on
/// top. Ends alternate sides; `jitter` degrees of
/// tilt at most.
void Weave(LevelDraft& level, Rng& rng, double x0, double x1, double y0, double y1, int rows,
           int cols, double jitter, double width = 0.5) {
  int r = 0, c = 0;
  while (r < rows || c < cols) {
    if (r < rows) {
      const double y = y0 + (y1 - y0) * (r + 0.5) / rows;
      const double tilt = rng.Uniform(-jitter, jitter) * kPi / 180.0;
      const double half = (x1 - x0) / 2, cx = (x0 + x1) / 2;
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
      Vec2 a{x + half * std::sin(tilt), cy - half * std::cos(tilt)};
      Vec2 b{x - half * std::sin(tilt), cy + half * std::cos(tilt)};
      if (c % 2 == 0)
        std::swap(a, b);
      level.Tape(a, b, width);
      ++c;
    }
  }
}

/// Tapes radiating from `centre` between radii r0 and r1 (loose ends outside), one every
/// 360 / count degrees from `startDegrees`; each lies over the previous ones near the centre.
void Rays(LevelDraft& level, Vec2 centre, double r0, double r1, int count, double startDegrees,
          double width = 0.5) {
  for (int i = 0; i < count; ++i) {
    const double a = startDegrees + 360.0 * i / count;
    level.Tape(centre + Polar(r0, a), centre + Polar(r1, a), width);
  }
}

/// A tape across `centre` at `degrees`, `length` long, loose end on the positive side.
void Across(LevelDraft& level, Vec2 centre, double length, double degrees, double width = 0.5) {
  level.Tape(centre - Polar(length / 2, degrees), centre + Polar(length / 2, degrees), width);
}

// ---- the levels -------------------------------------------------------------------------------

LevelDraft Sun() {
  LevelDraft l;
  l.title = "Sun";
  l.tilt[0] = 6;
  l.palette = {"Orange"};
  for (int i = 0; i < 8; ++i) {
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

LevelDraft House() {
  LevelDraft l;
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

LevelDraft Fish() {
  LevelDraft l;
  l.title = "Fish";
  l.tilt[0] = 8;
  l.tilt[1] = -4;
  l.palette = {"Blue", "Yellow", "Green"};
  l.Add(Poly("Tail", "#E06A1B", {{-0.9, 1.0}, {-2.0, 2.0}, {-1.7, 1.0}, {-2.0, 0.0}}));
  l.Add(Poly("Fin", "#E06A1B", {{-0.3, 1.7}, {0.8, 1.75}, {0.0, 2.6}}));
  l.Add(Ellipse("Body", "#F28C38", {0.25, 1.0}, 1.55, 0.95, 28));
  l.Add(Circle("Eye", "#FFFFFF", {1.15, 1.25}, 0.2, 16));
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

LevelDraft Flower() {
  LevelDraft l;
  l.title = "Flower";
  l.tilt[0] = 10;
  l.palette = {"Purple", "Yellow", "Green", "SkyBlue"};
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
  l.group.origin = c;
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
  l.groupBegin = l.items.size();
  Rays(l, c, 0.25, 1.6, 6, 30);
  l.groupEnd = l.items.size();
  Across(l, c, 2.6, 0);
  Across(l, c + Vec2{0, -0.1}, 2.4, 120);
  Across(l, {0, -0.3}, 1.6, 70);
  return l;
}

LevelDraft CatFace() {
  LevelDraft l;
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

LevelDraft Tree() {
  LevelDraft l;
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

LevelDraft Boat() {
  LevelDraft l;
  l.title = "Boat";
  l.tilt[0] = 9;
  l.tilt[1] = 4;
  l.palette = {"Navy", "White", "Vermillion", "SkyBlue"};
  l.Add(Rect("Sea", "#4FC3F7", -2.1, -2.5, 2.1, -1.0));
  for (int i = 0; i < 4; ++i) {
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

LevelDraft Mushroom() {
  LevelDraft l;
  l.title = "Mushroom";
  l.tilt[0] = 10;
  l.palette = {"Vermillion", "White", "Yellow", "Green", "Purple"};
  l.Add(Ellipse("Grass", "#7CB342", {0, -2.1}, 2.1, 0.4, 24));
  l.Add(Poly("StalkPiece", "#FFF8E1", {{-0.6, -2.0}, {0.6, -2.0}, {0.45, 0.8}, {-0.45, 0.8}}));
  std::vector<Vec2> cap;
  for (int i = 0; i <= 16; ++i)
    cap.push_back(Vec2{0, 0.6} + Polar(2.0, 180.0 * i / 16) * 1.0);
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

LevelDraft Rocket() {
  LevelDraft l;
  l.title = "Rocket";
  l.tilt[0] = 10;
  l.tilt[1] = -3;
  l.palette = {"White", "Vermillion", "Navy", "Yellow", "SkyBlue"};
  for (int i = 0; i < 6; ++i) {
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

LevelDraft Butterfly() {
  LevelDraft l;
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

LevelDraft Snowman() {
  LevelDraft l;
  l.title = "Snowman";
  l.hard = true;
  l.tilt[0] = 12;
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

LevelDraft Castle() {
  LevelDraft l;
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
    const double x = -1.05 + 0.6 * i;
    l.Add(Rect("Merlon" + std::to_string(i + 1), "#CFD8DC", x, 1.75, x + 0.3, 2.15));
  }
  l.Add(Poly("Gate", "#6D4C41", {{-0.5, -1.8}, {0.5, -1.8}, {0.5, -0.6}, {0, -0.2}, {-0.5, -0.6}}));
  l.Add(Poly("Flag", "#FDD835", {{-0.05, 2.1}, {-0.05, 3.7}, {0.8, 3.4}, {-0.05, 3.1}}));
  Rng rng(12);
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

std::vector<LevelDraft> Levels() {
  return {Sun(),  House(),    Fish(),   Flower(),    CatFace(), Tree(),
          Boat(), Mushroom(), Rocket(), Butterfly(), Snowman(), Castle()};
}

// ---- colours ---------------------------------------------------------------------------------

void AssignColors(LevelDraft& level, Rng& rng) {
  std::vector<TapeDraft*> topDown;
  for (auto it = level.items.rbegin(); it != level.items.rend(); ++it) {
    if (it->isTape)
      topDown.push_back(&it->tape);
  }
  const std::size_t boxes = topDown.size() / 3;
  level.colorSequence.clear();
  for (std::size_t b = 0; b < boxes; ++b)
    level.colorSequence.push_back(level.palette[b % level.palette.size()]);
  // Shuffle the order of the boxes a little, then the tapes within each run of three boxes.
  for (std::size_t b = boxes; b > 1; --b)
    std::swap(level.colorSequence[b - 1], level.colorSequence[rng.Index(static_cast<int>(b))]);
  for (std::size_t start = 0; start < topDown.size(); start += 9) {
    const std::size_t end = std::min(topDown.size(), start + 9);
    std::vector<std::string> colours;
    for (std::size_t i = start; i < end; ++i)
      colours.push_back(i / 3 < boxes ? level.colorSequence[i / 3] : level.palette.front());
    for (std::size_t k = colours.size(); k > 1; --k)
      std::swap(colours[k - 1], colours[rng.Index(static_cast<int>(k))]);
    for (std::size_t i = start; i < end; ++i)
      topDown[i]->color = colours[i - start];
  }
}

// ---- checks and output -----------------------------------------------------------------------

double Round(double v) {
  return std::round(v * 10000.0) / 10000.0;
}

ordered_json Xyz(double x, double y, double z) {
  return ordered_json::array({Round(x), Round(y), Round(z)});
}

ordered_json PieceJson(const Piece& p) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Vec2& v : p.outline) {
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
  ordered_json outline = ordered_json::array();
  for (const Vec2& v : p.outline)
    outline.push_back(ordered_json::array({Round(v.x - c.x), Round(v.y - c.y)}));
  return {{"prefab", "Prefabs/Picture"},
          {"name", p.name},
          {"transform", {{"position", Xyz(c.x, c.y, 0)}}},
          {"overrides",
           ordered_json::array({{{"component", "PolygonMesh"},
                                 {"fields", {{"outline", outline}, {"color", p.color}}}}})}};
}

ordered_json TapeJson(const TapeDraft& t) {
  const Vec2 d = t.end - t.start;
  const double length = std::hypot(d.x, d.y);
  // The tape runs along its local +y: a turn of θ about z takes +y to (-sin θ, cos θ).
  const double degrees = std::atan2(-d.x, d.y) * 180.0 / kPi;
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
  std::uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
  for (int k = 0; k < 2; ++k) {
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
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(h[0]),
                static_cast<unsigned long long>(h[1]));
  return buf;
}

// JSON laid out for reading and diffing: numbers and short lists on one line, long lists of
// numbers (outlines) wrapped at kLineWidth, objects one member a line.
constexpr std::size_t kLineWidth = 100;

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
    if (j.is_object())
      out += ordered_json(it.key()).dump() + ": ";
    out += Inline(*it);
  }
  return out + (j.is_array() ? "]" : "}");
}

void Emit(std::string& out, const ordered_json& j, std::size_t indent, std::size_t column) {
  const std::string flat = Inline(j);
  if (column + flat.size() <= kLineWidth && (IsFlat(j) || flat.size() < 60)) {
    out += flat;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (j.is_array() && IsFlat(j)) {
    out += "[";
    std::size_t col = column + 1;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string item = Inline(j[i]) + (i + 1 == j.size() ? "]" : ",");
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
    Emit(out, *it, indent + 2, col);
    out += i + 1 == j.size() ? "\n" : ",\n";
  }
  out += std::string(indent, ' ') + (j.is_array() ? "]" : "}");
}

bool Write(const std::filesystem::path& path, const ordered_json& json) {
  std::filesystem::create_directories(path.parent_path());
  std::string text;
  Emit(text, json, 0, 0);
  std::ofstream out(path, std::ios::binary);
  out << text << "\n";
  return static_cast<bool>(out);
}

// ---- the pack's pictures ---------------------------------------------------------------------
// Drawn in board coordinates, inside x in [-2.1, 2.1], y in [-2.4, 4.6]. A `variant` picks
// another colouring of the same drawing.

std::string Pick(int variant, std::initializer_list<const char*> colours) {
  const auto* it = colours.begin() + (variant % static_cast<int>(colours.size()));
  return *it;
}

/// A layouter object at `at` (board coordinates) holding `children` (templates of the copies
/// when the layouter names none).
ordered_json LayouterNode(const std::string& name, Vec2 at, const ordered_json& component,
                          ordered_json children = ordered_json::array(), double turnX = 0) {
  ordered_json node = {{"name", name},
                       {"transform", {{"position", Xyz(at.x, at.y, 0)}}},
                       {"components", ordered_json::array({component})},
                       {"children", std::move(children)}};
  if (turnX != 0)
    node["transform"]["rotation"] = Xyz(turnX, 0, 0);
  return node;
}

/// A piece centred on its own origin (a layouter places it).
ordered_json LocalPiece(const Piece& p) {
  ordered_json j = PieceJson(p);
  j["transform"]["position"] = Xyz(0, 0, 0);
  return j;
}

LevelDraft NewPicture(std::string title) {
  LevelDraft l;
  l.title = std::move(title);
  l.starterFrame = false;
  l.tilt[0] = 9;
  return l;
}

LevelDraft Apple(int v) {
  LevelDraft l = NewPicture("Apple");
  const std::string skin = Pick(v, {"#E53935", "#7CB342", "#FBC02D"});
  l.Add(Rect("Stalk", "#6D4C41", -0.1, 2.6, 0.12, 3.6));
  l.Add(Ellipse("Leaf", "#43A047", {0.6, 3.35}, 0.55, 0.25, 16, 20));
  l.Add(Ellipse("Left", skin, {-0.7, 1.0}, 1.35, 1.6, 28));
  l.Add(Ellipse("Right", skin, {0.7, 1.0}, 1.35, 1.6, 28));
  l.Add(Ellipse("Shine", "#FFFFFF", {-1.0, 1.7}, 0.22, 0.45, 14));
  return l;
}

LevelDraft Car(int v) {
  LevelDraft l = NewPicture("Car");
  const std::string body = Pick(v, {"#1E88E5", "#E53935", "#8E24AA"});
  l.Add(Rect("Road", "#616161", -2.1, -1.4, 2.1, -0.6));
  l.Add(Poly("Cabin", body, {{-1.1, 1.1}, {-0.7, 2.2}, {0.8, 2.2}, {1.3, 1.1}}));
  l.Add(Poly("Body", body,
             {{-2.0, 0.0}, {2.0, 0.0}, {2.0, 0.9}, {1.6, 1.2}, {-1.8, 1.2}, {-2.0, 0.9}}));
  l.Add(Poly("WindowBack", "#B3E5FC", {{-0.9, 1.25}, {-0.6, 2.0}, {0.0, 2.0}, {0.0, 1.25}}));
  l.Add(Poly("WindowFront", "#B3E5FC", {{0.15, 1.25}, {0.15, 2.0}, {0.7, 2.0}, {1.1, 1.25}}));
  l.Add(Circle("WheelBack", "#263238", {-1.15, -0.05}, 0.55, 20));
  l.Add(Circle("WheelFront", "#263238", {1.15, -0.05}, 0.55, 20));
  l.Add(Circle("HubBack", "#B0BEC5", {-1.15, -0.05}, 0.22, 14));
  l.Add(Circle("HubFront", "#B0BEC5", {1.15, -0.05}, 0.22, 14));
  l.Add(Rect("Lamp", "#FFEE58", 1.75, 0.55, 2.0, 0.85));
  return l;
}

LevelDraft Owl(int v) {
  LevelDraft l = NewPicture("Owl");
  const std::string feathers = Pick(v, {"#8D6E63", "#78909C"});
  l.Add(Rect("Branch", "#5D4037", -2.1, -1.6, 2.1, -1.2));
  l.Add(Poly("EarLeft", feathers, {{-1.5, 2.4}, {-1.3, 3.9}, {-0.5, 2.9}}));
  l.Add(Poly("EarRight", feathers, {{1.5, 2.4}, {1.3, 3.9}, {0.5, 2.9}}));
  l.Add(Ellipse("Body", feathers, {0, 0.9}, 1.6, 2.3, 32));
  l.Add(Ellipse("Belly", "#D7CCC8", {0, 0.3}, 1.0, 1.3, 24));
  l.Add(Circle("EyeLeft", "#FFFFFF", {-0.65, 2.05}, 0.55, 20));
  l.Add(Circle("EyeRight", "#FFFFFF", {0.65, 2.05}, 0.55, 20));
  l.Add(Circle("PupilLeft", "#212121", {-0.6, 2.05}, 0.24, 14));
  l.Add(Circle("PupilRight", "#212121", {0.6, 2.05}, 0.24, 14));
  l.Add(Poly("Beak", "#FFA000", {{-0.2, 1.55}, {0.2, 1.55}, {0, 1.05}}));
  return l;
}

LevelDraft Penguin(int) {
  LevelDraft l = NewPicture("Penguin");
  l.Add(Ellipse("Ice", "#E1F5FE", {0, -1.8}, 2.1, 0.5, 24));
  l.Add(Ellipse("FlipperLeft", "#263238", {-1.35, 0.7}, 0.35, 1.1, 16, 0));
  l.Add(Ellipse("FlipperRight", "#263238", {1.35, 0.7}, 0.35, 1.1, 16, 0));
  l.Add(Ellipse("Body", "#37474F", {0, 0.6}, 1.3, 2.2, 32));
  l.Add(Ellipse("Belly", "#FAFAFA", {0, 0.2}, 0.9, 1.6, 28));
  l.Add(Circle("Head", "#37474F", {0, 2.9}, 1.0, 28));
  l.Add(Ellipse("Face", "#FAFAFA", {0, 2.75}, 0.7, 0.6, 20));
  l.Add(Circle("EyeLeft", "#212121", {-0.3, 2.95}, 0.12, 12));
  l.Add(Circle("EyeRight", "#212121", {0.3, 2.95}, 0.12, 12));
  l.Add(Poly("Beak", "#FF9800", {{-0.2, 2.65}, {0.2, 2.65}, {0, 2.35}}));
  l.Add(Ellipse("FootLeft", "#FF9800", {-0.5, -1.6}, 0.45, 0.2, 14));
  l.Add(Ellipse("FootRight", "#FF9800", {0.5, -1.6}, 0.45, 0.2, 14));
  return l;
}

LevelDraft IceCream(int v) {
  LevelDraft l = NewPicture("Ice cream");
  l.Add(Poly("Cone", "#D7A86E", {{-1.1, 1.0}, {1.1, 1.0}, {0, -2.3}}));
  l.Add(Circle("ScoopLow", Pick(v, {"#F48FB1", "#A5D6A7"}), {0, 1.4}, 1.15, 28));
  l.Add(Circle("ScoopHigh", Pick(v, {"#FFF3E0", "#795548"}), {0, 2.9}, 0.95, 28));
  l.Add(Circle("Cherry", "#D32F2F", {0.1, 4.0}, 0.3, 16));
  l.Add(Rect("Sprinkle1", "#42A5F5", -0.6, 1.6, -0.3, 1.7));
  l.Add(Rect("Sprinkle2", "#FFEE58", 0.3, 1.2, 0.6, 1.3));
  l.Add(Rect("Sprinkle3", "#66BB6A", -0.2, 3.0, 0.1, 3.1));
  return l;
}

LevelDraft Lighthouse(int) {
  LevelDraft l = NewPicture("Lighthouse");
  l.tilt[1] = 3;
  l.Add(Rect("Sea", "#4FC3F7", -2.1, -2.4, 2.1, -1.2));
  l.Add(Poly("Rock", "#795548", {{-1.6, -1.2}, {1.6, -1.2}, {1.1, -0.6}, {-1.2, -0.6}}));
  l.Add(Poly("Tower", "#FAFAFA", {{-0.9, -0.6}, {0.9, -0.6}, {0.55, 3.0}, {-0.55, 3.0}}));
  for (int i = 0; i < 3; ++i) {
    const double y0 = -0.2 + 1.15 * i, y1 = y0 + 0.5;
    const double w0 = 0.9 - 0.35 * (y0 + 0.6) / 3.6, w1 = 0.9 - 0.35 * (y1 + 0.6) / 3.6;
    l.Add(Poly("Stripe" + std::to_string(i + 1), "#E53935",
               {{-w0, y0}, {w0, y0}, {w1, y1}, {-w1, y1}}));
  }
  l.Add(Rect("Lamp", "#FFEB3B", -0.5, 3.0, 0.5, 3.7));
  l.Add(Poly("Cap", "#C62828", {{-0.75, 3.7}, {0.75, 3.7}, {0, 4.4}}));
  l.Add(Poly("BeamLeft", "#FFF59D", {{-0.5, 3.2}, {-2.1, 2.7}, {-2.1, 4.0}}));
  l.Add(Poly("BeamRight", "#FFF59D", {{0.5, 3.2}, {2.1, 2.7}, {2.1, 4.0}}));
  return l;
}

LevelDraft Cake(int v) {
  LevelDraft l = NewPicture("Cake");
  l.Add(Ellipse("Plate", "#ECEFF1", {0, -1.6}, 2.1, 0.35, 24));
  l.Add(Rect("Bottom", Pick(v, {"#8D6E63", "#F8BBD0"}), -1.8, -1.5, 1.8, 0.2));
  l.Add(Rect("Cream", "#FFFDE7", -1.8, 0.2, 1.8, 0.5));
  l.Add(Rect("Top", Pick(v, {"#F48FB1", "#FFE082"}), -1.3, 0.5, 1.3, 1.9));
  l.Add(Rect("Icing", "#FFFFFF", -1.3, 1.9, 1.3, 2.2));
  for (int i = 0; i < 3; ++i) {
    const double x = -0.7 + 0.7 * i;
    l.Add(Rect("Candle" + std::to_string(i + 1), "#64B5F6", x - 0.1, 2.2, x + 0.1, 3.2));
    l.Add(Ellipse("Flame" + std::to_string(i + 1), "#FFB300", {x, 3.45}, 0.14, 0.25, 12));
  }
  return l;
}

LevelDraft Watermelon(int) {
  LevelDraft l = NewPicture("Watermelon");
  std::vector<Vec2> rind, flesh;
  for (int i = 0; i <= 20; ++i) {
    rind.push_back(Vec2{0, 2.0} + Polar(2.1, 180.0 + 180.0 * i / 20));
    flesh.push_back(Vec2{0, 2.0} + Polar(1.75, 180.0 + 180.0 * i / 20));
  }
  l.Add(Poly("Rind", "#2E7D32", rind));
  l.Add(Poly("Flesh", "#EF5350", flesh));
  // Seeds laid out by a grid layouter from one authored seed.
  l.Node(LayouterNode(
      "Seeds", {0, 1.15},
      {{"type", "GridLayouter"},
       {"fields",
        {{"countX", 4},
         {"countY", 2},
         {"countZ", 1},
         {"spaceX", 0.7},
         {"spaceY", 0.6},
         {"spaceZ", 0.0},
         {"rotation", Xyz(0, 0, 0)}}}},
      ordered_json::array({LocalPiece(Ellipse("Seed", "#212121", {0, 0}, 0.09, 0.16, 10))})));
  return l;
}

LevelDraft HotAirBalloon(int v) {
  LevelDraft l = NewPicture("Balloon");
  l.Add(Rect("RopeLeft", "#6D4C41", -0.6, -0.5, -0.5, 0.9));
  l.Add(Rect("RopeRight", "#6D4C41", 0.5, -0.5, 0.6, 0.9));
  l.Add(Rect("Basket", "#8D6E63", -0.7, -1.6, 0.7, -0.5));
  l.Add(Circle("Envelope", Pick(v, {"#E53935", "#1E88E5", "#FB8C00"}), {0, 2.5}, 1.9, 32));
  l.Add(Ellipse("Band", "#FFEE58", {0, 2.5}, 0.7, 1.9, 24));
  l.Add(Ellipse("Core", Pick(v, {"#E53935", "#1E88E5", "#FB8C00"}), {0, 2.5}, 0.25, 1.9, 16));
  l.Add(Poly("Skirt", "#FFEE58", {{-1.0, 0.9}, {1.0, 0.9}, {1.4, 1.1}, {-1.4, 1.1}}));
  l.Add(Circle("Cloud1", "#FFFFFF", {-1.6, -2.0}, 0.4, 16));
  l.Add(Circle("Cloud2", "#FFFFFF", {-1.1, -2.0}, 0.5, 16));
  l.Add(Circle("Cloud3", "#FFFFFF", {1.5, -1.8}, 0.45, 16));
  return l;
}

LevelDraft Robot(int) {
  LevelDraft l = NewPicture("Robot");
  l.Add(Rect("Antenna", "#90A4AE", -0.06, 3.5, 0.06, 4.3));
  l.Add(Circle("Bulb", "#F44336", {0, 4.35}, 0.2, 14));
  l.Add(Rect("EarLeft", "#607D8B", -2.0, 1.5, -1.6, 2.5));
  l.Add(Rect("EarRight", "#607D8B", 1.6, 1.5, 2.0, 2.5));
  l.Add(Rect("Head", "#B0BEC5", -1.6, 0.6, 1.6, 3.5));
  l.Add(Circle("EyeLeft", "#00E5FF", {-0.7, 2.5}, 0.38, 18));
  l.Add(Circle("EyeRight", "#00E5FF", {0.7, 2.5}, 0.38, 18));
  l.Add(Rect("Mouth", "#455A64", -0.9, 1.0, 0.9, 1.4));
  l.Add(Rect("Neck", "#78909C", -0.4, 0.2, 0.4, 0.6));
  l.Add(Rect("Chest", "#90A4AE", -1.8, -2.2, 1.8, 0.2));
  l.Node(LayouterNode(
      "Buttons", {0, -1.0},
      {{"type", "GridLayouter"},
       {"fields",
        {{"countX", 3},
         {"countY", 2},
         {"countZ", 1},
         {"spaceX", 0.8},
         {"spaceY", 0.8},
         {"spaceZ", 0.0},
         {"rotation", Xyz(0, 0, 45)}}}},
      ordered_json::array({LocalPiece(Rect("Button", "#FFCA28", -0.2, -0.2, 0.2, 0.2))})));
  return l;
}

LevelDraft AnimalFace(const std::string& title, const std::string& fur, const std::string& inner,
                      bool pointyEars, const std::string& nose) {
  LevelDraft l = NewPicture(title);
  const Vec2 c{0, 1.2};
  if (pointyEars) {
    l.Add(Poly("EarLeft", fur, {{-1.8, 1.9}, {-1.5, 3.9}, {-0.4, 2.9}}));
    l.Add(Poly("EarRight", fur, {{1.8, 1.9}, {1.5, 3.9}, {0.4, 2.9}}));
  } else {
    l.Add(Circle("EarLeft", fur, {-1.4, 3.0}, 0.65, 20));
    l.Add(Circle("EarRight", fur, {1.4, 3.0}, 0.65, 20));
    l.Add(Circle("EarInnerLeft", inner, {-1.4, 3.0}, 0.35, 16));
    l.Add(Circle("EarInnerRight", inner, {1.4, 3.0}, 0.35, 16));
  }
  l.Add(Ellipse("Head", fur, c, 2.0, 1.85, 32));
  l.Add(Ellipse("Snout", inner, c + Vec2{0, -0.55}, 0.9, 0.65, 22));
  l.Add(Ellipse(nose, "#4E342E", c + Vec2{0, -0.3}, 0.35, 0.22, 14));
  l.Add(Circle("EyeLeft", "#212121", c + Vec2{-0.8, 0.55}, 0.22, 14));
  l.Add(Circle("EyeRight", "#212121", c + Vec2{0.8, 0.55}, 0.22, 14));
  l.Add(Circle("GlintLeft", "#FFFFFF", c + Vec2{-0.74, 0.62}, 0.07, 8));
  l.Add(Circle("GlintRight", "#FFFFFF", c + Vec2{0.86, 0.62}, 0.07, 8));
  return l;
}

LevelDraft Pig(int) {
  LevelDraft l = AnimalFace("Pig", "#F8BBD0", "#F48FB1", true, "Snout2");
  l.Add(Circle("NostrilLeft", "#AD1457", {-0.2, 0.65}, 0.1, 10));
  l.Add(Circle("NostrilRight", "#AD1457", {0.2, 0.65}, 0.1, 10));
  return l;
}

LevelDraft Bear(int v) {
  return AnimalFace(v ? "Panda" : "Bear", v ? "#FAFAFA" : "#8D6E63", v ? "#EEEEEE" : "#D7CCC8",
                    false, "Nose");
}

LevelDraft Fox(int) {
  LevelDraft l = AnimalFace("Fox", "#F57C00", "#FFF3E0", true, "Nose");
  l.Add(Poly("CheekLeft", "#FFF3E0", {{-1.95, 0.9}, {-0.3, 0.75}, {-0.35, -0.3}, {-0.9, -0.2}}));
  l.Add(Poly("CheekRight", "#FFF3E0", {{1.95, 0.9}, {0.3, 0.75}, {0.35, -0.3}, {0.9, -0.2}}));
  l.Add(Ellipse("Nose", "#3E2723", {0, 0.85}, 0.3, 0.2, 14));
  return l;
}

LevelDraft Mountains(int v) {
  LevelDraft l = NewPicture(v ? "Night hills" : "Mountains");
  l.Add(Rect("Sky", v ? "#283593" : "#81D4FA", -2.1, -0.5, 2.1, 4.6));
  l.Add(Circle(v ? "Moon" : "Sun", v ? "#FFF9C4" : "#FFCA28", {1.3, 3.7}, 0.55, 24));
  l.Add(Poly("PeakBack", v ? "#3949AB" : "#90A4AE", {{-2.1, -0.5}, {-0.6, 3.3}, {0.9, -0.5}}));
  l.Add(Poly("PeakFront", v ? "#5C6BC0" : "#78909C",
             {{-0.4, -0.5}, {1.0, 2.6}, {2.1, 0.4}, {2.1, -0.5}}));
  l.Add(Poly("SnowBack", "#FFFFFF", {{-0.98, 2.3}, {-0.6, 3.3}, {-0.22, 2.3}}));
  l.Add(Poly("SnowFront", "#FFFFFF", {{0.68, 1.9}, {1.0, 2.6}, {1.33, 1.95}}));
  l.Add(Rect("Meadow", v ? "#1B5E20" : "#7CB342", -2.1, -2.4, 2.1, -0.5));
  l.Add(Poly("Pine1", "#2E7D32", {{-1.8, -1.8}, {-1.2, -1.8}, {-1.5, -0.4}}));
  l.Add(Poly("Pine2", "#2E7D32", {{1.0, -2.0}, {1.6, -2.0}, {1.3, -0.6}}));
  l.Add(Poly("Path", v ? "#5D4037" : "#D7CCC8",
             {{-0.3, -2.4}, {0.5, -2.4}, {0.15, -0.5}, {0.05, -0.5}}));
  return l;
}

LevelDraft Train(int) {
  LevelDraft l = NewPicture("Train");
  l.Add(Rect("Rails", "#5D4037", -2.1, -1.6, 2.1, -1.35));
  l.Add(Rect("Chimney", "#424242", 0.9, 1.2, 1.4, 2.4));
  l.Add(Circle("Smoke1", "#ECEFF1", {1.3, 2.9}, 0.35, 16));
  l.Add(Circle("Smoke2", "#ECEFF1", {0.7, 3.5}, 0.45, 16));
  l.Add(Circle("Smoke3", "#ECEFF1", {-0.1, 4.0}, 0.5, 16));
  l.Add(Rect("Cab", "#C62828", -2.0, -0.6, -0.5, 2.1));
  l.Add(Rect("Roof", "#424242", -2.1, 2.1, -0.4, 2.4));
  l.Add(Rect("Boiler", "#1565C0", -0.5, -0.6, 2.0, 1.2));
  l.Add(Rect("CabWindow", "#FFF59D", -1.6, 0.8, -0.9, 1.6));
  l.Add(Circle("WheelBig", "#212121", {-1.2, -0.8}, 0.65, 20));
  l.Add(Circle("WheelMid", "#212121", {0.5, -0.95}, 0.45, 18));
  l.Add(Circle("WheelSmall", "#212121", {1.5, -0.95}, 0.45, 18));
  l.Add(Poly("Catcher", "#FFB300", {{2.0, -0.6}, {2.0, 0.2}, {2.1, -1.3}}));
  return l;
}

LevelDraft Coffee(int v) {
  LevelDraft l = NewPicture(v ? "Tea cup" : "Coffee");
  l.Add(Ellipse("Saucer", "#ECEFF1", {0, -1.3}, 2.0, 0.4, 24));
  l.Add(Circle("Handle", Pick(v, {"#FFFFFF", "#AED581"}), {1.45, 0.6}, 0.65, 20));
  l.Add(Circle("HandleHole", "#F5E6D3", {1.45, 0.6}, 0.33, 16));
  l.Add(Poly("Cup", Pick(v, {"#FFFFFF", "#AED581"}),
             {{-1.5, 1.8}, {1.5, 1.8}, {1.2, -0.7}, {0.7, -1.1}, {-0.7, -1.1}, {-1.2, -0.7}}));
  l.Add(Ellipse("Drink", v ? "#C5A572" : "#6D4C41", {0, 1.8}, 1.5, 0.3, 24));
  l.Add(Ellipse("Steam1", "#ECEFF1", {-0.5, 3.0}, 0.2, 0.6, 12, 20));
  l.Add(Ellipse("Steam2", "#ECEFF1", {0.4, 3.4}, 0.2, 0.65, 12, -20));
  l.Add(Poly("Heart", "#E57373", {{-0.3, 0.7}, {0, 0.3}, {0.3, 0.7}, {0, 0.85}}));
  return l;
}

LevelDraft Pizza(int) {
  LevelDraft l = NewPicture("Pizza");
  l.Add(Poly("Crust", "#D7A86E", {{-2.0, 3.6}, {2.0, 3.6}, {1.95, 4.2}, {-1.95, 4.2}}));
  l.Add(Poly("Cheese", "#FFCA28", {{-1.95, 3.7}, {1.95, 3.7}, {0, -2.2}}));
  l.Add(Circle("Pepperoni1", "#C62828", {-0.8, 2.9}, 0.35, 18));
  l.Add(Circle("Pepperoni2", "#C62828", {0.7, 3.0}, 0.35, 18));
  l.Add(Circle("Pepperoni3", "#C62828", {0.0, 1.6}, 0.38, 18));
  l.Add(Circle("Pepperoni4", "#C62828", {0.2, 0.1}, 0.28, 16));
  l.Add(Ellipse("Olive1", "#33691E", {-0.35, 2.3}, 0.15, 0.1, 10));
  l.Add(Ellipse("Olive2", "#33691E", {0.45, 2.2}, 0.15, 0.1, 10));
  l.Add(Ellipse("Basil", "#43A047", {-0.2, 0.8}, 0.25, 0.12, 12, 30));
  return l;
}

LevelDraft Duck(int) {
  LevelDraft l = NewPicture("Duck");
  l.Add(Rect("Pond", "#4FC3F7", -2.1, -2.3, 2.1, -0.7));
  l.Add(Ellipse("Body", "#FFEB3B", {-0.2, 0.0}, 1.8, 1.0, 28));
  l.Add(Poly("Tail", "#FFEB3B", {{-1.8, 0.2}, {-2.1, 1.1}, {-1.3, 0.5}}));
  l.Add(Ellipse("Wing", "#FBC02D", {-0.4, 0.2}, 0.9, 0.5, 20, -10));
  l.Add(Circle("Head", "#FFEB3B", {1.0, 1.8}, 0.85, 24));
  l.Add(Poly("Beak", "#FF7043", {{1.7, 1.95}, {2.1, 1.7}, {1.7, 1.5}}));
  l.Add(Circle("Eye", "#212121", {1.25, 2.05}, 0.12, 12));
  l.Add(Ellipse("Ripple", "#B3E5FC", {0.5, -1.5}, 1.2, 0.12, 16));
  return l;
}

LevelDraft Frog(int) {
  LevelDraft l = NewPicture("Frog");
  l.Add(Ellipse("Lily", "#2E7D32", {0, -1.4}, 2.1, 0.8, 28));
  l.Add(Circle("EyeBumpLeft", "#66BB6A", {-1.0, 2.5}, 0.7, 20));
  l.Add(Circle("EyeBumpRight", "#66BB6A", {1.0, 2.5}, 0.7, 20));
  l.Add(Ellipse("Head", "#66BB6A", {0, 1.2}, 2.0, 1.4, 32));
  l.Add(Circle("EyeLeft", "#FFFFFF", {-1.0, 2.6}, 0.42, 16));
  l.Add(Circle("EyeRight", "#FFFFFF", {1.0, 2.6}, 0.42, 16));
  l.Add(Circle("PupilLeft", "#212121", {-1.0, 2.6}, 0.2, 12));
  l.Add(Circle("PupilRight", "#212121", {1.0, 2.6}, 0.2, 12));
  l.Add(Ellipse("Mouth", "#2E7D32", {0, 0.7}, 1.1, 0.14, 18));
  l.Add(Circle("CheekLeft", "#F48FB1", {-1.3, 0.9}, 0.25, 12));
  l.Add(Circle("CheekRight", "#F48FB1", {1.3, 0.9}, 0.25, 12));
  return l;
}

LevelDraft Turtle(int) {
  LevelDraft l = NewPicture("Turtle");
  l.Add(Ellipse("Head", "#9CCC65", {1.75, 1.1}, 0.45, 0.4, 18));
  l.Add(Ellipse("LegFront", "#9CCC65", {1.0, -0.3}, 0.35, 0.5, 14));
  l.Add(Ellipse("LegBack", "#9CCC65", {-1.0, -0.3}, 0.35, 0.5, 14));
  std::vector<Vec2> shell;
  for (int i = 0; i <= 20; ++i)
    shell.push_back(Vec2{0, 0.3} +
                    Vec2{1.6 * std::cos(kPi * i / 20), 1.7 * std::sin(kPi * i / 20)});
  l.Add(Poly("Shell", "#558B2F", shell));
  // Shell plates around the middle one, placed by a polygon layouter.
  l.Node(LayouterNode("Plates", {0, 0.95},
                      {{"type", "PolygonLayouter"},
                       {"fields",
                        {{"axis", 2},
                         {"count", 5},
                         {"sideCount", 0},
                         {"radius", 0.75},
                         {"lookCenter", true},
                         {"rotation", Xyz(0, 0, 0)},
                         {"startAngle", 18.0},
                         {"countVertical", 1},
                         {"spaceVertical", 0.0}}}},
                      ordered_json::array({LocalPiece(Poly(
                          "Plate", "#8BC34A",
                          {{-0.25, -0.2}, {0.25, -0.2}, {0.3, 0.15}, {0, 0.35}, {-0.3, 0.15}}))})));
  l.Add(Circle("Eye", "#212121", {1.9, 1.2}, 0.07, 8));
  return l;
}

LevelDraft Cactus(int) {
  LevelDraft l = NewPicture("Cactus");
  l.Add(Rect("Sand", "#FFE0B2", -2.1, -2.4, 2.1, -1.4));
  l.Add(Poly("Pot", "#E64A19", {{-1.0, -1.4}, {1.0, -1.4}, {0.8, -2.3}, {-0.8, -2.3}}));
  l.Add(Rect("ArmLeftLow", "#43A047", -1.6, 0.4, -0.5, 0.9));
  l.Add(Rect("ArmLeftUp", "#43A047", -1.6, 0.4, -1.1, 2.2));
  l.Add(Rect("ArmRightLow", "#43A047", 0.5, 1.1, 1.6, 1.6));
  l.Add(Rect("ArmRightUp", "#43A047", 1.1, 1.1, 1.6, 2.9));
  l.Add(Poly("Trunk", "#4CAF50", {{-0.6, -1.4}, {0.6, -1.4}, {0.6, 3.4}, {0, 3.8}, {-0.6, 3.4}}));
  l.Add(Circle("Bloom", "#EC407A", {0, 3.9}, 0.35, 16));
  return l;
}

LevelDraft Umbrella(int v) {
  LevelDraft l = NewPicture("Umbrella");
  l.Add(Rect("Shaft", "#5D4037", -0.08, -1.6, 0.08, 3.6));
  l.Add(Poly("Hook", "#5D4037",
             {{-0.08, -1.6}, {-0.7, -2.0}, {-0.7, -1.5}, {-0.55, -1.55}, {-0.08, -1.3}}));
  const std::string a = Pick(v, {"#E53935", "#7E57C2"}), b = Pick(v, {"#FFEB3B", "#4DD0E1"});
  for (int i = 0; i < 4; ++i) {
    std::vector<Vec2> seg = {{0, 1.0}};
    for (int k = 0; k <= 6; ++k)
      seg.push_back(Vec2{0, 1.0} + Polar(2.05, 180.0 - 45.0 * i - 7.5 * k) * 1.0);
    for (auto& p : seg)
      p.y = 1.0 + (p.y - 1.0) * 1.15;
    l.Add(Poly("Panel" + std::to_string(i + 1), i % 2 ? b : a, seg));
  }
  l.Add(Circle("Tip", "#5D4037", {0, 3.45}, 0.12, 10));
  for (int i = 0; i < 5; ++i)
    l.Add(Ellipse("Drop" + std::to_string(i + 1), "#90CAF9", {-1.8 + 0.9 * i, i % 2 ? -0.6 : -1.2},
                  0.1, 0.2, 10));
  return l;
}

LevelDraft Bus(int) {
  LevelDraft l = NewPicture("Bus");
  l.Add(Rect("Road", "#616161", -2.1, -1.6, 2.1, -0.9));
  l.Add(Poly("Body", "#FFB300", {{-2.0, -0.6}, {2.0, -0.6}, {2.0, 2.4}, {1.7, 2.8}, {-2.0, 2.8}}));
  l.Add(Rect("Stripe", "#E65100", -2.0, 0.3, 2.0, 0.55));
  // Windows from one authored window, in a grid.
  l.Node(LayouterNode(
      "Windows", {-0.45, 1.65},
      {{"type", "GridLayouter"},
       {"fields",
        {{"countX", 4},
         {"countY", 1},
         {"countZ", 1},
         {"spaceX", 0.85},
         {"spaceY", 1.0},
         {"spaceZ", 0.0},
         {"rotation", Xyz(0, 0, 0)}}}},
      ordered_json::array({LocalPiece(Rect("Window", "#B3E5FC", -0.33, -0.5, 0.33, 0.5))})));
  l.Add(Rect("Door", "#8D6E63", 1.3, -0.4, 1.85, 2.2));
  l.Add(Circle("WheelBack", "#263238", {-1.2, -0.7}, 0.5, 20));
  l.Add(Circle("WheelFront", "#263238", {1.1, -0.7}, 0.5, 20));
  l.Add(Rect("Lamp", "#FFF59D", 1.8, -0.3, 2.0, 0.1));
  return l;
}

LevelDraft Strawberry(int) {
  LevelDraft l = NewPicture("Strawberry");
  l.Add(Poly("Berry", "#E53935",
             {{-1.9, 2.6},
              {-1.6, 3.2},
              {1.6, 3.2},
              {1.9, 2.6},
              {1.5, 0.6},
              {0.6, -1.4},
              {0, -2.0},
              {-0.6, -1.4},
              {-1.5, 0.6}}));
  l.Add(Star("Leaves", "#43A047", {0, 3.3}, 1.2, 0.45, 6, 90));
  l.Add(Rect("Stem", "#33691E", -0.1, 3.4, 0.1, 4.4));
  l.Node(LayouterNode(
      "Seeds", {0, 1.2},
      {{"type", "GridLayouter"},
       {"fields",
        {{"countX", 3},
         {"countY", 3},
         {"countZ", 1},
         {"spaceX", 0.9},
         {"spaceY", 0.9},
         {"spaceZ", 0.0},
         {"rotation", Xyz(0, 0, 0)}}}},
      ordered_json::array({LocalPiece(Ellipse("Seed", "#FFF59D", {0, 0}, 0.08, 0.14, 8))})));
  return l;
}

LevelDraft Planet(int) {
  LevelDraft l = NewPicture("Planet");
  l.tilt[1] = -3;
  for (int i = 0; i < 6; ++i)
    l.Add(Star("Star" + std::to_string(i + 1), "#FFF59D", {-1.8 + 0.72 * i, i % 2 ? 4.2 : -1.9},
               0.2, 0.08, 5));
  l.Add(Circle("Globe", "#FFB74D", {0, 1.2}, 1.75, 36));
  l.Add(Ellipse("BandDark", "#E65100", {0, 1.75}, 1.6, 0.24, 24));
  l.Add(Ellipse("BandLight", "#FFE0B2", {0, 0.6}, 1.6, 0.2, 24));
  std::vector<Vec2> ring;
  for (int i = 0; i < 28; ++i)
    ring.push_back(Vec2{0, 1.1} +
                   Vec2{2.1 * std::cos(2 * kPi * i / 28), 0.5 * std::sin(2 * kPi * i / 28)});
  l.Add(Poly("Ring", "#A1887F", ring));
  l.Add(Ellipse("Moon", "#CFD8DC", {1.6, 3.3}, 0.35, 0.35, 16));
  return l;
}

LevelDraft Chocolate(int v) {
  LevelDraft l = NewPicture(v ? "Quilt" : "Chocolate");
  l.Add(Rect("Wrapper", v ? "#FFFFFF" : "#C62828", -2.0, -2.0, 2.0, 4.2));
  // One authored tile per place of the border and the inside; the detailed edged grid lays them
  // out (it lies in its X-Z plane, turned up into the board).
  const char* dark = v ? "#64B5F6" : "#5D4037";
  const char* light = v ? "#F48FB1" : "#795548";
  ordered_json tiles = ordered_json::array();
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) {
      const bool border = i != 1 || k == 0 || k == 3;
      tiles.push_back(LocalPiece(Rect("Tile", border ? dark : light, -0.55, -0.65, 0.55, 0.65)));
      tiles.back()["transform"]["rotation"] = Xyz(90, 0, 0);
    }
  l.Node(LayouterNode("Tiles", {0, 1.1},
                      {{"type", "DetailedEdgedGridLayouter"},
                       {"fields",
                        {{"countX", 3},
                         {"countZ", 4},
                         {"spaceX", 1.25},
                         {"spaceZ", 1.45},
                         {"rotation", Xyz(90, 0, 0)}}}},
                      std::move(tiles), -90));
  return l;
}

LevelDraft Ladybug(int) {
  LevelDraft l = NewPicture("Ladybug");
  l.Add(Ellipse("Leaf", "#66BB6A", {0, 1.0}, 2.1, 3.2, 32));
  l.Add(Circle("Head", "#212121", {0, 3.0}, 0.75, 20));
  l.Add(Circle("Shell", "#E53935", {0, 1.0}, 1.7, 32));
  l.Add(Rect("Split", "#212121", -0.05, -0.7, 0.05, 2.7));
  l.Node(
      LayouterNode("Dots", {0, 1.0},
                   {{"type", "PolygonLayouter"},
                    {"fields",
                     {{"axis", 2},
                      {"count", 6},
                      {"sideCount", 0},
                      {"radius", 1.0},
                      {"lookCenter", false},
                      {"rotation", Xyz(0, 0, 0)},
                      {"startAngle", 0.0},
                      {"countVertical", 1},
                      {"spaceVertical", 0.0}}}},
                   ordered_json::array({LocalPiece(Circle("Dot", "#212121", {0, 0}, 0.28, 14))})));
  return l;
}

LevelDraft Smiley(int v) {
  LevelDraft l = NewPicture(v ? "Wink" : "Smiley");
  l.Add(Circle("Face", "#FFCA28", {0, 1.2}, 2.05, 36));
  if (v)
    l.Add(Rect("EyeLeft", "#5D4037", -1.1, 1.85, -0.4, 2.05));
  else
    l.Add(Ellipse("EyeLeft", "#5D4037", {-0.75, 1.95}, 0.25, 0.4, 16));
  l.Add(Ellipse("EyeRight", "#5D4037", {0.75, 1.95}, 0.25, 0.4, 16));
  std::vector<Vec2> mouth;
  for (int i = 0; i <= 12; ++i)
    mouth.push_back(Vec2{0, 0.9} + Polar(1.2, 200.0 + 140.0 * i / 12));
  l.Add(Poly("Mouth", "#6D4C41", mouth));
  l.Add(Circle("CheekLeft", "#FF8A65", {-1.35, 0.9}, 0.3, 14));
  l.Add(Circle("CheekRight", "#FF8A65", {1.35, 0.9}, 0.3, 14));
  return l;
}

LevelDraft Whale(int) {
  LevelDraft l = NewPicture("Whale");
  l.Add(Rect("Sea", "#0288D1", -2.1, -2.4, 2.1, -0.4));
  l.Add(Poly("Tail", "#5C6BC0", {{-1.4, 0.4}, {-2.1, 1.6}, {-1.7, 0.7}, {-2.1, 0.0}}));
  l.Add(Ellipse("Body", "#5C6BC0", {0.2, 0.4}, 1.8, 1.2, 30));
  l.Add(Ellipse("Belly", "#C5CAE9", {0.4, -0.1}, 1.4, 0.55, 24));
  l.Add(Circle("Eye", "#212121", {1.2, 0.7}, 0.12, 12));
  l.Add(Rect("Spout", "#B3E5FC", 0.35, 1.5, 0.55, 2.6));
  l.Add(Circle("SprayLeft", "#B3E5FC", {0.0, 2.8}, 0.35, 16));
  l.Add(Circle("SprayRight", "#B3E5FC", {0.9, 2.8}, 0.35, 16));
  l.Add(Circle("SprayTop", "#B3E5FC", {0.45, 3.2}, 0.4, 16));
  return l;
}

LevelDraft Burger(int) {
  LevelDraft l = NewPicture("Burger");
  std::vector<Vec2> top;
  for (int i = 0; i <= 18; ++i)
    top.push_back(Vec2{0, 1.6} + Vec2{2.0 * std::cos(kPi * i / 18), 1.6 * std::sin(kPi * i / 18)});
  l.Add(Rect("BunLow", "#FFB74D", -1.9, -1.6, 1.9, -0.8));
  l.Add(Rect("Patty", "#6D4C41", -2.0, -0.8, 2.0, 0.1));
  l.Add(Poly("Cheese", "#FFEB3B",
             {{-2.0, 0.1}, {2.0, 0.1}, {1.6, 0.6}, {0.4, 0.4}, {-0.2, 0.7}, {-1.9, 0.45}}));
  l.Add(Poly("Lettuce", "#7CB342",
             {{-2.05, 0.9},
              {2.05, 0.9},
              {1.7, 0.45},
              {0.9, 0.65},
              {0.2, 0.4},
              {-0.7, 0.65},
              {-1.6, 0.4}}));
  l.Add(Rect("Tomato", "#E53935", -1.9, 0.9, 1.9, 1.6));
  l.Add(Poly("BunTop", "#FFA726", top));
  for (int i = 0; i < 5; ++i)
    l.Add(Ellipse("Sesame" + std::to_string(i + 1), "#FFF8E1", {-1.2 + 0.6 * i, i % 2 ? 2.6 : 2.2},
                  0.14, 0.08, 10));
  return l;
}

LevelDraft Sailboat(int) {
  LevelDraft l = NewPicture("Sunset sail");
  l.Add(Rect("Sky", "#FFAB91", -2.1, -0.6, 2.1, 4.6));
  l.Add(Circle("Sun", "#FFEB3B", {-0.9, 0.6}, 1.1, 28));
  l.Add(Rect("Sea", "#5C6BC0", -2.1, -2.4, 2.1, -0.6));
  l.Add(Poly("Hull", "#3E2723", {{-0.4, -0.3}, {2.0, -0.3}, {1.6, -0.9}, {0.0, -0.9}}));
  l.Add(Poly("Sail", "#FFF8E1", {{0.9, -0.2}, {0.9, 3.6}, {1.95, -0.2}}));
  l.Add(Poly("SailSmall", "#FFE0B2", {{0.75, 0.0}, {0.75, 2.8}, {-0.1, 0.0}}));
  l.Add(Poly("Bird1", "#3E2723", {{-1.6, 3.6}, {-1.3, 3.4}, {-1.0, 3.6}, {-1.3, 3.5}}));
  l.Add(Poly("Bird2", "#3E2723", {{-0.6, 4.0}, {-0.35, 3.85}, {-0.1, 4.0}, {-0.35, 3.92}}));
  return l;
}

LevelDraft Octopus(int) {
  LevelDraft l = NewPicture("Octopus");
  for (int i = 0; i < 6; ++i) {
    const double x = -1.6 + 0.64 * i;
    l.Add(Poly("Arm" + std::to_string(i + 1), "#BA68C8",
               {{x - 0.22, 0.6}, {x + 0.22, 0.6}, {x + 0.3 * (i % 2 ? 1 : -1), -2.0}}));
  }
  l.Add(Ellipse("Head", "#CE93D8", {0, 1.9}, 1.8, 1.9, 32));
  l.Add(Circle("EyeLeft", "#FFFFFF", {-0.65, 1.8}, 0.4, 16));
  l.Add(Circle("EyeRight", "#FFFFFF", {0.65, 1.8}, 0.4, 16));
  l.Add(Circle("PupilLeft", "#212121", {-0.6, 1.75}, 0.18, 12));
  l.Add(Circle("PupilRight", "#212121", {0.7, 1.75}, 0.18, 12));
  l.Add(Ellipse("Spot1", "#AB47BC", {-0.8, 3.0}, 0.25, 0.18, 12));
  l.Add(Ellipse("Spot2", "#AB47BC", {0.6, 3.2}, 0.3, 0.2, 12));
  return l;
}

LevelDraft Guitar(int) {
  LevelDraft l = NewPicture("Guitar");
  l.Add(Rect("Neck", "#5D4037", -0.18, 1.0, 0.18, 4.0));
  l.Add(Rect("Head", "#3E2723", -0.35, 4.0, 0.35, 4.6));
  l.Add(Circle("BodyLow", "#FF8F00", {0, -0.9}, 1.5, 30));
  l.Add(Circle("BodyHigh", "#FF8F00", {0, 0.9}, 1.1, 28));
  l.Add(Circle("Hole", "#3E2723", {0, 0.5}, 0.42, 18));
  l.Add(Rect("Bridge", "#3E2723", -0.6, -1.3, 0.6, -1.1));
  return l;
}

LevelDraft Bee(int) {
  LevelDraft l = NewPicture("Bee");
  l.Add(Ellipse("WingLeft", "#E3F2FD", {-0.7, 2.5}, 0.75, 1.0, 20, 20));
  l.Add(Ellipse("WingRight", "#E3F2FD", {0.7, 2.5}, 0.75, 1.0, 20, -20));
  l.Add(Ellipse("Body", "#FFCA28", {0, 0.6}, 1.4, 1.9, 32));
  for (int i = 0; i < 3; ++i) {
    const double y = -0.5 + 0.75 * i;
    const double half = 1.4 * std::sqrt(std::max(0.0, 1.0 - std::pow((y - 0.6) / 1.9, 2))) - 0.05;
    l.Add(Rect("Stripe" + std::to_string(i + 1), "#3E2723", -half, y, half, y + 0.3));
  }
  l.Add(Poly("Sting", "#3E2723", {{-0.25, -1.2}, {0.25, -1.2}, {0, -1.8}}));
  l.Add(Circle("Head", "#3E2723", {0, 2.9}, 0.7, 24));
  l.Add(Circle("EyeLeft", "#FFFFFF", {-0.28, 3.0}, 0.16, 12));
  l.Add(Circle("EyeRight", "#FFFFFF", {0.28, 3.0}, 0.16, 12));
  l.Add(Rect("AntennaLeft", "#3E2723", -0.45, 3.4, -0.35, 4.2));
  l.Add(Rect("AntennaRight", "#3E2723", 0.35, 3.4, 0.45, 4.2));
  return l;
}

LevelDraft Snail(int) {
  LevelDraft l = NewPicture("Snail");
  l.Add(Rect("Ground", "#8BC34A", -2.1, -1.6, 2.1, -1.1));
  l.Add(Poly(
      "Foot", "#FFCC80",
      {{-2.0, -1.1}, {1.9, -1.1}, {1.9, -0.6}, {1.5, 0.6}, {1.0, 0.6}, {0.9, -0.5}, {-2.0, -0.7}}));
  l.Add(Rect("StalkLeft", "#FFCC80", 1.05, 0.5, 1.15, 1.5));
  l.Add(Rect("StalkRight", "#FFCC80", 1.4, 0.5, 1.5, 1.6));
  l.Add(Circle("EyeLeft", "#3E2723", {1.1, 1.55}, 0.12, 10));
  l.Add(Circle("EyeRight", "#3E2723", {1.45, 1.65}, 0.12, 10));
  l.Add(Circle("Shell", "#8D6E63", {-0.5, 0.6}, 1.4, 32));
  l.Add(Circle("Whorl1", "#A1887F", {-0.4, 0.7}, 1.0, 28));
  l.Add(Circle("Whorl2", "#8D6E63", {-0.3, 0.8}, 0.6, 24));
  l.Add(Circle("Whorl3", "#A1887F", {-0.25, 0.85}, 0.28, 16));
  return l;
}

LevelDraft Sheep(int) {
  LevelDraft l = NewPicture("Sheep");
  l.Add(Rect("Grass", "#7CB342", -2.1, -2.3, 2.1, -1.5));
  for (int i = 0; i < 4; ++i)
    l.Add(
        Rect("Leg" + std::to_string(i + 1), "#424242", -1.3 + 0.8 * i, -1.9, -1.0 + 0.8 * i, -0.5));
  l.Node(
      LayouterNode("Fleece", {-0.2, 0.6},
                   {{"type", "PolygonLayouter"},
                    {"fields",
                     {{"axis", 2},
                      {"count", 8},
                      {"sideCount", 0},
                      {"radius", 1.15},
                      {"lookCenter", false},
                      {"rotation", Xyz(0, 0, 0)},
                      {"startAngle", 0.0},
                      {"countVertical", 1},
                      {"spaceVertical", 0.0}}}},
                   ordered_json::array({LocalPiece(Circle("Puff", "#FAFAFA", {0, 0}, 0.6, 18))})));
  l.Add(Ellipse("Body", "#FFFFFF", {-0.2, 0.6}, 1.4, 1.1, 28));
  l.Add(Ellipse("Head", "#424242", {1.55, 1.4}, 0.55, 0.7, 20, 20));
  l.Add(Ellipse("Ear", "#616161", {1.1, 1.8}, 0.35, 0.15, 12, -30));
  l.Add(Circle("Eye", "#FFFFFF", {1.7, 1.55}, 0.1, 10));
  l.Add(Circle("Sun", "#FFEE58", {-1.4, 3.6}, 0.6, 24));
  return l;
}

/// Every new picture, by name, with its number of colourings.
struct PictureDef {
  LevelDraft (*make)(int);
  int variants;
};

std::vector<PictureDef> Pictures() {
  return {{Apple, 2},      {Car, 2},      {Owl, 2},        {Penguin, 1},       {IceCream, 2},
          {Lighthouse, 1}, {Cake, 2},     {Watermelon, 1}, {HotAirBalloon, 2}, {Robot, 1},
          {Pig, 1},        {Bear, 2},     {Fox, 1},        {Mountains, 2},     {Train, 1},
          {Coffee, 2},     {Pizza, 1},    {Duck, 1},       {Frog, 1},          {Turtle, 1},
          {Cactus, 1},     {Umbrella, 2}, {Bus, 1},        {Strawberry, 1},    {Planet, 1},
          {Chocolate, 2},  {Ladybug, 1},  {Smiley, 2},     {Whale, 1},         {Burger, 1},
          {Sailboat, 1},   {Octopus, 1},  {Guitar, 1},     {Bee, 1},           {Snail, 1},
          {Sheep, 1}};
}

// ---- the pack's tapes ------------------------------------------------------------------------
// Every new level's tapes come from layouters: groups stacked in order (a later group lies over
// the earlier ones), each a tape grid, a polygon, a circular sector, an edged grid or a
// detailed edged grid over part of the picture. The generator expands them as
// `pellora-levels expand` does.

struct Area {
  double x0 = -2.0, y0 = -2.3, x1 = 2.0, y1 = 4.5;
  double W() const { return x1 - x0; }
  double H() const { return y1 - y0; }
  Vec2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

Area PictureArea(const LevelDraft& l) {
  Area a{1e9, 1e9, -1e9, -1e9};
  for (const Item& item : l.items)
    for (const Vec2& p : item.piece.outline) {
      a.x0 = std::min(a.x0, p.x), a.y0 = std::min(a.y0, p.y);
      a.x1 = std::max(a.x1, p.x), a.y1 = std::max(a.y1, p.y);
    }
  // A little beyond the picture, and not too small: tapes piled on a small picture hide it.
  const Vec2 c = a.Centre();
  const double w = std::max(3.2, a.W() + 0.4), h = std::max(4.4, a.H() + 0.4);
  a = {std::max(-1.95, c.x - w / 2), std::max(-2.3, c.y - h / 2), std::min(1.95, c.x + w / 2),
       std::min(4.5, c.y + h / 2)};
  return a;
}

ordered_json TapeChild(double length, double width) {
  return {{"prefab", "Prefabs/Tape"},
          {"name", "TapeOrange"},
          {"overrides", ordered_json::array(
                            {{{"component", "Tape"},
                              {"fields", {{"width", Round(width)}, {"length", Round(length)}}}}})}};
}

ordered_json Fields(std::initializer_list<std::pair<const char*, ordered_json>> fields) {
  ordered_json f = ordered_json::object();
  for (const auto& [k, v] : fields)
    f[k] = v;
  return f;
}

/// One group of `count` tapes of pattern `kind` over (part of) `a`, lengths times `scale`.
ordered_json TapeGroup(int kind, int count, const Area& whole, double scale, Rng& rng,
                       const std::string& name) {
  // A part of the picture: more than half of each side.
  const double fw = rng.Uniform(0.55, 1.0), fh = rng.Uniform(0.55, 1.0);
  Area a;
  a.x0 = whole.x0 + rng.Uniform(0, 1 - fw) * whole.W();
  a.x1 = a.x0 + fw * whole.W();
  a.y0 = whole.y0 + rng.Uniform(0, 1 - fh) * whole.H();
  a.y1 = a.y0 + fh * whole.H();
  const Vec2 c = a.Centre();
  // Narrow tapes leave more of the picture to see.
  const double width = rng.Uniform(0, 1) < 0.6 ? 0.4 : 0.35;
  const auto factor = [](int n) {
    for (int k = static_cast<int>(std::sqrt(static_cast<double>(n))); k >= 2; --k)
      if (n % k == 0)
        return k;
    return 1;
  };
  switch (kind) {
    case 0: {  // rows across
      const double tilt = rng.Uniform(-12, 12);
      return LayouterNode(
          name, c,
          {{"type", "GridTapeLayouter"},
           {"fields", Fields({{"template", "Prefabs/Tape"},
                              {"tapeLength", Round(std::min(4.0, a.W() * 1.05) * scale)},
                              {"tapeWidth", width},
                              {"countX", 1},
                              {"countY", count},
                              {"spaceX", 0.0},
                              {"spaceY", Round(a.H() / count)},
                              {"rotation", Xyz(0, 0, (rng.Index(2) ? -90 : 90) + tilt)}})}});
    }
    case 1: {  // columns
      const double tilt = rng.Uniform(-10, 10);
      return LayouterNode(
          name, c,
          {{"type", "GridTapeLayouter"},
           {"fields", Fields({{"template", "Prefabs/Tape"},
                              {"tapeLength", Round(std::min(5.5, a.H() * 0.9) * scale)},
                              {"tapeWidth", width},
                              {"countX", count},
                              {"countY", 1},
                              {"spaceX", Round(a.W() / count)},
                              {"spaceY", 0.0},
                              {"rotation", Xyz(0, 0, (rng.Index(2) ? 0 : 180) + tilt)}})}});
    }
    case 2: {  // short diagonal tapes in a grid
      const int nx = factor(count), ny = count / nx;
      const double sx = a.W() / nx, sy = a.H() / ny;
      return LayouterNode(
          name, c,
          {{"type", "GridTapeLayouter"},
           {"fields",
            Fields({{"template", "Prefabs/Tape"},
                    {"tapeLength", Round(std::min(2.2, 1.2 * std::hypot(sx, sy)) * scale)},
                    {"tapeWidth", width},
                    {"countX", nx},
                    {"countY", ny},
                    {"spaceX", Round(sx)},
                    {"spaceY", Round(sy)},
                    {"rotation", Xyz(0, 0, rng.Index(2) ? 45 : -45)}})}});
    }
    case 3: {  // rays from a centre
      const double r = std::min(a.W(), a.H()) / 2;
      const bool inwards = rng.Index(2) == 1;
      return LayouterNode(
          name, c,
          {{"type", "CircularSectorTapeLayouter"},
           {"fields", Fields({{"template", "Prefabs/Tape"},
                              {"tapeLength", Round(std::max(0.8, r * 0.95 - 0.2) * scale)},
                              {"tapeWidth", width},
                              {"count", count},
                              {"radius", inwards ? 0.35 : 0.15},
                              {"lookCenter", inwards},
                              {"rotation", Xyz(0, 0, 0)},
                              {"startAngle", Round(rng.Uniform(0, 360))},
                              {"centralAngle", 360.0},
                              {"clockwise", rng.Index(2) == 1}})}});
    }
    case 4: {  // spokes from the corners of a polygon towards its centre
      const double r = std::min(a.W(), a.H()) / 2 * 0.95;
      return LayouterNode(name, c,
                          {{"type", "PolygonLayouter"},
                           {"fields", Fields({{"axis", 2},
                                              {"count", count},
                                              {"sideCount", 0},
                                              {"radius", Round(r)},
                                              {"lookCenter", true},
                                              {"rotation", Xyz(0, 0, 0)},
                                              {"startAngle", Round(rng.Uniform(0, 360))},
                                              {"countVertical", 1},
                                              {"spaceVertical", 0.0}})}},
                          ordered_json::array({TapeChild(r * 0.85 * scale, width)}));
    }
    case 5: {  // an edged grid: the border's tapes point inwards, corners diagonally
      int nx = std::max(2, factor(count)), nz = count / nx;
      if (nx * nz != count || nz < 2)
        nx = count, nz = 1;  // not a grid: fall back to a row grid
      if (nz < 2)
        return TapeGroup(0, count, whole, scale, rng, name);
      const double sx = a.W() / nx, sz = a.H() / nz;
      const double length = std::min(2.0, std::min(sx, sz) * 1.3) * scale;
      return LayouterNode(
          name, c,
          {{"type", "EdgedGridLayouter"},
           {"fields", Fields({{"countX", nx},
                              {"countZ", nz},
                              {"spaceX", Round(sx)},
                              {"spaceZ", Round(sz)},
                              {"rotationInner", Xyz(90, 0, rng.Index(2) ? 90 : -90)},
                              {"rotationCorner", Xyz(90, 0, -45)},
                              {"rotationSide", Xyz(90, 0, 0)}})}},
          ordered_json::array({TapeChild(length, width)}), -90);
    }
    default: {  // patches: short tapes of the template's size, one template per border place
      int nx = std::max(2, factor(count)), nz = count / nx;
      if (nx * nz != count || nz < 2)
        return TapeGroup(3, count, whole, scale, rng, name);
      ordered_json f = Fields({{"template", "Prefabs/Tape"}});
      for (const char* k : {"templateTopLeft", "templateTopCenter", "templateTopRight",
                            "templateMiddleLeft", "templateMiddleRight", "templateBottomLeft",
                            "templateBottomCenter", "templateBottomRight"})
        f[k] = "Prefabs/Tape";
      f["countX"] = nx, f["countZ"] = nz;
      f["spaceX"] = Round(std::min(1.1, a.W() / nx)),
      f["spaceZ"] = Round(std::min(1.2, a.H() / nz));
      f["rotation"] = Xyz(90, 0, Round(rng.Uniform(-60, 60)));
      return LayouterNode(name, c, {{"type", "DetailedEdgedGridLayouter"}, {"fields", f}},
                          ordered_json::array(), -90);
    }
  }
}

/// Short tapes spread thin over the whole picture, on top of everything: each covers little,
/// so the colour deal reaches them late although they are free from the start.
ordered_json Decoys(int count, const Area& a, Rng& rng, const std::string& name) {
  int nx = count % 3 == 0 ? 3 : 2;
  while (count % nx != 0)
    --nx;
  const int ny = count / nx;
  return LayouterNode(name, a.Centre(),
                      {{"type", "GridTapeLayouter"},
                       {"fields", Fields({{"template", "Prefabs/Tape"},
                                          {"tapeLength", 0.8},
                                          {"tapeWidth", 0.4},
                                          {"countX", nx},
                                          {"countY", ny},
                                          {"spaceX", Round(a.W() / nx)},
                                          {"spaceY", Round(a.H() / ny)},
                                          {"rotation", Xyz(0, 0, Round(rng.Uniform(-80, 80)))}})}});
}

/// Tape groups adding up to `tapes`, in `layers` groups (the last `decoys` of them short ones
/// on top).
void AddTapes(LevelDraft& l, int tapes, int layers, int decoys, double scale, std::uint64_t seed) {
  Rng rng(seed);
  const Area whole = PictureArea(l);
  const int rest = tapes - decoys;
  layers = std::clamp(layers, 1, std::max(1, rest / 3));
  std::vector<int> counts(layers, rest / layers);
  for (int i = 0; i < rest % layers; ++i)
    ++counts[i];
  int kind = rng.Index(7);
  for (std::size_t g = 0; g < counts.size(); ++g) {
    l.Node(TapeGroup(kind, counts[g], whole, scale, rng, "Tapes" + std::to_string(g + 1)));
    kind = (kind + 1 + rng.Index(6)) % 7;
  }
  if (decoys > 0)
    l.Node(Decoys(decoys, whole, rng, "Tapes" + std::to_string(counts.size() + 1)));
}

/// Authored colours for tapes the layouters placed (tree order is stacking order): taken from
/// the top of the stack down, three consecutive tapes share a box, shuffled within runs of three
/// boxes, as the starter levels do.
void AssignColoursJson(ordered_json& root, const std::vector<std::string>& palette, Rng& rng) {
  std::vector<ordered_json*> tapes;
  const std::function<void(ordered_json&)> walk = [&](ordered_json& node) {
    if (node.value("prefab", "") == "Prefabs/Tape")
      tapes.push_back(&node);
    if (node.contains("children"))
      for (auto& child : node["children"])
        walk(child);
  };
  walk(root);
  std::reverse(tapes.begin(), tapes.end());
  const std::size_t boxes = tapes.size() / 3;
  std::vector<std::string> sequence;
  for (std::size_t b = 0; b < boxes; ++b)
    sequence.push_back(palette[b % palette.size()]);
  for (std::size_t b = boxes; b > 1; --b)
    std::swap(sequence[b - 1], sequence[rng.Index(static_cast<int>(b))]);
  for (std::size_t start = 0; start < tapes.size(); start += 9) {
    const std::size_t end = std::min(tapes.size(), start + 9);
    std::vector<std::string> colours;
    for (std::size_t i = start; i < end; ++i)
      colours.push_back(i / 3 < boxes ? sequence[i / 3] : palette.front());
    for (std::size_t k = colours.size(); k > 1; --k)
      std::swap(colours[k - 1], colours[rng.Index(static_cast<int>(k))]);
    for (std::size_t i = start; i < end; ++i)
      (*tapes[i])["name"] = "Tape" + colours[i - start];
  }
  root["components"][0]["fields"]["colorSequence"] = sequence;
}

/// The level's prefab JSON, its layouters expanded (and its authored colours dealt).
ordered_json LevelJson(LevelDraft& level, const std::string& name, std::uint64_t colourSeed,
                       std::vector<std::string>& errors) {
  Rng rng(colourSeed);
  if (level.starterFrame) {
    AssignColors(level, rng);
    const auto place = [](Vec2 p) { return Vec2{p.x * kFit, (p.y - 1.0) * kFit + 1.0 + kRaise}; };
    for (Item& item : level.items) {
      for (Vec2& p : item.piece.outline)
        p = place(p);
      item.tape.start = place(item.tape.start);
      item.tape.end = place(item.tape.end);
    }
    level.group.origin = place(level.group.origin);
    for (const char* k : {"tapeLength", "radius"})
      if (level.group.layouter.contains("fields") && level.group.layouter["fields"].contains(k))
        level.group.layouter["fields"][k] =
            Round(level.group.layouter["fields"][k].get<double>() * kFit);
    level.starterFrame = false;  // placed once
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
    if (!item.node.is_null()) {
      children.push_back(item.node);
      continue;
    }
    ordered_json node = item.isTape ? TapeJson(item.tape) : PieceJson(item.piece);
    const bool grouped = !level.group.name.empty() && i >= level.groupBegin && i < level.groupEnd;
    if (grouped) {
      groupChildren.push_back(std::move(node));
      if (i + 1 == level.groupEnd) {
        children.push_back(
            {{"name", level.group.name},
             {"transform", {{"position", Xyz(level.group.origin.x, level.group.origin.y, 0)}}},
             {"components", ordered_json::array({level.group.layouter})},
             {"children", std::move(groupChildren)}});
        groupChildren = ordered_json::array();
      }
    } else {
      children.push_back(std::move(node));
    }
  }
  ordered_json root = {
      {"name", name + " " + level.title},
      {"components", ordered_json::array({{{"type", "Level"},
                                           {"fields",
                                            {{"hard", level.hard},
                                             {"manualColor", false},
                                             {"colorSequence", level.colorSequence}}}}})},
      {"children", std::move(children)}};
  const Pellora::Authoring::LevelExpander::Result expanded =
      Pellora::Authoring::LevelExpander::Expand(root);
  errors = expanded.errors;
  if (level.colorSequence.empty() && level.palette.empty())
    level.palette = {"Orange", "SkyBlue", "Green", "Yellow", "Blue", "Purple"};
  if (level.colorSequence.empty())
    AssignColoursJson(root, level.palette, rng);
  return root;
}

/// What `pellora-levels solve` measures, and whether the level passes the check.
struct Figures {
  bool ok = false;
  std::string problems;
  int tapes = 0, forced = 0, plan = 0, maxHolder = 0;
  double greedy = 0, random = 0;
  /// Share of the picture no tape hides at the start.
  double visible = 0;
  double Score() const {
    return 0.4 * (1 - greedy) + 0.3 * (1 - random) + 0.2 * tapes / 45.0 +
           0.05 * (plan > 0 ? static_cast<double>(forced) / plan : 0) + 0.05 * maxHolder / 5.0;
  }
};

using Outline2 = std::vector<kelvo::Vector2>;

bool InsideOutline(kelvo::Vector2 p, const Outline2& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const kelvo::Vector2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

/// The share of the picture's area (sampled on a grid) that no tape covers.
double VisibleShare(Pellora::Level& level) {
  std::vector<Outline2> pieces, tapes;
  for (const auto& r : level.Stickables()) {
    Pellora::Stickable* s = r.Get();
    if (auto* tape = dynamic_cast<Pellora::Tape*>(s)) {
      const float h = tape->Width() * 0.5f, len = tape->Length();
      Outline2 o;
      for (const kelvo::Vector3 local :
           {kelvo::Vector3{-h, 0.f, 0.f}, kelvo::Vector3{h, 0.f, 0.f}, kelvo::Vector3{h, len, 0.f},
            kelvo::Vector3{-h, len, 0.f}}) {
        const kelvo::Vector3 w = tape->transform().TransformPoint(local);
        o.push_back({w.x, w.y});
      }
      tapes.push_back(std::move(o));
    } else if (auto* picture = dynamic_cast<Pellora::Picture*>(s)) {
      if (auto* collider = picture->meshCollider.Get()) {
        Outline2 o;
        for (const kelvo::Vector2& p : collider->Points()) {
          const kelvo::Vector3 w = collider->transform().TransformPoint({p.x, p.y, 0.f});
          o.push_back({w.x, w.y});
        }
        pieces.push_back(std::move(o));
      }
    }
  }
  int inPicture = 0, shown = 0;
  for (float y = -2.6f; y <= 4.8f; y += 0.1f)
    for (float x = -2.2f; x <= 2.2f; x += 0.1f) {
      const kelvo::Vector2 p{x, y};
      if (std::none_of(pieces.begin(), pieces.end(),
                       [&](const Outline2& o) { return InsideOutline(p, o); }))
        continue;
      ++inPicture;
      if (std::none_of(tapes.begin(), tapes.end(),
                       [&](const Outline2& o) { return InsideOutline(p, o); }))
        ++shown;
    }
  return inPicture > 0 ? static_cast<double>(shown) / inPicture : 0.0;
}

Figures Measure(Pellora::Authoring::LevelSession& session, const ordered_json& level, int index,
                int count) {
  using namespace Pellora::Authoring;
  Figures f;
  std::string error;
  const auto templ =
      session.TemplateFromJson(nlohmann::json::parse(level.dump()), level.value("name", ""), error);
  if (!templ) {
    f.problems = error;
    return f;
  }
  std::vector<std::string> problems;
  for (const int at : {index, index + count}) {
    Pellora::Level* opened = session.Open(templ, at);
    if (!opened) {
      problems.push_back("no Level");
      break;
    }
    if (at == index) {
      problems = LevelChecker::CheckLayout(*templ, *opened, LevelChecker::PictureArea());
      const BoardModel model = BoardModel::FromLevel(*opened, at, &error);
      Solver::Options options;
      const Solver::Result r = Solver::Solve(model, options);
      f.tapes = model.TapeCount();
      f.forced = r.forcedMoves;
      f.plan = static_cast<int>(r.plan.size());
      f.maxHolder = r.maxHolder;
      f.greedy = r.greedyWinRate;
      f.random = r.randomWinRate;
      f.visible = VisibleShare(*opened);
    }
    for (std::string& p : LevelChecker::CheckSolvable(*opened, at, {}))
      problems.push_back(std::move(p));
  }
  session.Close();
  session.TakeLog();
  f.ok = problems.empty();
  for (const std::string& p : problems)
    f.problems += "  " + p + "\n";
  return f;
}

// The pack: the twelve starter levels, then new levels ranked by what the solver measures.
constexpr int kPackSize = 60;
constexpr int kStarters = 12;

bool HardSlot(int position) {  // 1-based; every fifth level from the sixth
  return position >= 6 && (position - 6) % 5 == 0;
}

struct Candidate {
  PictureDef picture;
  int variant = 0;
  int tapes = 0;
  bool hard = false;
  std::uint64_t seed = 0;
  ordered_json json;
  Figures figures;
};

/// The difficulty score a level at `position` (1-based) should measure: a slow rise, a hard
/// level clearly above it, the level after a hard one a little below it.
double TargetScore(int position) {
  const double base = 0.08 + 0.22 * (position - 1) / (kPackSize - 1);
  if (HardSlot(position))
    return base + 0.18;
  if (position > 1 && HardSlot(position - 1))
    return base - 0.03;
  return base;
}

/// Tries `tries` tape layouts for the candidate's picture at `position` (1-based): counts around
/// the candidate's, 2 to 8 groups; keeps the passing one whose score is nearest the target.
bool Build(Pellora::Authoring::LevelSession& session, Candidate& c, int position,
           const std::string& name, int tries, double& bestMiss) {
  const double target = TargetScore(position);
  bool found = false;
  double& best = bestMiss;
  best = 1e9;
  Rng rng(c.seed);
  for (int attempt = 0; attempt < tries; ++attempt) {
    LevelDraft draft = c.picture.make(c.variant);
    draft.hard = c.hard;
    const int tapes = std::clamp(c.tapes + 3 * (rng.Index(5) - 2), 12, 45);
    const int layers = 2 + rng.Index(7);
    const int decoys = std::array<int, 5>{0, 0, 4, 6, 9}[rng.Index(5)];
    const double scale = 1.0 - 0.1 * rng.Index(5);
    const std::uint64_t seed = c.seed * 131 + static_cast<std::uint64_t>(attempt);
    AddTapes(draft, tapes, layers, decoys, scale, seed);
    std::vector<std::string> errors;
    ordered_json json = LevelJson(draft, name, seed * 7 + 3, errors);
    if (!errors.empty())
      continue;
    const Figures f = Measure(session, json, position - 1, kPackSize);
    if (!f.ok)
      continue;
    // Near the target, with at least about half of the picture on show.
    const double miss = std::abs(f.Score() - target) + std::max(0.0, 0.45 - f.visible);
    if (miss < best) {
      best = miss;
      c.json = std::move(json);
      c.figures = f;
      found = true;
    }
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = KELVO_DEFAULT_ASSETS_DIR;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--list") {
      list = true;
    } else {
      std::fprintf(stderr, "usage: level-pack [--out DIR] [--list]\n");
      return 2;
    }
  }
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Error);
  Pellora::Authoring::LevelSession session;

  std::vector<ordered_json> levels(kPackSize);
  std::vector<Figures> figures(kPackSize);
  std::vector<std::string> titles(kPackSize);
  const auto levelName = [](int position) {
    char name[32];
    std::snprintf(name, sizeof name, "Level%03d", position);
    return std::string(name);
  };
  // The starter levels: the first five in their order (one new idea each), the other seven in
  // the order, of all orders, that follows the target curve best at their indices.
  std::vector<LevelDraft> starters = Levels();
  std::vector<ordered_json> starterJson(kStarters);
  constexpr int kFixed = 5;
  std::vector<std::vector<Figures>> at(kStarters, std::vector<Figures>(kStarters));
  for (int i = 0; i < kStarters; ++i) {
    std::vector<std::string> errors;
    starterJson[i] = LevelJson(starters[i], levelName(i + 1), 1000 + i, errors);
    for (int pos = 0; pos < kStarters; ++pos) {
      if ((i < kFixed || pos < kFixed) && i != pos)
        continue;
      at[i][pos] = Measure(session, starterJson[i], pos, kPackSize);
    }
    if (!errors.empty()) {
      std::fprintf(stderr, "%s (%s) cannot be expanded\n", levelName(i + 1).c_str(),
                   starters[i].title.c_str());
      return 1;
    }
  }
  std::vector<int> perm(kStarters), best;
  for (int i = 0; i < kStarters; ++i)
    perm[i] = i;
  double bestMiss = 1e18;
  do {
    double miss = 0;
    for (int pos = kFixed; pos < kStarters; ++pos) {
      const Figures& f = at[perm[pos]][pos];
      miss += f.ok ? std::pow(f.Score() - TargetScore(pos + 1), 2) : 1e6;
    }
    if (miss < bestMiss)
      bestMiss = miss, best = perm;
  } while (std::next_permutation(perm.begin() + kFixed, perm.end()));
  for (int pos = 0; pos < kStarters; ++pos) {
    const int i = best[pos];
    titles[pos] = starters[i].title;
    levels[pos] = starterJson[i];
    levels[pos]["name"] = levelName(pos + 1) + " " + titles[pos];
    levels[pos]["components"][0]["fields"]["hard"] = HardSlot(pos + 1);
    figures[pos] = at[i][pos];
    if (!figures[pos].ok) {
      std::fprintf(stderr, "%s (%s) fails:\n%s", levelName(pos + 1).c_str(), titles[pos].c_str(),
                   figures[pos].problems.c_str());
      return 1;
    }
  }

  // The new levels: every picture once, then their other colourings, spread over the slots.
  std::vector<Candidate> pool;
  const std::vector<PictureDef> pictures = Pictures();
  for (int v = 0; v < 3; ++v)
    for (const PictureDef& p : pictures)
      if (v < p.variants)
        pool.push_back({p, v});
  std::vector<int> normalSlots, hardSlots;
  for (int pos = kStarters + 1; pos <= kPackSize; ++pos)
    (HardSlot(pos) ? hardSlots : normalSlots).push_back(pos);
  (void)normalSlots, (void)hardSlots;
  const int slots = kPackSize - kStarters;
  if (static_cast<int>(pool.size()) < slots) {
    std::fprintf(stderr, "level-pack: %zu pictures for %d levels\n", pool.size(), slots);
    return 1;
  }
  // Which picture gets which slot: first colourings and the others shuffled apart (xorshift,
  // fixed seed), the others on every third slot, then no picture twice within six levels.
  std::vector<Candidate> firsts, others;
  for (Candidate& c : pool)
    (c.variant == 0 ? firsts : others).push_back(c);
  Rng order(77);
  for (auto* picks : {&firsts, &others})
    for (int k = static_cast<int>(picks->size()); k > 1; --k)
      std::swap((*picks)[k - 1], (*picks)[order.Index(k)]);
  pool.clear();
  for (std::size_t f = 0, o = 0; pool.size() < static_cast<std::size_t>(slots);) {
    const bool other = (pool.size() % 3 == 2 && o < others.size()) || f >= firsts.size();
    pool.push_back(other ? others[o++] : firsts[f++]);
  }
  for (int k = 0; k < slots; ++k)
    for (int j = k + 1; j < slots; ++j) {
      const auto clash = [&](int slot, const Candidate& c) {
        for (int d = std::max(0, slot - 6); d < std::min(slots, slot + 7); ++d)
          if (d != slot && pool[d].picture.make == c.picture.make)
            return true;
        return false;
      };
      if (!clash(k, pool[k]))
        break;
      std::swap(pool[k], pool[j]);
      if (!clash(k, pool[k]) && !clash(j, pool[j]))
        break;
      std::swap(pool[k], pool[j]);
    }
  for (int k = 0; k < slots; ++k) {
    Candidate c = pool[k];
    const int pos = kStarters + 1 + k;
    const double t = static_cast<double>(k) / (slots - 1);
    c.hard = HardSlot(pos);
    c.tapes = 3 * static_cast<int>(std::lround((24 + 18 * t + (c.hard ? 6 : 0)) / 3.0));
    c.seed = 5000 + 31 * static_cast<std::uint64_t>(k);
    double miss = 0;
    if (!Build(session, c, pos, levelName(pos), c.hard ? 160 : 80, miss)) {
      std::fprintf(stderr, "level-pack: no passing tapes for slot %d\n", pos);
      return 1;
    }
    if (c.hard && k + 1 < slots) {
      // Some pictures take hard layouts better than others: the next slot's may do.
      Candidate d = pool[k + 1];
      d.hard = true;
      d.tapes = c.tapes;
      d.seed = c.seed + 17;
      double other = 0;
      if (Build(session, d, pos, levelName(pos), 160, other) && other < miss) {
        std::swap(pool[k], pool[k + 1]);
        c = std::move(d);
      }
    }
    levels[pos - 1] = c.json;
    figures[pos - 1] = c.figures;
    titles[pos - 1] = c.json.value("name", "").substr(9);
  }

  ordered_json table = ordered_json::array();
  std::printf(
      "level     picture         tapes hard greedy random forced holder score target shown\n");
  for (int i = 0; i < kPackSize; ++i) {
    const std::string path = "Levels/" + levelName(i + 1);
    const Figures& f = figures[i];
    const bool isHard = levels[i]["components"][0]["fields"].value("hard", false);
    std::printf("%s  %-15s %5d %4s %5.1f%% %5.1f%% %6d %6d %5.3f %6.3f %4.0f%%\n",
                levelName(i + 1).c_str(), titles[i].c_str(), f.tapes, isHard ? "yes" : "",
                f.greedy * 100, f.random * 100, f.forced, f.maxHolder, f.Score(),
                TargetScore(i + 1), f.visible * 100);
    if (!list && !Write(outDir / (path + ".prefab.json"), levels[i])) {
      std::fprintf(stderr, "level-pack: cannot write %s\n", path.c_str());
      return 1;
    }
    table.push_back({{"loadPath", path}, {"guid", Guid(path)}});
  }
  if (list)
    return 0;
  const ordered_json asset = {{"type", "LevelTable"}, {"fields", {{"_levelMetaDataList", table}}}};
  if (!Write(outDir / "LevelTables/Main.asset.json", asset)) {
    std::fprintf(stderr, "level-pack: cannot write the level table\n");
    return 1;
  }
  std::printf("%d levels and LevelTables/Main written to %s\n", kPackSize, outDir.string().c_str());
  return 0;
}
