#pragma once
// Adapts the user-interface scalers to screens taller than 9:16, where matching the height would
// push the sides of the layout off the screen, and keeps the boxes and the holder clear of the
// banner advertisement on screens where the banner is taller than the space kept for it (wide
// tablets: the banner spans the screen's width, the layout follows its height).

namespace kelvo::ui {
class CanvasScaler;
class RectTransform;
}  // namespace kelvo::ui

namespace Pellora {

class ScreenUtility {
 public:
  /// Width / height of a 9:16 portrait screen.
  static constexpr float baseScreenRatio = 0.5625f;

  /// On a screen narrower than 9:16, makes `canvasScaler` match the width; otherwise (or
  /// without a scaler) changes nothing.
  static void AdjustCanvasScaler(kelvo::ui::CanvasScaler* canvasScaler);

  /// The banner's height per pixel of screen width (the ad SDK's banner: 150 high per 1080).
  static constexpr float bannerHeightRatio = 150.f / 1080.f;
  /// The banner's height in screen pixels.
  static float BannerHeightPixels();
  /// Raises `area` (a rectangle filling its canvas, with what it holds anchored to its bottom
  /// above `reservedUnits` kept for the banner) by as much as the banner, in the units of the
  /// canvas under `canvasScaler`, is taller than that; 0 where it fits. Returns the lift as a
  /// share of the screen's height (the camera keeps that much free under the board).
  static float KeepClearOfBanner(kelvo::ui::RectTransform* area,
                                 const kelvo::ui::CanvasScaler* canvasScaler, float reservedUnits);
};

}  // namespace Pellora
