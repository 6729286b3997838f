// Pellora, the program: the game's main scene on the simulated SDKs, in a window (the mouse as
// finger) or headless (a fixed frame step, as fast as the machine allows). Without a display it
// says so and plays a short headless demo instead. `pellora --help` lists the options.
#include <stdlib.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Recording.h"
#include "SessionRecorder.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/TextFormat.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/board/Level.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "game/loop/GameState.h"
#include "game/loop/LevelTable.h"
#include "game/loop/Main.h"
#include "game/scene/MainScene.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/OptionValue.h"
#include "kelvo/core/UtcTime.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/platform/InputScript.h"
#include "kelvo/platform/Run.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/resources/TextAsset.h"
#include "kelvo/storage/AtomicFile.h"
#include "sdk/SdkConfig.h"
#include "sdk/StandIns.h"
#include "sdk/analytics/CrashReporterSim.h"

namespace {

constexpr const char* kUsage = R"(usage: pellora [options]

  (no option)             a window (540 x 960), the mouse as finger
  --headless              no window: fixed frame step, as fast as the machine allows
  --frames N              stop after N frames (0 to 1000000000)
  --autoplay N            a bot plays (taps through the real input) until N levels are completed
                          (1 to 1000000); one line per level end, then "autoplay: C completed,
                          F failed"; it gives up (exit 1) when one level fails 20 times in a row
                          or no level loads
  --plan                  with --autoplay: the bot taps each level in the level solver's winning
                          order ("plan" ends the line of a level played by it to the end); where
                          the game leaves the plan, a warning line and the bot's own choice
  --level FILE            playtest: play this level (a .prefab.json file, or a resource path such
                          as Levels/Level004) again and again; saved progress is neither read nor
                          written
  --level-index N         playtest the table's level for the level index N (0 = level 1), or
                          play --level's level as index N (its colour deal, extra box offer);
                          0 to 1000000000
  --input FILE            headless: scripted input (see the README)
  --screenshot PATH       save the last frame as PNG
  --screenshot-every K    headless: save every K-th frame into the folder given by --screenshot-dir
                          (1 to 1000000000)
  --screenshot-dir DIR    folder of --screenshot-every (default: ./screenshots)
  --data-dir DIR          persistent data folder (else $XDG_DATA_HOME/pellora, ~/.local/share/pellora)
  --assets DIR            asset folder (else this tree's assets/)
  --seed S                seed of the shared random generator (else the system's entropy)
  --size WxH, --dpi N, --refresh-rate HZ   the simulated screen: each side 1 to 8192 pixels,
                          0 to 2000 dpi, 0 to 1000 Hz (0: unknown)
  --start-time ISO8601    headless: the simulated clock's start (UTC; default under --seed:
                          2025-01-01T00:00:00Z, else now)
  --window                a window even where no display is found (SDL's dummy driver shows
                          nothing: for testing the window's session recording)
  --record FILE           write the session (options, seed, every input event) to FILE
  --replay FILE           run a recorded session again, headless (a fresh temporary data
                          folder unless --data-dir); with --record, records it anew
  --help                  this text

SDK simulators: --sdk-config PATH, --sdk-seed N, --platform desktop|android|ios, --offline,
  --language CODE, --no-vibrator, --country CODE, --ad-init-delay S, --ad-load-latency S,
  --ad-fail-rate X, --ad-display-fail-rate X, --ad-duration S, --ad-never-hidden-rate X,
  --ad-click-rate X, --ad-reward-after-hidden, --analytics-status NAME,
  --attribution-network NAME, --attribution-campaign NAME, --attribution-referrer TEXT,
  --review-error NAME
  --sdk-config must name an existing file; rates (X) are 0 to 1, seconds (S) 0 to 3600.

A value outside its range, or an unknown option, ends the program with exit code 2.
)";

// The levels and frames of the demo played when no display is found.
constexpr int kDemoLevels = 2;
constexpr int kDemoScreenshotEvery = 120;
// A headless autoplay run gives up when no level ends for this many frames (10 min of play).
constexpr int kStallFrames = 60 * 60 * 10;
// Window sessions whose recordings the data folder keeps.
constexpr std::size_t kKeptRecordings = 3;

struct ProgramOptions {
  std::string record;
  std::string replay;
  int autoplay = 0;
  std::string level;
  std::optional<int> levelIndex;
  bool plan = false;
  /// Open the window even where no display is found (SDL's dummy driver: tests of the window).
  bool forceWindow = false;
  int screenshotEvery = 0;
  std::string screenshotDir = "screenshots";
  bool help = false;
  /// The arguments left for the SDK simulators.
  std::vector<std::string> sdkArgs;
};

// Ranges of the program's own counts.
constexpr int kMaxAutoplayLevels = 1'000'000;
constexpr int kMaxScreenshotEvery = kelvo::EngineConfig::kMaxFrames;
// A level index reaches 10^9 (its level number and the next index stay an int).
constexpr int kMaxLevelIndex = 1'000'000'000;

// Takes the program's own flags out of `rest`; the SDK flags stay. Anything else is an error.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& rest,
                                                  std::string& error) {
  ProgramOptions o;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    const bool hasValue = i + 1 < rest.size();
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--window") {
      o.forceWindow = true;
    } else if (arg == "--plan") {
      o.plan = true;
    } else if (arg == "--autoplay" || arg == "--screenshot-every") {
      const int most = arg == "--autoplay" ? kMaxAutoplayLevels : kMaxScreenshotEvery;
      int n = 0;
      if (!hasValue || !kelvo::ParseOptionInt(rest[i + 1], 1, most, n)) {
        error = arg + " takes " + kelvo::OptionRangeText(1, most);
        return std::nullopt;
      }
      (arg == "--autoplay" ? o.autoplay : o.screenshotEvery) = n;
      ++i;
    } else if (arg == "--level") {
      if (!hasValue) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      o.level = rest[++i];
    } else if (arg == "--level-index") {
      int n = 0;
      if (!hasValue || !kelvo::ParseOptionInt(rest[i + 1], 0, kMaxLevelIndex, n)) {
        error = arg + " takes a level index, " + kelvo::OptionRangeText(0, kMaxLevelIndex);
        return std::nullopt;
      }
      o.levelIndex = n;
      ++i;
    } else if (arg == "--record" || arg == "--replay") {
      if (!hasValue) {
        error = arg + " needs a file";
        return std::nullopt;
      }
      (arg == "--record" ? o.record : o.replay) = rest[++i];
    } else if (arg == "--screenshot-dir") {
      if (!hasValue) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      o.screenshotDir = rest[++i];
    } else if (const int values = sdk::SdkConfig::FlagValues(arg); values >= 0) {
      if (values > 0 && !hasValue) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      o.sdkArgs.push_back(arg);
      if (values > 0)
        o.sdkArgs.push_back(rest[++i]);
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return o;
}

// Whether the asset folder holds what the game cannot start without: its settings and its level
// table (an empty folder given to --assets would otherwise play nothing).
bool HasGameAssets(std::string& why) {
  const std::string table = std::string("LevelTables/") + Pellora::MainScene::kLevelTable;
  return kelvo::Resources::LoadUntyped(std::type_index(typeid(Pellora::GameSettings)),
                                       "GameSettings", &why) &&
         kelvo::Resources::LoadUntyped(std::type_index(typeid(Pellora::LevelTable)), table, &why);
}

std::string FramePath(const std::string& dir, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  return (std::filesystem::path(dir) / name).string();
}

// The level of --level: a prefab file, or a resource path under the assets.
std::shared_ptr<kelvo::Prefab> LoadPlaytestLevel(const std::string& level, std::string& error) {
  std::shared_ptr<kelvo::Prefab> templ;
  std::error_code ec;
  if (std::filesystem::is_regular_file(level, ec)) {
    templ = kelvo::Prefab::FromFile(level, error);
    if (!templ)
      return nullptr;
  } else {
    templ = kelvo::Resources::Load<kelvo::Prefab>(level);
    if (!templ) {
      error = level + ": no such file or level resource";
      return nullptr;
    }
  }
  if (!templ->Root().GetComponent<Pellora::Level>()) {
    error = level + ": its root carries no Level";
    return nullptr;
  }
  return templ;
}

// The headless run: scripted input, the bot, screenshots; returns the exit code.
int RunHeadless(kelvo::Engine& engine, const kelvo::EngineConfig& config,
                const ProgramOptions& options, Pellora::AutoPlayer* bot,
                pellora_app::SessionRecorder* recorder) {
  kelvo::platform::HeadlessPlatform platform(engine);
  if (recorder)
    platform.SetEventListener(
        [recorder](const kelvo::platform::ScriptedEvent& e) { recorder->OnEvent(e); });
  int limit = config.frames;
  if (!config.inputScript.empty()) {
    std::string error;
    std::optional<kelvo::platform::InputScript> script =
        kelvo::platform::InputScript::Load(config.inputScript, &error);
    if (!script) {
      std::fprintf(stderr, "pellora: input script: %s\n", error.c_str());
      return 1;
    }
    if (limit <= 0 && !bot)
      limit = script->LastFrame() + 1;  // the script's last event, and the frame that shows it
    platform.SetScript(std::move(*script));
  }
  if (options.screenshotEvery > 0) {
    std::error_code ec;
    std::filesystem::create_directories(options.screenshotDir, ec);
    if (ec) {
      std::fprintf(stderr, "pellora: cannot create %s: %s\n", options.screenshotDir.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  const int start = engine.Time().FrameCount();
  const int last = limit > 0 ? start + limit : 0;
  const bool finalShot = !config.screenshotPath.empty();
  // The platform rasterises one chosen frame at a time: the next periodic one, else the last.
  int nextShot = options.screenshotEvery > 0 ? start + options.screenshotEvery : 0;
  const auto chooseCapture = [&] {
    if (nextShot > 0 && (last == 0 || nextShot <= last))
      platform.CaptureFrame(nextShot);
    else if (finalShot && last > 0)
      platform.CaptureFrame(last);
  };
  chooseCapture();

  int code = 0;
  int lastProgress = start;
  std::size_t lastResults = 0;
  while (!engine.QuitRequested() && (last == 0 || engine.Time().FrameCount() < last)) {
    if (bot && bot->Done()) {
      if (finalShot) {  // one more frame, drawn for the screenshot
        platform.CaptureFrame(engine.Time().FrameCount() + 1);
        engine.Step(platform.Script().StepAt(engine.Time().FrameCount() + 1, config.fixedStep));
      }
      break;
    }
    engine.Step(platform.Script().StepAt(engine.Time().FrameCount() + 1, config.fixedStep));
    const int frame = engine.Time().FrameCount();
    if (nextShot > 0 && frame == nextShot) {
      if (!platform.SaveScreenshot(FramePath(options.screenshotDir, frame)))
        code = 1;
      nextShot = frame + options.screenshotEvery;
      chooseCapture();
    }
    if (bot && bot->GaveUp()) {
      std::printf("autoplay: %s; giving up\n", bot->GiveUpReason().c_str());
      code = 1;
      break;
    }
    if (bot) {
      if (bot->Results().size() != lastResults) {
        lastResults = bot->Results().size();
        lastProgress = frame;
      } else if (frame - lastProgress > kStallFrames) {
        std::printf("autoplay: no level ended in %d frames; giving up\n", kStallFrames);
        code = 1;
        break;
      }
    }
  }
  if (finalShot && !platform.SaveScreenshot(config.screenshotPath))
    code = 1;
  if (const Pellora::GameManager* game = Pellora::Main::GameManager(); game && game->SaveFailed()) {
    std::fprintf(stderr, "pellora: the progress could not be saved\n");
    code = 1;
  }
  return code;
}

}  // namespace

namespace {

/// glibc raises its mmap and trim thresholds whenever a large block is freed (the textures at
/// start-up), after which the heap's top is never given back: one level's peak (the bot's solver
/// on a hard board) then stays resident for the rest of a long run. Pinned at glibc's starting
/// values, blocks of 128 KiB and more are mapped and returned when freed, and so is the top.
void PinHeapThresholds() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

// Options that say where output goes, or that a recording states in resolved form: left out of
// a recording's arguments (with the number of values each takes).
const std::map<std::string, int, std::less<>>& UnrecordedOptions() {
  static const std::map<std::string, int, std::less<>> options = {{"--record", 1},
                                                                  {"--replay", 1},
                                                                  {"--data-dir", 1},
                                                                  {"--screenshot", 1},
                                                                  {"--screenshot-every", 1},
                                                                  {"--screenshot-dir", 1},
                                                                  {"--input", 1},
                                                                  {"--frames", 1},
                                                                  {"--seed", 1},
                                                                  {"--start-time", 1},
                                                                  {"--size", 1},
                                                                  {"--dpi", 1},
                                                                  {"--refresh-rate", 1},
                                                                  {"--headless", 0},
                                                                  {"--window", 0}};
  return options;
}

// The program's arguments less `drop` (each with its values).
std::vector<std::string> ArgsWithout(const std::vector<std::string>& args,
                                     const std::map<std::string, int, std::less<>>& drop) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const auto it = drop.find(args[i]); it != drop.end()) {
      i += static_cast<std::size_t>(it->second);
      continue;
    }
    kept.push_back(args[i]);
  }
  return kept;
}

// What a recording of this session says: its options resolved, the build, the data files.
pellora_app::Recording DescribeSession(kelvo::Engine& engine, const std::vector<std::string>& args,
                                       bool window) {
  const kelvo::EngineConfig& c = engine.Config();
  pellora_app::Recording r;
  r.window = window;
  r.args = ArgsWithout(args, UnrecordedOptions());
  const std::vector<std::string> resolved = {
      "--seed",         std::to_string(engine.Seed()),
      "--start-time",   kelvo::FormatUtcTime(engine.GetClock().StartUnixMilliseconds()),
      "--size",         std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight),
      "--dpi",          Orvik::HyperCasual::text::Double(c.dpi),
      "--refresh-rate", Orvik::HyperCasual::text::Double(c.refreshRate)};
  r.args.insert(r.args.begin(), resolved.begin(), resolved.end());
  if (auto version = kelvo::Resources::Load<kelvo::TextAsset>(
          Orvik::HyperCasual::SystemService::kBuildVersionResource)) {
    r.build = std::string(version->Text());
    while (!r.build.empty() && std::isspace(static_cast<unsigned char>(r.build.back())))
      r.build.pop_back();
  }
  r.files = pellora_app::Recording::DataFiles(kelvo::Application::PersistentDataPath());
  return r;
}

// The window's own recordings: "recordings/session-<start time>.txt" in the data folder, the
// newest three kept.
std::string NewSessionRecordingPath(kelvo::Engine& engine) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(kelvo::Application::PersistentDataPath()) / "recordings";
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("session-", 0) == 0 && entry.path().extension() == ".txt")
      old.push_back(entry.path());
  }
  std::sort(old.begin(), old.end());
  // This session makes the third.
  for (std::size_t i = 0; i + kKeptRecordings - 1 < old.size(); ++i)
    fs::remove(old[i], ec);
  std::string stamp = kelvo::FormatUtcTime(engine.GetClock().StartUnixMilliseconds());
  std::erase_if(stamp, [](char ch) { return ch == '-' || ch == ':' || ch == '.'; });
  fs::path path = folder / ("session-" + stamp + ".txt");
  for (int n = 2; fs::exists(path, ec); ++n)
    path = folder / ("session-" + stamp + "-" + std::to_string(n) + ".txt");
  return path.string();
}

// For --replay: the recorded arguments, then the ones given now (which win), run headless on
// the recording's events. Empty (and `error`) when the recording cannot be read.
std::optional<std::vector<std::string>> ReplayArgs(const std::vector<std::string>& given,
                                                   const std::string& path,
                                                   pellora_app::Recording& recording,
                                                   std::string& error) {
  std::optional<pellora_app::Recording> r = pellora_app::Recording::Load(path, error);
  if (!r)
    return std::nullopt;
  recording = *r;
  for (const std::string& arg : given) {
    if (arg == "--input") {
      error = "--replay takes its input from the recording; drop --input";
      return std::nullopt;
    }
  }
  std::vector<std::string> args = recording.args;
  args.insert(args.end(), {"--headless", "--input", path});
  const bool framesGiven = std::find(given.begin(), given.end(), "--frames") != given.end();
  if (recording.frames && !framesGiven)
    args.insert(args.end(), {"--frames", std::to_string(*recording.frames)});
  const std::vector<std::string> mine = ArgsWithout(given, {{"--replay", 1}});
  args.insert(args.end(), mine.begin(), mine.end());
  return args;
}

int main(int argc, char** argv) {
  PinHeapThresholds();
  std::vector<std::string> args(argv + 1, argv + argc);
  // A replay runs again with the recorded options; the data folder is a fresh one unless given.
  pellora_app::Recording replayed;
  std::string replayPath;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--replay")
      replayPath = args[i + 1];
  }
  if (!replayPath.empty()) {
    std::string error;
    std::optional<std::vector<std::string>> replayArgs =
        ReplayArgs(args, replayPath, replayed, error);
    if (!replayArgs) {
      std::fprintf(stderr, "pellora: %s\n", error.c_str());
      return 2;
    }
    args = std::move(*replayArgs);
  }
  std::vector<const char*> argvList = {argv[0]};
  for (const std::string& a : args)
    argvList.push_back(a.c_str());

  std::string error;
  kelvo::EngineConfig config =
      kelvo::EngineConfig::FromArgs(static_cast<int>(argvList.size()), argvList.data(), &error);
  std::optional<ProgramOptions> options;
  if (error.empty())
    options = ParseProgramOptions(config.rest, error);
  if (!error.empty()) {
    std::fprintf(stderr, "pellora: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  if (options->plan && options->autoplay == 0) {
    std::fprintf(stderr, "pellora: --plan needs --autoplay\n");
    return 2;
  }
  if (config.headless && config.frames <= 0 && options->autoplay == 0 &&
      config.inputScript.empty()) {
    std::fprintf(stderr, "pellora: --headless needs --frames, --autoplay or --input\n");
    return 2;
  }

  if (!replayPath.empty()) {
    namespace fs = std::filesystem;
    if (config.dataDir.empty()) {
      std::string folder = (fs::temp_directory_path() / "pellora-replay-XXXXXX").string();
      if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "pellora: no folder for the replay's data\n");
        return 1;
      }
      config.dataDir = folder;
      std::fprintf(stderr, "pellora: replaying into the data folder %s\n", folder.c_str());
    }
    // The data folder as the session found it.
    std::error_code ec;
    fs::create_directories(config.dataDir, ec);
    for (const auto& [name, bytes] : replayed.files) {
      if (!kelvo::AtomicFile::Write((fs::path(config.dataDir) / name).string(), bytes)) {
        std::fprintf(stderr, "pellora: cannot write %s into %s\n", name.c_str(),
                     config.dataDir.c_str());
        return 1;
      }
    }
  }

  std::string why;
  if (!config.headless && !options->forceWindow && !kelvo::platform::DisplayAvailable(why)) {
    // A demo in place of the window: the bot on the first levels, screenshots in a fresh
    // folder of its own (made with mkdtemp, so no existing path is reused), progress kept there
    // too unless --data-dir says otherwise.
    std::string demo = (std::filesystem::temp_directory_path() / "pellora-demo-XXXXXX").string();
    if (!::mkdtemp(demo.data())) {
      std::fprintf(stderr, "pellora: no display (%s), and no folder for a demo\n", why.c_str());
      return 1;
    }
    std::printf("pellora: no display (%s); playing a short headless demo instead\n", why.c_str());
    config.headless = true;
    if (config.dataDir.empty())
      config.dataDir = (std::filesystem::path(demo) / "data").string();
    if (options->autoplay == 0)
      options->autoplay = kDemoLevels;
    if (options->screenshotEvery == 0) {
      options->screenshotEvery = kDemoScreenshotEvery;
      options->screenshotDir = (std::filesystem::path(demo) / "screenshots").string();
    }
    std::printf("pellora: screenshots go to %s\n", options->screenshotDir.c_str());
  }

  kelvo::Engine engine(config);
  Pellora::RegisterGameTypes();
  // Bad simulator flags and an asset folder without the game end the run before anything is
  // recorded or written.
  sdk::SdkConfig sdkConfig =
      sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), options->sdkArgs, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "pellora: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (!HasGameAssets(error)) {
    std::fprintf(stderr, "pellora: %s is not the game's asset folder: %s\n",
                 kelvo::Application::DataPath().c_str(), error.c_str());
    return 1;
  }
  if (!replayPath.empty()) {
    const pellora_app::Recording now = DescribeSession(engine, {}, false);
    if (now.build != replayed.build)
      kelvo::Log::Warning("pellora: the recording was made by build " + replayed.build +
                          ", this is build " + now.build + "; play may differ");
  }
  // A window session is always recorded (the newest three kept in the data folder); any session
  // with --record.
  std::unique_ptr<pellora_app::SessionRecorder> recorder;
  const bool window = !config.headless || replayed.window;
  if (!options->record.empty() || !config.headless) {
    const std::string path =
        options->record.empty() ? NewSessionRecordingPath(engine) : options->record;
    // A replay recorded anew keeps what the recording said it was.
    std::vector<std::string> recordedArgs(argv + 1, argv + argc);
    if (!replayPath.empty())
      recordedArgs = args;
    recorder = std::make_unique<pellora_app::SessionRecorder>(
        engine, path, DescribeSession(engine, recordedArgs, window));
    if (!recorder->IsOpen() && !options->record.empty())
      return 1;
  }

  // A window session replayed headless keeps the window's simulators (ads closed by a tap).
  sdkConfig.headless = !window;
  Orvik::HyperCasual::OutsideServiceSet services = sdk::MakeStandIns(sdkConfig);
  if (recorder && recorder->IsOpen()) {
    if (auto* crashes = dynamic_cast<sdk::CrashReporterSim*>(services.crashReporter.get()))
      crashes->SetSessionRecording(recorder->Path());
  }
  Orvik::HyperCasual::OutsideServices::Current().Replace(std::move(services));
  const Pellora::MainScene scene = Pellora::MainScene::Create(engine);
  if (!scene.main) {
    std::fprintf(stderr, "pellora: the main scene could not be built\n");
    return 1;
  }
  if (!options->level.empty() || options->levelIndex) {
    Pellora::GameManager::Playtest playtest;
    playtest.levelIndex = options->levelIndex.value_or(0);
    if (!options->level.empty()) {
      playtest.level = LoadPlaytestLevel(options->level, error);
      if (!playtest.level) {
        std::fprintf(stderr, "pellora: --level %s\n", error.c_str());
        return 1;
      }
    }
    if (Pellora::GameManager* game = scene.gameManager.Get())
      game->SetPlaytest(std::move(playtest));
  }

  std::unique_ptr<Pellora::AutoPlayer> bot;
  if (options->autoplay > 0) {
    Pellora::AutoPlayer::Options botOptions;
    botOptions.levels = options->autoplay;
    botOptions.report = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
    botOptions.quitWhenDone = !config.headless;
    botOptions.followPlan = options->plan;
    bot = std::make_unique<Pellora::AutoPlayer>(engine, botOptions);
  }

  int code = 0;
  if (config.headless) {
    code = RunHeadless(engine, config, *options, bot.get(), recorder.get());
  } else {
    kelvo::platform::WindowOptions windowOptions;
    windowOptions.title = "Pellora";
    if (recorder && recorder->IsOpen()) {
      windowOptions.onEvent = [&recorder](const kelvo::platform::ScriptedEvent& e) {
        recorder->OnEvent(e);
      };
    }
    code = kelvo::platform::Run(engine, config, windowOptions);
  }
  if (bot)
    std::printf("%s\n", bot->Summary().c_str());
  if (recorder)
    recorder->Finish();
  if (!options->record.empty() || !replayPath.empty())
    std::printf("state: %s\n", Pellora::GameState::DigestHex().c_str());
  // Out before anything at exit (a sanitizer's report) can cut the buffer off.
  std::fflush(stdout);
  bot.reset();
  return code;
}
