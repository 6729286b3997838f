#include "PackGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "PackWriter.h"
#include "game/authoring/BoardModel.h"
#include "game/authoring/BoardState.h"
#include "game/authoring/LevelChecker.h"
#include "game/authoring/LevelExpander.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"
#include "game/board/Picture.h"
#include "game/board/Tape.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/RandomStream.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/resources/Prefab.h"

namespace LevelPack {
namespace {

// The starter levels are drawn in a frame of x in [-2.15, 2.15], y in [-2.6, 4.6]; on output
// they are scaled by kFit about (0, 1) and raised by kRaise into the picture area of the main
// scene. Tape widths are kept.
constexpr double kFit = 7.0 / 7.2, kRaise = 0.3;

double Uniform(kelvo::RandomStream& rng, double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(rng.Value());
}
int Index(kelvo::RandomStream& rng, int count) {
  return rng.Range(0, count);
}

struct Area {
  double x0 = -2.0, y0 = -2.3, x1 = 2.0, y1 = 4.5;
  double W() const { return x1 - x0; }
  double H() const { return y1 - y0; }
  Vec2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

/// A piece as wide as the picture area is its ground, sea or sky, not the thing it shows.
constexpr double kBackdropWidth = 4.15;

bool Inside(Vec2 p, const std::vector<Vec2>& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

Area Bounds(const std::vector<Vec2>& outline) {
  Area a{1e9, 1e9, -1e9, -1e9};
  for (const Vec2& p : outline) {
    a.x0 = std::min(a.x0, p.x), a.y0 = std::min(a.y0, p.y);
    a.x1 = std::max(a.x1, p.x), a.y1 = std::max(a.y1, p.y);
  }
  return a;
}

/// The outlines of what the picture shows: every piece but its backdrops (all of them when the
/// picture is all backdrop, a landscape).
std::vector<std::vector<Vec2>> Subject(std::vector<std::vector<Vec2>> pieces) {
  std::vector<std::vector<Vec2>> subject;
  for (auto& o : pieces)
    if (!o.empty() && Bounds(o).W() < kBackdropWidth)
      subject.push_back(o);
  return subject.empty() ? pieces : subject;
}

std::vector<std::vector<Vec2>> Subject(const LevelDraft& l) {
  std::vector<std::vector<Vec2>> pieces;
  for (const Item& item : l.items)
    if (!item.piece.outline.empty())
      pieces.push_back(item.piece.outline);
  return Subject(std::move(pieces));
}

/// Tapes are laid over the picture's subject: the layouters fill its bounding box, and only the
/// tapes that lie on it are kept (TapesOnSubject), so the tapes draw its shape.
Area PictureArea(const LevelDraft& l) {
  Area a{1e9, 1e9, -1e9, -1e9};
  for (const auto& o : Subject(l)) {
    const Area b = Bounds(o);
    a.x0 = std::min(a.x0, b.x0), a.y0 = std::min(a.y0, b.y0);
    a.x1 = std::max(a.x1, b.x1), a.y1 = std::max(a.y1, b.y1);
  }
  // A little beyond the subject, and not so small that the layouters' tapes become stubs.
  const Vec2 c = a.Centre();
  const double w = std::max(2.6, a.W() + 0.2), h = std::max(3.2, a.H() + 0.2);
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
ordered_json TapeGroup(int kind, int count, const Area& whole, double scale,
                       kelvo::RandomStream& rng, const std::string& name) {
  // A part of the picture: more than half of each side.
  const double fw = Uniform(rng, 0.55, 1.0), fh = Uniform(rng, 0.55, 1.0);
  Area a;
  a.x0 = whole.x0 + Uniform(rng, 0, 1 - fw) * whole.W();
  a.x1 = a.x0 + fw * whole.W();
  a.y0 = whole.y0 + Uniform(rng, 0, 1 - fh) * whole.H();
  a.y1 = a.y0 + fh * whole.H();
  const Vec2 c = a.Centre();
  // Narrow tapes leave more of the picture to see.
  const double width = Uniform(rng, 0, 1) < 0.6 ? 0.4 : 0.35;
  const auto factor = [](int n) {
    for (int k = static_cast<int>(std::sqrt(static_cast<double>(n))); k >= 2; --k)
      if (n % k == 0)
        return k;
    return 1;
  };
  switch (kind) {
    case 0: {  // rows across
      const double tilt = Uniform(rng, -12, 12);
      return PackWriter::LayouterNode(
          name, c,
          {{"type", "GridTapeLayouter"},
           {"fields", Fields({{"template", "Prefabs/Tape"},
                              {"tapeLength", Round(std::min(4.0, a.W() * 1.05) * scale)},
                              {"tapeWidth", width},
                              {"countX", 1},
                              {"countY", count},
                              {"spaceX", 0.0},
                              {"spaceY", Round(a.H() / count)},
                              {"rotation", Xyz(0, 0, (Index(rng, 2) ? -90 : 90) + tilt)}})}});
    }
    case 1: {  // columns
      const double tilt = Uniform(rng, -10, 10);
      return PackWriter::LayouterNode(
          name, c,
          {{"type", "GridTapeLayouter"},
           {"fields", Fields({{"template", "Prefabs/Tape"},
                              {"tapeLength", Round(std::min(5.5, a.H() * 0.9) * scale)},
                              {"tapeWidth", width},
                              {"countX", count},
                              {"countY", 1},
                              {"spaceX", Round(a.W() / count)},
                              {"spaceY", 0.0},
                              {"rotation", Xyz(0, 0, (Index(rng, 2) ? 0 : 180) + tilt)}})}});
    }
    case 2: {  // short diagonal tapes in a grid
      const int nx = factor(count), ny = count / nx;
      const double sx = a.W() / nx, sy = a.H() / ny;
      return PackWriter::LayouterNode(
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
                    {"rotation", Xyz(0, 0, Index(rng, 2) ? 45 : -45)}})}});
    }
    case 3: {  // rays from a centre
      const double r = std::min(a.W(), a.H()) / 2;
      const bool inwards = Index(rng, 2) == 1;
      return PackWriter::LayouterNode(
          name, c,
          {{"type", "CircularSectorTapeLayouter"},
           {"fields", Fields({{"template", "Prefabs/Tape"},
                              {"tapeLength", Round(std::max(0.8, r * 0.95 - 0.2) * scale)},
                              {"tapeWidth", width},
                              {"count", count},
                              {"radius", inwards ? 0.35 : 0.15},
                              {"lookCenter", inwards},
                              {"rotation", Xyz(0, 0, 0)},
                              {"startAngle", Round(Uniform(rng, 0, 360))},
                              {"centralAngle", 360.0},
                              {"clockwise", Index(rng, 2) == 1}})}});
    }
    case 4: {  // spokes from the corners of a polygon towards its centre
      const double r = std::min(a.W(), a.H()) / 2 * 0.95;
      return PackWriter::LayouterNode(
          name, c,
          {{"type", "PolygonLayouter"},
           {"fields", Fields({{"axis", 2},
                              {"count", count},
                              {"sideCount", 0},
                              {"radius", Round(r)},
                              {"lookCenter", true},
                              {"rotation", Xyz(0, 0, 0)},
                              {"startAngle", Round(Uniform(rng, 0, 360))},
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
      return PackWriter::LayouterNode(
          name, c,
          {{"type", "EdgedGridLayouter"},
           {"fields", Fields({{"countX", nx},
                              {"countZ", nz},
                              {"spaceX", Round(sx)},
                              {"spaceZ", Round(sz)},
                              {"rotationInner", Xyz(90, 0, Index(rng, 2) ? 90 : -90)},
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
      f["rotation"] = Xyz(90, 0, Round(Uniform(rng, -60, 60)));
      return PackWriter::LayouterNode(name, c,
                                      {{"type", "DetailedEdgedGridLayouter"}, {"fields", f}},
                                      ordered_json::array(), -90);
    }
  }
}

/// Short tapes spread thin over the whole picture, on top of everything: each covers little,
/// so the colour deal reaches them late although they are free from the start.
ordered_json Decoys(int count, const Area& a, kelvo::RandomStream& rng, const std::string& name) {
  int nx = count % 3 == 0 ? 3 : 2;
  while (count % nx != 0)
    --nx;
  const int ny = count / nx;
  return PackWriter::LayouterNode(
      name, a.Centre(),
      {{"type", "GridTapeLayouter"},
       {"fields", Fields({{"template", "Prefabs/Tape"},
                          {"tapeLength", 0.8},
                          {"tapeWidth", 0.4},
                          {"countX", nx},
                          {"countY", ny},
                          {"spaceX", Round(a.W() / nx)},
                          {"spaceY", Round(a.H() / ny)},
                          {"rotation", Xyz(0, 0, Round(Uniform(rng, -80, 80)))}})}});
}

}  // namespace

/// Tape groups adding up to `tapes`, in `layers` groups (the last `decoys` of them short ones
/// on top).
void PackGenerator::AddTapes(LevelDraft& l, int tapes, int layers, int decoys, double scale,
                             std::uint64_t seed) {
  kelvo::RandomStream rng(static_cast<int>(seed));
  const Area whole = PictureArea(l);
  const int rest = tapes - decoys;
  layers = std::clamp(layers, 1, std::max(1, rest / 3));
  std::vector<int> counts(layers, rest / layers);
  for (int i = 0; i < rest % layers; ++i)
    ++counts[i];
  int kind = Index(rng, 7);
  for (std::size_t g = 0; g < counts.size(); ++g) {
    l.Node(TapeGroup(kind, counts[g], whole, scale, rng, "Tapes" + std::to_string(g + 1)));
    kind = (kind + 1 + Index(rng, 6)) % 7;
  }
  if (decoys > 0)
    l.Node(Decoys(decoys, whole, rng, "Tapes" + std::to_string(counts.size() + 1)));
}

namespace {

/// Authored colours for tapes the layouters placed (tree order is stacking order): taken from
/// the top of the stack down, three consecutive tapes share a box, shuffled within runs of three
/// boxes, as the starter levels do.
void AssignColoursJson(ordered_json& root, const std::vector<std::string>& palette, int window,
                       kelvo::RandomStream& rng) {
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
    std::swap(sequence[b - 1], sequence[Index(rng, static_cast<int>(b))]);
  const std::size_t step = static_cast<std::size_t>(std::max(3, window));
  for (std::size_t start = 0; start < tapes.size(); start += step) {
    const std::size_t end = std::min(tapes.size(), start + step);
    std::vector<std::string> colours;
    for (std::size_t i = start; i < end; ++i)
      colours.push_back(i / 3 < boxes ? sequence[i / 3] : palette.front());
    for (std::size_t k = colours.size(); k > 1; --k)
      std::swap(colours[k - 1], colours[Index(rng, static_cast<int>(k))]);
    for (std::size_t i = start; i < end; ++i)
      (*tapes[i])["name"] = "Tape" + colours[i - start];
  }
  root["components"][0]["fields"]["colorSequence"] = sequence;
}

void AssignColors(LevelDraft& level, kelvo::RandomStream& rng) {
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
    std::swap(level.colorSequence[b - 1], level.colorSequence[Index(rng, static_cast<int>(b))]);
  for (std::size_t start = 0; start < topDown.size(); start += 9) {
    const std::size_t end = std::min(topDown.size(), start + 9);
    std::vector<std::string> colours;
    for (std::size_t i = start; i < end; ++i)
      colours.push_back(i / 3 < boxes ? level.colorSequence[i / 3] : level.palette.front());
    for (std::size_t k = colours.size(); k > 1; --k)
      std::swap(colours[k - 1], colours[Index(rng, static_cast<int>(k))]);
    for (std::size_t i = start; i < end; ++i)
      topDown[i]->color = colours[i - start];
  }
}

/// Drops the tapes (in tree order) whose `keep` is false. A group that lost tapes is no longer
/// its layouter's expansion, so it keeps its copies where they lie and loses the layouter.
void KeepTapes(ordered_json& root, const std::vector<bool>& keep) {
  std::size_t index = 0;
  const std::function<void(ordered_json&)> walk = [&](ordered_json& node) {
    if (!node.contains("children"))
      return;
    ordered_json kept = ordered_json::array();
    bool dropped = false;
    for (auto& child : node["children"]) {
      if (child.value("prefab", "") == "Prefabs/Tape") {
        const bool k = index < keep.size() && keep[index];
        ++index;
        if (!k) {
          dropped = true;
          continue;
        }
      } else {
        walk(child);
      }
      kept.push_back(std::move(child));
    }
    node["children"] = std::move(kept);
    if (dropped && node.contains("components")) {
      ordered_json components = ordered_json::array();
      for (auto& c : node["components"])
        if (c.value("type", "").find("Layouter") == std::string::npos)
          components.push_back(std::move(c));
      if (components.empty())
        node.erase("components");
      else
        node["components"] = std::move(components);
    }
  };
  walk(root);
}

}  // namespace

/// The level's prefab JSON, its layouters expanded (and its authored colours dealt).
ordered_json PackGenerator::LevelJson(LevelDraft level, const std::string& name,
                                      std::uint64_t colourSeed, std::vector<std::string>& errors,
                                      const std::vector<bool>* keep) {
  kelvo::RandomStream rng(static_cast<int>(colourSeed));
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
    ordered_json node =
        item.isTape ? PackWriter::TapeJson(item.tape) : PackWriter::PieceJson(item.piece);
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
                                             {"manualColor", level.manualColor},
                                             {"colorSequence", level.colorSequence}}}}})},
      {"children", std::move(children)}};
  const Pellora::Authoring::LevelExpander::Result expanded =
      Pellora::Authoring::LevelExpander::Expand(root);
  errors = expanded.errors;
  if (keep != nullptr)
    KeepTapes(root, *keep);
  if (level.colorSequence.empty() && level.palette.empty())
    level.palette = {"Orange", "SkyBlue", "Green", "Yellow", "Blue", "Purple"};
  if (level.colorSequence.empty())
    AssignColoursJson(root, level.palette, level.colourWindow, rng);
  return root;
}

namespace {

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

/// The share of the tapes' area (the subject's box) that the subject fills.
double SubjectShare(const LevelDraft& l) {
  const Area a = PictureArea(l);
  const auto subject = Subject(l);
  int all = 0, in = 0;
  for (double y = a.y0 + 0.05; y < a.y1; y += 0.1)
    for (double x = a.x0 + 0.05; x < a.x1; x += 0.1) {
      ++all;
      in += std::any_of(subject.begin(), subject.end(),
                        [&](const auto& o) {
                          return Inside({x, y}, o);
                        })
                ? 1
                : 0;
    }
  return all > 0 ? std::max(0.05, static_cast<double>(in) / all) : 1.0;
}

/// Which of the level's tapes (in tree order) to keep: those lying on the picture's subject
/// along their whole length, thinned evenly down to `wanted` (a multiple of 3). Empty when
/// the level cannot be opened or fewer than `minimum` tapes lie on the subject.
std::vector<bool> TapesOnSubject(Pellora::Authoring::LevelSession& session,
                                 const ordered_json& json, int position, int wanted, int minimum) {
  std::string error;
  const auto templ =
      session.TemplateFromJson(nlohmann::json::parse(json.dump()), json.value("name", ""), error);
  if (!templ)
    return {};
  Pellora::Level* level = session.Open(templ, position);
  std::vector<bool> on;
  if (level != nullptr) {
    std::vector<std::vector<Vec2>> pieces;
    std::vector<std::array<Vec2, 5>> lines;
    for (const auto& r : level->Stickables()) {
      Pellora::Stickable* st = r.Get();
      if (auto* tape = dynamic_cast<Pellora::Tape*>(st)) {
        std::array<Vec2, 5> line;
        for (int k = 0; k < 5; ++k) {
          const float along = tape->Length() * (0.05f + 0.225f * static_cast<float>(k));
          const kelvo::Vector3 w = tape->transform().TransformPoint({0.f, along, 0.f});
          line[static_cast<std::size_t>(k)] = {w.x, w.y};
        }
        lines.push_back(line);
      } else if (auto* picture = dynamic_cast<Pellora::Picture*>(st)) {
        if (auto* collider = picture->meshCollider.Get()) {
          std::vector<Vec2> o;
          for (const kelvo::Vector2& p : collider->Points()) {
            const kelvo::Vector3 w = collider->transform().TransformPoint({p.x, p.y, 0.f});
            o.push_back({w.x, w.y});
          }
          pieces.push_back(std::move(o));
        }
      }
    }
    const auto subject = Subject(std::move(pieces));
    for (const auto& line : lines)
      on.push_back(std::all_of(line.begin(), line.end(), [&](Vec2 p) {
        return std::any_of(subject.begin(), subject.end(),
                           [&](const auto& o) { return Inside(p, o); });
      }));
  }
  session.Close();
  session.TakeLog();
  const int count = static_cast<int>(std::count(on.begin(), on.end(), true));
  const int keep = std::min(wanted, count) / 3 * 3;
  if (keep < minimum)
    return {};
  // Evenly spread over the stack, so every group keeps its share.
  std::vector<bool> out(on.size(), false);
  int seen = 0, taken = 0;
  for (std::size_t i = 0; i < on.size(); ++i) {
    if (!on[i])
      continue;
    const int due = static_cast<int>((static_cast<long long>(seen + 1) * keep) / count);
    if (due > taken) {
      out[i] = true;
      ++taken;
    }
    ++seen;
  }
  return out;
}

using Pellora::Authoring::Bot;
using Pellora::Authoring::LevelStats;

std::string LevelName(int position) {
  char name[32];
  std::snprintf(name, sizeof name, "Level%03d", position);
  return name;
}

constexpr std::size_t kFinalists = 6, kHardFinalists = 16;
/// The last slot that may have the second round below; a hard level beyond it outside its bounds
/// has a plain one.
constexpr int kSecondRoundThrough = 50;

/// One try of a slot: its JSON and the model read through the engine at the slot's index.
struct Try {
  ordered_json json;
  LevelStats::Entry entry;
  double visible = 0;
  /// The authored colours can be won too (what is played when the deal is switched off).
  bool authoredWinnable = false;
  /// Drawn from the next slot's drawing.
  bool takesNext = false;
};

/// The tapes' authored colour names, in scene-tree order (the model's order of tapes).
void AuthoredNames(const ordered_json& node, std::vector<std::string>& out) {
  if (node.value("prefab", "") == "Prefabs/Tape")
    out.push_back(node.value("name", ""));
  if (node.contains("children"))
    for (const auto& child : node["children"])
      AuthoredNames(child, out);
}

/// Whether `model`, coloured as the JSON authors it, can be won without the extra box.
bool AuthoredWinnable(const Pellora::Authoring::BoardModel& model, const ordered_json& json) {
  std::vector<std::string> names;
  AuthoredNames(json, names);
  if (static_cast<int>(names.size()) != model.TapeCount())
    return false;
  Pellora::Authoring::BoardModel m = model;
  m.colourNames.clear();
  const auto colour = [&m](const std::string& name) {
    const auto it = std::find(m.colourNames.begin(), m.colourNames.end(), name);
    if (it != m.colourNames.end())
      return static_cast<int>(it - m.colourNames.begin());
    m.colourNames.push_back(name);
    return static_cast<int>(m.colourNames.size()) - 1;
  };
  m.sequence.clear();
  for (const auto& box : json["components"][0]["fields"]["colorSequence"])
    m.sequence.push_back(colour("Tape" + box.get<std::string>()));
  for (int t = 0; t < m.TapeCount(); ++t)
    m.tapes[static_cast<std::size_t>(t)].colour = colour(names[static_cast<std::size_t>(t)]);
  if (m.colourNames.size() > static_cast<std::size_t>(Pellora::Authoring::BoardState::kMaxHolder))
    return false;
  m.lockedBoxes = 0;
  Pellora::Authoring::Solver::Options o;
  o.playouts = 0;
  o.difficulty = false;
  o.stateLimit = 400'000;
  return Pellora::Authoring::Solver::Solve(m, o).outcome ==
         Pellora::Authoring::Solver::Outcome::Won;
}

/// Reads `json` through the engine at table position `position` (0-based): placement checked,
/// the model taken. False when it cannot be used.
bool Open(Pellora::Authoring::LevelSession& session, const ordered_json& json, int position,
          Try& t) {
  std::string error;
  const auto templ =
      session.TemplateFromJson(nlohmann::json::parse(json.dump()), json.value("name", ""), error);
  if (!templ)
    return false;
  Pellora::Level* level = session.Open(templ, position);
  bool ok = level != nullptr;
  if (ok)
    ok = Pellora::Authoring::LevelChecker::CheckLayout(
             *templ, *level, Pellora::Authoring::LevelChecker::PictureArea())
             .empty();
  if (ok) {
    t.entry.model = Pellora::Authoring::BoardModel::FromLevel(*level, position, &error);
    ok = error.empty();
    t.visible = VisibleShare(*level);
    t.entry.hard = level->Hard();
  }
  session.Close();
  session.TakeLog();
  t.json = json;
  t.authoredWinnable = ok && AuthoredWinnable(t.entry.model, json);
  t.entry.position = position;
  t.entry.tableCount = PackGenerator::kPackSize;
  return ok;
}

/// How far a try's figures are from what the slot wants (0: on target); a try that is not
/// winnable at both passes is never taken.
double Miss(const LevelStats::Figures& f, double visible, int position, double target,
            double previousRandom) {
  const double random = f.Win(Bot::Kind::Random);
  const double greedy = f.Win(Bot::Kind::Greedy);
  const double lookahead = f.Win(Bot::Kind::Lookahead);
  double miss = 2.0 * std::max(0.0, 0.5 - visible);  // at least half the picture on show
  if (PackGenerator::HardSlot(position) && position >= 30) {
    // Hard but fair: the random player seldom wins, the greedy one often loses, the careful
    // one almost always wins.
    miss += 4 * std::max(0.0, random - 0.14) + 4 * std::max(0.0, greedy - 0.52) +
            4 * std::max(0.0, 0.86 - lookahead);
    // Beyond the bounds themselves: never taken while a try inside them is left.
    if (random > 0.2 || greedy > 0.6 || lookahead < 0.8)
      miss += 5.0;
  } else {
    // Levels 111-114 aim where the careful player slips a little more often: the last block's
    // median falls below the one before only so.
    const double careful = position > 110 && position < 115 ? 0.85 : 0.9;
    miss += std::abs(random - target) + 2 * std::max(0.0, careful - lookahead);
  }
  // The level after a hard one is easier than it.
  if (PackGenerator::HardSlot(position - 1) && random <= previousRandom + 0.05)
    miss += 1.0;
  return miss;
}

/// Whether a kept try is far off what its slot wants: a hard level from 30 on outside its
/// bounds, another level far easier than its target.
bool FarOff(const LevelStats::Figures& f, int position, double target) {
  if (PackGenerator::HardSlot(position) && position >= 30)
    return f.Win(Bot::Kind::Random) > 0.2 || f.Win(Bot::Kind::Greedy) > 0.6 ||
           f.Win(Bot::Kind::Lookahead) < 0.8;
  return f.Win(Bot::Kind::Random) > target + 0.2;
}

}  // namespace

bool PackGenerator::HardSlot(int position) {
  return position >= 15 && (position - 15) % 10 == 0;
}

double PackGenerator::TargetRandom(int position) {
  double base;
  if (position <= 10)
    base = 0.97;
  else if (position <= 20)
    base = 0.85 - 0.3 * (position - 11) / 9.0;
  else if (position <= 70)
    base = 0.36 - 0.06 * (position - 21) / 59.0;
  else
    base = 0.275 - 0.125 * (position - 71) / 49.0;  // each block of ten below the one before
  if (HardSlot(position))
    return position >= 30 ? 0.08 : base * 0.6;
  if (HardSlot(position - 1))
    return base + 0.06;
  return base;
}

bool PackGenerator::Build(Pellora::Authoring::LevelSession& session,
                          const std::vector<Picture>& starters,
                          const std::vector<Picture>& pictures, const Options& options,
                          std::vector<Level>& out, std::string& error) {
  out.assign(kPackSize, Level{});
  LevelStats::Options stats;
  stats.runs = options.runs;
  stats.threads = options.threads;
  stats.stateLimit = 400'000;

  // The starter levels, in their files' order, with their authored tapes.
  for (std::size_t i = 0; i < starters.size() && i < out.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    Level& l = out[i];
    LevelDraft draft = starters[i].variants.front();
    draft.hard = HardSlot(position);
    l.name = LevelName(position);
    l.title = draft.title;
    l.drawing = starters[i].drawing;
    l.hard = draft.hard;
    l.target = TargetRandom(position);
    std::vector<std::string> errors;
    l.json = LevelJson(draft, l.name, 1000 + i, errors);
    Try t;
    if (!errors.empty() || !Open(session, l.json, position - 1, t)) {
      error = l.name + " (" + l.title + "): cannot be expanded or placed";
      return false;
    }
    l.figures = LevelStats::MeasureOne(t.entry, position - 1, kPackSize, stats);
    l.figures.picture = l.title;
    if (!l.figures.solvable[0] || !l.figures.solvable[1]) {
      error = l.name + " (" + l.title + "): not winnable at both passes";
      return false;
    }
  }

  // The other slots: the drawings in turn (each comes back after every other one, far more
  // than kRepeatGap levels later), their colourings in turn. A hard level may take the next
  // slot's drawing instead (the two swap).
  const int first = static_cast<int>(starters.size()) + 1;
  std::vector<int> drawingOf(kPackSize + 2, 0);
  for (int position = first; position <= kPackSize + 1; ++position)
    drawingOf[static_cast<std::size_t>(position)] =
        (position - first) % static_cast<int>(pictures.size());
  const auto drawingAt = [&](int position, int which) -> const LevelDraft& {
    const Picture& picture = pictures[static_cast<std::size_t>(which)];
    const int round = (position - first) / static_cast<int>(pictures.size());
    return picture.variants[static_cast<std::size_t>(round) % picture.variants.size()];
  };
  for (int position = first; position <= kPackSize; ++position) {
    if (position < options.firstSlot || position > options.lastSlot)
      continue;
    const int own = drawingOf[static_cast<std::size_t>(position)];
    const int next = drawingOf[static_cast<std::size_t>(position + 1)];
    const bool mayTakeNext = HardSlot(position) && position < kPackSize;
    const LevelDraft& drawing = drawingAt(position, own);
    Level& l = out[static_cast<std::size_t>(position - 1)];
    l.name = LevelName(position);
    l.title = drawing.title;
    l.drawing = pictures[static_cast<std::size_t>(own)].drawing;
    l.hard = HardSlot(position);
    l.target = TargetRandom(position);
    const double t = static_cast<double>(position - 13) / (kPackSize - 13);
    const int baseTapes = 3 * static_cast<int>(std::lround((39 + 27 * t + (l.hard ? 3 : 0)) / 3.0));
    // Late levels aim where few layouts reach: more tries there.
    const int tries = l.hard           ? options.hardTries
                      : position > 110 ? options.tries * 32
                      : position > 100 ? options.tries * 24
                      : position > 70  ? options.tries * 16
                      : position > 30  ? options.tries * 3 / 2
                                       : options.tries;
    const double previous =
        out[static_cast<std::size_t>(position - 2)].figures.Win(Bot::Kind::Random);
    kelvo::RandomStream knobs(7919 * position + 17);
    double kept = 1e9;
    bool swapNext = false;
    // A slot up to level 50 whose first round kept a try far off its figures has a second
    // round with fewer, larger groups of shorter tapes (the middle levels' knobs; a hard
    // level's own, shorter still); its pick replaces the first only where it misses less. The
    // slots beyond were built from their first round alone and stay as they are, but for a
    // hard level outside its bounds: its second round is twice as long with its own knobs.
    for (int round = 0; round < 2; ++round) {
      if (round == 1 && ((position > kSecondRoundThrough && !l.hard) || l.json.is_null() ||
                         !FarOff(l.figures, position, l.target)))
        break;
      const bool middleKnobs = round == 1 || position > 30;
      // Few tries of a hard level land inside all three bounds: its second round is longer and
      // measures more finalists again.
      const bool lateHard = round == 1 && position > kSecondRoundThrough;
      const bool hardRetry = round == 1 && l.hard && !lateHard;
      const int from = round == 0 ? 0 : tries;
      const int to = round == 0 ? tries : from + (hardRetry ? 5 : 2) * tries;
      const std::size_t finalCount = l.hard ? kHardFinalists * (hardRetry ? 2 : 1) : kFinalists;
      // The first round ends at its first try on target; the second only once every finalist
      // is, since the few deals of a try's first measure flatter the best of many.
      double best = 1e9;
      // The closest tries, measured again over more deals before one is kept.
      std::vector<std::pair<double, Try>> finalists;
      constexpr int kBatch = 12;
      for (int done = from; done < to && best > 0.0;) {
        std::vector<Try> batch;
        for (int b = 0; b < kBatch && done < to; ++b, ++done) {
          const bool takeNext = mayTakeNext && done % 2 == 1;
          LevelDraft draft = takeNext ? drawingAt(position, next) : drawing;
          draft.hard = l.hard;
          int tapes, layers, decoys;
          double scale;
          if (hardRetry) {
            // One or two groups of yet shorter tapes under more short free ones on top.
            tapes = std::clamp(baseTapes + 6 + 3 * Index(knobs, 6), 15, 69);
            layers = 1 + Index(knobs, 2);
            decoys = 3 * (6 + Index(knobs, 5));
            scale = 0.4 + 0.1 * Index(knobs, 3);
          } else if (l.hard) {
            // Few large groups of short tapes, many of them: deep covers under a wide top,
            // where which tape waits in the holder decides the game.
            tapes = std::clamp(baseTapes + 6 + 3 * Index(knobs, 6), 15, 69);
            layers = 1 + Index(knobs, 3);
            decoys = 3 * (3 + Index(knobs, 5));
            scale = 0.5 + 0.1 * Index(knobs, 3);
          } else if (middleKnobs) {
            // From the middle on: fewer, larger groups of shorter tapes, which the random
            // player loses more often and which leave more of the picture to see.
            tapes = std::clamp(baseTapes + 3 * (Index(knobs, 5) - 1), 15, 69);
            layers = 1 + Index(knobs, 4);
            decoys = 3 * (position > 80 ? 5 + Index(knobs, 5) : 3 + Index(knobs, 5));
            scale = 0.5 + 0.1 * Index(knobs, 4);
          } else {
            tapes = std::clamp(baseTapes + 3 * (Index(knobs, 5) - 2), 15, 69);
            layers = 2 + Index(knobs, 7);
            // Short free tapes on top: the deal gives them the last boxes' colours.
            decoys = 3 * (position > 20 ? 3 + Index(knobs, 5) : Index(knobs, 4));
            scale = 1.0 - 0.1 * Index(knobs, 5);
          }
          const std::uint64_t seed = static_cast<std::uint64_t>(position) * 1000 + done;
          // Laid over the subject's box, more than wanted: those off the subject are dropped.
          const double share = SubjectShare(draft);
          const int laid = std::min(3 * 70, static_cast<int>(std::ceil(tapes * 1.15 / share)));
          const int laidDecoys =
              std::min(static_cast<int>(std::ceil(decoys * 1.15 / share)), laid / 3);
          AddTapes(draft, laid, layers, std::min(laidDecoys, laid - 9), scale, seed);
          std::vector<std::string> errors;
          Try tr;
          ordered_json json = LevelJson(draft, l.name, seed * 7 + 3, errors);
          if (errors.empty()) {
            const std::vector<bool> keep = TapesOnSubject(session, json, position - 1, tapes,
                                                          std::max(15, tapes * 2 / 3 / 3 * 3));
            if (keep.empty())
              continue;
            json = LevelJson(draft, l.name, seed * 7 + 3, errors, &keep);
          }
          tr.takesNext = takeNext;
          if (errors.empty() && Open(session, json, position - 1, tr) && tr.authoredWinnable)
            batch.push_back(std::move(tr));
        }
        std::vector<LevelStats::Entry> entries;
        for (const Try& tr : batch)
          entries.push_back(tr.entry);
        const std::vector<LevelStats::Figures> figures = LevelStats::Measure(entries, stats);
        for (std::size_t i = 0; i < batch.size(); ++i) {
          const LevelStats::Figures& f = figures[i];
          // Never kept: a try not winnable at both passes, or one the autoplay bot cannot get
          // through even with the extra box (a retry deals the same colours).
          if (!f.solvable[0] || !f.solvable[1] || !f.greedyWinsWithExtraBox)
            continue;
          const double miss = Miss(f, batch[i].visible, position, l.target, previous);
          finalists.emplace_back(miss, std::move(batch[i]));
        }
        std::stable_sort(finalists.begin(), finalists.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (finalists.size() > finalCount)
          finalists.resize(finalCount);
        if (!finalists.empty())
          best = round == 0 || lateHard          ? finalists.front().first
                 : finalists.size() < finalCount ? best
                                                 : finalists.back().first;
      }
      std::vector<LevelStats::Entry> entries;
      for (const auto& [miss, tr] : finalists)
        entries.push_back(tr.entry);
      LevelStats::Options closer = stats;
      closer.runs = options.finalRuns;
      const std::vector<LevelStats::Figures> again = LevelStats::Measure(entries, closer);
      for (std::size_t i = 0; i < again.size(); ++i) {
        const double miss =
            Miss(again[i], finalists[i].second.visible, position, l.target, previous);
        if (miss < kept) {
          kept = miss;
          l.json = finalists[i].second.json;
          l.figures = again[i];
          l.visible = finalists[i].second.visible;
          swapNext = finalists[i].second.takesNext;
        }
      }
    }
    if (swapNext) {
      std::swap(drawingOf[static_cast<std::size_t>(position)],
                drawingOf[static_cast<std::size_t>(position + 1)]);
      l.title = drawingAt(position, next).title;
      l.drawing = pictures[static_cast<std::size_t>(next)].drawing;
    }
    if (l.json.is_null()) {
      error = l.name + " (" + l.title + "): no try is winnable at both passes";
      return false;
    }
    l.figures.index = position;
    l.figures.picture = l.title;
    if (options.progress)
      std::fprintf(stderr,
                   "%s %-14s %s random %.2f (target %.2f) greedy %.2f lookahead %.2f seen %.2f\n",
                   l.name.c_str(), l.title.c_str(), l.hard ? "HARD" : "    ",
                   l.figures.Win(Bot::Kind::Random), l.target, l.figures.Win(Bot::Kind::Greedy),
                   l.figures.Win(Bot::Kind::Lookahead), l.visible);
  }
  return true;
}

}  // namespace LevelPack
