#pragma once
// A level as the pack generator builds it, before it becomes prefab JSON: picture pieces and
// tapes in stacking order (the first lies at the bottom), layouter objects written as they are,
// the camera tilt and the authored colours. Pictures are read from data files (PictureLibrary);
// the generator adds tape layouters (PackGenerator); the writer turns it into files
// (PackWriter).

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace LevelPack {

using nlohmann::ordered_json;

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s) {
  return {a.x * s, a.y * s};
}

/// Four decimals: the files stay short and the same on every platform.
inline double Round(double v) {
  return std::round(v * 10000.0) / 10000.0;
}
inline ordered_json Xyz(double x, double y, double z) {
  return ordered_json::array({Round(x), Round(y), Round(z)});
}

/// A coloured polygon of the picture (world coordinates).
struct Piece {
  std::string name;
  std::vector<Vec2> outline;
  std::string color;
};

struct TapeDraft {
  Vec2 start, end;  // the loose end (t = 1) is `end`
  double width = 0.5;
  std::string color;  // colour-set name, filled by the authored colouring
};

struct Item {
  bool isTape = false;
  Piece piece;
  TapeDraft tape;
  /// A layouter object written as it is (board coordinates), expanded on output.
  ordered_json node;
};

struct Group {
  /// Optional: a child object at `origin` holding items, with the layouter that places them.
  std::string name;
  ordered_json layouter;
  Vec2 origin;
};

struct LevelDraft {
  std::string title;
  bool hard = false;
  double tilt[3] = {0, 0, 0};
  std::vector<Item> items;
  /// Items [groupBegin, groupEnd) go under the group object, when it has a name.
  Group group;
  std::size_t groupBegin = 0, groupEnd = 0;
  /// Tape colours of the authored colouring.
  std::vector<std::string> palette;
  std::vector<std::string> colorSequence;
  /// Keep the authored colours instead of the game's deal.
  bool manualColor = false;
  /// The authored colouring shuffles the colours of this many tapes at a time, from the top
  /// of the stack down (a multiple of 3: whole boxes).
  int colourWindow = 9;
  /// Drawn in the starter frame (scaled into the picture area on output) or in board
  /// coordinates.
  bool starterFrame = true;

  void Node(ordered_json node) { items.push_back({false, {}, {}, std::move(node)}); }
  int TapeCount() const {
    int n = 0;
    for (const Item& i : items)
      n += i.isTape ? 1 : 0;
    return n;
  }
};

}  // namespace LevelPack
