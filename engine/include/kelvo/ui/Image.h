#pragma once
// A sprite (or, without one, a plain rectangle) in the image's colour.
//   Simple   the sprite stretched over the rectangle
//   Sliced   corners of the sprite's border kept at their size (rounded rectangles at any size)
//   Filled   a part of the rectangle by fillAmount, horizontally or vertically from an origin
// Code-drawn shapes come from render::Sprite (Plain, RoundedRect, Circle).

#include <memory>

#include "kelvo/render/Sprite.h"
#include "kelvo/ui/Graphic.h"

namespace kelvo::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image : public Graphic {
  KELVO_COMPONENT(Image, Graphic)

  Image() = default;

  const std::shared_ptr<render::Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<render::Sprite> sprite);
  ImageType GetImageType() const { return type_; }
  void SetImageType(ImageType t);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  /// 0: fill from the left (horizontal) or bottom (vertical); 1: from the right or top.
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  /// Fraction shown by a filled image, clamped to [0, 1].
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  /// Sliced: multiplies the border size (sprite pixels per UI unit).
  float PixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m);

  /// Sizes the rectangle to the sprite's pixel size; nothing without a sprite.
  void SetNativeSize();
  const render::Texture* MainTexture() const override;

 protected:
  void OnPopulateMesh(UIMesh& mesh) override;

 private:
  friend void RegisterTypes();
  void PopulateSliced(UIMesh& mesh);

  std::shared_ptr<render::Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.f;
  float pixelsPerUnitMultiplier_ = 1.f;
};

}  // namespace kelvo::ui
