#pragma once
// The arithmetic of the adaptive resolution: scores, one-step moves, the rendering size and tier
// for a density, and the randomised control step that picks down, stay or up from the measured
// frame rate. Pure: the system service applies the results to the engine and persists them.

#include <memory>
#include <optional>

#include "framework/hypercasual/SaveData.h"
#include "framework/hypercasual/resolution/ResolutionSettings.h"

namespace Orvik::HyperCasual {

/// One point of the quality space.
struct ResolutionPoint {
  float dpi = 0.f;
  int msaa = 1;
  bool cascaded = false;
  friend bool operator==(const ResolutionPoint&, const ResolutionPoint&) = default;
};

/// What ApplyResolution sets for a requested point.
struct ResolutionPlan {
  int width = 0;
  int height = 0;
  /// Rendering size over physical size, at most 1.
  float scale = 0.f;
  /// Index of the tier chosen by the first pass; -1 when the largest tier was the fallback.
  int tierIndex = -1;
  std::shared_ptr<kelvo::render::RenderPipelineAsset> tier;
  /// 1, 2 or 4.
  int msaa = 1;
  float shadowDistance = 0.f;
  /// The density in effect: physical dpi times the applied scale.
  float effectiveDpi = 0.f;
  /// The long side before the cap at scale 1, which picks the tier.
  float vmax = 0.f;
};

class AdaptiveResolution {
 public:
  /// Score differences at or below this are rounding, not a measured change: learning from them
  /// would divide by almost nothing.
  static constexpr float kScoreTolerance = 1e-3f;

  /// `settings` must outlive this object.
  AdaptiveResolution(const ResolutionSettings& settings, int physicalWidth, int physicalHeight,
                     float physicalDpi);

  /// dpi × msaa^resoScoreMsaaPower × (resoScoreCascadeFactor when cascaded).
  float CalcDpiScore(float dpi, int msaa, bool cascaded) const;
  float CalcDpiScore(const ResolutionPoint& p) const {
    return CalcDpiScore(p.dpi, p.msaa, p.cascaded);
  }
  /// fps / maxFps × (density score / physical dpi)^resolutionPremium.
  float CalcResoScore(float fps, float dpi, int msaa, bool cascaded, float maxFps) const;
  /// One step down: cascades off, else halve msaa, else dpi / 1.1.
  void DownResolution(float& dpi, int& msaa, bool& cascaded) const;
  /// One step up: dpi × 1.1 up to the physical dpi, else double msaa up to 4, else cascades on
  /// when the settings allow them; else nothing.
  void UpResolution(float& dpi, int& msaa, bool& cascaded) const;
  ResolutionPoint Down(ResolutionPoint p) const;
  ResolutionPoint Up(ResolutionPoint p) const;
  /// (x + 3) with the two low bits cleared.
  static int RoundUp4(int x) { return (x + 3) & ~3; }

  /// The size, tier and knobs for a point; nullopt when there are no tiers.
  std::optional<ResolutionPlan> Plan(const ResolutionPoint& point,
                                     float shadowDistanceOverride) const;

  /// One control step. Updates the learning state of `data` (prevFps, prevUrpDpi, prevMsaa,
  /// prevShadowCascadeEnabled, dFpsPerReso; always finite) and returns the chosen point and the
  /// measured fps; nullopt (nothing changed) for a frame time that is not positive and finite.
  /// `random01` is a uniform draw in [0, 1].
  struct Choice {
    ResolutionPoint point;
    float fps = 0.f;
  };
  std::optional<Choice> Choose(double avgFrameTimeMs, bool downOnly, const ResolutionPoint& cur,
                               double maxFps, float random01, SaveData& data) const;

  int PhysicalWidth() const { return physicalWidth_; }
  int PhysicalHeight() const { return physicalHeight_; }
  float PhysicalDpi() const { return physicalDpi_; }

 private:
  const ResolutionSettings& settings_;
  int physicalWidth_;
  int physicalHeight_;
  float physicalDpi_;
};

}  // namespace Orvik::HyperCasual
