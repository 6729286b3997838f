#include "kelvo/render/MeshFilter.h"

namespace kelvo::render {

Mesh& MeshFilter::GetMesh() {
  if (!mesh_)
    mesh_ = Mesh::Make();
  return *mesh_;
}

}  // namespace kelvo::render
