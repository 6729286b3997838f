#pragma once
// Frame-rate overlay: the smoothed frame rate, a spike rate (a power mean of the frame times
// that the longest frames dominate), the screen size, the rendering density and the interstitial
// timer. Visible while its text is enabled.

#include <string>

#include "framework/hypercasual/debug/DebugText.h"
#include "kelvo/core/Component.h"

namespace Orvik::HyperCasual {

class SystemService;

class FpsView : public kelvo::Component {
  KELVO_COMPONENT(FpsView, kelvo::Component)

  kelvo::Ref<DebugText> text;
  /// Exponent of the spike measure.
  float spikePower = 8.f;
  /// Smoothing factor per frame, 0..1.
  float interpolation = 0.05f;

  /// Stores the service and enables the text.
  void Show(SystemService& systemService);
  void Hide();
  bool Visible() const;
  /// One frame of `unscaledDelta` seconds (the per-frame update calls it).
  void Step(float unscaledDelta);
  /// The overlay's text for the current smoothed values.
  std::string Format() const;

  float FrameTime() const { return frameTime_; }
  float FrameTimePowered() const { return frameTimePowered_; }

  /// A view built in code under `parent` (when the prefab is missing).
  static FpsView* CreateDefault(kelvo::Transform* parent);
  static void RegisterType();

 protected:
  void Update() override;

 private:
  kelvo::Ref<SystemService> systemService_;
  float frameTime_ = 0.f;
  float frameTimePowered_ = 0.f;
};

}  // namespace Orvik::HyperCasual
