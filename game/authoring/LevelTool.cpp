/*
 * Runs the pellora-levels command line: the first argument picks a command, the rest is parsed
 * once into one options record that each command reads what it needs from. Parsing stops at the
 * first bad option, and the command then does not start. Except for expansion, which works
 * directly on the prefab file, the commands open a headless level session, hand the work to the
 * solver, checker, bots, generator or renderer, and print the outcome. Errors go to stderr and
 * become exit code 1, while wrong usage gives 2.
 */
#include "game/authoring/LevelTool.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "game/authoring/BoardModel.h"
#include "game/authoring/CurveChart.h"
#include "game/authoring/LevelChecker.h"
#include "game/authoring/LevelExpander.h"
#include "game/authoring/LevelGenerator.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/LevelStats.h"
#include "game/authoring/PreviewRenderer.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/OptionValue.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/storage/AtomicFile.h"

namespace Pellora::Authoring {
namespace {

/// Deals per level the check's bots play unless --runs says otherwise.
constexpr int kCheckRuns = 20;

/// The contact sheet's frames unless --size says otherwise, and the deals behind its figures.
constexpr int kSheetFrameWidth = 216, kSheetFrameHeight = 384;
constexpr int kSheetRuns = 50;

/// Options and positional arguments of one command.
struct Args {
  // One record serves all commands, so a default here applies wherever a command does not bring
  // its own. The optional fields mark the options where "not given" differs from a value: index 0
  // is a real index, and an absent checkRuns lets check and the contact sheet use their own number
  // of deals instead of the 200 in runs.
  std::vector<std::string> positional;
  std::optional<int> index;
  std::string assets, out, table;
  std::optional<LevelChecker::Bounds> bounds;
  int width = 1080, height = 1920, columns = 12, runs = 200, tapes = 24, tries = 100;
  long long seed = 1, tableCount = 0;
  double maxGreedy = 1.0;
  long long limit = 2'000'000;
  int threads = 0;
  std::optional<int> checkRuns;
  bool dryRun = false, json = false, numbers = false, sizeGiven = false;
  // Empty as long as parsing went well; Run looks here before it starts a command.
  std::string error;
};

// Ranges of the options. A level index reaches 10^9 (index + table count stays an int); a
// generated level has at most 200 tapes (the generator's tries grow quickly with the count).
constexpr long long kMaxIndex = 1'000'000'000;
constexpr long long kMinTapes = 3;
constexpr long long kMaxTapes = 200;
constexpr long long kMaxColumns = 64;
constexpr long long kMaxRuns = 1'000'000;
constexpr long long kMaxTries = 100'000;
constexpr long long kMaxThreads = 256;
constexpr long long kMaxStates = 1'000'000'000;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;
// Bounds are world units; the board is a few units across.
constexpr double kMaxBound = 1000.0;

/// "MINX,MINY,MAXX,MAXY": four finite numbers with min < max on both axes.
bool ParseBounds(const std::string& text, LevelChecker::Bounds& out) {
  float v[4] = {};
  // For "-2.2,-2.6,2.2,4.8" the first comma is at 4, so "-2.2" is read and at becomes 5, the start
  // of the next number. The fourth piece runs to the end of the text, so anything after a further
  // comma stays in it and has to parse as part of that one number.
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',', at) : text.size();
    // A missing comma has to be caught before substr: the test stops here, so npos is not used to
    // work out a length.
    if (comma == std::string::npos ||
        !kelvo::ParseOptionNumber(std::string_view(text).substr(at, comma - at), -kMaxBound,
                                  kMaxBound, v[i]))
      return false;
    at = comma + 1;
  }
  // Equal sides are refused as well, so an accepted rectangle has a width and a height above zero.
  // The output is written only after this test, which leaves the caller's bounds untouched on
  // failure.
  if (v[0] >= v[2] || v[1] >= v[3])
    return false;
  out.minX = v[0];
  out.minY = v[1];
  out.maxX = v[2];
  out.maxY = v[3];
  return true;
}

// Reads the arguments from `first` on. Options and positional arguments may be mixed in any order,
// and an option given twice keeps its last value. Whether an option means anything to the command
// is not looked at here.
Args Parse(const std::vector<std::string>& in, std::size_t first) {
  Args a;
  for (std::size_t i = first; i < in.size(); ++i) {
    const std::string& s = in[i];
    // Takes the argument after the option and moves i onto it, so that the loop's own step then
    // goes past it. The argument is taken as it stands, which is why "--bounds -2.2,-2.6,2.2,4.8"
    // works although the value starts with a minus sign.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= in.size()) {
        a.error = s + " needs a value";
        return std::nullopt;
      }
      return in[++i];
    };
    // Parses in long long and narrows to the type of the target only after the range test. Each
    // caller with an int target must therefore pass limits that fit an int; the largest used is
    // 1000000000, below 2147483647. On failure the target keeps its old value and the error is
    // set.
    const auto number = [&](long long lo, long long hi, auto& out) {
      const auto v = value();
      long long n = 0;
      if (!v)
        return;
      if (kelvo::ParseOptionInt(*v, lo, hi, n)) {
        out = static_cast<std::remove_reference_t<decltype(out)>>(n);
      } else {
        a.error = s + ": expected " + kelvo::OptionRangeText(lo, hi);
      }
    };
    if (s == "--index") {
      // number needs a plain variable to write to, so the index goes through a local before it
      // fills the optional. After a bad value the optional holds 0, but the error keeps the
      // command from running.
      int index = 0;
      number(0, kMaxIndex, index);
      a.index = index;
    } else if (s == "--assets") {
      if (auto v = value())
        a.assets = *v;
    } else if (s == "--out") {
      if (auto v = value())
        a.out = *v;
    } else if (s == "--table") {
      if (auto v = value())
        a.table = *v;
    } else if (s == "--bounds") {
      const auto v = value();
      LevelChecker::Bounds bounds;
      if (v && !ParseBounds(*v, bounds)) {
        a.error = "--bounds: expected MINX,MINY,MAXX,MAXY, finite numbers from " +
                  std::to_string(static_cast<int>(-kMaxBound)) + " to " +
                  std::to_string(static_cast<int>(kMaxBound)) + " with MINX < MAXX, MINY < MAXY";
      } else if (v) {
        a.bounds = bounds;
      }
    } else if (s == "--columns") {
      number(1, kMaxColumns, a.columns);
    } else if (s == "--runs") {
      number(0, kMaxRuns, a.runs);
      // Recorded a second time so that check and the contact sheet can tell a given --runs from
      // the default of 200: without it they play 20 and 50 deals.
      a.checkRuns = a.runs;
    } else if (s == "--threads") {
      number(0, kMaxThreads, a.threads);
    } else if (s == "--json") {
      a.json = true;
    } else if (s == "--numbers") {
      a.numbers = true;
    } else if (s == "--tapes") {
      number(kMinTapes, kMaxTapes, a.tapes);
    } else if (s == "--tries") {
      number(1, kMaxTries, a.tries);
    } else if (s == "--seed") {
      number(0, LLONG_MAX, a.seed);
    } else if (s == "--table-count") {
      number(1, kMaxIndex, a.tableCount);
    } else if (s == "--max-greedy") {
      const auto v = value();
      if (v && !kelvo::ParseOptionNumber(*v, 0.0, 1.0, a.maxGreedy))
        a.error = "--max-greedy: expected a share from 0 to 1";
    } else if (s == "--limit") {
      number(1, kMaxStates, a.limit);
    } else if (s == "--size") {
      const auto v = value();
      if (v && !kelvo::ParseOptionSize(*v, kMinSide, kMaxSide, a.width, a.height))
        a.error = "--size: expected WxH, each side " + kelvo::OptionRangeText(kMinSide, kMaxSide);
      // Lets the contact sheet keep its small frames unless a size was asked for; width and height
      // alone cannot show that, since they hold 1080 and 1920 from the start.
      a.sizeGiven = true;
    } else if (s == "--dry-run") {
      // The test for unknown options has to stay below all the known names, because it matches
      // anything that starts with two dashes. An argument with a single dash falls through to the
      // positional ones.
      a.dryRun = true;
    } else if (s.rfind("--", 0) == 0) {
      a.error = "unknown option " + s;
    } else {
      a.positional.push_back(s);
    }
    // Stops at the first error, so a later argument cannot overwrite its message.
    if (!a.error.empty())
      break;
  }
  return a;
}

// Needed only where a level's file is looked up directly. The commands that open a LevelSession
// hand it a.assets unchanged, also when it is empty.
std::string AssetsDir(const Args& a) {
  return a.assets.empty() ? std::string(KELVO_DEFAULT_ASSETS_DIR) : a.assets;
}

/// The file of a level named by file or by resource path.
std::string LevelFile(const Args& a, const std::string& level) {
  // The error_code form does not throw: a path that cannot be examined counts as no file and is
  // then taken as a resource path. "Levels/Level004" becomes Levels/Level004.prefab.json under the
  // assets folder, while an existing file wins over a resource of the same name.
  std::error_code ec;
  if (std::filesystem::is_regular_file(level, ec))
    return level;
  return (std::filesystem::path(AssetsDir(a)) / (level + ".prefab.json")).string();
}

// Reports a usage mistake on stderr and gives the exit code 2 for the caller to return. It shares
// its name with LevelTool::Usage, so inside LevelTool's own methods it must be called as
// Authoring::Usage.
int Usage(const std::string& why) {
  std::cerr << "pellora-levels: " << why << "\n\n" << LevelTool::Usage();
  return 2;
}

int Expand(const Args& a) {
  if (a.positional.size() != 1)
    return Usage("expand takes one LEVEL");
  const std::string file = LevelFile(a, a.positional[0]);
  // The second argument is the permission to write, hence the negation: with --dry-run the
  // expansion is worked out and counted in the same way but the prefab is left alone.
  const LevelExpander::Result r = LevelExpander::ExpandFile(file, !a.dryRun);
  for (const std::string& n : r.notes)
    std::cout << "note: " << n << '\n';
  for (const std::string& e : r.errors)
    std::cerr << "error: " << e << '\n';
  // Notes and errors are both printed before this decision, so a failed expansion still shows all
  // it found.
  if (!r.errors.empty())
    return 1;
  std::cout << file << ": " << r.layouters << " layouter(s), " << r.copies << " copies"
            << (a.dryRun ? " (not written)" : " written") << '\n';
  return 0;
}

const char* OutcomeText(Solver::Outcome o) {
  // There is no default case, so a compiler that warns about switches can point here when an
  // outcome is added. The return below serves values outside the enumeration.
  switch (o) {
    case Solver::Outcome::Won:
      return "winnable";
    case Solver::Outcome::Lost:
      return "not winnable";
    case Solver::Outcome::Unknown:
      return "unknown (search limit reached)";
  }
  return "?";
}

// A negative share stands for a figure that is not there and prints as "-". The precision counts
// significant digits, not decimals: 0.12345 gives "12.3 %", 0.5 gives "50 %" and 1 gives "100 %".
std::string Percent(double share) {
  if (share < 0)
    return "-";
  std::ostringstream s;
  s.precision(3);
  s << share * 100.0 << " %";
  return s.str();
}

int Solve(const Args& a) {
  if (a.positional.size() != 1)
    return Usage("solve takes one LEVEL");
  const int index = a.index.value_or(0);
  LevelSession session(a.assets);
  std::string error;
  const auto templ = session.LoadTemplate(a.positional[0], error);
  if (!templ) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  // The clock starts before the level is opened, so the time printed at the end covers opening it,
  // building the model and one or two searches.
  const auto started = std::chrono::steady_clock::now();
  Level* level = session.Open(templ, index);
  // FromLevel reports through `error`, so both a missing Level and a filled error have to be
  // tested before the model is used.
  const BoardModel model = level ? BoardModel::FromLevel(*level, index, &error) : BoardModel{};
  if (!level || !error.empty()) {
    std::cerr << "error: " << (error.empty() ? "the root carries no Level" : error) << '\n';
    return 1;
  }
  Solver::Options options;
  options.stateLimit = static_cast<std::size_t>(a.limit);
  options.playouts = a.runs;
  Solver::Result r = Solver::Solve(model, options);
  bool needsExtra = false;
  // The second search, with the extra box allowed, runs only after a proven loss on a board that
  // has a locked box. An unknown outcome is left alone: the first search gave no answer there, so
  // a win with the box would not show that the box is needed.
  if (r.outcome == Solver::Outcome::Lost && model.lockedBoxes > 0) {
    options.allowExtraBox = true;
    const Solver::Result withExtra = Solver::Solve(model, options);
    if (withExtra.outcome == Solver::Outcome::Won) {
      needsExtra = true;
      // Replaces the first result only on a win. The plan, win rates and number of states printed
      // below then all belong to the search with the extra box; otherwise the first result stands.
      r = withExtra;
    }
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::cout << a.positional[0] << " at index " << index << ": " << model.TapeCount() << " tapes, "
            << model.sequence.size() << " boxes, " << model.openBoxes << " open, holder "
            << model.holderCapacity << ", "
            << (model.lockedBoxes > 0 ? "extra box offered" : "no extra box") << '\n';
  std::cout << "result: " << OutcomeText(r.outcome)
            << (needsExtra ? " only with the extra box bought with an ad" : "") << '\n';
  if (r.outcome == Solver::Outcome::Won) {
    std::cout << "plan:\n" << Solver::Describe(model, r.plan);
    // A negative number of forced moves means there is no figure, and prints as "-" like the
    // shares do.
    std::cout << "forced moves: "
              << (r.forcedMoves >= 0 ? std::to_string(r.forcedMoves) : std::string("-")) << " of "
              << r.plan.size() << '\n';
    std::cout << "largest holder use: " << r.maxHolder << " of " << model.holderCapacity << '\n';
  }
  std::cout << "greedy player wins: " << Percent(r.greedyWinRate) << " of " << a.runs << " runs\n";
  std::cout << "random player wins: " << Percent(r.randomWinRate) << " of " << a.runs << " runs\n";
  std::cout << "states: " << r.states << ", time: " << static_cast<long long>(ms) << " ms\n";
  // A level that is won only with the extra box still ends with 1, although its plan is printed,
  // so a script can take 0 as winnable without the box.
  return r.outcome == Solver::Outcome::Won && !needsExtra ? 0 : 1;
}

int Check(const Args& a) {
  if (a.positional.size() > 1)
    return Usage("check takes at most one TABLE");
  LevelChecker::Options options;
  options.solver.stateLimit = static_cast<std::size_t>(a.limit);
  if (a.bounds)
    options.bounds = *a.bounds;
  // The table is the positional argument here, while stats and chart take it from --table; all
  // three fall back to Main.
  const std::string table = a.positional.empty() ? std::string("Main") : a.positional[0];
  LevelSession session(a.assets);
  std::string report;
  const int failing = LevelChecker::CheckTable(session, table, options, report);
  (failing == 0 ? std::cout : std::cerr) << report;
  // A negative result ends the command before the bots play. A positive one goes on, so the win
  // rates are printed for a table with failing levels too, and the exit code still becomes 1.
  if (failing < 0)
    return 1;
  // How the bots fare, for the record; the solver's verdict above decides.
  std::vector<LevelStats::Entry> entries;
  std::string error;
  if (LevelStats::LoadTable(session, table, entries, error)) {
    LevelStats::Options stats;
    stats.runs = a.checkRuns.value_or(kCheckRuns);
    stats.threads = a.threads;
    // The check above has already searched the levels, so the bots' pass skips the solver and the
    // table is printed without its columns. Nothing from this pass reaches the exit code.
    stats.solve = false;
    std::cout << "bots over " << stats.runs << " deals per level:\n"
              << LevelStats::Table(LevelStats::Measure(entries, stats), false);
  }
  return failing == 0 ? 0 : 1;
}

int Stats(const Args& a) {
  if (!a.positional.empty())
    return Usage("stats takes no LEVEL (--table NAME names the table)");
  LevelSession session(a.assets);
  std::vector<LevelStats::Entry> entries;
  std::string error;
  if (!LevelStats::LoadTable(session, a.table.empty() ? std::string("Main") : a.table, entries,
                             error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  // solve stays at its default of true here, and the exit code depends on it: without the solver
  // both verdicts would remain false and every level would count as failed.
  LevelStats::Options options;
  options.runs = a.runs;
  options.threads = a.threads;
  options.stateLimit = static_cast<std::size_t>(a.limit);
  const std::vector<LevelStats::Figures> figures = LevelStats::Measure(entries, options);
  if (a.json)
    std::cout << LevelStats::Json(figures, a.runs).dump(2) << '\n';
  else
    std::cout << LevelStats::Table(figures, true);
  // One level with an error, or not winnable at either of the two passes, is enough for exit code
  // 1. The figures are printed before that, so the output is complete in both cases.
  const bool failed = std::any_of(figures.begin(), figures.end(), [](const auto& f) {
    return !f.error.empty() || !f.solvable[0] || !f.solvable[1];
  });
  return failed ? 1 : 0;
}

int Chart(const Args& a) {
  if (a.positional.size() != 1)
    return Usage("chart takes one OUT.png");
  const std::string table = a.table.empty() ? std::string("Main") : a.table;
  LevelSession session(a.assets);
  std::vector<LevelStats::Entry> entries;
  std::string error;
  if (!LevelStats::LoadTable(session, table, entries, error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  LevelStats::Options options;
  options.runs = a.runs;
  options.threads = a.threads;
  // The chart shows the bots' win rates only, so the solver's searches are left out. The exit code
  // therefore tells whether the picture was written, not whether the levels can be won.
  options.solve = false;
  const std::vector<LevelStats::Figures> figures = LevelStats::Measure(entries, options);
  const std::string title = "LevelTables/" + table + ": win rates over " + std::to_string(a.runs) +
                            " colour deals per level";
  if (!CurveChart::Render(figures, title, a.positional[0], error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  std::cout << a.positional[0] << " written\n";
  return 0;
}

int Preview(const Args& a) {
  if (a.out.empty())
    return Usage("preview needs --out PNG");
  std::string error;
  bool ok = false;
  // --table decides between the two forms. Each opens its own session, because the frame size is
  // fixed when the session is made: 216 by 384 for a sheet, 1080 by 1920 for a single level,
  // unless --size is given.
  if (!a.table.empty()) {
    if (!a.positional.empty())
      return Usage("preview takes LEVEL or --table TABLE, not both");
    // A sheet of small frames unless --size says otherwise: quick to draw and to open.
    LevelSession session(a.assets, a.sizeGiven ? a.width : kSheetFrameWidth,
                         a.sizeGiven ? a.height : kSheetFrameHeight);
    LevelStats::Options stats;
    stats.runs = a.checkRuns.value_or(kSheetRuns);
    stats.threads = a.threads;
    stats.solve = false;
    ok = PreviewRenderer::RenderContactSheet(session, a.table, a.columns, stats, a.out, error);
  } else {
    if (a.positional.size() != 1)
      return Usage("preview takes one LEVEL");
    LevelSession session(a.assets, a.width, a.height);
    const auto templ = session.LoadTemplate(a.positional[0], error);
    // The short circuit keeps the message LoadTemplate left in `error`, which is printed below.
    ok = templ &&
         PreviewRenderer::RenderLevel(session, templ, a.index.value_or(0), a.out, error, a.numbers);
  }
  if (!ok) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  std::cout << a.out << " written\n";
  return 0;
}

int Generate(const Args& a) {
  if (a.out.empty() || !a.positional.empty())
    return Usage("generate needs --out FILE and takes no LEVEL");
  LevelGenerator::Options o;
  o.tapes = a.tapes;
  o.seed = static_cast<std::uint64_t>(a.seed);
  o.tries = a.tries;
  // The default share of 1 rules out no level, as a win rate cannot be higher.
  o.maxGreedyWinRate = a.maxGreedy;
  const int index = a.index.value_or(0);
  o.indices = {index};
  // 0 means that --table-count was not given, since the option itself starts at 1. With index 3
  // and a table of 30 the level has to pass at 3 and 33. The largest sum, 2000000000, still fits
  // an int.
  if (a.tableCount > 0)
    o.indices.push_back(index + static_cast<int>(a.tableCount));
  // The level is named after its file, up to the first dot: "out/Level030.prefab.json" gives
  // "Level030". Cutting at the last dot would leave ".prefab" in the name.
  o.name = std::filesystem::path(a.out).filename().string();
  if (const auto cut = o.name.find('.'); cut != std::string::npos)
    o.name = o.name.substr(0, cut);
  LevelSession session(a.assets);
  const LevelGenerator::Result r = LevelGenerator::Generate(session, o);
  // Nothing is written when the tries run out; the report of the last one goes to stderr to show
  // what stood in the way.
  if (!r.ok) {
    std::cerr << "no level passed after " << r.tries << " tries; the last:\n" << r.report;
    return 1;
  }
  if (!kelvo::AtomicFile::Write(a.out, r.level.dump(2) + "\n")) {
    std::cerr << "error: " << a.out << ": cannot be written\n";
    return 1;
  }
  std::cout << a.out << " written (try " << r.tries << ")\n" << r.report;
  return 0;
}

}  // namespace

// The defaults and ranges in this text are typed by hand. When a constant or an Args default above
// changes, the matching number here has to change with it.
std::string LevelTool::Usage() {
  return "usage:\n"
         "  pellora-levels expand LEVEL [--dry-run]\n"
         "      apply the level's layouters, writing the placed copies into its prefab\n"
         "  pellora-levels solve LEVEL [--index I] [--limit STATES] [--runs N]\n"
         "      can the level be won with the game's settings and the colours dealt for index I\n"
         "      (default 0)? prints a winning tap order and difficulty figures\n"
         "  pellora-levels check [TABLE] [--bounds MINX,MINY,MAXX,MAXY] [--limit STATES]\n"
         "                 [--runs N] [--threads T]\n"
         "      check every level of LevelTables/TABLE (default Main): placement, colours, and\n"
         "      winnable without the extra box at indices i and i + count; --bounds is the\n"
         "      rectangle stickables must stay in (default -2.2,-2.6,2.2,4.8: the picture area\n"
         "      the main scene shows above the boxes, under the top bar); then the bots' win\n"
         "      rates over N deals per level (default 20)\n"
         "  pellora-levels stats [--table NAME] [--runs N] [--json] [--threads T]\n"
         "      every level of the table played by the random, greedy and lookahead bots over N\n"
         "      colour deals (default 200; the deals of passes i, i + count, ...), extra box off:\n"
         "      win rates, peak holder fill, dead ends, the solver's verdict at both passes\n"
         "  pellora-levels chart OUT.png [--table NAME] [--runs N] [--threads T]\n"
         "      plot the three bots' win rates per level (hard levels marked) as a PNG\n"
         "  pellora-levels preview LEVEL --out PNG [--index I] [--size WxH] [--numbers]\n"
         "      draw a level with the game's renderer; --numbers writes on each tape its move\n"
         "      number in the solver's winning plan for the colours of index I\n"
         "  pellora-levels preview --table TABLE --out SHEET.png [--columns N] [--size WxH]\n"
         "                 [--runs N]\n"
         "      a contact sheet of the table (default 12 columns of 216x384 frames), each frame\n"
         "      labelled with its level number, picture, the bots' win rates over N deals\n"
         "      (default 50) and HARD\n"
         "  pellora-levels generate --out FILE [--tapes N] [--seed S] [--tries K] [--index I]\n"
         "                 [--table-count C] [--max-greedy SHARE]\n"
         "      make a level that passes the check at index I (and I + C), optionally one a\n"
         "      greedy player wins at most SHARE of the time\n"
         "common: --assets DIR (default: the tree's assets folder)\n"
         "ranges: --index 0..1000000000, --table-count 1..1000000000, --tapes 3..200,\n"
         "  --tries 1..100000, --runs 0..1000000, --threads 0..256, --columns 1..64,\n"
         "  --limit 1..1000000000, --size WxH with sides 16..8192, --max-greedy 0..1,\n"
         "  --bounds -1000..1000; a value outside its range (or not a finite number) is refused\n"
         "  with exit code 2\n"
         "LEVEL: a resource path (Levels/Level004) or a .prefab.json file\n";
}

// Help that was asked for ends with 0. A call without arguments prints the same text, also on
// stdout, but ends with 2 so that a script notices it.
int LevelTool::Run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << Usage();
    return args.empty() ? 2 : 0;
  }
  // The tool's own report is the output; the engine's information lines would drown it.
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Warning);
  // args[0] is the command, so the options start at 1. They are parsed before the command's name
  // is looked at: a bad option is reported first even when the command is unknown too.
  const Args a = Parse(args, 1);
  if (!a.error.empty())
    return Authoring::Usage(a.error);
  const std::string& command = args[0];
  if (command == "expand")
    return Expand(a);
  if (command == "solve")
    return Solve(a);
  if (command == "check")
    return Check(a);
  if (command == "preview")
    return Preview(a);
  if (command == "stats")
    return Stats(a);
  if (command == "chart")
    return Chart(a);
  if (command == "generate")
    return Generate(a);
  return Authoring::Usage("unknown command " + command);
}

}  // namespace Pellora::Authoring
