/*
 * Checks a loaded level tree and reports the first problem found as one line with file, object
 * path and reason. Check requires a Level on the root, then lets Walk go through the tree depth
 * first, testing each object's transform and components before its children. Walk also counts
 * tapes and stickables on the way, and Check reads the tape count only after a complete walk. On
 * success the error string is left untouched.
 */
#include "game/board/LevelValidator.h"

#include <cmath>
#include <vector>

#include "game/board/Level.h"
#include "game/board/PolygonMesh.h"
#include "game/board/Stickable.h"
#include "game/board/Tape.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PolygonCollider.h"

namespace Pellora {
namespace {

using kelvo::GameObject;
using kelvo::Vector2;
using kelvo::Vector3;

// The limit itself is allowed; NaN and infinities fail the isfinite test.
bool InRange(float v) {
  return std::isfinite(v) && std::abs(v) <= LevelValidator::kMaxCoordinate;
}

bool InRange(const Vector3& v) {
  return InRange(v.x) && InRange(v.y) && InRange(v.z);
}

/// Empty when `points` is a usable outline, else why not.
std::string OutlineProblem(const std::vector<Vector2>& points) {
  if (points.size() < 3)
    return "its outline has " + std::to_string(points.size()) + " points (at least 3)";
  if (points.size() > static_cast<std::size_t>(LevelValidator::kMaxOutlinePoints)) {
    return "its outline has " + std::to_string(points.size()) + " points (at most " +
           std::to_string(LevelValidator::kMaxOutlinePoints) + ")";
  }
  // Shoelace sum in double: a unit square gives 2, while three points on a line give 0.
  double twiceArea = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector2& a = points[i];
    const Vector2& b = points[(i + 1) % points.size()];
    // Testing only `a` is enough, because the loop brings every point round as `a` once.
    if (!InRange(a.x) || !InRange(a.y))
      return "outline point " + std::to_string(i) + " is not finite or out of range";
    twiceArea += double(a.x) * double(b.y) - double(b.x) * double(a.y);
  }
  // The sign depends on the winding, so the absolute value lets both directions pass. Written as a
  // negated comparison, it would reject NaN as well.
  if (!(std::abs(twiceArea) > 1e-8))
    return "its outline encloses no area";
  return {};
}

// Keeps references to the file name and the error string, so both must outlive it. The counters
// run over the whole tree, which is why one Walk serves exactly one level.
class Walk {
 public:
  Walk(const std::string& file, std::string& error) : file_(file), error_(error) {}

  bool Object(const GameObject& g, const std::string& parentPath) {
    const std::string path = parentPath.empty() ? g.Name() : parentPath + "/" + g.Name();
    const kelvo::Transform& t = g.transform();
    if (!InRange(t.LocalPosition()))
      return Fail(path, "its position is not finite or beyond ±" + Limit());
    const Vector3 s = t.LocalScale();
    // Negative scales pass, so mirrored objects are allowed; zero on a single axis is enough to
    // fail.
    if (!InRange(s) || s.x == 0.f || s.y == 0.f || s.z == 0.f)
      return Fail(path, "its scale is 0, not finite or beyond ±" + Limit());
    for (const auto& c : g.Components()) {
      if (!Component(*c, path))
        return false;
    }
    for (const auto& child : g.Children()) {
      if (!Object(*child, path))
        return false;
    }
    return true;
  }

  int tapes = 0;
  int stickables = 0;

 private:
  bool Component(const kelvo::Component& c, const std::string& path) {
    // Kept apart from the chain below because a tape is a stickable as well and must be counted in
    // both totals. The count goes up only for stickables, and the first one past the limit stops
    // the walk.
    if (dynamic_cast<const Stickable*>(&c) && ++stickables > LevelValidator::kMaxStickables) {
      return Fail(path, "the level has more than " +
                            std::to_string(LevelValidator::kMaxStickables) + " pictures and tapes");
    }
    if (auto* tape = dynamic_cast<const Tape*>(&c)) {
      ++tapes;
      // The negated comparison turns away zero as well as negative sizes.
      if (!InRange(tape->Width()) || !(tape->Width() > 0.f) || !InRange(tape->Length()) ||
          !(tape->Length() > 0.f)) {
        return Fail(path, "the tape's width and length must be positive and finite");
      }
    } else if (auto* mesh = dynamic_cast<const PolygonMesh*>(&c)) {
      if (const std::string why = OutlineProblem(mesh->outline); !why.empty())
        return Fail(path, why);
    } else if (auto* polygon = dynamic_cast<const kelvo::physics::PolygonCollider*>(&c)) {
      // Empty: the outline comes from the object's PolygonMesh.
      if (!polygon->Points().empty()) {
        if (const std::string why = OutlineProblem(polygon->Points()); !why.empty())
          return Fail(path, "collider: " + why);
      }
    } else if (auto* box = dynamic_cast<const kelvo::physics::BoxCollider*>(&c)) {
      const Vector3 size = box->Size();
      // Unlike a tape's measures, a box size of 0 is accepted.
      if (!InRange(size) || size.x < 0.f || size.y < 0.f || size.z < 0.f)
        return Fail(path, "its box collider's size is negative or not finite");
    }
    return true;
  }

  static std::string Limit() { return std::to_string(int(LevelValidator::kMaxCoordinate)); }

  // Always returns false, so a caller can record the reason and leave in one statement.
  bool Fail(const std::string& path, const std::string& why) {
    error_ = file_ + ": " + path + ": " + why;
    return false;
  }

  const std::string& file_;
  std::string& error_;
};

}  // namespace

bool LevelValidator::Check(const GameObject& root, const std::string& file, std::string& error) {
  if (!root.GetComponent<Level>()) {
    error = file + ": " + root.Name() + ": its root carries no Level";
    return false;
  }
  Walk walk(file, error);
  if (!walk.Object(root, ""))
    return false;
  if (walk.tapes == 0) {
    error = file + ": " + root.Name() + ": the level has no tapes";
    return false;
  }
  // This depends on the settings and not on the level: with no boxes to deal, every level that
  // gets this far is turned down.
  if (GameSettings::TapeContainerCount() <= 0) {
    error = file + ": " + root.Name() + ": the settings deal no boxes (tapeContainerCount " +
            std::to_string(GameSettings::TapeContainerCount()) + ")";
    return false;
  }
  return true;
}

}  // namespace Pellora
