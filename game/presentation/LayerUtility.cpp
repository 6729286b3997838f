/*
 * Recurses from parent to children, as deep as the hierarchy goes; a null parent changes nothing,
 * so callers need no check.
 */
#include "game/presentation/LayerUtility.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Transform.h"

namespace Pellora {

void LayerUtility::SetLayerRecursive(kelvo::Transform* parent, int layer) {
  if (!parent)
    return;
  parent->gameObject().SetLayer(layer);
  for (std::size_t i = 0; i < parent->ChildCount(); ++i)
    SetLayerRecursive(parent->GetChild(i), layer);
}

}  // namespace Pellora
