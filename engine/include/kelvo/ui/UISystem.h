#pragma once
// The UI engine module (`Engine::Module<ui::UISystem>()`): knows the canvases, ray casters and
// event systems of its engine. Every frame, in the Input phase, it updates the canvas scalers
// and root rectangles, then runs the pointer input module; in the Render phase it submits the
// canvases' graphics to the renderer (overlay canvases in pixels, camera-space canvases in
// world space), honouring canvas enabled flags, group alpha, sorting and sibling order (later
// siblings on top).
//
// Pointer events come from platform::PointerSource (delivered earlier in the Input phase);
// SubmitPointerEvent queues one directly.

#include <memory>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/platform/PointerEvent.h"
#include "kelvo/render/RenderQueue.h"
#include "kelvo/ui/PointerInputModule.h"

namespace kelvo::ui {

class BaseRaycaster;
class Canvas;
class EventSystem;

class UISystem final : public EngineModule, public render::RenderContributor {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  /// The current engine's UI system (created on first use), or nullptr without an engine.
  static UISystem* Current();

  /// Queues a pointer event from the platform (pixels, origin bottom-left); main thread.
  void SubmitPointerEvent(const platform::PointerEvent& event) { input_.Enqueue(event); }
  PointerInputModule& Input() { return input_; }
  /// The earliest enabled event system, or nullptr.
  EventSystem* CurrentEventSystem() const;

  /// Scalers and root rectangles of every canvas on an active object, for the current screen.
  void UpdateCanvases();
  /// Root canvases on active objects in drawing order (overlay after camera space).
  std::vector<Canvas*> RootCanvasesInDrawOrder() const;
  /// The same into `out` (cleared first), so a caller can reuse its buffer every frame.
  void RootCanvasesInDrawOrder(std::vector<Canvas*>& out) const;
  /// Ray casters in registration order (active or not).
  const std::vector<BaseRaycaster*>& Raycasters() const { return raycasters_; }

  void SubmitGeometry(render::RenderQueue& queue) override;

  // Registration by the components themselves.
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddRaycaster(BaseRaycaster* r);
  void RemoveRaycaster(BaseRaycaster* r);
  void EventSystemEnabled(EventSystem* e);
  void EventSystemDisabled(EventSystem* e);

 private:
  Engine& engine_;
  Engine::HookId inputHook_ = 0;
  int pointerListener_ = 0;
  PointerInputModule input_;
  std::vector<Canvas*> canvases_;
  std::vector<BaseRaycaster*> raycasters_;
  std::vector<EventSystem*> eventSystems_;
  struct DrawScratch;
  std::unique_ptr<DrawScratch> scratch_;
};

}  // namespace kelvo::ui
