/*
 * Copies a material and appends a suffix to the copy's name.
 */
#include "kelvo/render/Material.h"

namespace kelvo::render {

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  return copy;
}

}  // namespace kelvo::render
