#pragma once
// Something whose opacity an Animation can drive (a UI canvas group or graphic may implement
// it next to its component base). Without one on the object, Animation drives the alpha of a
// SpriteRenderer or MeshRenderer colour.

namespace kelvo::render {

class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace kelvo::render
