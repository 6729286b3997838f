/*
 * Finds the graphics of a canvas under a pointer. Raycast takes its candidates from TargetsOf,
 * tests each rectangle and appends the hits topmost first. The walk of the canvas is cached until
 * the scene's structure version changes, while the target flag and the geometry are read on every
 * call.
 */
#include "kelvo/ui/GraphicRaycaster.h"

#include <algorithm>

#include "CanvasWalk.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Scene.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/RectTransformUtility.h"

namespace kelvo::ui {

Canvas* GraphicRaycaster::GetCanvas() const {
  if (!HasGameObject())
    return nullptr;
  // What GetComponent<Canvas> finds, by the kind flag: looked up for every pointer every frame.
  for (const auto& c : gameObject().Components()) {
    if (c->IsKind(Component::kCanvasKind))
      return static_cast<Canvas*>(c.get());
  }
  return nullptr;
}

render::Camera* GraphicRaycaster::EventCamera() const {
  const Canvas* canvas = GetCanvas();
  return canvas ? canvas->EventCamera() : nullptr;
}

// Overlay canvases have no event camera, so the comparer skips camera depth for them and this
// value puts them ahead of camera canvases.
int GraphicRaycaster::Priority() const {
  const Canvas* canvas = GetCanvas();
  return canvas && canvas->IsOverlay() ? 1 : 0;
}

int GraphicRaycaster::RenderOrderPriority() const {
  const Canvas* canvas = GetCanvas();
  if (!canvas || !canvas->IsOverlay())
    return BaseRaycaster::RenderOrderPriority();
  return canvas->RootCanvas()->RenderOrder();
}

// The list holds plain pointers to graphics, so it may be used only while the structure version
// stays the same. A later miss refills the same list that was returned.
const std::vector<GraphicRaycaster::Target>& GraphicRaycaster::TargetsOf(const Canvas& canvas) {
  const Scene* scene = canvas.gameObject().GetScene();
  const std::uint64_t version = scene ? scene->StructureVersion() : 0;
  if (scene && targets_.valid && targets_.canvas == &canvas && targets_.scene == scene &&
      targets_.version == version) {
    return targets_.list;
  }
  targets_.list.clear();
  detail::WalkCanvas(canvas, [&](Graphic& g, const detail::WalkState& state, int depth) {
    // The walk numbers blocked graphics too, so the depths kept here may have gaps but still
    // follow the drawing order.
    if (state.blocksRaycasts)
      targets_.list.push_back({&g, depth});
  });
  targets_.canvas = &canvas;
  targets_.scene = scene;
  targets_.version = version;
  // Without a scene there is no version to compare, so the result is not reused and the next call
  // walks again.
  targets_.valid = scene != nullptr;
  return targets_.list;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
  Canvas* canvas = GetCanvas();
  if (!canvas || !canvas->IsActiveAndEnabled())
    return;
  const Vector2 pos = eventData.position;
  // The far edges are excluded: a width of 1920 accepts x from 0 to just below 1920.
  if (pos.x < 0.f || pos.y < 0.f || pos.x >= static_cast<float>(Screen::Width()) ||
      pos.y >= static_cast<float>(Screen::Height())) {
    return;
  }
  const render::Camera* camera = canvas->EventCamera();
  const render::Ray ray = RectTransformUtility::ScreenPointToRay(camera, pos);
  const Canvas* root = canvas->RootCanvas();

  struct Hit {
    Graphic* graphic;
    float distance;
    int depth;
    Vector3 world;
    Vector3 normal;
  };
  std::vector<Hit> hits;
  for (const Target& target : TargetsOf(*canvas)) {
    Graphic& g = *target.graphic;
    const int depth = target.depth;
    if (!g.RaycastTarget())
      continue;
    const RectTransform* rect = g.GetRectTransform();
    if (!rect)
      continue;
    const Vector3 forward = rect->Rotation() * Vector3{0.f, 0.f, 1.f};
    // A product of zero or less means the graphic is edge-on or turned away from the camera.
    // Overlay canvases skip this test.
    if (camera && ignoreReversedGraphics_ &&
        glm::dot(camera->transform().Forward(), forward) <= 0.f) {
      continue;
    }
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, pos, camera, world)) {
      continue;
    }
    // Testing in local space keeps the bounds check valid for rotated and scaled rectangles.
    // Points on the edges count as hits.
    const Vector2 local{rect->InverseTransformPoint(world)};
    const render::Rect r = rect->GetRect();
    if (local.x < r.x || local.x > r.XMax() || local.y < r.y || local.y > r.YMax())
      continue;
    // Overlay hits all have distance 0, so they are ordered by the other criteria.
    const float distance = camera ? glm::dot(world - ray.origin, ray.direction) : 0.f;
    hits.push_back({&g, distance, depth, world, -forward});
  }
  // Graphics drawn later cover earlier ones, so the greatest depth comes first.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  for (const Hit& h : hits) {
    RaycastResult r;
    r.gameObject = &h.graphic->gameObject();
    r.module = this;
    r.distance = h.distance;
    // The index continues over the hits of earlier ray casters: with three already in the list,
    // the first one here gets 3.
    r.index = static_cast<float>(results.size());
    r.depth = h.depth;
    r.sortingLayer = root->SortingLayer();
    r.sortingOrder = root->SortingOrder();
    r.worldPosition = h.world;
    r.worldNormal = h.normal;
    r.screenPosition = pos;
    results.push_back(r);
  }
}

}  // namespace kelvo::ui
