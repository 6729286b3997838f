/*
 * Creates an empty mesh on first access and keeps it.
 */
#include "kelvo/render/MeshFilter.h"

namespace kelvo::render {

Mesh& MeshFilter::GetMesh() {
  if (!mesh_)
    mesh_ = std::make_shared<Mesh>();
  return *mesh_;
}

}  // namespace kelvo::render
