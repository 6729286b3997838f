/*
 * Answers the static Application and Screen calls from the current engine and its AppState. The
 * state is looked up at each call, so answers follow whichever engine is current; without one,
 * getters return fixed values and setters do nothing. Listeners run in order of registration, from
 * a copy of their list. Low-memory listeners run at each raise, quitting listeners once per
 * engine.
 */
#include "kelvo/core/Application.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "AppState.h"
#include "kelvo/core/Log.h"

#ifndef KELVO_DEFAULT_ASSETS_DIR
#define KELVO_DEFAULT_ASSETS_DIR "assets"
#endif

namespace kelvo {
namespace {

// The configured folder is used as it stands, while the other choices get the app name appended:
// with HOME set to "/h" and the name "demo", the result is "/h/.local/share/demo". An empty
// environment variable counts as unset, and the temporary folder is the last resort.
std::string DefaultPersistentPath(const EngineConfig& c) {
  if (!c.dataDir.empty())
    return c.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (std::filesystem::path(xdg) / c.appName).string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".local" / "share" / c.appName).string();
  }
  return (std::filesystem::temp_directory_path() / c.appName).string();
}

AppState* State() {
  Engine* e = Engine::Current();
  return e ? &e->Module<AppState>() : nullptr;
}

}  // namespace

AppState::AppState(Engine& e) : engine(e) {
  const EngineConfig& c = e.Config();
  version = "0.1.0";
  build = "1";
  dataPath = c.assetsDir.empty() ? std::string(KELVO_DEFAULT_ASSETS_DIR) : c.assetsDir;
  persistentPath = DefaultPersistentPath(c);
  // Current and native size start out equal. SetResolution changes just the current one;
  // SetPlatformValues sets both.
  width = nativeWidth = c.screenWidth;
  height = nativeHeight = c.screenHeight;
  dpi = c.dpi;
  refreshRate = c.refreshRate;
}

std::string Application::Version() {
  return State() ? State()->version : "0.1.0";
}
std::string Application::BuildNumber() {
  return State() ? State()->build : "1";
}
std::string Application::EngineVersion() {
  return "kelvo 0.1.0";
}
void Application::SetVersion(std::string version, std::string build) {
  if (AppState* s = State()) {
    s->version = std::move(version);
    s->build = std::move(build);
  }
}
bool Application::IsEditor() {
  Engine* e = Engine::Current();
  return e && e->Config().isEditor;
}
std::string Application::DataPath() {
  return State() ? State()->dataPath : KELVO_DEFAULT_ASSETS_DIR;
}
std::string Application::StreamingAssetsPath() {
  return (std::filesystem::path(DataPath()) / "StreamingAssets").string();
}

std::string Application::PersistentDataPath() {
  AppState* s = State();
  if (!s)
    return {};
  // The folder is made at the first request, so an engine that is never asked leaves nothing on
  // disk. The flag is set even after an error: the failure is logged once, and the path is still
  // returned.
  if (!s->persistentMade) {
    std::error_code ec;
    std::filesystem::create_directories(s->persistentPath, ec);
    if (ec) {
      Log::Error("cannot create the data folder " + s->persistentPath + ": " + ec.message());
    }
    s->persistentMade = true;
  }
  return s->persistentPath;
}

int Application::TargetFrameRate() {
  Engine* e = Engine::Current();
  return e ? e->Time().TargetFrameRate() : -1;
}
void Application::SetTargetFrameRate(int fps) {
  if (Engine* e = Engine::Current())
    e->Time().SetTargetFrameRate(fps);
}
void Application::Quit() {
  if (Engine* e = Engine::Current())
    e->Quit();
}

Application::ListenerId Application::OnLowMemory(std::function<void()> listener) {
  AppState* s = State();
  if (!s)
    return 0;
  s->lowMemory.emplace_back(s->nextListener, std::move(listener));
  return s->nextListener++;
}
Application::ListenerId Application::OnQuitting(std::function<void()> listener) {
  AppState* s = State();
  if (!s)
    return 0;
  s->quitting.emplace_back(s->nextListener, std::move(listener));
  return s->nextListener++;
}
void Application::RemoveListener(ListenerId id) {
  AppState* s = State();
  if (!s)
    return;
  // Ids are unique across both lists, so at most one listener goes; 0 or an unknown id removes
  // nothing.
  std::erase_if(s->lowMemory, [id](const auto& p) { return p.first == id; });
  std::erase_if(s->quitting, [id](const auto& p) { return p.first == id; });
}
void Application::RaiseLowMemory() {
  AppState* s = State();
  if (!s)
    return;
  const auto listeners = s->lowMemory;  // a listener may remove itself
  for (const auto& [id, fn] : listeners)
    fn();
}
void Application::RaiseQuitting() {
  AppState* s = State();
  if (!s || s->quitRaised)
    return;
  // Set before the listeners run, so one that raises quitting again returns at once instead of
  // recursing.
  s->quitRaised = true;
  const auto listeners = s->quitting;
  for (const auto& [id, fn] : listeners)
    fn();
}

int Screen::Width() {
  return State() ? State()->width : 1080;
}
int Screen::Height() {
  return State() ? State()->height : 1920;
}
float Screen::Dpi() {
  return State() ? State()->dpi : 400.f;
}
double Screen::RefreshRate() {
  return State() ? State()->refreshRate : 60.0;
}
std::uint32_t Screen::RefreshRateNumerator() {
  // The rate is a fraction over 1000, which keeps three decimals: 59.94 Hz becomes 59940 / 1000.
  return static_cast<std::uint32_t>(std::lround(RefreshRate() * 1000.0));
}
std::uint32_t Screen::RefreshRateDenominator() {
  return 1000u;
}
int Screen::NativeWidth() {
  return State() ? State()->nativeWidth : 1080;
}
int Screen::NativeHeight() {
  return State() ? State()->nativeHeight : 1920;
}

void Screen::SetResolution(int width, int height) {
  AppState* s = State();
  if (!s)
    return;
  if (width <= 0 || height <= 0) {
    Log::Error("Screen::SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
               " is not a size; kept " + std::to_string(s->width) + "x" +
               std::to_string(s->height));
    return;
  }
  s->width = width;
  s->height = height;
}

void Screen::SetPlatformValues(int nativeWidth, int nativeHeight, float dpi, double refreshHz) {
  AppState* s = State();
  if (!s)
    return;
  // A usable size also replaces a resolution chosen through SetResolution. An unusable one keeps
  // the old sizes, while dpi and refresh rate are still updated below.
  if (nativeWidth > 0 && nativeHeight > 0) {
    s->nativeWidth = s->width = nativeWidth;
    s->nativeHeight = s->height = nativeHeight;
  }
  // Written as "not greater than zero" so that NaN, for which each comparison is false, also takes
  // the fallback; the second test catches infinity.
  if (!(dpi > 0.f) || !std::isfinite(dpi)) {
    Log::Warning("the display's dpi is unknown; using " + std::to_string(int(kFallbackDpi)));
    dpi = kFallbackDpi;
  }
  if (!(refreshHz > 0.0) || !std::isfinite(refreshHz)) {
    Log::Warning("the display's refresh rate is unknown; using 60 Hz");
    refreshHz = 60.0;
  }
  s->dpi = dpi;
  s->refreshRate = refreshHz;
}

bool Screen::MultiTouchEnabled() {
  return State() ? State()->multiTouch : true;
}
void Screen::SetMultiTouchEnabled(bool enabled) {
  if (AppState* s = State())
    s->multiTouch = enabled;
}

}  // namespace kelvo
