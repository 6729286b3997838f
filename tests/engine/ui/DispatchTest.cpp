/*
 * Checks how pointer input reaches UI handlers: which hit wins, who gets the press, release,
 * click, drag and hover calls, and what changes when parts of the UI are switched off or
 * rearranged. A typical test builds objects on the fixture's canvas, sends actions, steps frames
 * so they are dispatched, and compares the names collected in a shared log. FakeCaster takes part
 * as a second source of hits beside the graphics. It notes what it was asked about and, with
 * reportHit set, offers its own object, so a tap the graphics let through still reaches a visible
 * receiver.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UIFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/ui/BaseRaycaster.h"
#include "kelvo/ui/CanvasGroup.h"

namespace kelvo::ui::test {
namespace {

using Log = std::vector<std::string>;

/// A custom ray caster: records every look and optionally reports a hit on its own object.
class FakeCaster : public BaseRaycaster {
  KELVO_COMPONENT(FakeCaster, BaseRaycaster)

  struct Look {
    int pointerId;
    bool pressed;
    bool eligible;
    // Lets a whole list of looks be compared with the expected one in a single check.
    friend bool operator==(const Look&, const Look&) = default;
  };

  void Raycast(const PointerEventData& d, std::vector<RaycastResult>& results) override {
    // Recorded before the early return, so a caster that reports no hit still shows how often and
    // in what pointer state it was asked.
    looks.push_back({d.pointerId, d.pressed, d.eligibleForClick});
    if (!reportHit)
      return;
    RaycastResult r;
    r.gameObject = &gameObject();
    r.module = this;
    r.distance = distance;
    r.sortingOrder = sortingOrder;
    // The number of hits collected so far, so a hit added earlier has the lower index and wins a
    // full tie.
    r.index = static_cast<float>(results.size());
    results.push_back(r);
  }
  // Null while no camera is assigned, as with the casters in the priority row of the sorting test.
  render::Camera* EventCamera() const override { return camera.Get(); }
  int Priority() const override { return priority; }

  std::vector<Look> looks;
  bool reportHit = false;
  float distance = 0.f;
  int sortingOrder = 0;
  int priority = 0;
  Ref<render::Camera> camera;
};

// Gives failed comparisons readable text. It sits in the namespace around Look so that GoogleTest
// can find it by argument lookup.
std::ostream& operator<<(std::ostream& os, const FakeCaster::Look& l) {
  return os << "{" << l.pointerId << ", " << l.pressed << ", " << l.eligible << "}";
}

// --- Sort order of hits -----------------------------------------------------------------------

struct SortCase {
  // Names the rule that decides the row and is printed on failure.
  const char* rule;
  // Keys of the hit expected first (a) and second (b); b wins every later rule.
  int casterA, casterB;  // index into the fixture's casters
  int layerA, layerB, orderA, orderB, depthA, depthB;
  float distanceA, distanceB, indexA, indexB;
};

TEST_F(UIFixture, RaycastHitsSortByTheRulesInTurn) {
  // Puts each camera on an object of its own; the depth set here decides the first sorting rule.
  auto makeCamera = [](const char* name, float depth) {
    auto* c = GameObject::Create(name)->AddComponent<render::Camera>();
    c->SetDepth(depth);
    return c;
  };
  render::Camera* front = makeCamera("front", 1.f);
  render::Camera* back = makeCamera("back", 0.f);
  auto makeCaster = [](const char* name, render::Camera* camera, int priority) {
    auto* c = GameObject::Create(name)->AddComponent<FakeCaster>();
    c->camera = camera;
    c->priority = priority;
    return c;
  };
  FakeCaster* casters[] = {
      makeCaster("front camera", front, 0),     // 0
      makeCaster("back camera", back, 5),       // 1: higher priority, lower camera depth
      makeCaster("high priority", nullptr, 1),  // 2
      makeCaster("plain", nullptr, 0),          // 3
      makeCaster("plain 2", nullptr, 0),        // 4
  };
  // The columns are pairs for a and b: caster, layer, order, depth, distance, index. Larger values
  // win, except for distance and index, where smaller ones do. In the first row b has the better
  // priority (5 to 0), layer, order, depth, distance (1 to 5) and index, yet a wins because its
  // camera depth is 1 against 0.
  const SortCase cases[] = {
      {"camera depth", 0, 1, 0, 9, 0, 9, 0, 9, 5, 1, 1, 0},
      {"priority", 2, 3, 0, 9, 0, 9, 0, 9, 5, 1, 1, 0},
      {"sorting layer", 3, 3, 1, 0, 0, 9, 0, 9, 5, 1, 1, 0},
      {"sorting order", 3, 4, 0, 0, 2, 1, 0, 9, 5, 1, 1, 0},
      {"depth within one caster", 3, 3, 0, 0, 0, 0, 5, 3, 5, 1, 1, 0},
      {"depth ignored across casters", 3, 4, 0, 0, 0, 0, 0, 9, 1, 2, 1, 0},
      {"distance", 3, 3, 0, 0, 0, 0, 0, 0, 1, 2, 1, 0},
      {"insertion index", 3, 3, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1},
  };
  for (const SortCase& c : cases) {
    RaycastResult a, b;
    a.module = casters[c.casterA];
    b.module = casters[c.casterB];
    a.sortingLayer = c.layerA, b.sortingLayer = c.layerB;
    a.sortingOrder = c.orderA, b.sortingOrder = c.orderB;
    a.depth = c.depthA, b.depth = c.depthB;
    a.distance = c.distanceA, b.distance = c.distanceB;
    a.index = c.indexA, b.index = c.indexB;
    EXPECT_TRUE(EventSystem::RaycastComparer(a, b)) << c.rule;
    // The reverse must be false as well: a comparer that put both before each other would be no
    // valid order for sorting.
    EXPECT_FALSE(EventSystem::RaycastComparer(b, a)) << c.rule;
  }
}

TEST_F(UIFixture, OverlayGraphicsWinOverOtherCastersAndLaterSiblingsWin) {
  auto* catcher = GameObject::Create("catcher")->AddComponent<FakeCaster>();
  catcher->reportHit = true;
  // Higher than the 5 of the top canvas, yet the catcher still loses wherever a graphic is hit.
  catcher->sortingOrder = 100;
  catcher->gameObject().AddComponent<DownOnly>()->log = &log;
  MakeTarget<DownOnly>("under", canvas->GetRectTransform(), {0, 0});
  MakeTarget<DownOnly>("over", canvas->GetRectTransform(), {20, 0});
  Canvas* top = MakeCanvas("top", 5);
  // Placed so that the tap at -40 hits it together with "under"; the canvas order decides, not the
  // order of creation.
  MakeTarget<DownOnly>("top", top->GetRectTransform(), {-60, 0});

  Tap(At({10, 0}));   // both siblings: the later one is drawn on top
  Tap(At({-40, 0}));  // "under" and the higher-sorting canvas
  Tap(At({300, 0}));  // no graphic: the custom caster's hit
  EXPECT_EQ(log, (Log{"over.down", "top.down", "catcher.down"}));
}

// --- Press, release, click and drag -----------------------------------------------------------

struct Step {
  // The action is sent and then given a frame of its own.
  PointerAction action;
  Vector2 position;  // from the screen centre
};

struct GestureCase {
  const char* name;
  std::vector<Step> steps;
  Log expected;
};

TEST_F(UIFixture, ClickNeedsPressAndReleaseOnTheSameHandler) {
  MakeTarget<DownUpClick>("A", canvas->GetRectTransform(), {-200, 0});
  // Far enough from A that the centre of the screen lies on neither target.
  MakeTarget<DownUpClick>("B", canvas->GetRectTransform(), {200, 0});
  const PointerAction D = PointerAction::Down, M = PointerAction::Move, U = PointerAction::Up,
                      C = PointerAction::Cancel;
  // The release goes to whoever took the press, wherever the pointer is by then, while the click
  // also needs the release to land there. Leaving A and coming back keeps the click, a cancel
  // gives the release without it, and B gets nothing for a press that began on empty space.
  const GestureCase cases[] = {
      {"tap", {{D, {-200, 0}}, {U, {-200, 0}}}, {"A.down", "A.up", "A.click"}},
      {"released elsewhere", {{D, {-200, 0}}, {M, {200, 0}}, {U, {200, 0}}}, {"A.down", "A.up"}},
      {"moved away and back",
       {{D, {-200, 0}}, {M, {0, 0}}, {M, {-190, 0}}, {U, {-190, 0}}},
       {"A.down", "A.up", "A.click"}},
      {"cancelled", {{D, {-200, 0}}, {C, {-200, 0}}}, {"A.down", "A.up"}},
      {"released on a target it did not press", {{D, {0, 0}}, {M, {200, 0}}, {U, {200, 0}}}, {}},
  };
  for (const GestureCase& c : cases) {
    log.clear();
    for (const Step& s : c.steps) {
      Send(s.action, At(s.position));
      // A frame per step, so a move is processed before the release that follows it.
      Frame();
    }
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST_F(UIFixture, DragCancelsTheClickOfAPressTargetThatDoesNotDrag) {
  RectTransform* panel = MakeRect("panel", canvas->GetRectTransform(), {0, 0}, {600, 600});
  // The panel handles drags and the item just clicks, so a press on the item finds its drag
  // handler further up the tree.
  panel->gameObject().AddComponent<DragRecorder>()->log = &log;
  MakeTarget<ClickOnly>("item", panel, {0, 0});
  // The drag threshold lies between the two distances. At 9 px the press still counts as a click;
  // at 15 px the panel takes over and the item's click is dropped.
  const GestureCase cases[] = {
      {"moved 9 px",
       {{PointerAction::Down, {0, 0}}, {PointerAction::Move, {9, 0}}, {PointerAction::Up, {9, 0}}},
       {"item.click"}},
      {"moved 15 px",
       {{PointerAction::Down, {0, 0}},
        {PointerAction::Move, {15, 0}},
        {PointerAction::Up, {15, 0}}},
       {"panel.begin", "panel.drag", "panel.end"}},
  };
  for (const GestureCase& c : cases) {
    log.clear();
    for (const Step& s : c.steps) {
      Send(s.action, At(s.position));
      Frame();
    }
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST_F(UIFixture, EventsBubbleToTheNearestAncestorWithAHandler) {
  RectTransform* outer = MakeRect("outer", canvas->GetRectTransform(), {0, 0}, {400, 400});
  // Could take the press too, but bubbling stops at the nearer inner object, so "outer.down" must
  // not appear.
  outer->gameObject().AddComponent<DownOnly>()->log = &log;
  RectTransform* inner = MakeRect("inner", outer, {0, 0}, {300, 300});
  inner->gameObject().AddComponent<DownUpClick>()->log = &log;
  RectTransform* leaf = MakeRect("leaf", inner, {0, 0}, {100, 100});
  // The leaf is what the tap hits. It has no handler, so the event has to climb to inner.
  leaf->gameObject().AddComponent<EmptyGraphic>();
  Tap(At({0, 0}));
  EXPECT_EQ(log, (Log{"inner.down", "inner.up", "inner.click"}));
}

// Records both hover calls, so the log shows their order across parent and child.
class EnterExit : public RecorderBase, public IPointerEnterHandler, public IPointerExitHandler {
  KELVO_COMPONENT(EnterExit, Component)
  void OnPointerEnter(PointerEventData&) override { Record("enter"); }
  void OnPointerExit(PointerEventData&) override { Record("exit"); }
};

TEST_F(UIFixture, HoverEntersAndExitsBelowTheCommonAncestor) {
  RectTransform* panel = MakeRect("P", canvas->GetRectTransform(), {0, 0}, {600, 200});
  panel->gameObject().AddComponent<EnterExit>()->log = &log;
  MakeTarget<EnterExit>("A", panel, {-200, 0});
  MakeTarget<EnterExit>("B", panel, {200, 0});
  // From A to B the pointer stays within P, so P gets neither call in between. The last point is
  // above the 200 px high panel and leaves B first, then P: enters run from parent to child, exits
  // from child to parent.
  for (Vector2 p : {Vector2{-200, 0}, Vector2{200, 0}, Vector2{0, 500}}) {
    Send(PointerAction::Move, At(p), -1);
    Frame();
  }
  EXPECT_EQ(log, (Log{"P.enter", "A.enter", "A.exit", "B.enter", "B.exit", "P.exit"}));
}

// --- Switching dispatch off -------------------------------------------------------------------

/// Switches the event system off from inside its down handler, as an input blocker does.
class BlockingDown : public RecorderBase,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  KELVO_COMPONENT(BlockingDown, Component)
  void OnPointerDown(PointerEventData&) override {
    // Logged before the switch-off, as proof that the press was delivered.
    Record("down");
    // Runs in the middle of dispatch. Once the system is disabled, Current() no longer returns it,
    // so it must not be fetched again here.
    EventSystem::Current()->SetEnabled(false);
  }
  // Present so that a release or click delivered after the switch-off would show in the log.
  void OnPointerUp(PointerEventData&) override { Record("up"); }
  void OnPointerClick(PointerEventData&) override { Record("click"); }
};

TEST_F(UIFixture, DisabledEventSystemDispatchesNothing) {
  MakeTarget<DownUpClick>("A", canvas->GetRectTransform(), {0, 0});
  auto* caster = GameObject::Create("caster")->AddComponent<FakeCaster>();
  events->SetEnabled(false);
  EXPECT_EQ(EventSystem::Current(), nullptr);
  Tap(At({0, 0}));
  EXPECT_TRUE(log.empty());
  // The ray casters are not even asked, so the switch takes effect before hit testing.
  EXPECT_TRUE(caster->looks.empty());

  events->SetEnabled(true);
  EXPECT_EQ(EventSystem::Current(), events);
  // The log then holds one tap: the one sent while disabled was dropped, not kept for later.
  Tap(At({0, 0}));
  EXPECT_EQ(log, (Log{"A.down", "A.up", "A.click"}));
}

TEST_F(UIFixture, DisablingDuringAPressForgetsIt) {
  MakeTarget<BlockingDown>("A", canvas->GetRectTransform(), {0, 0});
  Send(PointerAction::Down, At({0, 0}));
  Frame();
  events->SetEnabled(true);  // re-enabled while the finger is still down
  // The finger is still down, but the system has forgotten the press and must not start a new one
  // without a new Down.
  Frame();
  // Belongs to no known press, so it gives neither "up" nor "click".
  Send(PointerAction::Up, At({0, 0}));
  Frame();
  EXPECT_EQ(log, (Log{"A.down"}));
}

// --- What ray casters see ---------------------------------------------------------------------

TEST_F(UIFixture, CustomRaycastersSeeEveryLivePointerEveryFrame) {
  using L = FakeCaster::Look;
  auto* caster = GameObject::Create("caster")->AddComponent<FakeCaster>();
  // This finger is looked at in three frames: pressed, held and released. In the release look it
  // is neither pressed nor eligible for a click, and in the fourth frame it is gone.
  Send(PointerAction::Down, At({0, 0}), 0);
  Frame();
  Frame();  // held still: still looked at
  Send(PointerAction::Up, At({0, 0}), 0);
  Frame();
  Frame();  // gone
  Send(PointerAction::Down, At({0, 0}), 1);
  // Both events fall into one frame, yet each gets a look of its own, so the press is not lost.
  Send(PointerAction::Up, At({0, 0}), 1);  // a tap within one frame
  Frame();
  EXPECT_EQ(caster->looks, (std::vector<L>{{0, true, true},
                                           {0, true, true},
                                           {0, false, false},
                                           {1, true, true},
                                           {1, false, false}}));

  caster->looks.clear();
  Send(PointerAction::Move, At({5, 5}), -1);
  // One look comes from the move and one from the idle frame after it.
  Frame();
  Frame();  // the mouse is live without events
  EXPECT_EQ(caster->looks, (std::vector<L>{{-1, false, false}, {-1, false, false}}));
}

TEST_F(UIFixture, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  auto* caster = GameObject::Create("caster")->AddComponent<FakeCaster>();
  kelvo::Screen::SetMultiTouchEnabled(false);
  Send(PointerAction::Down, At({0, 0}), 0);
  // Ignored from press to release because finger 0 is already down, so id 1 is not in the list.
  Send(PointerAction::Down, At({10, 0}), 1);
  Frame();
  Send(PointerAction::Up, At({0, 0}), 0);
  Send(PointerAction::Up, At({10, 0}), 1);
  Frame();
  // Accepted although its id is not 0: what counts is that no other finger is down.
  Send(PointerAction::Down, At({0, 0}), 2);
  Frame();
  std::vector<int> ids;
  for (const auto& l : caster->looks)
    ids.push_back(l.pointerId);
  EXPECT_EQ(ids, (std::vector<int>{0, 0, 2}));
}

// Shows through its count whether the object's Update still runs.
class UpdateCounter : public Component {
  KELVO_COMPONENT(UpdateCounter, Component)
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

TEST_F(UIFixture, DisabledCanvasStillRunsItsObjectsAndCustomRaycasters) {
  MakeTarget<DownUpClick>("A", canvas->GetRectTransform(), {0, 0});
  GameObject* inside = GameObject::Create("inside", canvas->GetRectTransform());
  auto* caster = inside->AddComponent<FakeCaster>();
  auto* counter = inside->AddComponent<UpdateCounter>();
  // Disables the canvas component, not its object, so the children stay active and just the
  // canvas's own graphics stop taking hits.
  canvas->SetEnabled(false);
  Tap(At({0, 0}));
  EXPECT_TRUE(log.empty());
  // The tap takes two frames, press and release, which gives two looks and two updates.
  EXPECT_EQ(caster->looks.size(), 2u);
  EXPECT_EQ(counter->updates, 2);
}

TEST_F(UIFixture, GroupThatDoesNotBlockRaycastsLetsTapsThrough) {
  auto* catcher = GameObject::Create("catcher")->AddComponent<FakeCaster>();
  // Makes the catcher report a hit on each tap, so it receives what the button does not.
  catcher->reportHit = true;
  catcher->gameObject().AddComponent<DownOnly>()->log = &log;
  RectTransform* panel = MakeRect("panel", canvas->GetRectTransform(), {0, 0}, {400, 400});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  MakeTarget<DownOnly>("button", panel, {0, 0});

  Tap(At({0, 0}));
  // Affects the button below the group as well: its graphic stops being hit and the tap falls
  // through to the catcher.
  group->SetBlocksRaycasts(false);
  Tap(At({0, 0}));
  group->SetBlocksRaycasts(true);
  group->SetAlpha(0.f);  // invisible still takes taps
  Tap(At({0, 0}));
  EXPECT_EQ(log, (Log{"button.down", "catcher.down", "button.down"}));
}

// The graphic ray caster keeps its walk of the canvas between frames: every change to what the
// walk finds must show in the next tap.
TEST_F(UIFixture, GraphicHitsFollowChangesToTheTreeBetweenTaps) {
  auto* catcher = GameObject::Create("catcher")->AddComponent<FakeCaster>();
  // With a fallback receiver a missed graphic shows as "catcher.down" instead of an empty log.
  catcher->reportHit = true;
  catcher->gameObject().AddComponent<DownOnly>()->log = &log;
  RectTransform* panel = MakeRect("panel", canvas->GetRectTransform(), {0, 0}, {400, 400});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  GameObject& a = MakeTarget<DownOnly>("a", panel, {0, 0})->gameObject();
  // Stays null until the row that adds the later sibling has run; the lambdas capture the variable
  // itself, so later rows see the new object.
  GameObject* b = nullptr;
  // The rows build on one another, so their order matters. Once b exists, the later sibling wins:
  // moving b to index 0 puts a on top, and a reparented back under the panel goes last and wins
  // again. The row that destroys a comes last because nothing may use a after it.
  const struct Change {
    const char* what;
    std::function<void()> apply;
    const char* receiver;
  } changes[] = {
      {"as built", [] {}, "a"},
      {"deactivated", [&] { a.SetActive(false); }, "catcher"},
      {"activated", [&] { a.SetActive(true); }, "a"},
      {"graphic disabled", [&] { a.GetComponent<EmptyGraphic>()->SetEnabled(false); }, "catcher"},
      {"graphic enabled", [&] { a.GetComponent<EmptyGraphic>()->SetEnabled(true); }, "a"},
      {"group lets through", [&] { group->SetBlocksRaycasts(false); }, "catcher"},
      {"group blocks", [&] { group->SetBlocksRaycasts(true); }, "a"},
      {"parent deactivated", [&] { panel->gameObject().SetActive(false); }, "catcher"},
      {"parent activated", [&] { panel->gameObject().SetActive(true); }, "a"},
      {"later sibling added",
       [&] {
         b = &MakeTarget<DownOnly>("b", panel, {0, 0})->gameObject();
       },
       "b"},
      {"moved first", [&] { b->transform().SetSiblingIndex(0); }, "a"},
      {"reparented out", [&] { a.SetParent(nullptr); }, "b"},
      {"reparented back", [&] { a.SetParent(&panel->gameObject()); }, "a"},
      {"destroyed", [&] { Destroy(&a); }, "b"},
  };
  for (const Change& c : changes) {
    c.apply();
    Frame();  // end-of-frame destroys
    // Cleared after the settling frame, so the comparison sees nothing but the tap that follows.
    log.clear();
    Tap(At({0, 0}));
    EXPECT_EQ(log, (Log{std::string(c.receiver) + ".down"})) << c.what;
  }
}

}  // namespace
}  // namespace kelvo::ui::test
