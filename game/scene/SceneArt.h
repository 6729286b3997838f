#pragma once
// The main scene's artwork, drawn in code once per scene build: anti-aliased shapes from signed
// distances (rounded boxes, capsules, rings, a star, a pointing hand), soft shadows and the
// meshes of the box rolls and their strips. Shapes are white unless they carry their own
// shading, so images and renderers tint them.

#include <memory>

#include "kelvo/render/Mesh.h"
#include "kelvo/render/Sprite.h"

namespace Pellora {

class SceneArt {
 public:
  SceneArt();

  /// A white rounded square (radius 48 of 128 px), sliced: panels and buttons at any size.
  std::shared_ptr<kelvo::render::Sprite> rounded;
  /// A white rounded square with a small radius (20 of 64 px), sliced.
  std::shared_ptr<kelvo::render::Sprite> roundedSmall;
  /// A white pill (fully rounded ends), sliced.
  std::shared_ptr<kelvo::render::Sprite> pill;
  /// A blurred black rounded square, sliced: drop shadows under panels.
  std::shared_ptr<kelvo::render::Sprite> shadow;
  /// A white disc, 128 px.
  std::shared_ptr<kelvo::render::Sprite> circle;
  /// A white ring, 160 px (the hand's tap ring).
  std::shared_ptr<kelvo::render::Sprite> ring;
  /// A box's inner window: near white with an inner shadow at the top, sliced.
  std::shared_ptr<kelvo::render::Sprite> boxWindow;
  /// The rod the rolls of a box sit on: light grey with a highlight, sliced.
  std::shared_ptr<kelvo::render::Sprite> stick;
  /// The holder's tray: translucent white with a rim, sliced.
  std::shared_ptr<kelvo::render::Sprite> tray;
  /// A socket in the tray where one roll waits.
  std::shared_ptr<kelvo::render::Sprite> socket;
  /// A five-pointed star with a soft rim (banners).
  std::shared_ptr<kelvo::render::Sprite> star;
  /// A right-pointing play triangle (the advertisement badge).
  std::shared_ptr<kelvo::render::Sprite> play;
  /// The pointing hand: raised (tip at the sprite's (0.1, 0.5)), pressing, and for the drag
  /// gesture (tip at (0.45, 0.9)).
  std::shared_ptr<kelvo::render::Sprite> handRaised;
  std::shared_ptr<kelvo::render::Sprite> handPressed;
  std::shared_ptr<kelvo::render::Sprite> handDrag;

  /// A tape roll seen end-on: a ring in the local xz plane (diameter 1), shaded towards its
  /// core; scale x and z to grow it.
  std::shared_ptr<kelvo::render::Mesh> rollMesh;
  /// A roll's strip: x ∈ [−½, ½], y ∈ [0, 1], front face, lighter towards its end.
  std::shared_ptr<kelvo::render::Mesh> stripFront;
  /// The strip's back face, a little darker.
  std::shared_ptr<kelvo::render::Mesh> stripBack;
};

}  // namespace Pellora
