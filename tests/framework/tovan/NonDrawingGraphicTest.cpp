/*
 * Checks that a NonDrawingGraphic can be hit by pointer presses although its mesh stays empty. The
 * test builds an event system and a canvas with a raycaster, puts the graphic and a press counter
 * on one child area, and sends a press and a release through the pointer source. It then changes
 * the graphic and looks at its mesh after one more step.
 */
#include "framework/tovan/NonDrawingGraphic.h"

#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/EventInterfaces.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/RectTransform.h"

namespace {

class DownCounter : public kelvo::Component, public kelvo::ui::IPointerDownHandler {
  KELVO_COMPONENT(DownCounter, kelvo::Component)
  void OnPointerDown(kelvo::ui::PointerEventData&) override { ++downs; }
  int downs = 0;
};

TEST(NonDrawingGraphicTest, TakesTapsButNeverHasAMesh) {
  kelvo::Engine engine;
  kelvo::GameObject::Create("EventSystem")->AddComponent<kelvo::ui::EventSystem>();
  kelvo::GameObject* canvasObject = kelvo::GameObject::Create("Canvas");
  kelvo::ui::RectTransform::AddTo(*canvasObject);
  canvasObject->AddComponent<kelvo::ui::Canvas>();
  canvasObject->AddComponent<kelvo::ui::GraphicRaycaster>();

  kelvo::GameObject* area = kelvo::GameObject::Create("Area", &canvasObject->transform());
  kelvo::ui::RectTransform* rect = kelvo::ui::RectTransform::AddTo(*area);
  rect->SetSizeDelta({400.f, 400.f});
  auto* graphic = area->AddComponent<Orvik::NonDrawingGraphic>();
  auto* counter = area->AddComponent<DownCounter>();

  using kelvo::platform::PointerAction;
  const kelvo::Vector2 centre{540.f, 960.f};
  // Each delivery gets its own engine step, so the press and the release are handled in separate
  // frames.
  kelvo::platform::PointerSource::Current()->Deliver({PointerAction::Down, 0, 0, centre});
  engine.Step(1.f / 60.f);
  kelvo::platform::PointerSource::Current()->Deliver({PointerAction::Up, 0, 0, centre});
  engine.Step(1.f / 60.f);
  EXPECT_EQ(counter->downs, 1);

  // Changes that rebuild an ordinary graphic's mesh leave this one empty.
  graphic->SetColor({1.f, 0.f, 0.f, 1.f});
  rect->SetSizeDelta({500.f, 300.f});
  // Asks for a rebuild outright, so the check does not rest on the two setters doing so; the mesh
  // is read only after the next step.
  graphic->SetVerticesDirty();
  engine.Step(1.f / 60.f);
  EXPECT_TRUE(graphic->GetMesh().vertices.empty());
  EXPECT_TRUE(graphic->GetMesh().indices.empty());
}

}  // namespace
