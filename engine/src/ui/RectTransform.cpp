/*
 * Turns anchors, pivot, anchored position and size delta into a transform's local position, and
 * works back to the anchored position when the local one is changed from elsewhere. Setters that
 * affect size or anchoring end in Relayout, which places this rect and then recurses into child
 * rects, because their sizes and anchor points depend on this one's size. The x and y last laid
 * out stay in appliedLocal_, so Awake and a parent change can tell an outside move from an
 * untouched position.
 */
#include "kelvo/ui/RectTransform.h"

#include "kelvo/core/GameObject.h"

namespace kelvo::ui {

RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      appliedLocal_(other.appliedLocal_),
      fromCopy_(true) {}

RectTransform* RectTransform::AddTo(GameObject& object) {
  if (auto* rect = Of(&object.transform()))
    return rect;
  const bool active = object.ActiveSelf();
  // Only an object that was itself active is switched off and on again, so an inactive one stays
  // inactive.
  if (active)
    object.SetActive(false);
  auto* rect = object.AddComponent<RectTransform>();
  if (active)
    object.SetActive(true);
  return rect;
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Relayout();
}

void RectTransform::SetPivot(const Vector2& v) {
  pivot_ = v;
  Relayout();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
  anchoredPosition_ = v;
  // Children need no new layout here, since their sizes and anchor points do not depend on this
  // position.
  ApplyLocalPosition();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
  sizeDelta_ = v;
  Relayout();
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  // Moves the minimum edges and keeps the maximum edges still. Raising x by 10 with pivot 0.25
  // shrinks the width by 10 and shifts the position by 7.5.
  const Vector2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2{1.f} - pivot_);
  Relayout();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  const Vector2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Relayout();
}

RectTransform* RectTransform::ParentRect() const {
  return Of(Parent());
}

Vector2 RectTransform::Size() const {
  const RectTransform* parent = ParentRect();
  const Vector2 parentSize = parent ? parent->Size() : Vector2{0.f};
  // Parent width 200, anchors 0.25 and 0.75 and delta -20 give 200 * 0.5 - 20 = 80. Without a
  // parent rect only the delta counts.
  return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

render::Rect RectTransform::GetRect() const {
  const Vector2 size = Size();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const RectTransform* parent = ParentRect();
  const float parentSize = parent ? parent->Size()[i] : 0.f;
  // Size() solved for the delta: a stretched rect in a parent 200 wide needs -50 to become 150
  // wide.
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  Relayout();
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
  const render::Rect r = GetRect();
  corners[0] = {r.x, r.y, 0.f};
  corners[1] = {r.x, r.YMax(), 0.f};
  corners[2] = {r.XMax(), r.YMax(), 0.f};
  corners[3] = {r.XMax(), r.y, 0.f};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  GetLocalCorners(corners);
  for (Vector3& c : corners)
    c = TransformPoint(c);
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (!parent)
    return Vector2{0.f};
  // The point in the parent's local space from which the anchored position is measured. With
  // parent width 200, parent pivot 0.5 and both anchors at 1, x is 200 * (1 - 0.5) = 100.
  return parent->Size() * (anchorMin_ + pivot_ * (anchorMax_ - anchorMin_) - parent->pivot_);
}

void RectTransform::ApplyLocalPosition() {
  const Vector2 xy = anchoredPosition_ + AnchorReference();
  // Recorded even when no write follows, so that later comparisons see the position as laid out.
  appliedLocal_ = xy;
  if (Vector2(LocalPosition()) == xy)
    return;
  // The flag makes OnLocalChanged ignore this write; otherwise it would derive the anchored
  // position again from its own result.
  applying_ = true;
  SetLocalPosition({xy.x, xy.y, LocalPosition().z});
  applying_ = false;
}

void RectTransform::LayoutChildren() {
  if (!HasGameObject())
    return;
  for (const auto& child : gameObject().Children()) {
    if (auto* rect = Of(&child->transform()))
      rect->Relayout();
  }
}

void RectTransform::Relayout() {
  ApplyLocalPosition();
  LayoutChildren();
}

void RectTransform::OnLocalChanged() {
  if (applying_)
    return;
  const Vector2 xy{LocalPosition()};
  // The inverse of ApplyLocalPosition.
  anchoredPosition_ = xy - AnchorReference();
  appliedLocal_ = xy;
}

void RectTransform::Awake() {
  // Replacing a plain transform keeps its placement; a copy keeps its anchored position.
  if (!fromCopy_ && Vector2(LocalPosition()) != appliedLocal_) {
    OnLocalChanged();
  } else {
    ApplyLocalPosition();
  }
  fromCopy_ = false;
  LayoutChildren();
}

void RectTransform::OnTransformParentChanged() {
  // Re-parenting that keeps the world placement moved the local position; one that keeps the
  // local values leaves it, and then the anchored position is laid out in the new parent.
  if (Vector2(LocalPosition()) != appliedLocal_) {
    OnLocalChanged();
  } else {
    ApplyLocalPosition();
  }
  LayoutChildren();
}

}  // namespace kelvo::ui
