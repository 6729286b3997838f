/*
 * Opens an SDL window with a renderer, gives the engine's Renderer a backend that draws to it, and
 * feeds SDL's events to the engine. Pump runs as an Input phase hook: it drains the event queue
 * and passes each translated event to the optional listener first, then to InputState, and pointer
 * events on to PointerSource. Positions are converted from window points to target pixels on the
 * way, and touches get small reusable ids. When construction fails, the steps already done are
 * undone and window_ is null, which the destructor takes as nothing to release.
 */
#include "kelvo/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/InputState.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/render/Renderer.h"
#include "kelvo/render/SdlBackend.h"

namespace kelvo::platform {
namespace {

// Letters and digits are cast straight across, so KeyCode has to use the same character values for
// them. Keys with no counterpart become None, which Pump drops.
KeyCode MapKey(SDL_Keycode k) {
  if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9'))
    return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_AC_BACK:
      return KeyCode::Back;
    default:
      break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    // Relies on F1 to F12 being consecutive in both enums: SDLK_F5 is 4 past SDLK_F1, so it
    // becomes F1 + 4.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  }
  return KeyCode::None;
}

// SDL counts left, middle, right as 1, 2, 3, while the engine uses 0 for left, 1 for right and 2
// for middle, so the last two trade places. Further buttons shift down by one, for example 4 to 3.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return static_cast<int>(b) - 1;
  }
}

// Small, stable pointer ids for SDL's 64-bit finger ids: the lowest free index.
class FingerIds {
 public:
  // A finger that already has an index keeps it. If fingers A and B hold 0 and 1 and A lifts, the
  // next new finger gets 0 while B stays 1. The list grows only when every slot is in use.
  int Acquire(SDL_FingerID f) {
    if (const int i = Find(f); i >= 0)
      return i;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!used_[i]) {
        slots_[i] = f;
        used_[i] = true;
        return static_cast<int>(i);
      }
    }
    slots_.push_back(f);
    used_.push_back(true);
    return static_cast<int>(slots_.size() - 1);
  }
  // The used_ check matters because Release leaves the old finger id in its slot. Returns -1 for a
  // finger that is not down.
  int Find(SDL_FingerID f) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (used_[i] && slots_[i] == f)
        return static_cast<int>(i);
    }
    return -1;
  }
  void Release(int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < used_.size())
      used_[static_cast<std::size_t>(i)] = false;
  }

 private:
  // Parallel to used_: both have the same length, and the index into them is the pointer id.
  std::vector<SDL_FingerID> slots_;
  std::vector<bool> used_;
};

FingerIds& Fingers() {
  // Finger ids are a property of the one SDL event stream of the process.
  static FingerIds ids;
  return ids;
}

}  // namespace

SdlPlatform::SdlPlatform(Engine& engine, const WindowOptions& options)
    : engine_(engine), listener_(options.onEvent) {
  // Each successful start is matched by one SDL_QuitSubSystem call, on the failure paths below or
  // in the destructor.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SdlPlatform: cannot start SDL video: ") + SDL_GetError());
    return;
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options.width), std::max(1, options.height),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::Error(std::string("SdlPlatform: cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return;
  }
  const Uint32 flags = SDL_RENDERER_TARGETTEXTURE |
                       (options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
  // Tries a hardware renderer first and falls back to software with the same flags, so a machine
  // without acceleration still gets a window.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | flags);
  if (!renderer_)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | flags);
  if (!renderer_) {
    Log::Error(std::string("SdlPlatform: no renderer for the window: ") + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return;
  }
  SDL_DisplayMode mode{};
  double refresh = 0.0;
  // If the mode cannot be read, refresh stays 0.
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) {
    refresh = mode.refresh_rate;
  }
  const EngineConfig& c = engine_.Config();
  Screen::SetPlatformValues(c.screenWidth, c.screenHeight, c.dpi, refresh);

  auto backend = render::SdlBackend::ForWindow(window_, renderer_);
  // Ownership moves to the Renderer on the next line, so the plain pointer is taken first.
  // SaveScreenshot uses it later.
  backend_ = backend.get();
  engine_.Module<render::Renderer>().SetBackend(std::move(backend));
  // Hooked up last, so Pump cannot run before the window and renderer exist.
  hook_ = engine_.AddHook(
      Phase::Input, [this] { Pump(); }, PointerSource::kDeliverOrder);
}

SdlPlatform::~SdlPlatform() {
  if (!window_)
    return;
  // The hook's lambda holds this, so it has to go before what Pump uses is torn down.
  engine_.RemoveHook(hook_);
  // The backend's textures belong to the renderer: release them first.
  if (auto* r = engine_.FindModule<render::Renderer>())
    r->SetBackend(nullptr);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlPlatform::SaveScreenshot(const std::string& path) {
  if (!backend_) {
    Log::Error("SdlPlatform: no window to save \"" + path + "\" from");
    return false;
  }
  return backend_->SaveScreenshot(path);
}

// Maps a window point to target pixels, undoing the scaling and centring of the picture. For an
// 800x600 window with 1600x1200 output and an 800x400 target, the scale is min(2, 3) = 2 and the
// bars are 200 pixels high. Point (100, 150) becomes output (200, 300), then (100, 50) from the
// top, and is returned as (100, 350) because y counts upward in the target. Points in the bars are
// not clamped, so they land outside the target.
Vector2 SdlPlatform::WindowToTarget(float x, float y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // Window points → output pixels (the high-DPI factor) → the letterboxed frame → target pixels.
  const float px = x * static_cast<float>(ow) / static_cast<float>(std::max(1, ww));
  const float py = y * static_cast<float>(oh) / static_cast<float>(std::max(1, wh));
  const float tw = static_cast<float>(std::max(1, Screen::Width()));
  const float th = static_cast<float>(std::max(1, Screen::Height()));
  const float s = std::min(static_cast<float>(ow) / tw, static_cast<float>(oh) / th);
  const float ox = (static_cast<float>(ow) - tw * s) * 0.5f;
  const float oy = (static_cast<float>(oh) - th * s) * 0.5f;
  const float tx = (px - ox) / s;
  const float ty = (py - oy) / s;
  return {tx, th - ty};
}

void SdlPlatform::Pump() {
  InputState& input = engine_.Module<InputState>();
  PointerSource& pointers = engine_.Module<PointerSource>();
  // Comes before polling, so the events below count for this frame, and a frame without events
  // still clears the last one's presses.
  input.BeginFrame();
  const int frame = engine_.Time().FrameCount();
  // What a recording keeps: each event as delivered, positions on the screen (not the target).
  const auto record = [&](ScriptedEvent e) {
    if (!listener_)
      return;
    // The event is a copy, so stamping the frame and rescaling the position leave the delivered
    // event untouched.
    e.frame = frame;
    if (e.kind == ScriptedEvent::Kind::Pointer) {
      // Goes from target to screen scale: with a target 800 wide on a screen 1600 wide, x = 100 is
      // recorded as 200.
      e.x = static_cast<double>(e.pointer.position.x) * Screen::NativeWidth() /
            std::max(1, Screen::Width());
      e.y = static_cast<double>(e.pointer.position.y) * Screen::NativeHeight() /
            std::max(1, Screen::Height());
    }
    listener_(e);
  };
  const auto deliver = [&](const PointerEvent& e) {
    ScriptedEvent r;
    r.kind = ScriptedEvent::Kind::Pointer;
    r.pointer = e;
    record(r);
    // The state is updated before PointerSource delivers, so code reached by the delivery that
    // asks Input already sees this event.
    input.OnPointer(e);
    pointers.Deliver(e);
  };
  const auto key = [&](KeyCode k, bool down) {
    ScriptedEvent r;
    r.kind = ScriptedEvent::Kind::Key;
    r.key = k;
    r.keyDown = down;
    record(r);
    input.OnKey(k, down);
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: {
        ScriptedEvent r;
        r.kind = ScriptedEvent::Kind::Quit;
        record(r);
        engine_.Quit();
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats are dropped before recording, so the listener gets them no more than InputState
        // does.
        if (ev.key.repeat)
          break;
        const KeyCode k = MapKey(ev.key.keysym.sym);
        if (k == KeyCode::None)
          break;
        key(k, ev.type == SDL_KEYDOWN);
        // Escape is also sent as Back, a second key event with its own record, so code that
        // listens for Back works from a keyboard too.
        if (k == KeyCode::Escape)
          key(KeyCode::Back, ev.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID)
          break;  // the touch itself is delivered
        PointerEvent e;
        e.action = ev.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
        // A negative id marks the mouse. InputState treats ids from 0 up as touches and ignores
        // their button.
        e.pointerId = -1;
        e.button = MapButton(ev.button.button);
        e.position =
            WindowToTarget(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        deliver(e);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID)
          break;
        PointerEvent e;
        e.action = PointerAction::Move;
        e.pointerId = -1;
        e.position =
            WindowToTarget(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        deliver(e);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // points first: 0.25 across an 800 point window is 200.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        PointerEvent e;
        e.action = ev.type == SDL_FINGERDOWN ? PointerAction::Down
                   : ev.type == SDL_FINGERUP ? PointerAction::Up
                                             : PointerAction::Move;
        // Only a finger going down may claim an id. Motion or lifting of a finger that holds none
        // yields -1 and is dropped below.
        e.pointerId = ev.type == SDL_FINGERDOWN ? Fingers().Acquire(ev.tfinger.fingerId)
                                                : Fingers().Find(ev.tfinger.fingerId);
        if (e.pointerId < 0)
          break;
        e.position = WindowToTarget(ev.tfinger.x * static_cast<float>(ww),
                                    ev.tfinger.y * static_cast<float>(wh));
        // The event already carries its own copy of the id, so the Up is still delivered under the
        // finger's number after the slot is freed.
        if (ev.type == SDL_FINGERUP)
          Fingers().Release(e.pointerId);
        deliver(e);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace kelvo::platform
