#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.

#include <memory>

#include "kelvo/core/Component.h"
#include "kelvo/render/Mesh.h"

namespace kelvo::render {

class MeshFilter : public Component {
  KELVO_COMPONENT(MeshFilter, Component)

  /// The mesh (shared with copies of this object until SetMesh replaces it); may be null.
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  /// The mesh, created empty on first use.
  Mesh& GetMesh();

 private:
  friend void RegisterTypes();
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace kelvo::render
