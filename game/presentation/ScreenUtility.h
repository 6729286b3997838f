#pragma once
// Adapts the user-interface scalers to screens taller than 9:16, where matching the height would
// push the sides of the layout off the screen.

namespace kelvo::ui {
class CanvasScaler;
}

namespace Pellora {

class ScreenUtility {
 public:
  /// Width / height of a 9:16 portrait screen.
  static constexpr float baseScreenRatio = 0.5625f;

  /// On a screen narrower than 9:16, makes `canvasScaler` match the width; otherwise (or
  /// without a scaler) changes nothing.
  static void AdjustCanvasScaler(kelvo::ui::CanvasScaler* canvasScaler);
};

}  // namespace Pellora
