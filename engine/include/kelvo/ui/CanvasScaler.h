#pragma once
// Sets the scale factor of the root canvas on the same object, every frame.
//   ConstantPixelSize     s = scaleFactor
//   ScaleWithScreenSize   s = 2^lerp(log2(W / Rw), log2(H / Rh), match): W × H the screen in
//                         pixels, Rw × Rh the reference resolution, match 0 width … 1 height.
// A scaler on a nested canvas does nothing.

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"

namespace kelvo::ui {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Component {
  KELVO_COMPONENT(CanvasScaler, Component)

  CanvasScaler() = default;

  ScaleMode UiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { mode_ = m; }
  /// Reference resolution in pixels (default 1080 × 1920).
  const Vector2& ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(const Vector2& r) { reference_ = r; }
  /// 0 matches the width, 1 the height; clamped to [0, 1].
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = math::Clamp01(m); }
  /// The factor of ConstantPixelSize.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { scaleFactor_ = s; }

  /// The scale factor for a screen of width × height pixels.
  float ComputeScaleFactor(int width, int height) const;

 private:
  friend void RegisterTypes();
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{1080.f, 1920.f};
  float match_ = 0.f;
  float scaleFactor_ = 1.f;
};

}  // namespace kelvo::ui
