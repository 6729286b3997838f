/*
 * Measures how hard the levels of a table are by letting bots play them, and prints the figures as
 * text or JSON. LoadTable opens the levels one after another in the session and keeps a board
 * model of each; from then on no engine is needed, so Measure can spread the entries over threads.
 * A level that fails to load keeps its entry with an error, which travels through the figures to
 * both outputs.
 */
#include "game/authoring/LevelStats.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "game/authoring/LevelSession.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"
#include "game/loop/LevelTable.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/resources/Prefab.h"

namespace Pellora::Authoring {
// Drops the first word of the name: "Level001 Red Fox" gives "Red Fox". A name without a space is
// returned whole.
std::string LevelStats::PictureOf(const std::string& rootName) {
  const auto space = rootName.find(' ');
  return space == std::string::npos ? rootName : rootName.substr(space + 1);
}

LevelStats::Figures LevelStats::MeasureOne(const Entry& e, int position, int count,
                                           const Options& o) {
  LevelStats::Figures f;
  f.index = position + 1;
  f.path = e.path;
  f.picture = e.picture;
  f.hard = e.hard;
  f.error = e.error;
  // A failed entry has no usable model, so only its labels and the error are filled in.
  if (!e.error.empty())
    return f;
  f.tapes = e.model.TapeCount();
  {
    const BoardModel first = e.model.Dealt(position);
    std::set<int> used;
    for (const auto& t : first.tapes)
      used.insert(t.colour);
    f.colours = static_cast<int>(used.size());
  }
  if (o.solve) {
    Solver::Options strict;
    strict.allowExtraBox = false;
    strict.playouts = 0;
    strict.difficulty = false;
    strict.stateLimit = o.stateLimit;
    // Played on the deal as it comes, with its locked boxes, unlike the games and solves below,
    // which set them to 0.
    f.greedyWinsWithExtraBox = Bot::Play(e.model.Dealt(position), Bot::Kind::Greedy, 0, true).won;
    // Solves the level as dealt on the first and second time through the table. In a table of 50,
    // position 4 is dealt for indices 4 and 54.
    for (int pass = 0; pass < 2; ++pass) {
      BoardModel m = e.model.Dealt(position + pass * count);
      m.lockedBoxes = 0;
      f.solvable[pass] = Solver::Solve(m, strict).outcome == Solver::Outcome::Won;
    }
  }
  std::array<int, Bot::kKinds> won{}, peak{};
  // Each run is a later time through the table, so the colours are dealt for another index. Every
  // kind of bot plays the same deal, which keeps their win rates comparable.
  for (int run = 0; run < o.runs; ++run) {
    BoardModel m = e.model.Dealt(position + run * count);
    m.lockedBoxes = 0;  // the extra box is off
    for (int k = 0; k < Bot::kKinds; ++k) {
      // The seed comes from position and run only, so the figures do not depend on which thread
      // does the work. Position 2, run 3 gives 2000009.
      const std::uint64_t seed =
          static_cast<std::uint64_t>(position) * 1000003ull + static_cast<std::uint64_t>(run);
      const Bot::Game g = Bot::Play(m, static_cast<Bot::Kind>(k), seed);
      won[k] += g.won ? 1 : 0;
      peak[k] += g.peakHolder;
    }
  }
  int lost = 0;
  for (int k = 0; k < Bot::kKinds; ++k) {
    if (o.runs > 0) {
      f.bots[k].win = static_cast<double>(won[k]) / o.runs;
      f.bots[k].peakHolder = static_cast<double>(peak[k]) / o.runs;
    }
    lost += o.runs - won[k];
  }
  // The share of lost games over all runs and kinds of bot: with 20 runs and 3 kinds, 15 losses
  // give 15 / 60 = 0.25. Zero runs give 0 rather than a division by zero.
  f.deadEnd = o.runs > 0 ? static_cast<double>(lost) / (o.runs * Bot::kKinds) : 0.0;
  return f;
}

namespace {

std::string Fixed(double v, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

}  // namespace

double LevelStats::Figures::PeakHolder() const {
  double sum = 0.0;
  for (const BotFigures& b : bots)
    sum += b.peakHolder;
  return sum / Bot::kKinds;
}

bool LevelStats::LoadTable(LevelSession& session, const std::string& tableName,
                           std::vector<Entry>& entries, std::string& error) {
  const std::shared_ptr<LevelTable> table = session.LoadTable(tableName, error);
  if (!table)
    return false;
  // Cleared only once the table has loaded, so a failure leaves the caller's list as it was.
  entries.clear();
  // Every level gets an entry, loaded or not, so an entry's place in the list stays its index in
  // the table.
  for (int i = 0; i < table->Count(); ++i) {
    Entry e;
    e.path = table->_levelMetaDataList[static_cast<std::size_t>(i)].loadPath;
    if (const std::shared_ptr<kelvo::Prefab> templ = table->LoadTemplate(i)) {
      // The model is taken while the copy is open, because Close destroys the level it is read
      // from.
      if (Level* level = session.Open(templ, i)) {
        e.picture = PictureOf(session.Root()->Name());
        e.hard = level->Hard();
        e.model = BoardModel::FromLevel(*level, i, &e.error);
      } else {
        e.error = "its root carries no Level";
      }
      session.Close();
    } else {
      e.error = "cannot be loaded";
    }
    session.TakeLog();
    entries.push_back(std::move(e));
  }
  return true;
}

std::vector<LevelStats::Figures> LevelStats::Measure(const std::vector<Entry>& entries,
                                                     const Options& options) {
  // Sized before the threads start: each worker writes only the slots it claimed, so the results
  // need no lock and come out in the order of the entries.
  std::vector<Figures> out(entries.size());
  const int count = static_cast<int>(entries.size());
  std::atomic<int> next{0};
  const auto work = [&] {
    // The atomic counter gives out each index once, so a slow level holds up only its own thread.
    for (int i = next++; i < count; i = next++) {
      const Entry& e = entries[static_cast<std::size_t>(i)];
      // An entry with its own position and table size keeps them, so a level measured apart from
      // its table gets the same deals and seeds as within it.
      out[static_cast<std::size_t>(i)] = MeasureOne(
          e, e.position >= 0 ? e.position : i, e.tableCount > 0 ? e.tableCount : count, options);
    }
  };
  int threads =
      options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which is raised to 1. There are never more threads than
  // entries, and the inner max keeps the range valid for an empty list.
  threads = std::clamp(threads, 1, std::max(1, count));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: 4 threads means 3 new ones.
  for (int t = 1; t < threads; ++t)
    pool.emplace_back(work);
  work();
  for (std::thread& t : pool)
    t.join();
  return out;
}

std::string LevelStats::Table(const std::vector<Figures>& figures, bool withSolver) {
  std::ostringstream out;
  out << "level picture          tapes colours hard " << (withSolver ? "solvable " : "")
      << "random greedy lookahead peak-holder dead-ends\n";
  for (const Figures& f : figures) {
    char head[64];
    // The picture name is padded or cut to 16 characters to hold the column.
    std::snprintf(head, sizeof head, "%5d %-16.16s ", f.index, f.picture.c_str());
    out << head;
    if (!f.error.empty()) {
      out << "error: " << f.error << '\n';
      continue;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%5d %7d %4s ", f.tapes, f.colours, f.hard ? "HARD" : "");
    out << line;
    if (withSolver)
      out << (f.solvable[0] ? "yes" : "NO") << '/' << (f.solvable[1] ? "yes" : "NO")
          << (f.solvable[0] ? " " : "") << (f.solvable[1] ? " " : "") << "  ";
    std::snprintf(
        line, sizeof line, "%6s %6s %9s %11s %9s\n", Fixed(f.Win(Bot::Kind::Random), 2).c_str(),
        Fixed(f.Win(Bot::Kind::Greedy), 2).c_str(), Fixed(f.Win(Bot::Kind::Lookahead), 2).c_str(),
        Fixed(f.PeakHolder(), 2).c_str(), Fixed(f.deadEnd, 2).c_str());
    out << line;
  }
  return out.str();
}

nlohmann::ordered_json LevelStats::Json(const std::vector<Figures>& figures, int runs) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const Figures& f : figures) {
    nlohmann::ordered_json l;
    l["index"] = f.index;
    l["picture"] = f.picture;
    l["tapes"] = f.tapes;
    l["colours"] = f.colours;
    l["hard"] = f.hard;
    // True only when both times through the table were won by the solver and the entry has no
    // error.
    l["solvable"] = f.error.empty() && f.solvable[0] && f.solvable[1];
    l["random"] = f.Win(Bot::Kind::Random);
    l["greedy"] = f.Win(Bot::Kind::Greedy);
    l["lookahead"] = f.Win(Bot::Kind::Lookahead);
    l["peakHolder"] = f.PeakHolder();
    l["deadEnd"] = f.deadEnd;
    l["greedyWithExtraBox"] = f.greedyWinsWithExtraBox;
    // The key is present only for failed levels; their other figures are just defaults.
    if (!f.error.empty())
      l["error"] = f.error;
    levels.push_back(std::move(l));
  }
  nlohmann::ordered_json root;
  root["runs"] = runs;
  root["levels"] = std::move(levels);
  return root;
}

}  // namespace Pellora::Authoring
