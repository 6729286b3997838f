/*
 * Gathers readable problem lines for levels and boils them down to a report and a count of
 * failures. CheckTable opens each template through the session twice, as index i and as i + count,
 * and runs the layout check on the first opening and the solvability check on both. The layout
 * check turns each stickable into a flat outline, tests outlines against the picture area and each
 * other, then checks tape names and the box sequence. The solvability check builds a board model
 * from the opened level and hands it to the solver. An empty list of lines means a pass, so a new
 * check only has to append its own line.
 */
#include "game/authoring/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "game/authoring/BoardModel.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/LevelStats.h"
#include "game/board/ColorSetList.h"
#include "game/board/Level.h"
#include "game/board/Picture.h"
#include "game/board/Tape.h"
#include "game/loop/LevelTable.h"
#include "game/presentation/CameraManager.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/resources/Prefab.h"

namespace Pellora::Authoring {
namespace {

using kelvo::Vector2;
using kelvo::Vector3;
using Outline = std::vector<Vector2>;

// Shared slack for lengths, scales and cross products alike. In the cross products it bounds an
// area rather than a distance, so nearly collinear points count as touching.
constexpr float kTolerance = 1e-4f;
/// Stacking orders one probe reaches towards the camera (one unit of 1/128-unit steps).
constexpr int kProbeReach = 128;

// Four significant digits, not four decimals: 2.34567 prints as 2.346.
std::string Fmt(float v) {
  std::ostringstream s;
  s.precision(4);
  s << v;
  return s.str();
}

// The order is added because many copies can share one name, as tapes of one colour do.
std::string NameOf(const Stickable& s) {
  return s.gameObject().Name() + " #" + std::to_string(s.Order());
}

/// A stickable's footprint on the board: a tape with its standing flap's shadow, a picture's
/// collider outline.
Outline Footprint(Stickable& s) {
  // Stays empty for a picture without a collider and for other kinds of stickable. An empty
  // outline is never outside the bounds and never overlaps, so those pass both tests.
  Outline out;
  if (auto* tape = dynamic_cast<Tape*>(&s)) {
    // A tape starts at its local origin and runs along +y, with its width centred on x. The shadow
    // only lengthens the far end: length 3 with 0.5 peeled and a flapShadow of 0.4 reaches to y =
    // 3.2.
    const float reach = tape->length + tape->DefaultPeeledLength() * Tape::flapShadow;
    const float h = tape->width * 0.5f;
    const kelvo::Transform& t = tape->transform();
    for (const Vector3 local : {Vector3{-h, 0.f, 0.f}, Vector3{h, 0.f, 0.f}, Vector3{h, reach, 0.f},
                                Vector3{-h, reach, 0.f}}) {
      const Vector3 w = t.TransformPoint(local);
      out.push_back({w.x, w.y});
    }
  } else if (auto* picture = dynamic_cast<Picture*>(&s)) {
    if (auto* collider = picture->meshCollider.Get())
      for (const Vector2& p : collider->Points()) {
        // The points are local to the collider, so its own transform is used, not the picture's.
        const Vector3 w = collider->transform().TransformPoint({p.x, p.y, 0.f});
        out.push_back({w.x, w.y});
      }
  }
  return out;
}

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a. For o (0,0), a (1,0), b (0,1) it is 1; swapping a and b gives -1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Segments crossing properly (touching does not count).
bool Cross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  // The ends of each segment must lie on opposite sides of the other's line, each by more than the
  // tolerance. Tapes laid edge to edge give values near 0 and so are not reported as overlapping.
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > kTolerance && d2 < -kTolerance) || (d1 < -kTolerance && d2 > kTolerance)) &&
         ((d3 > kTolerance && d4 < -kTolerance) || (d3 < -kTolerance && d4 > kTolerance));
}

// Even-odd rule: counts the edges crossed by a ray from p towards +x, an odd number meaning
// inside. Comparing both ends with the same strict > counts a corner on the ray once and skips
// horizontal edges, which also keeps the division away from zero.
bool Inside(Vector2 p, const Outline& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

/// Whether two outlines share area (edges crossing, or one inside the other).
bool Overlap(const Outline& a, const Outline& b) {
  // Fewer than three corners enclose no area; this also keeps the probe below from dividing by
  // zero or reading o[0] of an empty outline.
  if (a.size() < 3 || b.size() < 3)
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j)
      if (Cross(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]))
        return true;
  // No crossing: one contains the other, tested with a point just inside its first corner.
  const auto probe = [](const Outline& o) {
    // Steps one hundredth of the way from the first corner to the mean of all corners: corner
    // (0,0) with mean (1,1) gives (0.01,0.01). The corner itself could lie on the other outline's
    // edge, where the inside test is undecided. Two identical outlines have no proper crossing and
    // are caught here.
    Vector2 c{0.f, 0.f};
    for (const Vector2& p : o)
      c += p;
    c /= static_cast<float>(o.size());
    return o[0] + (c - o[0]) * 0.01f;
  };
  return Inside(probe(a), b) || Inside(probe(b), a);
}

// Works on the template because the authored names matter here, not the colours dealt to an opened
// copy. The opened level only supplies the sequence when the template's root has no Level.
void CheckColours(const kelvo::Prefab& templ, const Level& level, std::vector<std::string>& out) {
  // The authored tapes, as the level collects them: active, in scene-tree order.
  const std::vector<Tape*> tapes = templ.Root().GetComponentsInChildren<Tape>();
  if (tapes.size() % 3 != 0)
    out.push_back(std::to_string(tapes.size()) + " tapes: not a multiple of 3 (a box takes 3)");
  std::shared_ptr<ColorSetList> list;
  std::set<std::string> carried;
  for (Tape* tape : tapes) {
    // The first list found on a tape judges the sequence names further down, while each tape's own
    // name is judged by its own list. If no tape has a list, sequence names are only compared with
    // the colours carried.
    if (!list)
      list = tape->colorSetList;
    const std::string& name = tape->gameObject().Name();
    // "TapeRed" gives "Red"; a name under four characters gives an empty colour. The colour is
    // recorded before the prefix is checked, so a misspelt prefix does not also raise a "no tape
    // is" line for the same colour.
    const std::string colour = name.size() >= 4 ? name.substr(4) : std::string();
    carried.insert(colour);
    if (name.rfind(Tape::prefix, 0) != 0)
      out.push_back(name + ": a tape's name is \"Tape\" followed by its colour");
    else if (!tape->colorSetList || !tape->colorSetList->Get(colour))
      out.push_back(name + ": colour \"" + colour + "\" is not in the colour list");
  }
  const auto* authored = templ.Root().GetComponent<Level>();
  const std::vector<std::string>& sequence =
      authored ? authored->colorSequence : level.colorSequence;
  for (const std::string& name : sequence) {
    if (list && !list->Get(name))
      out.push_back("colorSequence: \"" + name + "\" is not in the colour list");
    else if (!carried.count(name))
      out.push_back("colorSequence: no tape is \"" + name + "\"");
  }
  // An empty sequence is allowed and skips this test. Otherwise 4 names need exactly 12 tapes.
  if (!sequence.empty() && sequence.size() * 3 != tapes.size())
    out.push_back("colorSequence: " + std::to_string(sequence.size()) + " boxes for " +
                  std::to_string(tapes.size()) + " tapes (one box per three tapes)");
}

}  // namespace

LevelChecker::Bounds LevelChecker::FramedBoard() {
  // Starts inverted, so the first corner replaces all four limits.
  Bounds b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vector3& c : CameraManager::Corners()) {
    b.minX = std::min(b.minX, c.x), b.maxX = std::max(b.maxX, c.x);
    b.minY = std::min(b.minY, c.y), b.maxY = std::max(b.maxY, c.y);
  }
  return b;
}

std::vector<std::string> LevelChecker::CheckLayout(const kelvo::Prefab& templ, Level& level,
                                                   const Bounds& bounds) {
  std::vector<std::string> out;
  // Positions in this list serve as stacking orders in the overlap test, so the level's order must
  // be kept.
  std::vector<Stickable*> all;
  for (const auto& r : level.Stickables())
    if (Stickable* s = r.Get())
      all.push_back(s);
  if (level.Tapes().empty())
    out.push_back("no tapes");

  std::vector<Outline> outlines;
  for (Stickable* s : all) {
    const kelvo::Transform& t = s->transform();
    const Vector3 p = t.Position();
    if (std::abs(p.z) > kTolerance)
      out.push_back(NameOf(*s) + ": off the board plane (z " + Fmt(p.z) + ")");
    const Vector3 scale = t.LossyScale();
    if (std::abs(scale.x - 1.f) > kTolerance || std::abs(scale.y - 1.f) > kTolerance ||
        std::abs(scale.z - 1.f) > kTolerance)
      out.push_back(NameOf(*s) + ": scaled (" + Fmt(scale.x) + ", " + Fmt(scale.y) + ", " +
                    Fmt(scale.z) + "), not at unit scale");
    // The z part of the turned normal is the cosine of the tilt. A turn about z leaves it at 1, a
    // flipped piece gives -1, and the tolerance lets through a tilt of about 0.8 degrees.
    const Vector3 normal = t.Rotation() * Vector3{0.f, 0.f, 1.f};
    if (std::abs(normal.z - 1.f) > kTolerance)
      out.push_back(NameOf(*s) + ": turned out of the board plane (only turns about z)");
    // Pushed even when empty, so that outlines[i] always belongs to all[i].
    outlines.push_back(Footprint(*s));
    const Outline& o = outlines.back();
    // Testing corners is enough: the bounds are a rectangle, so a straight edge between two
    // corners inside it cannot leave it.
    const bool outside = std::any_of(o.begin(), o.end(), [&](const Vector2& v) {
      return v.x < bounds.minX - kTolerance || v.x > bounds.maxX + kTolerance ||
             v.y < bounds.minY - kTolerance || v.y > bounds.maxY + kTolerance;
    });
    if (outside)
      out.push_back(NameOf(*s) + ": reaches outside the picture area (" + Fmt(bounds.minX) + ".." +
                    Fmt(bounds.maxX) + " x " + Fmt(bounds.minY) + ".." + Fmt(bounds.maxY) + ")");
  }
  // Only pairs at least kProbeReach apart are compared; closer ones may overlap freely. With 128
  // stickables or fewer there is no such pair, and the first possible one is 0 and 128.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + kProbeReach; j < all.size(); ++j)
      if (Overlap(outlines[i], outlines[j]))
        out.push_back(NameOf(*all[i]) + " and " + NameOf(*all[j]) + " overlap " +
                      std::to_string(j - i) + " stacking orders apart (the probes reach " +
                      std::to_string(kProbeReach - 1) + ")");
  CheckColours(templ, level, out);
  return out;
}

std::vector<std::string> LevelChecker::CheckSolvable(Level& level, int levelIndex,
                                                     const Solver::Options& options) {
  std::string error;
  const BoardModel model = BoardModel::FromLevel(level, levelIndex, &error);
  if (!error.empty())
    return {"index " + std::to_string(levelIndex) + ": " + error};
  // Keeps the caller's other search settings but forbids the extra box. Playouts and difficulty
  // are switched off because only the outcome and the state count are read.
  Solver::Options strict = options;
  strict.allowExtraBox = false;
  strict.playouts = 0;
  strict.difficulty = false;
  const Solver::Result r = Solver::Solve(model, strict);
  if (r.outcome == Solver::Outcome::Won)
    return {};
  // Giving up proves nothing either way, yet it counts as a problem: a level passes only when a
  // win was found.
  if (r.outcome == Solver::Outcome::Unknown)
    return {"index " + std::to_string(levelIndex) + ": the search gave up after " +
            std::to_string(r.states) + " states"};
  std::string line =
      "index " + std::to_string(levelIndex) + ": cannot be won without the extra box";
  // The second search only adds detail to the message; the level has failed already. It is skipped
  // when there is no locked box to open.
  if (model.lockedBoxes > 0) {
    strict.allowExtraBox = true;
    const Solver::Result withExtra = Solver::Solve(model, strict);
    line += withExtra.outcome == Solver::Outcome::Won ? " (it can with it)" : " (nor with it)";
  }
  return {line};
}

int LevelChecker::CheckTable(LevelSession& session, const std::string& tableName,
                             const Options& options, std::string& report) {
  std::string name = tableName;
  // Accepts the name with or without its folder; the prefix is 12 characters long, so
  // "LevelTables/Main" becomes "Main".
  if (name.rfind("LevelTables/", 0) == 0)
    name = name.substr(12);
  const std::shared_ptr<LevelTable> table = LevelTable::Load(name);
  std::ostringstream out;
  if (!table || table->Count() == 0) {
    // Replaces whatever the report held. The -1 keeps an unreadable table apart from 0, which
    // means every level passed.
    report = "LevelTables/" + name + ": cannot be read or is empty\n";
    return -1;
  }
  int failing = 0;
  const int count = table->Count();
  std::vector<std::string> pictures(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string& path = table->_levelMetaDataList[i].loadPath;
    std::vector<std::string> problems;
    const std::shared_ptr<kelvo::Prefab> templ = table->LoadTemplate(i);
    if (!templ) {
      problems.push_back("cannot be loaded");
    } else {
      // The second index is the same template one round of the table later, with its own deal of
      // colours: in a table of 50, entry 3 is tried as 3 and 53.
      for (const int index : {i, i + count}) {
        Level* level = session.Open(templ, index);
        if (!level) {
          problems.push_back("its root carries no Level");
          // Leaves only the index loop, so the session is still closed and the problem still
          // reported.
          break;
        }
        // Placement and authored names do not depend on the index, so a second run would only
        // repeat its lines.
        if (index == i) {
          for (std::string& p : CheckLayout(*templ, *level, options.bounds))
            problems.push_back(std::move(p));
          pictures[static_cast<std::size_t>(i)] = LevelStats::PictureOf(session.Root()->Name());
          // Looks back over at most kPictureGap entries: for i = 25 those are 5 to 24. Messages
          // count levels from 1, so entry 5 is named level 6.
          for (int before = std::max(0, i - kPictureGap); before < i; ++before)
            if (pictures[static_cast<std::size_t>(before)] == pictures[static_cast<std::size_t>(i)])
              problems.push_back("the picture " + pictures[static_cast<std::size_t>(i)] +
                                 " is level " + std::to_string(before + 1) +
                                 "'s too: a picture comes back after " +
                                 std::to_string(kPictureGap) + " levels at the soonest");
        }
        for (std::string& p : CheckSolvable(*level, index, options.solver))
          problems.push_back(std::move(p));
      }
      session.Close();
    }
    session.TakeLog();
    if (problems.empty()) {
      out << "ok    " << path << '\n';
    } else {
      // Counts levels, not problems: one level with five lines adds 1.
      ++failing;
      out << "FAIL  " << path << '\n';
      for (const std::string& p : problems)
        out << "        " << p << '\n';
    }
  }
  out << (failing == 0 ? "all " + std::to_string(count) + " levels pass"
                       : std::to_string(failing) + " of " + std::to_string(count) + " levels fail")
      << '\n';
  report = out.str();
  return failing;
}

}  // namespace Pellora::Authoring
