/*
 * Replaces the children of each layouter in a level's JSON with the copies its fields ask for. The
 * walk goes from the root down: a layouter component is read into a layouter object, Layout turns
 * that into placements, and each placement becomes a child, reusing an existing one where it fits.
 * The walk then enters the new children, so layouters nested in them are expanded too. The
 * layouter component stays in the JSON, which lets a level be expanded again after its fields
 * change. Errors gather in one Result while the walk goes on, and a file is written only when
 * there are none.
 */
#include "game/authoring/LevelExpander.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "game/authoring/Layout.h"
#include "game/board/layouters/CircularSectorTapeLayouter.h"
#include "game/board/layouters/DetailedEdgedGridLayouter.h"
#include "game/board/layouters/EdgedGridLayouter.h"
#include "game/board/layouters/GridLayouter.h"
#include "game/board/layouters/GridTapeLayouter.h"
#include "game/board/layouters/PolygonLayouter.h"
#include "kelvo/storage/AtomicFile.h"

namespace Pellora::Authoring {
namespace {

using nlohmann::ordered_json;
using Slot = Placement::Slot;

/// A layouter read from its component JSON, with the template path of each slot.
struct Source {
  std::unique_ptr<ObjectLayouter> layouter;
  std::string type;
  // Eleven entries: Inner, Corner, Side and the eight border positions. A further Slot value needs
  // a larger array. An empty path means that no template was authored.
  std::string templates[11];  // by Slot
  bool tapes = false;
};

// A missing or null field leaves `out` alone, so the layouter's own default stands. A value of the
// wrong kind throws, and the message starts with the key.
template <class T>
void Read(const ordered_json& fields, const char* key, T& out) {
  auto it = fields.find(key);
  if (it == fields.end() || it->is_null())
    return;
  if constexpr (std::is_same_v<T, kelvo::Vector3>) {
    if (!it->is_array() || it->size() != 3)
      throw std::runtime_error(std::string(key) + ": expected three numbers");
    for (int i = 0; i < 3; ++i) {
      const ordered_json& e = (*it)[static_cast<std::size_t>(i)];
      // Tested as a double before narrowing, since a value such as 1e39 is a valid JSON number but
      // does not fit a float.
      if (!e.is_number() || !(std::abs(e.get<double>()) <= std::numeric_limits<float>::max()))
        throw std::runtime_error(std::string(key) + ": expected three finite numbers");
      out[i] = e.get<float>();
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    // The JSON library throws here for anything but true or false, so 0 and 1 are rejected.
    out = it->get<bool>();
  } else {
    if (!it->is_number())
      throw std::runtime_error(std::string(key) + ": expected a number");
    const double v = it->get<double>();
    if (!std::isfinite(v))
      throw std::runtime_error(std::string(key) + ": expected a finite number");
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. Fractions are cut towards zero: a count of 3.7 becomes 3.
    if constexpr (std::is_integral_v<T>) {
      if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        throw std::runtime_error(std::string(key) + ": out of range");
      out = static_cast<T>(v);
    } else {
      if (std::abs(v) > double(std::numeric_limits<float>::max()))
        throw std::runtime_error(std::string(key) + ": out of range");
      out = static_cast<T>(v);
    }
  }
}

std::string TemplatePath(const ordered_json& fields, const char* key) {
  auto it = fields.find(key);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// The layouter of a component, or none for other components. Throws on malformed fields.
std::optional<Source> ReadLayouter(const ordered_json& component) {
  const std::string type = component.value("type", "");
  // Static so that `f` has an object to refer to when the component has no fields; every read then
  // falls back to its default.
  static const ordered_json kNoFields = ordered_json::object();
  const ordered_json& f = component.contains("fields") ? component["fields"] : kNoFields;
  Source s;
  s.type = type;
  // Stored for every kind of layouter, since the inner template also stands in for any slot left
  // without its own.
  s.templates[static_cast<int>(Slot::Inner)] = TemplatePath(f, "template");
  if (type == "GridLayouter") {
    auto l = std::make_unique<GridLayouter>();
    Read(f, "countX", l->countX), Read(f, "countY", l->countY), Read(f, "countZ", l->countZ);
    Read(f, "spaceX", l->spaceX), Read(f, "spaceY", l->spaceY), Read(f, "spaceZ", l->spaceZ);
    Read(f, "rotation", l->rotation);
    s.layouter = std::move(l);
  } else if (type == "GridTapeLayouter") {
    auto l = std::make_unique<GridTapeLayouter>();
    Read(f, "tapeLength", l->tapeLength), Read(f, "tapeWidth", l->tapeWidth);
    Read(f, "countX", l->countX), Read(f, "countY", l->countY);
    Read(f, "spaceX", l->spaceX), Read(f, "spaceY", l->spaceY);
    Read(f, "rotation", l->rotation);
    s.layouter = std::move(l);
    s.tapes = true;
  } else if (type == "EdgedGridLayouter") {
    auto l = std::make_unique<EdgedGridLayouter>();
    Read(f, "countX", l->countX), Read(f, "countZ", l->countZ);
    Read(f, "spaceX", l->spaceX), Read(f, "spaceZ", l->spaceZ);
    Read(f, "rotationInner", l->rotationInner), Read(f, "rotationCorner", l->rotationCorner);
    Read(f, "rotationSide", l->rotationSide);
    s.templates[static_cast<int>(Slot::Corner)] = TemplatePath(f, "templateCorner");
    s.templates[static_cast<int>(Slot::Side)] = TemplatePath(f, "templateSide");
    s.layouter = std::move(l);
  } else if (type == "DetailedEdgedGridLayouter") {
    auto l = std::make_unique<DetailedEdgedGridLayouter>();
    Read(f, "countX", l->countX), Read(f, "countZ", l->countZ);
    Read(f, "spaceX", l->spaceX), Read(f, "spaceZ", l->spaceZ);
    Read(f, "rotation", l->rotation);
    // The middle cell has no entry here: it uses "template", already stored under Inner.
    const std::pair<Slot, const char*> kKeys[] = {
        {Slot::TopLeft, "templateTopLeft"},           {Slot::TopCenter, "templateTopCenter"},
        {Slot::TopRight, "templateTopRight"},         {Slot::MiddleLeft, "templateMiddleLeft"},
        {Slot::MiddleRight, "templateMiddleRight"},   {Slot::BottomLeft, "templateBottomLeft"},
        {Slot::BottomCenter, "templateBottomCenter"}, {Slot::BottomRight, "templateBottomRight"}};
    for (const auto& [slot, key] : kKeys)
      s.templates[static_cast<int>(slot)] = TemplatePath(f, key);
    s.layouter = std::move(l);
  } else if (type == "PolygonLayouter") {
    auto l = std::make_unique<PolygonLayouter>();
    // Read as a plain integer, starting from the layouter's default, and checked before the cast,
    // so the enum never holds a value outside its three axes.
    int axis = static_cast<int>(l->axis);
    Read(f, "axis", axis);
    if (axis < 0 || axis > 2)
      throw std::runtime_error("axis: expected 0 (X), 1 (Y) or 2 (Z)");
    l->axis = static_cast<PolygonLayouter::Axis>(axis);
    Read(f, "count", l->count), Read(f, "sideCount", l->sideCount), Read(f, "radius", l->radius);
    Read(f, "lookCenter", l->lookCenter), Read(f, "rotation", l->rotation);
    Read(f, "startAngle", l->startAngle), Read(f, "countVertical", l->countVertical);
    Read(f, "spaceVertical", l->spaceVertical);
    s.layouter = std::move(l);
  } else if (type == "CircularSectorTapeLayouter") {
    auto l = std::make_unique<CircularSectorTapeLayouter>();
    Read(f, "tapeLength", l->tapeLength), Read(f, "tapeWidth", l->tapeWidth);
    Read(f, "count", l->count), Read(f, "radius", l->radius);
    Read(f, "lookCenter", l->lookCenter), Read(f, "rotation", l->rotation);
    Read(f, "startAngle", l->startAngle), Read(f, "centralAngle", l->centralAngle);
    Read(f, "clockwise", l->clockwise);
    s.layouter = std::move(l);
    s.tapes = true;
  } else {
    // Not an error: other components are simply passed over by the caller.
    return std::nullopt;
  }
  return s;
}

/// Rounded for a readable file; -0 written as 0.
double Tidy(float v) {
  // Rounds to four decimals in double precision: 1.23456 becomes 1.2346. A tiny negative such as
  // -0.00001 rounds to -0, which compares equal to 0 and is therefore replaced by it.
  const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;
}
/// Euler degrees in (-180, 180].
double TidyAngle(float degrees) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
  // becomes -90 and -180 becomes 180. The small margin puts half turns with rounding error on the
  // positive side: -179.99999 is written as 180, not -180.
  float d = std::fmod(degrees, 360.f);
  if (d > 180.f + 1e-4f)
    d -= 360.f;
  if (d <= -180.f + 1e-4f)
    d += 360.f;
  return Tidy(d);
}

/// Sets the Tape's width and length on a copy (an instance override or the object's own Tape).
void SetTapeSize(ordered_json& node, float length, float width) {
  ordered_json* fields = nullptr;
  // A prefab instance stores the size as an override. Only an override with an empty path counts,
  // as one with a path addresses an object deeper in the prefab.
  if (node.contains("prefab")) {
    ordered_json& overrides = node["overrides"];
    if (!overrides.is_array())
      overrides = ordered_json::array();
    for (auto& o : overrides)
      if (o.value("component", "") == "Tape" && o.value("path", "").empty())
        fields = &o["fields"];
    if (!fields) {
      overrides.push_back({{"component", "Tape"}, {"fields", ordered_json::object()}});
      // Taken after push_back, because growing the array can move its elements and leave earlier
      // pointers dangling.
      fields = &overrides.back()["fields"];
    }
  } else if (node.contains("components")) {
    for (auto& c : node["components"])
      if (c.value("type", "") == "Tape")
        fields = &c["fields"];
  }
  // An object that is no instance and has no Tape component keeps its size; no component is added
  // for it.
  if (!fields)
    return;
  (*fields)["width"] = Tidy(width);
  (*fields)["length"] = Tidy(length);
}

// Overwrites position and rotation only, so other transform entries such as a scale survive on a
// reused child.
void Place(ordered_json& node, const Placement& p) {
  ordered_json& t = node["transform"];
  if (!t.is_object())
    t = ordered_json::object();
  t["position"] = {Tidy(p.position.x), Tidy(p.position.y), Tidy(p.position.z)};
  const kelvo::Vector3 e = kelvo::math::EulerAngles(p.rotation);
  t["rotation"] = {TidyAngle(e.x), TidyAngle(e.y), TidyAngle(e.z)};
}

// Fields that are finite one by one can still overflow when Layout multiplies or adds them, and
// the JSON library writes a non-finite number as null.
bool Finite(const Placement& p) {
  return std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
         std::isfinite(p.position.z) && std::isfinite(p.rotation.w) &&
         std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
         std::isfinite(p.rotation.z) && std::isfinite(p.tapeLength) && std::isfinite(p.tapeWidth);
}

// `where` is the path from the root, such as "/children/2/components/0", and opens each message so
// the author can find the object. `node` is changed in place.
void ExpandNode(ordered_json& node, const std::string& where, int depth,
                LevelExpander::Result& result) {
  // The root has depth 0 and an object at exactly kMaxDepth is still expanded. The limit bounds
  // the recursion and thus the stack.
  if (depth > LevelExpander::kMaxDepth) {
    result.errors.push_back(where + ": nested deeper than " +
                            std::to_string(LevelExpander::kMaxDepth) + " objects");
    return;
  }
  if (node.contains("components") && node["components"].is_array()) {
    for (std::size_t c = 0; c < node["components"].size(); ++c) {
      const std::string at = where + "/components/" + std::to_string(c);
      std::optional<Source> source;
      try {
        source = ReadLayouter(node["components"][c]);
      } catch (const std::exception& e) {
        // Caught for each component, so one malformed layouter does not hide the errors of the
        // rest.
        result.errors.push_back(at + ": " + e.what());
        continue;
      }
      if (!source)
        continue;
      // Asked before arranging because Arrange returns nothing for too many copies, and an empty
      // result would wipe the existing children below.
      if (const long long asked = Layout::CopyCount(*source->layouter);
          asked > Layout::kMaxCopies) {
        result.errors.push_back(at + " (" + source->type + "): asks for " + std::to_string(asked) +
                                " copies, more than " + std::to_string(Layout::kMaxCopies));
        continue;
      }
      const std::vector<Placement> placements = Layout::Arrange(*source->layouter);
      // Comes before any change to the node, so a rejected layouter keeps the children it had.
      if (!std::all_of(placements.begin(), placements.end(), Finite)) {
        result.errors.push_back(at + " (" + source->type +
                                "): its fields place copies at non-finite positions");
        continue;
      }
      // A copy, because children are matched against it by index while the new array is built.
      ordered_json old = node.contains("children") && node["children"].is_array()
                             ? node["children"]
                             : ordered_json::array();
      ordered_json children = ordered_json::array();
      for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        std::string templ = source->templates[static_cast<int>(p.slot)];
        // A border position without a template of its own takes the inner one.
        if (templ.empty())
          templ = source->templates[static_cast<int>(Slot::Inner)];
        ordered_json copy;
        // Child i is kept for placement i, so edits made to it survive. Without a template the
        // last child is repeated: 2 children and 4 placements give children 0, 1, 1, 1. With a
        // template the extra places get new instances instead.
        if (i < old.size())
          copy = old[i];
        else if (templ.empty() && !old.empty())
          copy = old.back();
        // A child made from another prefab is replaced, as its overrides were meant for that
        // prefab; only its name is carried over.
        if (!templ.empty() && (!copy.is_object() || copy.value("prefab", "") != templ)) {
          ordered_json fresh = {{"prefab", templ}};
          if (copy.contains("name"))
            fresh["name"] = copy["name"];
          copy = fresh;
        }
        // Reached when there is neither a template nor a usable child at this index. The children
        // placed so far are still stored, but the error keeps ExpandFile from writing them.
        if (!copy.is_object()) {
          result.errors.push_back(at + " (" + source->type +
                                  "): no template and no children to place");
          break;
        }
        // Applies to reused children as well, so a position or rotation edited by hand gives way
        // to the layout.
        Place(copy, p);
        if (source->tapes)
          SetTapeSize(copy, p.tapeLength, p.tapeWidth);
        children.push_back(std::move(copy));
      }
      // With 5 children and 3 placements the last 2 go. This is a note, not an error, so it does
      // not stop the file from being written.
      if (old.size() > placements.size())
        result.notes.push_back(at + " (" + source->type +
                               "): " + std::to_string(old.size() - placements.size()) +
                               " children beyond its count were dropped");
      node["children"] = std::move(children);
      ++result.layouters;
      result.copies += static_cast<int>(placements.size());
    }
  }
  // Looked up afresh after the component loop, since that loop may have replaced the array or
  // created it.
  if (node.contains("children") && node["children"].is_array())
    for (std::size_t i = 0; i < node["children"].size(); ++i)
      ExpandNode(node["children"][i], where + "/children/" + std::to_string(i), depth + 1, result);
}

}  // namespace

LevelExpander::Result LevelExpander::Expand(ordered_json& level) {
  Result result;
  if (!level.is_object()) {
    result.errors.push_back("the level is not a JSON object");
    return result;
  }
  try {
    // Entries of an unexpected type, such as a "prefab" that is no string, make the JSON library
    // throw from inside the walk. The level may be half expanded by then, so a caller should drop
    // it when the result has errors.
    ExpandNode(level, "", 0, result);
  } catch (const std::exception& e) {
    result.errors.push_back(std::string("malformed level: ") + e.what());
  }
  return result;
}

LevelExpander::Result LevelExpander::ExpandFile(const std::string& path, bool write) {
  Result result;
  const std::optional<std::string> text = kelvo::AtomicFile::Read(path);
  if (!text) {
    result.errors.push_back(path + ": cannot be read");
    return result;
  }
  // With exceptions off, bad JSON comes back as a discarded value, which the next test turns into
  // an error line.
  ordered_json level = ordered_json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (level.is_discarded()) {
    result.errors.push_back(path + ": not valid JSON");
    return result;
  }
  result = Expand(level);
  for (std::string& e : result.errors)
    e = path + ": " + e;
  // With `write` false this is a dry run: the errors, notes and counts are the same, but the file
  // stays untouched.
  if (!result.errors.empty() || !write)
    return result;
  // The ordered JSON type keeps keys in the order they were read, so a rewritten file differs only
  // in what was expanded and in its spacing.
  if (!kelvo::AtomicFile::Write(path, level.dump(2) + "\n"))
    result.errors.push_back(path + ": cannot be written");
  return result;
}

}  // namespace Pellora::Authoring
