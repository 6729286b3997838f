/*
 * Looks up UI component types in the type registry by name, creates one of each and checks that a
 * named field can be found on it; a table drives the checks, so covering another type takes only
 * another row.
 */
#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/TypeRegistry.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/UITypes.h"

namespace kelvo::ui {
namespace {

TEST(UITypesTest, ComponentsAreCreatableByNameWithTheirFields) {
  Engine engine;
  RegisterTypes();
  const struct {
    const char* type;
    const char* field;
  } cases[] = {
      {"RectTransform", "anchoredPosition"},
      {"Canvas", "planeDistance"},
      {"CanvasScaler", "matchWidthOrHeight"},
      {"CanvasGroup", "blocksRaycasts"},
      {"Image", "sprite"},
      {"Text", "text"},
      {"Button", "interactable"},
      {"Toggle", "isOn"},
      {"EmptyGraphic", "raycastTarget"},
      {"EventSystem", "pixelDragThreshold"},
      {"GraphicRaycaster", "ignoreReversedGraphics"},
      {"PhysicsRaycaster", "eventMask"},
  };
  for (const auto& c : cases) {
    const ComponentType* type = TypeRegistry::Instance().Find(c.type);
    // Fatal on purpose: the next two lines dereference the type. The streamed name tells which row
    // failed.
    ASSERT_NE(type, nullptr) << c.type;
    EXPECT_NE(type->Create(), nullptr) << c.type;
    EXPECT_NE(type->FindField(c.field), nullptr) << c.type << "." << c.field;
  }
  EXPECT_TRUE(TypeRegistry::Instance().Find("RectTransform")->IsA(Transform::StaticType()));
}

}  // namespace
}  // namespace kelvo::ui
