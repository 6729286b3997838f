/*
 * Builds the JSON trees for level objects and the level table, and puts the text on disk. The
 * builders keep no state between calls, so their order is free. Coordinates are rounded or packed
 * on their way into the tree, and an identifier depends on nothing but the hashed text.
 */
#include "PackWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "kelvo/storage/AtomicFile.h"

namespace LevelPack {

// The outline is stored relative to the centre, so position plus corner gives the drawn point
// again: corners spanning x 2..6 and y 1..3 have the centre (4, 2), and the corner (2, 1) becomes
// (-2, -1).
ordered_json PackWriter::PieceJson(const Piece& p) {
  // Inverted bounds, so that the first corner replaces all four; without corners they cancel out
  // to the centre (0, 0).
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

ordered_json PackWriter::TapeJson(const TapeDraft& t) {
  // A tape from (0, 0) to (3, 0) gets length 3 and atan2(-3, 0), a turn of -90 degrees, which
  // takes +y to +x.
  const Vec2 d = t.end - t.start;
  const double length = std::hypot(d.x, d.y);
  // The tape runs along its local +y: a turn of θ about z takes +y to (-sin θ, cos θ).
  const double degrees = std::atan2(-d.x, d.y) * 180.0 / std::numbers::pi;
  return {
      {"prefab", "Prefabs/Tape"},
      {"name", "Tape" + t.color},
      {"transform", {{"position", Xyz(t.start.x, t.start.y, 0)}, {"rotation", Xyz(0, 0, degrees)}}},
      {"overrides", ordered_json::array(
                        {{{"component", "Tape"},
                          {"fields", {{"width", Round(t.width)}, {"length", Round(length)}}}}})}};
}

ordered_json PackWriter::LayouterNode(const std::string& name, Vec2 at,
                                      const ordered_json& component, ordered_json children,
                                      double turnX) {
  ordered_json node = {{"name", name},
                       {"transform", {{"position", Xyz(at.x, at.y, 0)}}},
                       {"components", ordered_json::array({component})},
                       {"children", std::move(children)}};
  if (turnX != 0)
    node["transform"]["rotation"] = Xyz(turnX, 0, 0);
  return node;
}

std::string PackWriter::Guid(const std::string& text) {
  // Two FNV-1a passes, each through splitmix64's finaliser so that paths differing in one digit
  // look unrelated.
  std::uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
  // Both passes read the same bytes and differ only in the start value, whose 32-bit halves are
  // swapped.
  for (int k = 0; k < 2; ++k) {
    for (unsigned char ch : text) {
      h[k] ^= ch;
      h[k] *= 0x100000001b3ull;
    }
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

bool PackWriter::Write(const std::filesystem::path& path, const ordered_json& json) {
  std::error_code ec;
  // The error code is not read: the result comes from the file write alone.
  std::filesystem::create_directories(path.parent_path(), ec);
  return kelvo::AtomicFile::Write(path.string(), json.dump(1) + "\n");
}

ordered_json PackWriter::Table(const std::vector<std::string>& paths) {
  ordered_json list = ordered_json::array();
  // The guid follows from the path alone, so an edited level keeps it and a renamed one gets
  // another.
  for (const std::string& p : paths)
    list.push_back({{"loadPath", p}, {"guid", Guid(p)}});
  return {{"type", "LevelTable"}, {"fields", {{"_levelMetaDataList", list}}}};
}

}  // namespace LevelPack
