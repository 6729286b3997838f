// The physics side of a level load at the game's density: a level's colliders join the world (its
// tapes' boxes, and its pictures' outlines and overlap detectors, each picture and tape on a
// kinematic body), and one step reports every detector's and outline's overlaps. Timed: the
// colliders joining, the step (their shapes, the tree, the trigger pairs and their separating-axis
// tests, the reports) and the detectors leaving, as the game's load does once the reports are in;
// the level leaving before the next one is not timed. 200 tapes (a level) or 1000 (five levels'
// worth, side by side).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/physics/Rigidbody.h"
#include "kelvo/physics/TriggerListener.h"

namespace {

using namespace kelvo;
using namespace kelvo::physics;

constexpr float kOrderStep = -1.f / 128.f;
constexpr float kSlab = 1.f / 256.f;
constexpr int kTapesPerLevel = 200;
constexpr int kPicturesPerLevel = 40;

class EnterCount : public Component, public TriggerListener {
  KELVO_COMPONENT(EnterCount, Component)
  EnterCount() = default;
  void OnTriggerEnter(Collider&) override { ++enters; }
  int enters = 0;
};

/// A convex outline of `sides` corners around (0, 0), the shapes the pictures are drawn from.
std::vector<Vector2> Round(float rx, float ry, int sides) {
  std::vector<Vector2> p;
  for (int i = 0; i < sides; ++i) {
    const float a = float(i) * 6.2831853f / float(sides);
    p.push_back({rx * std::cos(a), ry * std::sin(a)});
  }
  return p;
}

/// Levels side by side, each on a 6 x 9 tile: pictures at the bottom orders, tapes over them.
class LoadBoard {
 public:
  explicit LoadBoard(int tapes) {
    root = GameObject::Create("level");
    std::mt19937 rng(20261226u);
    std::uniform_real_distribution<float> x(-1.6f, 1.6f), y(-2.5f, 2.5f), turn(0.f, 360.f),
        length(1.f, 3.f), radius(0.2f, 0.5f);
    const int sides[] = {4, 4, 4, 3, 8, 10, 12, 14, 16, 18, 20, 24, 28, 32};
    for (int level = 0; level * kTapesPerLevel < tapes; ++level) {
      const Vector3 tile(float(level % 4) * 6.f, float(level / 4) * 9.f, 0.f);
      int order = 0;
      for (int i = 0; i < kPicturesPerLevel; ++i, ++order) {
        GameObject* picture = GameObject::Create("picture", &root->transform());
        picture->transform().SetPosition(tile + Vector3(x(rng), y(rng), 0.f));
        picture->AddComponent<Rigidbody>()->SetIsKinematic(true);
        const std::vector<Vector2> outline =
            Round(radius(rng), radius(rng), sides[std::size_t(rng() % std::size(sides))]);
        GameObject* shape = GameObject::Create("collider", &picture->transform());
        shape->SetLayer(Layers::kStickable);
        shape->transform().SetLocalScale({1.f, 1.f, kSlab});
        shape->transform().SetLocalPosition({0.f, 0.f, (float(order) + 0.25f) * kOrderStep});
        auto* c = shape->AddComponent<PolygonCollider>();
        c->SetPoints(outline);
        c->SetIsTrigger(true);
        GameObject* detector = GameObject::Create("detector", &picture->transform());
        detector->SetLayer(Layers::kDetector);
        detector->transform().SetLocalPosition({0.f, 0.f, float(order) * kOrderStep - 0.5f});
        auto* d = detector->AddComponent<PolygonCollider>();
        d->SetPoints(outline);
        d->SetIsTrigger(true);
        counts.push_back(detector->AddComponent<EnterCount>());
        detectors.push_back(detector);
      }
      for (int i = 0; i < kTapesPerLevel && level * kTapesPerLevel + i < tapes; ++i, ++order) {
        GameObject* tape = GameObject::Create("tape", &root->transform());
        tape->SetLayer(Layers::kStickable);
        tape->transform().SetPosition(tile + Vector3(x(rng), y(rng), 0.f));
        tape->transform().SetEulerAngles({0.f, 0.f, turn(rng)});
        tape->AddComponent<Rigidbody>()->SetIsKinematic(true);
        const float s = length(rng);
        auto* box = tape->AddComponent<BoxCollider>();
        box->SetSize({0.5f, s, kSlab});
        box->SetCenter({0.f, s * 0.5f, (float(order) + 0.25f) * kOrderStep});
      }
    }
    root->SetActive(false);
    engine.Module<PhysicsWorld>().SetAutoSimulation(false);
  }

  Engine engine;
  GameObject* root = nullptr;
  std::vector<GameObject*> detectors;
  std::vector<EnterCount*> counts;
};

void BM_LoadStep(benchmark::State& state) {
  LoadBoard board(static_cast<int>(state.range(0)));
  PhysicsWorld& world = board.engine.Module<PhysicsWorld>();
  long enters = 0;
  for (auto _ : state) {
    for (GameObject* d : board.detectors)
      d->SetActive(true);
    board.root->SetActive(true);
    world.Simulate(0.02f);
    for (GameObject* d : board.detectors)
      d->SetActive(false);
    state.PauseTiming();
    board.root->SetActive(false);
    for (EnterCount* c : board.counts)
      enters += std::exchange(c->enters, 0);
    world.Simulate(0.02f);  // the pairs end while nothing listens
    state.ResumeTiming();
  }
  state.counters["detector enters"] =
      benchmark::Counter(double(enters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadStep)->ArgName("tapes")->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
