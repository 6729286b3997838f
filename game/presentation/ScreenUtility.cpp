/*
 * Fits the layout to the current screen size, keeping no state between calls.
 */
#include "game/presentation/ScreenUtility.h"

#include <algorithm>

#include "kelvo/core/Application.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {

void ScreenUtility::AdjustCanvasScaler(kelvo::ui::CanvasScaler* canvasScaler) {
  const int height = kelvo::Screen::Height();
  if (!canvasScaler || height <= 0)
    return;
  const float ratio = static_cast<float>(kelvo::Screen::Width()) / static_cast<float>(height);
  // 1080 x 2400 gives 0.45 and is matched by width; 1080 x 1920 gives exactly 0.5625 and is left
  // alone.
  if (ratio < baseScreenRatio)
    canvasScaler->SetMatchWidthOrHeight(0.f);
}

float ScreenUtility::BannerHeightPixels() {
  return static_cast<float>(kelvo::Screen::Width()) * bannerHeightRatio;
}

float ScreenUtility::KeepClearOfBanner(kelvo::ui::RectTransform* area,
                                       const kelvo::ui::CanvasScaler* canvasScaler,
                                       float reservedUnits) {
  if (!area || !canvasScaler)
    return 0.f;
  const float scale =
      canvasScaler->ComputeScaleFactor(kelvo::Screen::Width(), kelvo::Screen::Height());
  // At 1536 x 2048 the banner is 213.3 pixels high; a scale of 1.0667 makes that 200 units, so
  // with 150 reserved the lift is 50 units, and 53.3 / 2048 = 0.026 is returned.
  const float lift =
      scale > 0.f ? std::max(BannerHeightPixels() / scale - reservedUnits, 0.f) : 0.f;
  area->SetAnchoredPosition({0.f, lift});
  const int height = kelvo::Screen::Height();
  return height > 0 ? lift * scale / static_cast<float>(height) : 0.f;
}

}  // namespace Pellora
