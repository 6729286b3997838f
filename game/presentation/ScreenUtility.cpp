#include "game/presentation/ScreenUtility.h"

#include "kelvo/core/Application.h"
#include "kelvo/ui/CanvasScaler.h"

namespace Pellora {

void ScreenUtility::AdjustCanvasScaler(kelvo::ui::CanvasScaler* canvasScaler) {
  const int height = kelvo::Screen::Height();
  if (!canvasScaler || height <= 0)
    return;
  const float ratio = static_cast<float>(kelvo::Screen::Width()) / static_cast<float>(height);
  if (ratio < baseScreenRatio)
    canvasScaler->SetMatchWidthOrHeight(0.f);
}

}  // namespace Pellora
