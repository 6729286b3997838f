/*
 * Builds the ad canvas once, then redraws it from the simulator's state. Create attaches the
 * component, lets Build make the objects and calls Refresh, which LateUpdate repeats to copy the
 * simulator's state into them. Taps go the other way, from a button's listener through Run to a
 * method of the simulator, and show up at the next Refresh. After Detach both directions stop:
 * Refresh hides everything and Run does nothing.
 */
#include "sdk/ads/AdOverlay.h"

#include <cmath>

#include "kelvo/core/Engine.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "sdk/OverlayUi.h"
#include "sdk/ads/AdMediationSim.h"

namespace sdk {
namespace {

using kelvo::Color;
using kelvo::Vector2;

// Writes only a text that differs, since Refresh calls this on each frame; an object that is gone
// or has no Text is skipped.
void SetText(const kelvo::Ref<kelvo::GameObject>& object, const std::string& text) {
  if (kelvo::GameObject* o = object.Get()) {
    if (auto* t = o->GetComponent<kelvo::ui::Text>(); t && t->GetText() != text)
      t->SetText(text);
  }
}

void SetActive(const kelvo::Ref<kelvo::GameObject>& object, bool active) {
  if (kelvo::GameObject* o = object.Get(); o && o->ActiveSelf() != active)
    o->SetActive(active);
}

const char* StateName(AdMediationSim::UnitState state) {
  switch (state) {
    case AdMediationSim::UnitState::Idle:
      return "idle";
    case AdMediationSim::UnitState::Loading:
      return "loading";
    case AdMediationSim::UnitState::Ready:
      return "ready";
    case AdMediationSim::UnitState::Showing:
      return "showing";
    case AdMediationSim::UnitState::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumerators; without a default label a compiler can still
  // warn about an unhandled state.
  return "";
}

}  // namespace

// The simulator must be set before Refresh reads it, and Build must come first so that Refresh has
// objects to fill. Refreshing here makes the overlay right before its first LateUpdate.
AdOverlay* AdOverlay::Create(AdMediationSim& sim, bool closeByTap) {
  kelvo::GameObject* root = kelvo::GameObject::Create("SdkAdOverlay");
  auto* overlay = root->AddComponent<AdOverlay>();
  overlay->sim_ = &sim;
  overlay->closeByTap_ = closeByTap;
  overlay->Build();
  overlay->Refresh();
  return overlay;
}

void AdOverlay::Run(void (AdMediationSim::*action)()) {
  if (sim_)
    (sim_->*action)();
}

void AdOverlay::Build() {
  kelvo::GameObject& root = gameObject();
  OverlayUi::MakeCanvas(root, 32000);  // above the game's and the framework's canvases
  kelvo::ui::RectTransform* rootRect = root.GetComponent<kelvo::ui::RectTransform>();
  // Listeners hold a Ref instead of `this` and look the overlay up at each tap, so a tap does
  // nothing once Get returns null.
  kelvo::Ref<AdOverlay> self(this);
  auto call = [self](void (AdMediationSim::*action)()) {
    return [self, action] {
      if (AdOverlay* o = self.Get())
        o->Run(action);
    };
  };

  // The banner strip, under the full-screen page.
  kelvo::GameObject* banner =
      OverlayUi::Panel("Banner", *rootRect, {0.f, 0.f}, {1.f, 0.f}, {0.f, 150.f}, {0.f, 75.f},
                       Color(0.75f, 0.75f, 0.75f, 0.75f));
  OverlayUi::Label("Text", banner->transform(), 40, "Test banner");
  banner->AddComponent<kelvo::ui::Button>()->OnClick().AddListener(
      call(&AdMediationSim::ClickBanner));
  banner_ = banner;

  // The full-screen page: every tap on it is the ad's (the click area).
  kelvo::GameObject* page =
      OverlayUi::Panel("FullScreenAd", *rootRect, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f},
                       Color(0.08f, 0.1f, 0.16f, 0.97f));
  page->AddComponent<kelvo::ui::Button>()->OnClick().AddListener(call(&AdMediationSim::Click));
  titleLabel_ = OverlayUi::Label("Title", page->transform(), 72, "Test Ad");
  kelvo::GameObject* countdown =
      OverlayUi::Panel("Countdown", page->transform(), {0.f, 1.f}, {0.f, 1.f}, {160.f, 160.f},
                       {120.f, -120.f}, Color(0.f, 0.f, 0.f, 0.5f));
  countdownLabel_ = OverlayUi::Label("Text", countdown->transform(), 64, "");
  kelvo::GameObject* close =
      OverlayUi::Panel("Close", page->transform(), {1.f, 1.f}, {1.f, 1.f}, {160.f, 160.f},
                       {-120.f, -120.f}, Color(1.f, 1.f, 1.f, 0.9f));
  OverlayUi::Label("Text", close->transform(), 80, "X", Color(0.f, 0.f, 0.f, 1.f));
  close->AddComponent<kelvo::ui::Button>()->OnClick().AddListener(call(&AdMediationSim::Close));
  closeButton_ = close;
  fullScreen_ = page;

  // The debugger's list of ad units.
  kelvo::GameObject* debugger =
      OverlayUi::Panel("Debugger", *rootRect, {0.05f, 0.2f}, {0.95f, 0.8f}, {0.f, 0.f}, {0.f, 0.f},
                       Color(0.f, 0.f, 0.f, 0.9f));
  debuggerLabel_ = OverlayUi::Label("Text", debugger->transform(), 36, "");
  debugger->AddComponent<kelvo::ui::Button>()->OnClick().AddListener(
      call(&AdMediationSim::CloseDebugger));
  debugger_ = debugger;
}

void AdOverlay::Refresh() {
  const bool hasSim = sim_ != nullptr;
  // Points into the simulator's optional, so it is good for this call only and must not be kept.
  const auto* ad = hasSim && sim_->Showing() ? &*sim_->Showing() : nullptr;
  SetActive(fullScreen_, ad != nullptr);
  if (ad) {
    const float left = ad->duration - ad->elapsed;
    // Rounded up, so 2.3 seconds left reads "3" and 0.2 reads "1"; at zero the text is empty
    // rather than "0".
    countdown_ = left > 0.f ? std::to_string(static_cast<int>(std::ceil(left))) : std::string();
    SetText(countdownLabel_, countdown_);
    SetText(titleLabel_, std::string("Test Ad\n") + AdMediationSim::FormatLabel(ad->format) + "\n" +
                             ad->info.networkName + "\n" + ad->placement);
    // With a duration of 5 the button stays hidden at 4.9 elapsed and appears at 5; without
    // closeByTap_ it never does.
    SetActive(closeButton_, closeByTap_ && left <= 0.f);
  }
  SetActive(banner_, hasSim && sim_->BannerVisible());
  if (kelvo::GameObject* b = banner_.Get(); b && hasSim) {
    if (auto* image = b->GetComponent<kelvo::ui::Image>())
      image->SetColor(sim_->BannerColor());
  }
  const bool debugger = hasSim && sim_->OpenDebugger() != AdMediationSim::Debugger::None;
  SetActive(debugger_, debugger);
  if (debugger) {
    std::string text = sim_->OpenDebugger() == AdMediationSim::Debugger::Mediation
                           ? "Mediation debugger\n"
                           : "Creative debugger\n";
    // Rebuilt each frame while open, in the map's order by id, so lines keep their places. An
    // entry ends like "ready (loads 2, failures 1)".
    for (const auto& [id, unit] : sim_->Units()) {
      text += std::string(AdMediationSim::FormatLabel(unit.format)) + " " + id + ": " +
              StateName(unit.state) + " (loads " + std::to_string(unit.loads) + ", failures " +
              std::to_string(unit.failures) + ")\n";
    }
    SetText(debuggerLabel_, text);
  }
}

// Reads the object's own active flag, so it tells what the last Refresh set; an object that is
// gone counts as not shown.
bool AdOverlay::FullScreenShown() const {
  kelvo::GameObject* o = fullScreen_.Get();
  return o && o->ActiveSelf();
}
bool AdOverlay::BannerShown() const {
  kelvo::GameObject* o = banner_.Get();
  return o && o->ActiveSelf();
}
bool AdOverlay::DebuggerShown() const {
  kelvo::GameObject* o = debugger_.Get();
  return o && o->ActiveSelf();
}

}  // namespace sdk
