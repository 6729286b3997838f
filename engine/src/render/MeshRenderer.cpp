/*
 * Submits a mesh to the render queue as world-space triangles tinted by its material. Work is
 * reused in stages: the filter lookup lasts while the scene structure is unchanged, the culling
 * result while the view stamp matches, and the transformed vertices while mesh, placement and tint
 * stay the same. The queue item also carries a DrawCache, which has to be invalidated together
 * with the vertices.
 */
#include "kelvo/render/MeshRenderer.h"

#include <algorithm>
#include <cstring>

#include "Culling.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Scene.h"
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

// The two owner_before tests compare shared ownership, so a new mesh allocated at a freed mesh's
// address is not taken for the old one.
bool MeshRenderer::WorldMesh::MadeFrom(const std::shared_ptr<Mesh>& m, const Matrix4& w,
                                       const Color& t) const {
  // Bit for bit: equal values may still transform differently (-0, NaN).
  return meshAddress == m.get() && !mesh.owner_before(m) && !m.owner_before(mesh) &&
         meshVersion == m->Version() && std::memcmp(&world, &w, sizeof(Matrix4)) == 0 &&
         std::memcmp(&tint, &t, sizeof(Color)) == 0;
}

void MeshRenderer::Submit(RenderQueue& queue, const Camera& camera) {
  FilterLookup& lookup = filterLookup_;
  const Scene* scene = gameObject().GetScene();
  // An object without a scene has no structure version to compare, so its filter is looked up on
  // each call.
  if (!scene || lookup.scene != scene || lookup.structureVersion != scene->StructureVersion()) {
    lookup.filter = gameObject().GetComponent<MeshFilter>();
    lookup.scene = scene;
    lookup.structureVersion = scene ? scene->StructureVersion() : 0;
  }
  const MeshFilter* filter = lookup.filter;
  if (!filter || !filter->SharedMesh())
    return;
  const std::shared_ptr<Mesh>& meshPtr = filter->SharedMesh();
  const Mesh& mesh = *meshPtr;
  const std::vector<Vector3>& positions = mesh.Vertices();
  const std::vector<int>& triangles = mesh.Triangles();
  if (positions.empty() || triangles.size() < 3)
    return;

  const Matrix4& world = transform().LocalToWorldMatrix();
  const Material* material = DrawMaterial();
  const Color tint = material ? material->GetColor() : Color::White();
  const Texture* texture = material ? material->GetTexture().get() : nullptr;

  WorldMesh& cached = worldMesh_;
  const bool same = cached.MadeFrom(meshPtr, world, tint);
  // Records the new inputs and drops everything derived from the old ones. The vertices themselves
  // are stored only if the next call finds the same inputs.
  if (!same) {
    cached.mesh = meshPtr;
    cached.meshAddress = meshPtr.get();
    cached.meshVersion = mesh.Version();
    cached.world = world;
    cached.tint = tint;
    cached.kept = false;
    cached.viewStamp = 0;
    drawCache_.Invalidate();
  }
  // Culling depends on the bounds, the placement and the view only.
  if (!same || queue.ViewStamp() == 0 || cached.viewStamp != queue.ViewStamp()) {
    const Bounds& b = mesh.GetBounds();
    // The first three columns are the transformed axes. Taking the longest keeps the sphere around
    // the mesh under uneven scale: extents (1, 1, 1) with scales 1, 2, 3 give a radius of about
    // 1.73 * 3 = 5.2.
    const float scale = std::max({glm::length(Vector3(world[0])), glm::length(Vector3(world[1])),
                                  glm::length(Vector3(world[2]))});
    const Vector3 centre = Vector3(camera.WorldToCameraMatrix() * world * Vector4(b.center, 1.f));
    cached.visible = detail::SphereVisible(camera, centre, glm::length(b.extents) * scale);
    cached.depth = centre.z;
    cached.viewStamp = queue.ViewStamp();
  }
  if (!cached.visible)
    return;

  SortKey key;
  key.space = RenderSpace::World;
  key.sortingOrder = SortingOrder();
  key.depth = cached.depth;

  RenderQueue::ItemWriter w =
      queue.Append(key, texture, positions.size(), triangles.size(), &drawCache_);
  // The kept vertices are in world space, so they remain valid when only the camera moves.
  if (cached.kept) {
    std::copy(cached.vertices.begin(), cached.vertices.end(), w.vertices.begin());
    std::copy(cached.indices.begin(), cached.indices.end(), w.indices.begin());
    return;
  }
  const std::vector<Vector2>& uvs = mesh.UVs();
  const std::vector<Color32>& colors = mesh.Colors32();
  // Arrays whose length differs from the vertex count are ignored, falling back to zero
  // coordinates and white.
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
  for (std::size_t i = 0; i < triangles.size(); ++i)
    w.indices[i] = static_cast<std::uint32_t>(triangles[i]);
  if (same) {
    // Alike two frames running: worth keeping.
    cached.vertices.assign(w.vertices.begin(), w.vertices.end());
    cached.indices.assign(w.indices.begin(), w.indices.end());
    cached.kept = true;
  }
}

}  // namespace kelvo::render
