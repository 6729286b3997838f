#include "kelvo/render/MeshRenderer.h"

#include "Culling.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/ColorMath.h"
#include "kelvo/render/MeshFilter.h"

namespace kelvo::render {

Color MeshRenderer::GetColor() const {
  return SharedMaterial() ? SharedMaterial()->GetColor() : Color::White();
}

void MeshRenderer::SetColor(const Color& c) {
  MaterialInstance().SetColor(c);
}

void MeshRenderer::Submit(RenderQueue& queue, const Camera& camera) {
  const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->SharedMesh())
    return;
  const Mesh& mesh = *filter->SharedMesh();
  const std::vector<Vector3>& positions = mesh.Vertices();
  const std::vector<int>& triangles = mesh.Triangles();
  if (positions.empty() || triangles.size() < 3)
    return;

  const Matrix4& world = transform().LocalToWorldMatrix();
  const Bounds& b = mesh.GetBounds();
  const float scale = std::max({glm::length(Vector3(world[0])), glm::length(Vector3(world[1])),
                                glm::length(Vector3(world[2]))});
  const Vector3 centre = Vector3(camera.WorldToCameraMatrix() * world * Vector4(b.center, 1.f));
  if (!detail::SphereVisible(camera, centre, glm::length(b.extents) * scale))
    return;

  const Material* material = DrawMaterial();
  const Color tint = material ? material->GetColor() : Color::White();
  const Texture* texture = material ? material->GetTexture().get() : nullptr;
  SortKey key;
  key.space = RenderSpace::World;
  key.sortingOrder = SortingOrder();
  key.depth = centre.z;

  RenderQueue::ItemWriter w = queue.Append(key, texture, positions.size(), triangles.size());
  const std::vector<Vector2>& uvs = mesh.UVs();
  const std::vector<Color32>& colors = mesh.Colors32();
  const bool hasUv = uvs.size() == positions.size();
  const bool hasColor = colors.size() == positions.size();
  const bool white = tint == Color::White();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    RenderVertex& v = w.vertices[i];
    v.position = Vector3(world * Vector4(positions[i], 1.f));
    v.uv = hasUv ? uvs[i] : Vector2{0.f};
    const Color32 c = hasColor ? colors[i] : Color32{255, 255, 255, 255};
    v.color = white ? c : Tint(c, tint);
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    w.indices[i] = static_cast<std::uint32_t>(triangles[i]);
  }
}

}  // namespace kelvo::render
