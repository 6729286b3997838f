#pragma once
// A headless engine with an event system and an overlay canvas (scale 1: UI units are pixels
// on the 1080 × 1920 screen), helpers that build rectangles, and pointer injection through the
// platform's pointer source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/EmptyGraphic.h"
#include "kelvo/ui/EventInterfaces.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/RectTransform.h"

namespace kelvo::ui::test {

using platform::PointerAction;
using platform::PointerEvent;

inline RectTransform* AddRect(GameObject& g) {
  return RectTransform::AddTo(g);
}

/// Records handler calls as "<object>.<event>" into a shared log.
class RecorderBase : public Component {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void Record(const char* what) {
    if (log)
      log->push_back(gameObject().Name() + "." + what);
  }
};

class DownUpClick : public RecorderBase,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler {
  KELVO_COMPONENT(DownUpClick, Component)
  void OnPointerDown(PointerEventData&) override { Record("down"); }
  void OnPointerUp(PointerEventData&) override { Record("up"); }
  void OnPointerClick(PointerEventData&) override { Record("click"); }
};

class ClickOnly : public RecorderBase, public IPointerClickHandler {
  KELVO_COMPONENT(ClickOnly, Component)
  void OnPointerClick(PointerEventData&) override { Record("click"); }
};

class DownOnly : public RecorderBase, public IPointerDownHandler {
  KELVO_COMPONENT(DownOnly, Component)
  void OnPointerDown(PointerEventData&) override { Record("down"); }
};

class DragRecorder : public RecorderBase,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  KELVO_COMPONENT(DragRecorder, Component)
  void OnBeginDrag(PointerEventData&) override { Record("begin"); }
  void OnDrag(PointerEventData&) override { Record("drag"); }
  void OnEndDrag(PointerEventData&) override { Record("end"); }
};

class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* es = GameObject::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas");
  }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* g = GameObject::Create(name);
    AddRect(*g);
    auto* c = g->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    g->AddComponent<GraphicRaycaster>();
    c->UpdateLayout();
    return c;
  }

  /// A rectangle under `parent` with point anchors at the parent's centre.
  RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchoredPosition,
                          Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    RectTransform* rect = AddRect(*g);
    rect->SetAnchoredPosition(anchoredPosition);
    rect->SetSizeDelta(size);
    return rect;
  }

  /// A tappable rectangle (an empty graphic) with a handler of type H logging into `log`.
  template <class H>
  H* MakeTarget(const std::string& name, Transform* parent, Vector2 anchoredPosition,
                Vector2 size = {100.f, 100.f}) {
    RectTransform* rect = MakeRect(name, parent, anchoredPosition, size);
    rect->gameObject().AddComponent<EmptyGraphic>();
    H* h = rect->gameObject().template AddComponent<H>();
    h->log = &log;
    return h;
  }

  /// Screen point of a canvas-centre-relative UI position (scale 1).
  static Vector2 At(Vector2 fromCentre) { return Vector2{540.f, 960.f} + fromCentre; }

  void Send(PointerAction action, Vector2 position, int pointerId = 0, int button = 0) {
    platform::PointerSource::Current()->Deliver({action, pointerId, button, position});
  }
  void Frame() { engine.Step(1.f / 60.f); }
  /// Down and up on separate frames.
  void Tap(Vector2 position, int pointerId = 0, int button = 0) {
    Send(PointerAction::Down, position, pointerId, button);
    Frame();
    Send(PointerAction::Up, position, pointerId, button);
    Frame();
  }

  Engine engine;
  EventSystem* events = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

}  // namespace kelvo::ui::test
