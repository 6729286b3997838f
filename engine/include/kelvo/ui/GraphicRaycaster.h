#pragma once
// Hits the graphics of the canvas on the same object: enabled graphics that are ray-cast
// targets, under groups that block ray casts, whose rectangle contains the pointer. Hits sort by
// drawing depth (on top first). A disabled canvas reports nothing.

#include "kelvo/ui/BaseRaycaster.h"

namespace kelvo::ui {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
  KELVO_COMPONENT(GraphicRaycaster, BaseRaycaster)

  GraphicRaycaster() = default;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  render::Camera* EventCamera() const override;
  int Priority() const override;
  int RenderOrderPriority() const override;
  /// Skip graphics that face away from the event camera (default true).
  bool IgnoreReversedGraphics() const { return ignoreReversedGraphics_; }
  void SetIgnoreReversedGraphics(bool v) { ignoreReversedGraphics_ = v; }

 private:
  friend void RegisterTypes();
  Canvas* GetCanvas() const;

  bool ignoreReversedGraphics_ = true;
};

}  // namespace kelvo::ui
