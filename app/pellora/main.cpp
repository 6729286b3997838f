// Pellora, the program: the game's main scene on the simulated SDKs, in a window (the mouse as
// finger) or headless (a fixed frame step, as fast as the machine allows). Without a display it
// says so and plays a short headless demo instead. `pellora --help` lists the options.
#include <SDL.h>
#include <stdlib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/hypercasual/device/OutsideServices.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/board/Level.h"
#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "game/scene/MainScene.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/platform/InputScript.h"
#include "kelvo/platform/Run.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/AtomicFile.h"
#include "sdk/SdkConfig.h"
#include "sdk/StandIns.h"

namespace {

constexpr const char* kUsage = R"(usage: pellora [options]

  (no option)             a window (540 x 960), the mouse as finger
  --headless              no window: fixed frame step, as fast as the machine allows
  --frames N              stop after N frames
  --autoplay N            a bot plays (taps through the real input) until N levels are completed;
                          one line per level end, then "autoplay: C completed, F failed"
  --plan                  with --autoplay: the bot taps each level in the level solver's winning
                          order ("plan" ends the line of a level played by it to the end); where
                          the game leaves the plan, a warning line and the bot's own choice
  --level FILE            playtest: play this level (a .prefab.json file, or a resource path such
                          as Levels/Level004) again and again; saved progress is neither read nor
                          written
  --level-index N         playtest the table's level for the level index N (0 = level 1), or
                          play --level's level as index N (its colour deal, extra box offer)
  --input FILE            headless: scripted input (see the README)
  --screenshot PATH       save the last frame as PNG
  --screenshot-every K    headless: save every K-th frame into the folder given by --screenshot-dir
  --screenshot-dir DIR    folder of --screenshot-every (default: ./screenshots)
  --data-dir DIR          persistent data folder (else $XDG_DATA_HOME/pellora, ~/.local/share/pellora)
  --assets DIR            asset folder (else this tree's assets/)
  --seed S                seed of the shared random generator (else the system's entropy)
  --size WxH, --dpi N, --refresh-rate HZ   the simulated screen
  --help                  this text

SDK simulators: --sdk-config PATH, --sdk-seed N, --platform desktop|android|ios, --offline,
  --language CODE, --no-vibrator, --country CODE, --ad-init-delay S, --ad-load-latency S,
  --ad-fail-rate X, --ad-display-fail-rate X, --ad-duration S, --ad-never-hidden-rate X,
  --ad-click-rate X, --ad-reward-after-hidden, --analytics-status NAME,
  --attribution-network NAME, --attribution-campaign NAME, --attribution-referrer TEXT,
  --review-error NAME
)";

// The levels and frames of the demo played when no display is found.
constexpr int kDemoLevels = 2;
constexpr int kDemoScreenshotEvery = 120;
// A headless autoplay run gives up when no level ends for this many frames (10 min of play).
constexpr int kStallFrames = 60 * 60 * 10;

struct ProgramOptions {
  int autoplay = 0;
  std::string level;
  std::optional<int> levelIndex;
  bool plan = false;
  int screenshotEvery = 0;
  std::string screenshotDir = "screenshots";
  bool help = false;
  /// The arguments left for the SDK simulators.
  std::vector<std::string> sdkArgs;
};

bool ParseCount(std::string_view text, int& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}

// Takes the program's own flags out of `rest`; the SDK flags stay. Anything else is an error.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& rest,
                                                  std::string& error) {
  static const std::set<std::string, std::less<>> sdkWithValue = {"--sdk-config",
                                                                  "--sdk-seed",
                                                                  "--platform",
                                                                  "--language",
                                                                  "--country",
                                                                  "--ad-init-delay",
                                                                  "--ad-load-latency",
                                                                  "--ad-fail-rate",
                                                                  "--ad-display-fail-rate",
                                                                  "--ad-duration",
                                                                  "--ad-never-hidden-rate",
                                                                  "--ad-click-rate",
                                                                  "--analytics-status",
                                                                  "--attribution-network",
                                                                  "--attribution-campaign",
                                                                  "--attribution-referrer",
                                                                  "--review-error"};
  static const std::set<std::string, std::less<>> sdkSwitches = {"--offline", "--no-vibrator",
                                                                 "--ad-reward-after-hidden"};
  ProgramOptions o;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    const bool hasValue = i + 1 < rest.size();
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--plan") {
      o.plan = true;
    } else if (arg == "--autoplay" || arg == "--screenshot-every") {
      int n = 0;
      if (!hasValue || !ParseCount(rest[i + 1], n) || n == 0) {
        error = arg + " takes a count > 0";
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
      if (!hasValue || !ParseCount(rest[i + 1], n)) {
        error = arg + " takes a level index >= 0";
        return std::nullopt;
      }
      o.levelIndex = n;
      ++i;
    } else if (arg == "--screenshot-dir") {
      if (!hasValue) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      o.screenshotDir = rest[++i];
    } else if (sdkWithValue.contains(arg)) {
      if (!hasValue) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      o.sdkArgs.push_back(arg);
      o.sdkArgs.push_back(rest[++i]);
    } else if (sdkSwitches.contains(arg)) {
      o.sdkArgs.push_back(arg);
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return o;
}

// Whether SDL can reach a real display (the dummy and off-screen drivers are no display).
bool DisplayAvailable(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  const bool real =
      !name.empty() && name != "dummy" && name != "offscreen" && SDL_GetNumVideoDisplays() > 0;
  if (!real)
    why = "video driver \"" + name + "\"";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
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
    const std::optional<std::string> text = kelvo::AtomicFile::Read(level);
    if (!text) {
      error = level + ": cannot be read";
      return nullptr;
    }
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
      error = level + ": not valid JSON";
      return nullptr;
    }
    std::string why;
    templ = kelvo::Prefab::FromJson(json, level, why);
    if (!templ) {
      error = level + ": " + why;
      return nullptr;
    }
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
                const ProgramOptions& options, Pellora::AutoPlayer* bot) {
  kelvo::platform::HeadlessPlatform platform(engine);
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
        engine.Step(config.fixedStep);
      }
      break;
    }
    engine.Step(config.fixedStep);
    const int frame = engine.Time().FrameCount();
    if (nextShot > 0 && frame == nextShot) {
      if (!platform.SaveScreenshot(FramePath(options.screenshotDir, frame)))
        code = 1;
      nextShot = frame + options.screenshotEvery;
      chooseCapture();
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
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  kelvo::EngineConfig config = kelvo::EngineConfig::FromArgs(argc, argv, &error);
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

  std::string why;
  if (!config.headless && !DisplayAvailable(why)) {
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
  sdk::SdkConfig sdkConfig =
      sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), options->sdkArgs);
  sdkConfig.headless = config.headless;
  Orvik::HyperCasual::OutsideServices::Current().Replace(sdk::MakeStandIns(sdkConfig));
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
    code = RunHeadless(engine, config, *options, bot.get());
  } else {
    kelvo::platform::WindowOptions window;
    window.title = "Pellora";
    code = kelvo::platform::Run(engine, config, window);
  }
  if (bot)
    std::printf("%s\n", bot->Summary().c_str());
  bot.reset();
  return code;
}
