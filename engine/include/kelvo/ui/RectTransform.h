#pragma once
// A transform that is a rectangle laid out in its parent rectangle. All sizes are in the
// parent's local units (UI units under a canvas).
//
//   size                = parent size × (anchorMax − anchorMin) + sizeDelta
//   localPosition.xy    = anchoredPosition + parent size × (anchorMin + pivot × (anchorMax −
//                         anchorMin) − parent pivot)
//
// The local origin is the pivot. A parent that is not a rectangle counts as size zero. The
// anchored position is kept when the parent's size changes (children are laid out again);
// setting the local or world position directly updates the anchored position instead.

#include "kelvo/core/Transform.h"
#include "kelvo/render/RenderQueue.h"

namespace kelvo::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Transform {
  KELVO_COMPONENT(RectTransform, Transform)

  RectTransform() { AddKind(kRectTransformKind); }
  RectTransform(const RectTransform& other);

  /// `t` as a rectangle transform, or nullptr when it is a plain one (a flag test).
  static RectTransform* Of(Transform* t) {
    return t && t->IsKind(kRectTransformKind) ? static_cast<RectTransform*>(t) : nullptr;
  }

  /// The object's rectangle, added in place of its plain transform when it has none (placement
  /// kept). Safe on a live object: it is briefly deactivated while the transform is replaced,
  /// so call it on freshly made objects.
  static RectTransform* AddTo(GameObject& object);

  const Vector2& AnchorMin() const { return anchorMin_; }
  const Vector2& AnchorMax() const { return anchorMax_; }
  const Vector2& Pivot() const { return pivot_; }
  const Vector2& AnchoredPosition() const { return anchoredPosition_; }
  const Vector2& SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  /// Both anchors at once (one layout pass).
  void SetAnchors(const Vector2& min, const Vector2& max);
  /// Pivot in [0, 1] of the rectangle; the rectangle moves around the fixed anchored position.
  void SetPivot(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetSizeDelta(const Vector2& v);
  /// Lower-left corner relative to the lower-left anchor (anchoredPosition − sizeDelta × pivot).
  Vector2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  /// Upper-right corner relative to the upper-right anchor.
  Vector2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2{1.f} - pivot_); }
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  /// Width and height in local units.
  Vector2 Size() const;
  /// The rectangle in its own local space: x, y = −pivot × size.
  render::Rect GetRect() const;
  /// Sets the size along `axis` to `size` units, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  /// Corners in world space, same order.
  void GetWorldCorners(Vector3 (&corners)[4]) const;
  /// The parent rectangle, or nullptr when the parent is a plain transform or there is none.
  RectTransform* ParentRect() const;
  /// The anchored position that puts this rectangle's pivot at `point`, a point in the
  /// parent's local space (relative to the parent's pivot), under the current anchors.
  Vector2 AnchoredPositionAt(const Vector2& point) const { return point - AnchorReference(); }

 protected:
  void Awake() override;
  void OnLocalChanged() override;
  void OnTransformParentChanged() override;

 private:
  friend class Canvas;
  friend void RegisterTypes();

  /// Reference point of the anchors relative to the parent's pivot, in parent units.
  Vector2 AnchorReference() const;
  /// Recomputes the local position from the anchored position.
  void ApplyLocalPosition();
  /// Lays out every rectangle below this one again (its size or pivot changed).
  void LayoutChildren();
  void Relayout();

  Vector2 anchorMin_{0.5f};
  Vector2 anchorMax_{0.5f};
  Vector2 pivot_{0.5f};
  Vector2 anchoredPosition_{0.f};
  Vector2 sizeDelta_{100.f};
  // The local x, y last made consistent with the anchored position; a different value seen at
  // Awake or re-parenting means the core placed the transform, so the placement wins.
  Vector2 appliedLocal_{0.f};
  bool applying_ = false;
  bool fromCopy_ = false;  // a copy keeps its anchored position in its new parent
};

}  // namespace kelvo::ui
