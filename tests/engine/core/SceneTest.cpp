/*
 * Drives a scene through a real engine and checks what its objects report. Most tests build a
 * small tree with Make, which puts a Recorder on the object, act on the tree or step frames, and
 * then compare the shared journal with the exact sequence of calls expected. Since setup records
 * calls too, tests interested in one action clear the journal just before it. Others check tree
 * queries, what handles read after destruction, how copies are wired, when queued work runs, and
 * what happens when a live object's transform is replaced.
 */
#include <gtest/gtest.h>

#include "engine/core/Recorder.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FieldCodec.h"

namespace kelvo {
namespace {

using test::Journal;
using test::Recorder;

class SceneTest : public ::testing::Test {
 protected:
  // The Recorder is added to an object already in its place in the tree, so under active parents
  // Awake and OnEnable are in the journal by the time this returns. Under an inactive parent
  // nothing is recorded yet.
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = engine.GetScene().CreateObject(name, parent);
    g->AddComponent<Recorder>(&journal);
    return g;
  }
  std::vector<std::string> Names(const std::vector<Recorder*>& found) {
    std::vector<std::string> out;
    for (Recorder* r : found)
      out.push_back(r->gameObject().Name());
    return out;
  }

  // Members are destroyed in reverse order of declaration, so this has to stay above engine: the
  // recorders hold a raw pointer to it.
  Journal journal;  // outlives the engine, whose teardown still records
  Engine engine;
};

TEST_F(SceneTest, QueriesFollowSceneTreeOrderAndActiveFlags) {
  GameObject* a = Make("a");
  GameObject* b = Make("b", a);
  Make("b1", b);
  GameObject* c = Make("c", a);
  Make("d");
  GameObject* b2 = Make("b2", b);
  b2->SetSiblingIndex(0);  // b2 before b1
  c->SetActive(false);

  // The order is depth first by sibling index, not by creation: b2 was made last, yet comes before
  // b1 and d. c is left out because it was switched off.
  EXPECT_EQ(Names(engine.GetScene().FindObjectsOfType<Recorder>()),
            (std::vector<std::string>{"a", "b", "b2", "b1", "d"}));
  EXPECT_EQ(Names(engine.GetScene().FindObjectsOfType<Recorder>(true)),
            (std::vector<std::string>{"a", "b", "b2", "b1", "c", "d"}));
  EXPECT_EQ(Names(a->GetComponentsInChildren<Recorder>()),
            (std::vector<std::string>{"a", "b", "b2", "b1"}));
  // b1 and b2 keep their own active flags but drop out with b, so the list shrinks from four names
  // to one.
  b->SetActive(false);
  EXPECT_EQ(Names(a->GetComponentsInChildren<Recorder>()), (std::vector<std::string>{"a"}));
  EXPECT_EQ(engine.GetScene().FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
  // Asked on an object that is active itself but under an inactive parent, the single and the
  // list query agree: nothing, unless inactive objects are included.
  EXPECT_TRUE(b2->GetComponentsInChildren<Recorder>().empty());
  EXPECT_EQ(b2->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(b2->GetComponentInChildren<Recorder>(true), b2->GetComponent<Recorder>());
}

TEST_F(SceneTest, ActivationRunsCallbacksOverTheSubtreeInOrder) {
  GameObject* root = Make("root");
  GameObject* child = Make("child", root);
  Make("grandchild", child);
  EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable",
                              "grandchild.Awake", "grandchild.OnEnable"}));

  // The cases form one story: each starts from the state the previous one left, so reordering them
  // or adding one in the middle changes what the later ones expect.
  struct Case {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"deactivate the root",
       [&] { root->SetActive(false); },
       {"root.OnDisable", "child.OnDisable", "grandchild.OnDisable"}},
      {"a child switched off under an inactive parent is silent",
       [&] { child->SetActive(false); },
       {}},
      {"reactivating the root skips the inactive child",
       [&] { root->SetActive(true); },
       {"root.OnEnable"}},
      {"disabling a component",
       [&] { root->GetComponent<Recorder>()->SetEnabled(false); },
       {"root.OnDisable"}},
      {"child back on", [&] { child->SetActive(true); }, {"child.OnEnable", "grandchild.OnEnable"}},
      {"a disabled component stays quiet through activation",
       [&] {
         // The root's recorder was disabled two cases earlier and is still off. The root's
         // switching therefore shows only in its descendants, whose recorders are enabled.
         root->SetActive(false);
         root->SetActive(true);
       },
       {"child.OnDisable", "grandchild.OnDisable", "child.OnEnable", "grandchild.OnEnable"}},
  };
  for (const Case& c : cases) {
    // Drops the calls of the setup or of the previous case, so each comparison sees just its own
    // action.
    journal.clear();
    c.act();
    EXPECT_EQ(journal, c.expected) << c.what;
  }
  // The root object is active again at this point; its disabled component alone makes this false.
  EXPECT_FALSE(root->GetComponent<Recorder>()->IsActiveAndEnabled());
  EXPECT_TRUE(child->GetComponent<Recorder>()->IsActiveAndEnabled());
}

TEST_F(SceneTest, InactiveObjectIsNotAwokenUntilActivated) {
  // The parent gets no Recorder, so an empty journal below speaks for the child alone.
  GameObject* parent = engine.GetScene().CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = Make("child", parent);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag was never off. Activating its parent is enough to run the Awake that was
  // held back when the component was added, followed by OnEnable.
  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable"}));
}

TEST_F(SceneTest, FrameCallsStartOnceThenUpdateAndLateUpdate) {
  GameObject* g = engine.GetScene().CreateObject("g");
  // The second argument turns on the recording of Update and LateUpdate, which Make leaves off to
  // keep the other journals short.
  g->AddComponent<Recorder>(&journal, true);
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_EQ(journal, (Journal{"g.Awake", "g.OnEnable", "g.Start", "g.Update", "g.LateUpdate",
                              "g.Update", "g.LateUpdate"}));
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  Ref<GameObject> parentRef(parent);
  Ref<GameObject> childRef(child);
  Ref<Recorder> recorderRef(child->GetComponent<Recorder>());
  journal.clear();

  // Destroy only marks the object. Until the step below, the pointer may still be used, the
  // handles are alive and no callback has run.
  Destroy(parent);
  EXPECT_TRUE(parentRef.IsAlive());
  EXPECT_TRUE(parent->IsDestroying());
  EXPECT_TRUE(journal.empty());
  engine.Step(0.1f);

  // Start still runs for the marked objects, because the frame's calls come before the removal at
  // its end. The removal then goes over the subtree twice: OnDisable on parent and child first,
  // OnDestroy after that, so no object is destroyed while another is still enabled.
  EXPECT_EQ(journal, (Journal{"parent.Start", "child.Start", "parent.OnDisable", "child.OnDisable",
                              "parent.OnDestroy", "child.OnDestroy"}));
  // Destroying the parent takes the child and the child's component along, so handles to them read
  // empty as well.
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(recorderRef.Get(), nullptr);
  EXPECT_TRUE(engine.GetScene().Roots().empty());
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
  GameObject* g = Make("g");
  Ref<Recorder> r(g->GetComponent<Recorder>());
  journal.clear();
  Destroy(r.Get());
  engine.Step(0.1f);
  EXPECT_EQ(journal, (Journal{"g.Start", "g.OnDisable", "g.OnDestroy"}));
  EXPECT_FALSE(r);
  // The component is gone from its object, while the object itself stays a root of the scene.
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine.GetScene().Roots().size(), 1u);
}

TEST_F(SceneTest, EveryHandleReadsEmptyAfterDestroy) {
  GameObject* g = Make("g");
  // Ref<Object> lets one list hold handles of different kinds: four child objects, a transform and
  // a component, six in all.
  std::vector<Ref<Object>> handles;
  for (int i = 0; i < 4; ++i)
    handles.emplace_back(Make("c" + std::to_string(i), g));
  handles.emplace_back(&g->transform());
  handles.emplace_back(g->GetComponent<Recorder>());
  // No step follows, so the handles must already read empty when this call returns.
  DestroyImmediate(g);
  for (const auto& h : handles)
    EXPECT_FALSE(h.IsAlive());
  // A new object reusing a freed slot is not reached through an old handle.
  GameObject* fresh = Make("fresh");
  for (const auto& h : handles)
    EXPECT_NE(h.Get(), static_cast<Object*>(fresh));
}

TEST_F(SceneTest, InstantiateRemapsReferencesInsideTheCopyOnly) {
  GameObject* outside = Make("outside");
  GameObject* root = Make("root");
  GameObject* child = Make("child", root);
  // Values that differ from the defaults, so a copy that lost its placement or layer could not
  // pass the checks below.
  child->transform().SetLocalPosition({1, 2, 3});
  child->transform().SetLocalEulerAngles({0, 0, 30});
  child->transform().SetLocalScale({2, 2, 2});
  child->SetLayer(6);
  auto* rootRec = root->GetComponent<Recorder>();
  auto* childRec = child->GetComponent<Recorder>();
  rootRec->target = child;     // inside
  rootRec->peer = childRec;    // inside
  // These two point out of the subtree being copied, so there is no copied counterpart for them
  // and the copy must keep naming the same outside object.
  childRec->target = outside;  // outside
  childRec->peer = outside->GetComponent<Recorder>();

  // Names the two reference fields of Recorder before Instantiate is called. journal_ is not
  // registered, yet the copy writes to the same journal, as the last check shows.
  TypeRegistry::Instance()
      .Register<Recorder>("Recorder")
      .Field("target", &Recorder::target)
      .Field("peer", &Recorder::peer);
  // The copy has the same names as the original, so its calls could not be told from the setup's
  // without this.
  journal.clear();
  GameObject* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  GameObject* copyChild = copy->Find("child");
  ASSERT_NE(copyChild, nullptr);
  auto* copyRootRec = copy->GetComponent<Recorder>();
  auto* copyChildRec = copyChild->GetComponent<Recorder>();

  EXPECT_EQ(copyRootRec->target.Get(), copyChild);
  EXPECT_EQ(copyRootRec->peer.Get(), copyChildRec);
  EXPECT_EQ(copyChildRec->target.Get(), outside);
  EXPECT_EQ(copyChildRec->peer.Get(), outside->GetComponent<Recorder>());
  EXPECT_EQ(rootRec->target.Get(), child);  // the original is untouched

  // The copy keeps placement and layer, and wakes up as a new object.
  EXPECT_EQ(copyChild->transform().LocalPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(copyChild->transform().LocalEulerAngles().z, 30.f, 1e-3f);
  EXPECT_EQ(copyChild->transform().LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(copyChild->Layer(), 6);
  EXPECT_EQ(copy->Name(), "root");
  EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(SceneTest, InstantiateAtAPlacementUnderAParent) {
  GameObject* parent = Make("parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* original = Make("original");
  // The given position is in world space. With the parent at x = 10, the copy must end at world x
  // = 1, which is local x = -9; a position taken as local would read 11.
  GameObject* copy =
      Instantiate(*original, Vector3{1, 2, 3}, math::Euler(0, 90, 0), &parent->transform());
  EXPECT_EQ(copy->Parent(), parent);
  const Vector3 p = copy->transform().Position();
  EXPECT_NEAR(p.x, 1.f, 1e-5f);
  EXPECT_NEAR(p.y, 2.f, 1e-5f);
  EXPECT_NEAR(p.z, 3.f, 1e-5f);
  EXPECT_NEAR(copy->transform().EulerAngles().y, 90.f, 1e-3f);
}

TEST_F(SceneTest, QueuedWorkFromAnotherThreadRunsOnTheMainThreadNextFrame) {
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  int ranInFrame = -1;
  // Makes the frame count 1 before anything is posted, so the work is expected to see frame 2.
  engine.Step(0.1f);
  std::thread poster([&] {
    engine.Queue().Post([&] {
      ranOn = std::this_thread::get_id();
      ranInFrame = engine.Time().FrameCount();
    });
  });
  // After the join the post is complete. The lambda then runs inside Step on this thread, so ranOn
  // and ranInFrame need no lock.
  poster.join();
  EXPECT_EQ(ranInFrame, -1);  // nothing runs before the next frame
  engine.Step(0.1f);
  EXPECT_EQ(ranOn, mainId);
  EXPECT_EQ(ranInFrame, 2);
}

TEST_F(SceneTest, WorkPostedWhileDrainingWaitsForTheNextFrame) {
  std::vector<int> order;
  engine.Queue().Post([&] {
    order.push_back(1);
    // Posted while the queue is being drained. If the same drain took it too, a task that keeps
    // posting itself would never let the frame end.
    engine.Queue().Post([&] { order.push_back(2); });
  });
  engine.Step(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1}));
  engine.Step(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace kelvo

namespace {

// A transform subclass, as a UI rectangle is.
class WideTransform : public kelvo::Transform {
  KELVO_COMPONENT(WideTransform, kelvo::Transform)
};

}  // namespace

// Adding a Transform subclass to an object replaces its transform instead of adding a second one.
// The placement, the child's link and the scene's count of behaviours must all survive the swap.
TEST(TransformReplacement, LiveObjectKeepsTheUpdateListSound) {
  kelvo::Engine engine;
  kelvo::GameObject* g = kelvo::GameObject::Create("Panel");
  g->transform().SetLocalPosition({1.f, 2.f, 3.f});
  kelvo::GameObject* child = kelvo::GameObject::Create("Child", &g->transform());
  const std::size_t before = engine.GetScene().BehaviourCount();
  // From here on a pointer or reference to the old transform is stale, so the next line asks the
  // object for its transform again.
  auto* wide = g->AddComponent<WideTransform>();
  EXPECT_EQ(&g->transform(), wide);
  EXPECT_EQ(engine.GetScene().BehaviourCount(), before);  // the old one left, the new one came
  EXPECT_EQ(wide->LocalPosition(), (kelvo::Vector3{1.f, 2.f, 3.f}));
  engine.RunFrames(2);  // the update list must not name the freed transform
  wide->SetLocalPosition({5.f, 0.f, 0.f});
  // The child sits at the parent's origin, so it reads exactly (5, 0, 0) if its parent link leads
  // to the new transform.
  EXPECT_EQ(child->transform().Position(), (kelvo::Vector3{5.f, 0.f, 0.f}));
  kelvo::Destroy(g);
  engine.RunFrames(1);
  // Destroying the panel takes the child with it, which leaves nothing in the list.
  EXPECT_EQ(engine.GetScene().BehaviourCount(), 0u);
}
