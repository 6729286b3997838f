#pragma once
// The root of a UI tree. Its rectangle is driven to fill the screen:
//   overlay        world coordinates are screen pixels (origin bottom-left); the rectangle is
//                  screen / scale UI units, scaled by the scale factor, centred on the screen.
//   camera space   the rectangle faces `worldCamera` at `planeDistance` in front of it, sized to
//                  fill the view: world units per UI unit = 2 × d × tan(fov / 2) × s / H.
//                  Without a camera it behaves as an overlay canvas.
// Disabling the component stops only its drawing and its graphic ray casting; the objects below
// keep running. A canvas below another canvas is nested: it follows the root's mode and scale,
// and its enabled flag gates its own subtree (its own sorting settings are not used).
// Graphics take taps only when the canvas's object also has a GraphicRaycaster.

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/render/Camera.h"

namespace kelvo::ui {

class RectTransform;
class UISystem;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component {
  KELVO_COMPONENT(Canvas, Component)

  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  /// The camera of a camera-space canvas (also its event camera); may be empty.
  render::Camera* WorldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(render::Camera* camera) { worldCamera_ = camera; }
  /// Distance of a camera-space canvas in front of its camera, world units.
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }
  /// Higher draws later (on top) and wins ray casts; among overlay canvases and, for camera
  /// space, among world renderers.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  int SortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer) { sortingLayer_ = layer; }
  /// UI units → pixels; set every frame by a canvas scaler, else as set here (default 1).
  float ScaleFactor() const;
  void SetScaleFactor(float s) { scaleFactor_ = s > 0.f ? s : 1.f; }

  /// No canvas above this one.
  bool IsRootCanvas() const;
  /// The topmost canvas above (or this one).
  Canvas* RootCanvas() const;
  /// The mode in effect: the root's, and overlay when a camera-space root has no camera.
  bool IsOverlay() const;
  /// The camera that converts screen points for this canvas: nullptr for overlay.
  render::Camera* EventCamera() const;
  RectTransform* GetRectTransform() const;
  /// Position among the root overlay canvases in drawing order (0 first), set every frame.
  int RenderOrder() const { return renderOrder_; }

  /// Drives the root rectangle for a screen of width × height pixels (the UI system calls this
  /// every frame; call it after changing the mode, camera or scale to see the effect at once).
  void UpdateLayout(int screenWidth, int screenHeight);
  /// Drives the root rectangle for the current screen size.
  void UpdateLayout();

 protected:
  void Awake() override;

 private:
  friend class UISystem;
  friend void RegisterTypes();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<render::Camera> worldCamera_;
  float planeDistance_ = 100.f;
  int sortingOrder_ = 0;
  int sortingLayer_ = 0;
  float scaleFactor_ = 1.f;
  int renderOrder_ = 0;
  UISystem* system_ = nullptr;
};

}  // namespace kelvo::ui
