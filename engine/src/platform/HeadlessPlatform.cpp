#include "kelvo/platform/HeadlessPlatform.h"

#include <algorithm>

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/InputState.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/render/Renderer.h"
#include "kelvo/render/SdlBackend.h"

namespace kelvo::platform {

// Wants only the captured frames (no draw list is built for the others) and hands them to the
// software rasteriser while their textures are still alive (inside the Render phase).
class HeadlessPlatform::Backend final : public render::RenderBackend {
 public:
  explicit Backend(HeadlessPlatform& owner) : owner_(owner) {}
  bool WantsFrame() const override {
    const HeadlessPlatform& p = owner_;
    return p.everyFrame_ || p.engine_.Time().FrameCount() == p.captureFrame_ ||
           p.engine_.QuitRequested();
  }
  void Draw(const render::DrawList& list) override {
    Count(list);
    HeadlessPlatform& p = owner_;
    if (!p.capture_)
      p.capture_ = render::SdlBackend::CreateSoftware();
    if (!p.capture_)
      return;
    p.capture_->Draw(list);
    p.captured_ = true;
  }
  bool SaveScreenshot(const std::string& path) override { return owner_.SaveScreenshot(path); }

 private:
  HeadlessPlatform& owner_;
};

HeadlessPlatform::HeadlessPlatform(Engine& engine) : engine_(engine) {
  // The simulated display gets the window's fallbacks for a refresh rate or dpi it cannot have.
  const EngineConfig& c = engine_.Config();
  Screen::SetPlatformValues(0, 0, c.dpi, c.refreshRate);
  engine_.Module<render::Renderer>().SetBackend(std::make_unique<Backend>(*this));
  hook_ = engine_.AddHook(
      Phase::Input, [this] { Deliver(); }, PointerSource::kDeliverOrder);
}

HeadlessPlatform::~HeadlessPlatform() {
  engine_.RemoveHook(hook_);
  if (auto* r = engine_.FindModule<render::Renderer>())
    r->SetBackend(nullptr);
}

void HeadlessPlatform::CaptureFrame(int frame) {
  captureFrame_ = frame;
}

bool HeadlessPlatform::SaveScreenshot(const std::string& path) {
  if (!captured_ || !capture_) {
    Log::Error("HeadlessPlatform: no frame was captured for the screenshot \"" + path + "\"");
    return false;
  }
  return capture_->SaveScreenshot(path);
}

Vector2 HeadlessPlatform::ScreenToTarget(double x, double y) {
  const double sx = static_cast<double>(Screen::Width()) / std::max(1, Screen::NativeWidth());
  const double sy = static_cast<double>(Screen::Height()) / std::max(1, Screen::NativeHeight());
  return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

void HeadlessPlatform::Deliver() {
  InputState& input = engine_.Module<InputState>();
  PointerSource& pointers = engine_.Module<PointerSource>();
  input.BeginFrame();
  const int frame = engine_.Time().FrameCount();
  const std::vector<ScriptedEvent>& events = script_.Events();
  while (next_ < events.size() && events[next_].frame <= frame) {
    const ScriptedEvent& e = events[next_++];
    if (listener_)
      listener_(e);
    switch (e.kind) {
      case ScriptedEvent::Kind::Pointer: {
        // Screen pixels to the render target, which the adaptive resolution may have lowered.
        PointerEvent p = e.pointer;
        p.position = ScreenToTarget(e.x, e.y);
        input.OnPointer(p);
        pointers.Deliver(p);
        break;
      }
      case ScriptedEvent::Kind::Key:
        input.OnKey(e.key, e.keyDown);
        break;
      case ScriptedEvent::Kind::Step:
        break;  // the driver's: it steps the frame by it
      case ScriptedEvent::Kind::Quit:
        engine_.Quit();
        break;
    }
  }
}

}  // namespace kelvo::platform
