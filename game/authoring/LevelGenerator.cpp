/*
 * Builds random candidate levels as prefab JSON and keeps the first one that passes. Candidate
 * only draws and writes JSON; Generate has the session build it, opens it for the requested level
 * indices in turn, and collects the checker's and solver's complaints. One random engine, seeded
 * once, runs through all the tries, so a candidate depends on the ones drawn before it. Adding,
 * removing or reordering a draw therefore changes the levels that existing seeds give.
 */
#include "game/authoring/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/authoring/BoardModel.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/Solver.h"
#include "game/board/Tape.h"
#include "game/loop/GameSettings.h"

namespace Pellora::Authoring {
namespace {

using nlohmann::ordered_json;

// Rounds to thousandths. A small negative such as -0.0004 rounds to -0.0, which compares equal to
// 0.0 and is replaced by it, so the JSON never shows "-0.0".
double Round(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;
}

// The distribution needs lo <= hi; a reversed range collapses to lo instead of breaking that rule.
float Uniform(std::mt19937_64& rng, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, std::max(lo, hi))(rng);
}

}  // namespace

ordered_json LevelGenerator::Candidate(const Options& o, std::mt19937_64& rng) {
  // Integer division rounds up to whole boxes of three: 7 tapes give 9 / 3 * 3 = 9. Zero or less
  // still gives 3.
  const int count = std::max(3, (o.tapes + 2) / 3 * 3);
  const float flap = o.width * GameSettings::DefaultPeeledRatio() * Tape::flapShadow;
  const LevelChecker::Bounds& b = o.bounds;

  // Colours: one per box of three, shuffled over the stack.
  std::vector<std::string> colours;
  const std::vector<std::string>& palette =
      o.palette.empty() ? std::vector<std::string>{"Orange"} : o.palette;
  // Boxes draw their colours independently, so a colour may come up for several boxes; its tapes
  // still number a multiple of three.
  for (int box = 0; box < count / 3; ++box) {
    const std::string& c =
        palette[std::uniform_int_distribution<std::size_t>(0, palette.size() - 1)(rng)];
    colours.insert(colours.end(), 3, c);
  }
  std::shuffle(colours.begin(), colours.end(), rng);

  ordered_json children = ordered_json::array();
  children.push_back(
      {{"name", "Stage"},
       {"components",
        {{{"type", "Stage"},
          {"fields", {{"_cameraRotation", {Round(Uniform(rng, 0.f, 10.f)), 0.0, 0.0}}}}}}}});
  for (int i = 0; i < count; ++i) {
    // A tape whose footprint (with its flap's shadow) stays on the board; angles in steps of
    // 15 degrees read as deliberate.
    float x = 0.f, y = 0.f, degrees = 0.f, length = o.minLength;
    // Up to 50 draws for a spot inside the bounds. If none fits, the last one is kept as it is,
    // and the layout check in Generate has to judge it.
    for (int attempt = 0; attempt < 50; ++attempt) {
      length = Uniform(rng, o.minLength, o.maxLength);
      degrees = 15.f * static_cast<float>(std::uniform_int_distribution<int>(0, 23)(rng));
      const float cx = Uniform(rng, o.centreMinX, o.centreMaxX);
      const float cy = Uniform(rng, o.centreMinY, o.centreMaxY);
      const float rad = degrees * kelvo::math::kDeg2Rad;
      const kelvo::Vector2 up{-std::sin(rad), std::cos(rad)}, right{std::cos(rad), std::sin(rad)};
      // The position is the tape's starting end, not its centre, so it steps back half a length
      // along `up`. At 90 degrees `up` is (-1, 0): a centre at x = 0 with length 2 puts the start
      // at x = 1.
      x = cx - up.x * length * 0.5f;
      y = cy - up.y * length * 0.5f;
      bool inside = true;
      // Tests the four corners of the footprint. The flap lengthens it at the far end only. The
      // bounds are an upright rectangle, so corners inside mean the whole footprint is inside.
      for (const float along : {0.f, length + flap})
        for (const float side : {-0.5f, 0.5f}) {
          const float px = x + up.x * along + right.x * side * o.width;
          const float py = y + up.y * along + right.y * side * o.width;
          inside = inside && px >= b.minX && px <= b.maxX && py >= b.minY && py <= b.maxY;
        }
      if (inside)
        break;
    }
    children.push_back(
        {{"prefab", "Prefabs/Tape"},
         {"name", std::string(Tape::prefix) + colours[i]},
         {"transform",
          {{"position", {Round(x), Round(y), 0.0}}, {"rotation", {0.0, 0.0, degrees}}}},
         {"overrides",
          {{{"component", "Tape"},
            {"fields", {{"width", Round(o.width)}, {"length", Round(length)}}}}}}});
  }
  return {
      {"name", o.name},
      {"components",
       {{{"type", "Level"},
         {"fields",
          {{"hard", false}, {"manualColor", false}, {"colorSequence", ordered_json::array()}}}}}},
      {"children", std::move(children)}};
}

LevelGenerator::Result LevelGenerator::Generate(LevelSession& session, const Options& o) {
  Result result;
  std::mt19937_64 rng(o.seed);
  for (result.tries = 1; result.tries <= std::max(1, o.tries); ++result.tries) {
    result.level = Candidate(o, rng);
    std::string error;
    // The session takes plain json, a different type from ordered_json, hence the trip through
    // text.
    const auto templ =
        session.TemplateFromJson(nlohmann::json::parse(result.level.dump()), o.name, error);
    if (!templ) {
      result.report = error;
      return result;  // a candidate the engine cannot build: another will not do better
    }
    std::vector<std::string> problems;
    std::ostringstream measured;
    // Stops at the first index with a problem, so the report covers that index alone.
    for (std::size_t k = 0; k < o.indices.size() && problems.empty(); ++k) {
      const int index = o.indices[k];
      Level* level = session.Open(templ, index);
      if (!level) {
        problems.push_back("the root carries no Level");
        break;
      }
      if (k == 0)
        problems = LevelChecker::CheckLayout(*templ, *level, o.bounds);
      for (std::string& p : LevelChecker::CheckSolvable(*level, index, {}))
        problems.push_back(std::move(p));
      // The playouts run only on a candidate with no problems so far.
      if (problems.empty()) {
        const BoardModel model = BoardModel::FromLevel(*level, index, &error);
        const double greedy = Solver::PlayoutWinRate(model, true, 100, o.seed);
        measured << "index " << index << ": greedy player wins " << greedy * 100.0 << " %\n";
        if (greedy > o.maxGreedyWinRate)
          problems.push_back("index " + std::to_string(index) + ": too easy for a greedy player");
      }
    }
    session.Close();
    session.TakeLog();
    if (problems.empty()) {
      result.ok = true;
      result.report = measured.str();
      return result;
    }
    result.report.clear();
    for (const std::string& p : problems)
      result.report += p + "\n";
  }
  // The loop leaves the counter one past the limit (101 for 100 tries).
  result.tries = std::max(1, o.tries);
  return result;
}

}  // namespace Pellora::Authoring
