/*
 * Checks that giving a layer to a transform reaches its children, a grandchild and an inactive
 * object, while a separate root object keeps its own layer.
 */
#include "game/presentation/LayerUtility.h"

#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"

namespace Pellora {
namespace {

TEST(LayerUtilityTest, MovesTheWholeSubtreeAndNothingElse) {
  kelvo::Engine engine;
  kelvo::GameObject* picture = kelvo::GameObject::Create("Picture");
  kelvo::GameObject* collider = kelvo::GameObject::Create("Collider", &picture->transform());
  kelvo::GameObject* detector = kelvo::GameObject::Create("Detector", &picture->transform());
  kelvo::GameObject* deep = kelvo::GameObject::Create("Deep", &detector->transform());
  deep->SetActive(false);  // inactive objects move too
  kelvo::GameObject* other = kelvo::GameObject::Create("Other");
  // Since other starts on the same layer as collider, only its place outside the subtree can spare
  // it from the move.
  collider->SetLayer(kelvo::Layers::kStickable);
  detector->SetLayer(kelvo::Layers::kDetector);
  other->SetLayer(kelvo::Layers::kStickable);

  LayerUtility::SetLayerRecursive(&picture->transform(), kelvo::Layers::kFalling);
  for (kelvo::GameObject* g : {picture, collider, detector, deep})
    EXPECT_EQ(g->Layer(), kelvo::Layers::kFalling) << g->Name();
  EXPECT_EQ(other->Layer(), kelvo::Layers::kStickable);
  // A null root has to be accepted: nothing is expected afterwards, the call just has to return.
  LayerUtility::SetLayerRecursive(nullptr, kelvo::Layers::kFalling);
}

}  // namespace
}  // namespace Pellora
