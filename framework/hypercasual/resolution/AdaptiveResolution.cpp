/*
 * Trades sharpness against frame rate. Choose takes the neighbours of the current point from Down
 * and Up, predicts their frame rates from a learned slope, turns the three scores into weights and
 * draws one. Plan separately turns a point into a rendering size and a quality tier. The object
 * holds no learning state: that lives in the caller's SaveData, so the same record has to be
 * passed from step to step.
 */
#include "framework/hypercasual/resolution/AdaptiveResolution.h"

#include <algorithm>
#include <cmath>

namespace Orvik::HyperCasual {

AdaptiveResolution::AdaptiveResolution(const ResolutionSettings& settings, int physicalWidth,
                                       int physicalHeight, float physicalDpi)
    : settings_(settings),
      physicalWidth_(physicalWidth),
      physicalHeight_(physicalHeight),
      physicalDpi_(physicalDpi) {}

// With the default settings, 250 dpi at msaa 4 scores 250 × 4^0.125, about 297, and cascades raise
// that to about 312.
float AdaptiveResolution::CalcDpiScore(float dpi, int msaa, bool cascaded) const {
  return dpi * std::pow(static_cast<float>(msaa), settings_.resoScoreMsaaPower) *
         (cascaded ? settings_.resoScoreCascadeFactor : 1.f);
}

// At the default premium of 0.25, halving the density score costs about 16% of the result, so the
// frame rate must rise about 19% to make up for it.
float AdaptiveResolution::CalcResoScore(float fps, float dpi, int msaa, bool cascaded,
                                        float maxFps) const {
  return fps / maxFps *
         std::pow(CalcDpiScore(dpi, msaa, cascaded) / physicalDpi_, settings_.resolutionPremium);
}

void AdaptiveResolution::DownResolution(float& dpi, int& msaa, bool& cascaded) const {
  if (cascaded) {
    cascaded = false;
  } else if (msaa > 1) {
    msaa /= 2;
  } else {
    // There is no lower bound on the density here; Plan keeps the rendered size from getting too
    // small.
    dpi /= 1.1f;
  }
}

void AdaptiveResolution::UpResolution(float& dpi, int& msaa, bool& cascaded) const {
  if (dpi < physicalDpi_) {
    // The clamp lands exactly on the physical density, which lets the next step move on to msaa:
    // 380 of 400 dpi becomes 400, not 418.
    dpi = std::min(dpi * 1.1f, physicalDpi_);
  } else if (msaa < 4) {
    msaa *= 2;
  } else if (!cascaded && settings_.shadowCascadeEnabled) {
    cascaded = true;
  }
}

ResolutionPoint AdaptiveResolution::Down(ResolutionPoint p) const {
  DownResolution(p.dpi, p.msaa, p.cascaded);
  return p;
}

ResolutionPoint AdaptiveResolution::Up(ResolutionPoint p) const {
  UpResolution(p.dpi, p.msaa, p.cascaded);
  return p;
}

std::optional<ResolutionPlan> AdaptiveResolution::Plan(const ResolutionPoint& point,
                                                       float shadowDistanceOverride) const {
  const float w = static_cast<float>(physicalWidth_);
  const float h = static_cast<float>(physicalHeight_);
  float scale = point.dpi / physicalDpi_;
  float sw = scale * w;
  float sh = scale * h;
  const float minVmin = static_cast<float>(settings_.minVmin);
  // The shorter side is held at minVmin and the other follows in proportion. A 1080 × 2400 screen
  // at scale 0.4 would give 432 × 960; with minVmin 480 the scale becomes 0.444 and the size 480 ×
  // 1067.
  if (sw < sh) {
    if (sw < minVmin) {
      scale = minVmin / w;
      sw = minVmin;
      sh = scale * h;
    }
  } else if (sh < minVmin) {
    scale = minVmin / h;
    sh = minVmin;
    sw = scale * w;
  }

  ResolutionPlan plan;
  plan.vmax = std::max(sw, sh);
  // A screen whose own short side is under minVmin gets a scale above 1 from the floor; the cap
  // renders it at physical size.
  plan.scale = std::min(scale, 1.f);

  const auto& tiers = settings_.urpAssets;
  int best = -1;
  for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
    if (!tiers[i])
      continue;
    const int res = tiers[i]->MainLightShadowmapResolution();
    // The comparison is strict, and on equal resolutions the earlier tier wins. With maps of 512,
    // 1024 and 2048, a long side of 1067 picks 2048.
    if (static_cast<float>(res) > plan.vmax &&
        (best < 0 || res < tiers[best]->MainLightShadowmapResolution())) {
      best = i;
    }
  }
  plan.tierIndex = best;
  if (best < 0) {
    for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
      if (!tiers[i])
        continue;
      if (best < 0 ||
          tiers[i]->MainLightShadowmapResolution() > tiers[best]->MainLightShadowmapResolution()) {
        best = i;
      }
    }
  }
  if (best < 0)
    return std::nullopt;
  plan.tier = tiers[best];

  // Any other sample count falls back to 1.
  plan.msaa = point.msaa == 1 || point.msaa == 2 || point.msaa == 4 ? point.msaa : 1;
  plan.shadowDistance = shadowDistanceOverride > 0.f ? shadowDistanceOverride
                                                     : settings_.GetShadowDistance(point.cascaded);
  plan.width = RoundUp4(static_cast<int>(std::ceil(plan.scale * w)));
  plan.height = RoundUp4(static_cast<int>(std::ceil(plan.scale * h)));
  plan.effectiveDpi = physicalDpi_ * plan.scale;
  return plan;
}

std::optional<AdaptiveResolution::Choice> AdaptiveResolution::Choose(
    double avgFrameTimeMs, bool downOnly, const ResolutionPoint& cur, double maxFpsIn,
    float random01, SaveData& data) const {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(avgFrameTimeMs > 0.0) || !std::isfinite(avgFrameTimeMs))
    return std::nullopt;
  const float fps = static_cast<float>(1000.0 / avgFrameTimeMs);
  if (!std::isfinite(fps))
    return std::nullopt;
  const float maxFps = static_cast<float>(maxFpsIn);

  const ResolutionPoint down = Down(cur);
  const ResolutionPoint up = Up(cur);
  // At the top of the range up equals the current point; without this, staying would be weighted
  // twice.
  if (up == cur)
    downOnly = true;

  if (data.prevFps <= 0.f)
    data.prevFps = maxFps;
  if (data.prevUrpDpi <= 0.f)
    data.prevUrpDpi = cur.dpi;

  const float curScore = CalcDpiScore(cur);
  const float prevScore =
      CalcDpiScore(data.prevUrpDpi, data.prevMsaa, data.prevShadowCascadeEnabled);

  float slopeLearned = data.dFpsPerReso * (1.f - settings_.fpsResoRatioUpdate);
  const float scoreStep = curScore - prevScore;
  if (scoreStep > kScoreTolerance) {
    slopeLearned += settings_.fpsResoRatioUpdate * (fps - data.prevFps) / scoreStep;
  }
  data.dFpsPerReso = std::isfinite(slopeLearned) ? slopeLearned : 0.f;

  // A positive slope would predict more frames from a sharper picture, so it counts as flat here
  // while the stored value stays as learned. With a slope of -0.25, a step from score 220 to 200
  // predicts 5 fps more.
  const float slope = std::min(data.dFpsPerReso, 0.f);
  // A predicted rate below zero means nothing; as a base of the even power below it would
  // turn into a large weight.
  const float downFps = std::max((CalcDpiScore(down) - curScore) * slope + fps, 0.f);
  const float upFps = std::max((CalcDpiScore(up) - curScore) * slope + fps, 0.f);

  // The power sharpens the choice: at the default of 64, a score 5% better weighs about 23 times
  // as much.
  const double power = settings_.resoScorePower;
  const double pDown = std::pow(
      static_cast<double>(CalcResoScore(downFps, down.dpi, down.msaa, down.cascaded, maxFps)),
      power);
  const double pStay = std::pow(
      static_cast<double>(CalcResoScore(fps, cur.dpi, cur.msaa, cur.cascaded, maxFps)), power);
  const double pUp = downOnly ? 0.0
                              : std::pow(static_cast<double>(CalcResoScore(upFps, up.dpi, up.msaa,
                                                                           up.cascaded, maxFps)),
                                         power);
  const double total = pDown + pStay + pUp;

  double t1 = 0.0;
  double t2 = 0.0;
  // If all weights vanish or their sum overflows, the draw is split evenly among the permitted
  // moves.
  if (total > 0.0 && std::isfinite(total)) {
    t1 = pDown / total;
    t2 = (pDown + pStay) / total;
  } else if (downOnly) {
    t1 = 0.5;
    t2 = 1.0;
  } else {
    t1 = 1.0 / 3.0;
    t2 = 2.0 / 3.0;
  }
  // The thresholds cut [0, 1] into down, stay and up. Weights 1, 2 and 1 give 0.25 and 0.75, so a
  // draw of 0.6 stays.
  const double r = random01;
  // A draw of exactly 1 must not step up in a down-only check.
  const ResolutionPoint chosen = r < t1 ? down : (r < t2 || downOnly ? cur : up);

  // The current point is stored, not the chosen one, because fps was measured at the current
  // point.
  data.prevFps = fps;
  data.prevUrpDpi = cur.dpi;
  data.prevMsaa = cur.msaa;
  data.prevShadowCascadeEnabled = cur.cascaded;
  return Choice{chosen, fps};
}

}  // namespace Orvik::HyperCasual
