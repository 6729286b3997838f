/*
 * Joins canvases, raycasters and event systems to the engine's input and render steps. Pointer
 * events are queued as they arrive and processed in the input phase, right after canvases are laid
 * out. When the renderer asks for geometry, layout runs again, root canvases are sorted, and each
 * visible graphic is submitted with world-space vertices. Registered objects are held as raw
 * pointers, so they must be removed from the lists before they die.
 */
#include "kelvo/ui/UISystem.h"

#include <algorithm>

#include "CanvasWalk.h"
#include "kelvo/core/Application.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/render/Renderer.h"
#include "kelvo/ui/BaseRaycaster.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/RectTransform.h"

namespace kelvo::ui {

// Buffers kept between calls so that their capacity is reused from frame to frame.
struct UISystem::DrawScratch {
  std::vector<render::RenderVertex> vertices;
  // Separate buffers: drawing may lay canvases out again while it walks them.
  std::vector<Canvas*> layoutCanvases;
  std::vector<Canvas*> layoutRoots;
  std::vector<Canvas*> drawRoots;
};

UISystem::UISystem(Engine& engine) : engine_(engine), scratch_(std::make_unique<DrawScratch>()) {
  inputHook_ = engine_.AddHook(Phase::Input, [this] {
    // Layout comes first so that input is processed against current positions.
    UpdateCanvases();
    input_.Process(CurrentEventSystem());
  });
  engine_.Module<render::Renderer>().AddContributor(this);
  pointerListener_ = engine_.Module<platform::PointerSource>().Subscribe(
      [this](const platform::PointerEvent& e) { input_.Enqueue(e); });
}

UISystem::~UISystem() {
  engine_.RemoveHook(inputHook_);
  // Looked up with FindModule and checked, since the module may be gone by the time this
  // destructor runs.
  if (auto* source = engine_.FindModule<platform::PointerSource>()) {
    source->Unsubscribe(pointerListener_);
  }
  if (auto* r = engine_.FindModule<render::Renderer>())
    r->RemoveContributor(this);
  // Canvases and raycasters can outlive the system, so their back pointers are cleared.
  for (Canvas* c : canvases_)
    c->system_ = nullptr;
  for (BaseRaycaster* r : raycasters_)
    r->system_ = nullptr;
}

UISystem* UISystem::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Module<UISystem>() : nullptr;
}

EventSystem* UISystem::CurrentEventSystem() const {
  // The event system enabled first stays current until it is disabled; then the next in the list
  // takes over.
  return eventSystems_.empty() ? nullptr : eventSystems_.front();
}

void UISystem::AddCanvas(Canvas* c) {
  canvases_.push_back(c);
}
void UISystem::RemoveCanvas(Canvas* c) {
  std::erase(canvases_, c);
}
void UISystem::AddRaycaster(BaseRaycaster* r) {
  raycasters_.push_back(r);
}
void UISystem::RemoveRaycaster(BaseRaycaster* r) {
  std::erase(raycasters_, r);
}

void UISystem::EventSystemEnabled(EventSystem* e) {
  // Enabling the same one twice must not list it twice.
  if (std::find(eventSystems_.begin(), eventSystems_.end(), e) == eventSystems_.end()) {
    eventSystems_.push_back(e);
  }
}

void UISystem::EventSystemDisabled(EventSystem* e) {
  // Asked before the erase, because afterwards the front entry is already the successor.
  const bool wasCurrent = CurrentEventSystem() == e;
  std::erase(eventSystems_, e);
  // Presses begun under the old current event system are not carried over to the next one.
  if (wasCurrent)
    input_.ResetPresses();
}

void UISystem::UpdateCanvases() {
  const int width = Screen::Width();
  const int height = Screen::Height();
  // A copy: laying out may add or remove canvases. Kept in a reused buffer.
  std::vector<Canvas*>& canvases = scratch_->layoutCanvases;
  canvases.assign(canvases_.begin(), canvases_.end());
  for (Canvas* c : canvases) {
    if (!c->HasGameObject() || !c->gameObject().ActiveInHierarchy() || !c->IsRootCanvas()) {
      continue;
    }
    // The scale factor is set before UpdateLayout, so the layout runs with the new one.
    if (const auto* scaler = c->gameObject().GetComponent<CanvasScaler>();
        scaler && scaler->Enabled()) {
      c->SetScaleFactor(scaler->ComputeScaleFactor(width, height));
    }
    c->UpdateLayout(width, height);
  }
  // Overlay canvases are numbered 0, 1, 2 in draw order after layout; others keep the value they
  // have.
  int order = 0;
  RootCanvasesInDrawOrder(scratch_->layoutRoots);
  for (Canvas* c : scratch_->layoutRoots) {
    if (c->IsOverlay())
      c->renderOrder_ = order++;
  }
}

std::vector<Canvas*> UISystem::RootCanvasesInDrawOrder() const {
  std::vector<Canvas*> roots;
  RootCanvasesInDrawOrder(roots);
  return roots;
}

void UISystem::RootCanvasesInDrawOrder(std::vector<Canvas*>& roots) const {
  roots.clear();
  for (Canvas* c : canvases_) {
    if (c->HasGameObject() && c->gameObject().ActiveInHierarchy() && c->IsRootCanvas()) {
      roots.push_back(c);
    }
  }
  // Insertion sort: stable like std::stable_sort but without its temporary buffer (this runs
  // several times a frame over a handful of canvases).
  auto before = [](const Canvas* a, const Canvas* b) {
    // Canvases that are not overlays come first, whatever their sorting order. An overlay at -5
    // still follows a world canvas at 10.
    if (a->IsOverlay() != b->IsOverlay())
      return !a->IsOverlay();
    return a->SortingOrder() < b->SortingOrder();
  };
  for (std::size_t i = 1; i < roots.size(); ++i) {
    Canvas* c = roots[i];
    std::size_t j = i;
    // Stops at an equal neighbour, so canvases with the same order stay as they were registered.
    // Orders 2, 1, 1 become 1, 1, 2 with the two ones unswapped.
    for (; j > 0 && before(c, roots[j - 1]); --j)
      roots[j] = roots[j - 1];
    roots[j] = c;
  }
}

void UISystem::SubmitGeometry(render::RenderQueue& queue) {
  // Objects may have moved or changed since the input phase, so the layout is brought up to date
  // before drawing.
  UpdateCanvases();
  std::vector<render::RenderVertex>& vertices = scratch_->vertices;
  RootCanvasesInDrawOrder(scratch_->drawRoots);
  for (Canvas* canvas : scratch_->drawRoots) {
    // A disabled canvas still takes part in layout and sorting but submits nothing.
    if (!canvas->Enabled())
      continue;
    render::SortKey key;
    if (canvas->IsOverlay()) {
      key.space = render::RenderSpace::Pixels;
      key.canvasOrder = canvas->SortingOrder();
    } else {
      // One depth for the whole canvas: its graphics keep their tree order among themselves.
      key.space = render::RenderSpace::World;
      key.sortingOrder = canvas->SortingOrder();
      key.depth = canvas->PlaneDistance();
    }
    detail::WalkCanvas(*canvas, [&](Graphic& graphic, const detail::WalkState& state, int depth) {
      // Stored before the early returns, so graphics that draw nothing also get their depth.
      graphic.depth_ = depth;
      if (!graphic.GetRectTransform())
        return;
      // The three alphas multiply: tint 1, fade 0.5 and group alpha 0.5 give 0.25. The vertex
      // colour is multiplied in further down.
      const Color tint =
          graphic.Tint() * Color{1.f, 1.f, 1.f, graphic.CrossFadeAlpha() * state.alpha};
      if (tint.a <= 0.f)
        return;
      const UIMesh& mesh = graphic.GetMesh();
      if (mesh.indices.empty())
        return;
      const Matrix4& toWorld = graphic.transform().LocalToWorldMatrix();
      // One buffer serves all graphics in turn, so it is emptied for each.
      vertices.clear();
      for (const UIVertex& v : mesh.vertices) {
        render::RenderVertex out;
        // With w at 1 the matrix's translation applies to the point.
        out.position = Vector3(toWorld * Vector4(v.position, 1.f));
        out.uv = v.uv;
        out.color = Color32::FromColor(v.color * tint);
        vertices.push_back(out);
      }
      queue.Submit(key, graphic.MainTexture(), vertices, mesh.indices);
    });
  }
}

}  // namespace kelvo::ui
