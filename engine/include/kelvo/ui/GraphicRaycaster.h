#pragma once
// Hits the graphics of the canvas on the same object: enabled graphics that are ray-cast
// targets, under groups that block ray casts, whose rectangle contains the pointer. Hits sort by
// drawing depth (on top first). A disabled canvas reports nothing.
//
// The canvas's graphics under blocking groups, in drawing order, are found by a walk of its tree
// that is kept until the scene's structure changes (Scene::StructureVersion), so that a pointer
// held still over a steady screen costs no walk per frame.

#include <cstdint>
#include <vector>

#include "kelvo/ui/BaseRaycaster.h"

namespace kelvo::ui {

class Canvas;
class Graphic;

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

  struct Target {
    Graphic* graphic;
    int depth;
  };
  /// The walk's result for one canvas and scene version; a copy of the component starts empty.
  struct Targets {
    Targets() = default;
    Targets(const Targets&) {}
    Targets& operator=(const Targets&) {
      valid = false;
      return *this;
    }
    std::vector<Target> list;
    const Canvas* canvas = nullptr;
    const Scene* scene = nullptr;
    std::uint64_t version = 0;
    bool valid = false;
  };
  const std::vector<Target>& TargetsOf(const Canvas& canvas);

  bool ignoreReversedGraphics_ = true;
  Targets targets_;
};

}  // namespace kelvo::ui
