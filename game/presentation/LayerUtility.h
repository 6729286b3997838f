#pragma once
// Moves an object and its whole subtree to one physics layer.

namespace kelvo {
class Transform;
}

namespace Pellora {

class LayerUtility {
 public:
  /// Sets `layer` on `parent`'s object, then on each child in child order, depth first.
  static void SetLayerRecursive(kelvo::Transform* parent, int layer);
};

}  // namespace Pellora
