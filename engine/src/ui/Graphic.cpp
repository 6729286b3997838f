/*
 * Builds and caches the mesh of a graphic. Setters mark it dirty, and GetMesh rebuilds it on the
 * next request through OnPopulateMesh, whose base version makes one quad filling the rectangle.
 */
#include "kelvo/ui/Graphic.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/RectTransform.h"

namespace kelvo::ui {

void Graphic::SetColor(const Color& c) {
  if (color_ == c)
    return;
  color_ = c;
  SetVerticesDirty();
}

RectTransform* Graphic::GetRectTransform() const {
  return HasGameObject() ? RectTransform::Of(&transform()) : nullptr;
}

Canvas* Graphic::GetCanvas() const {
  return HasGameObject() ? gameObject().GetComponentInParent<Canvas>() : nullptr;
}

const UIMesh& Graphic::GetMesh() {
  const RectTransform* rect = GetRectTransform();
  const Vector2 size = rect ? rect->Size() : Vector2{0.f};
  const Vector2 pivot = rect ? rect->Pivot() : Vector2{0.5f};
  // Size and pivot are compared with those of the last build, so a changed rectangle causes a
  // rebuild without a call to SetVerticesDirty.
  if (meshDirty_ || size != builtSize_ || pivot != builtPivot_ || MeshOutdated()) {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    // An empty mesh counts as built too, so a graphic that draws nothing is not repopulated on
    // each call.
    meshDirty_ = false;
    builtSize_ = size;
    builtPivot_ = pivot;
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
  const RectTransform* rect = GetRectTransform();
  if (!rect)
    return;
  const render::Rect r = rect->GetRect();
  mesh.AddQuad({{r.x, r.y, 0.f}, color_, {0.f, 0.f}}, {{r.x, r.YMax(), 0.f}, color_, {0.f, 1.f}},
               {{r.XMax(), r.YMax(), 0.f}, color_, {1.f, 1.f}},
               {{r.XMax(), r.y, 0.f}, color_, {1.f, 0.f}});
}

}  // namespace kelvo::ui
