/*
 * Turns a sprite into one world-space quad and queues it for the frame if the camera can see it.
 * The last queued quad is remembered, and the draw cache is invalidated only when corners, texture
 * coordinates or colour change.
 */
#include "kelvo/render/SpriteRenderer.h"

#include <algorithm>
#include <cstring>

#include "Culling.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"

namespace kelvo::render {

void SpriteRenderer::Submit(RenderQueue& queue, const Camera& camera) {
  if (!sprite_ || !sprite_->GetTexture())
    return;
  const Vector2 size = sprite_->Size();
  const Vector2 pivot = sprite_->Pivot();
  // With a width of 2 and a pivot of 0.25 the quad runs from -0.5 to 1.5; flipped, from 0.5 to
  // -1.5.
  float x0 = -pivot.x * size.x, x1 = (1.f - pivot.x) * size.x;
  float y0 = -pivot.y * size.y, y1 = (1.f - pivot.y) * size.y;
  // Flipping mirrors the quad about the object's origin (the texture goes with it).
  if (flipX_)
    x0 = -x0, x1 = -x1;
  if (flipY_)
    y0 = -y0, y1 = -y1;

  const Matrix4& world = transform().LocalToWorldMatrix();
  // The order around the quad must match the texture coordinates in RenderQueue::SubmitQuad.
  const Vector3 corners[4] = {
      Vector3(world * Vector4(x0, y0, 0.f, 1.f)), Vector3(world * Vector4(x1, y0, 0.f, 1.f)),
      Vector3(world * Vector4(x1, y1, 0.f, 1.f)), Vector3(world * Vector4(x0, y1, 0.f, 1.f))};
  const Matrix4 view = camera.WorldToCameraMatrix();
  // The test sphere is centred on the diagonal and has half its length as radius: 2.5 for a 3 by 4
  // quad.
  const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
  const Vector3 centre = Vector3(view * Vector4(mid, 1.f));
  if (!detail::SphereVisible(camera, centre, glm::length(corners[2] - corners[0]) * 0.5f))
    return;

  const Material* material = DrawMaterial();
  const Color tint = material ? color_ * material->GetColor() : color_;
  SortKey key;
  key.space = RenderSpace::World;
  key.sortingOrder = SortingOrder();
  // Depth is taken at the object's origin, not the quad's middle, so moving the pivot can change
  // the draw order.
  key.depth = Vector3(view * Vector4(transform().Position(), 1.f)).z;
  Quad quad;
  std::copy(std::begin(corners), std::end(corners), std::begin(quad.corners));
  quad.uv = sprite_->UVRect();
  quad.color = Color32::FromColor(tint);
  // Bit for bit, so that what compares equal also projects the same.
  if (std::memcmp(&quad.corners, &queued_.corners, sizeof(quad.corners)) != 0 ||
      std::memcmp(&quad.uv, &queued_.uv, sizeof(Rect)) != 0 || !(quad.color == queued_.color)) {
    queued_ = quad;
    drawCache_.Invalidate();
  }
  queue.SubmitQuad(key, sprite_->GetTexture().get(), corners, quad.uv, quad.color, &drawCache_);
}

}  // namespace kelvo::render
