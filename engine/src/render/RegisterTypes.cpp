/*
 * Makes the render module's types known to the type registry by pairing text names with setters or
 * data members. The asset loaders are registered first, then each type gets one chained call on
 * the shared registry instance. Nothing is returned or stored here, so the registry holds the
 * whole result.
 */
#include "kelvo/render/RegisterTypes.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/render/Animation.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/ParticleBurst.h"
#include "kelvo/render/SpriteRenderer.h"

namespace kelvo::render {

void RegisterTypes() {
  RegisterAssetLoaders();
  TypeRegistry& r = TypeRegistry::Instance();
  // Property passes a setter, so the field of view goes through SetFieldOfView. Field passes a
  // pointer to the member itself, which leaves no place for a range check in a setter. The string
  // is independent of the member's name: near_ is registered as "nearClipPlane".
  r.Register<Camera>("Camera")
      .Property("fieldOfView", &Camera::SetFieldOfView)
      .Field("nearClipPlane", &Camera::near_)
      .Field("farClipPlane", &Camera::far_)
      .Field("depth", &Camera::depth_)
      .Field("isMain", &Camera::isMain_)
      .Field("backgroundColor", &Camera::background_);
  // The sorting order and material are bound here only; the MeshRenderer and SpriteRenderer
  // entries below do not repeat them.
  r.Register<WorldRenderer>("WorldRenderer")
      .Field("sortingOrder", &WorldRenderer::sortingOrder_)
      .Property("material", &WorldRenderer::SetSharedMaterial);
  r.Register<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh_);
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite_)
      .Field("color", &SpriteRenderer::color_)
      .Field("flipX", &SpriteRenderer::flipX_)
      .Field("flipY", &SpriteRenderer::flipY_);
  r.Register<ParticleBurst>("ParticleBurst")
      .Field("count", &ParticleBurst::count)
      .Field("lifetime", &ParticleBurst::lifetime)
      .Field("lifetimeRandomness", &ParticleBurst::lifetimeRandomness)
      .Field("speedMin", &ParticleBurst::speedMin)
      .Field("speedMax", &ParticleBurst::speedMax)
      .Field("startSize", &ParticleBurst::startSize)
      .Field("endSize", &ParticleBurst::endSize)
      .Field("startColor", &ParticleBurst::startColor)
      .Field("endColor", &ParticleBurst::endColor)
      .Field("gravity", &ParticleBurst::gravity)
      .Field("planar", &ParticleBurst::planar)
      .Field("playOnEnable", &ParticleBurst::playOnEnable)
      .Field("deactivateWhenDone", &ParticleBurst::deactivateWhenDone)
      .Field("useUnscaledTime", &ParticleBurst::useUnscaledTime)
      .Field("seed", &ParticleBurst::seed)
      .Field("sprite", &ParticleBurst::sprite);
  // The clips need the setter, while the other values are plain members.
  r.Register<Animation>("Animation")
      .Property("clips", &Animation::SetClips)
      .Field("defaultClip", &Animation::defaultClip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("speed", &Animation::speed)
      .Field("useUnscaledTime", &Animation::useUnscaledTime);
}

}  // namespace kelvo::render
