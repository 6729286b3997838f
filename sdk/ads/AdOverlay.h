#pragma once
// What the ad stand-in draws: an overlay canvas above everything with the full-screen ad (a dark
// page that takes every tap, its click area, a countdown and a close button), the banner strip
// at the bottom of the screen, and the debugger's list of ad units. It reads the stand-in's
// state every frame; taps go back to the stand-in (Click, Close, ClickBanner).

#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"

namespace sdk {

class AdMediationSim;

class AdOverlay : public kelvo::Component {
  KELVO_COMPONENT(AdOverlay, kelvo::Component)

  AdOverlay() = default;
  AdOverlay(const AdOverlay&) : kelvo::Component() {}

  /// Builds the overlay in the current engine's scene for `sim` (which must outlive it or Detach).
  static AdOverlay* Create(AdMediationSim& sim, bool closeByTap);
  /// The stand-in is gone: draw nothing more.
  void Detach() { sim_ = nullptr; }
  /// Calls `action` on the simulator, if still attached (the overlay's buttons).
  void Run(void (AdMediationSim::*action)());

  bool FullScreenShown() const;
  bool BannerShown() const;
  bool DebuggerShown() const;
  /// The countdown text of the full-screen ad ("" once it may be closed).
  const std::string& CountdownText() const { return countdown_; }

 protected:
  void LateUpdate() override { Refresh(); }

 private:
  void Build();
  void Refresh();

  AdMediationSim* sim_ = nullptr;
  bool closeByTap_ = false;
  kelvo::Ref<kelvo::GameObject> fullScreen_, countdownLabel_, titleLabel_, closeButton_;
  kelvo::Ref<kelvo::GameObject> banner_, debugger_, debuggerLabel_;
  std::string countdown_;
};

}  // namespace sdk
