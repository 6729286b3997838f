// Query costs on a board of 1 000 tapes and 20 concave pictures: the probes a level load runs for
// every tape (cover overlap, flap check, peel sweep) and one tap (catcher ray, sphere sweep into a
// 100-entry buffer), each with the broad phase and by testing every collider.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/physics/PolygonCollider.h"

namespace {

using namespace kelvo;
using namespace kelvo::physics;

constexpr float kOrderStep = -1.f / 128.f;
constexpr float kSlab = 1.f / 256.f;
constexpr float kWidth = 0.5f;
constexpr float kFlap = kWidth * 0.3f * 0.809017f;  // peeled ratio 0.3
constexpr int kTapes = 1000;
constexpr int kPictures = 20;
constexpr float kBoard = 24.f;  // side of the square the stickables are spread over
const std::uint32_t kStickableMask = Layers::Bit(Layers::kStickable);

struct Tape {
  Transform* transform;
  int order;
  float length;
};

/// The board: pictures at the bottom orders, tapes over them, a catcher behind it all.
class Board {
 public:
  Board() {
    std::mt19937 rng(20261222u);
    std::uniform_real_distribution<float> pos(0.f, kBoard), len(1.f, 4.f), turn(0.f, 360.f);
    int order = 0;
    for (int i = 0; i < kPictures; ++i, ++order) {
      GameObject* go = GameObject::Create("picture");
      go->SetLayer(Layers::kStickable);
      go->transform().SetPosition({pos(rng), pos(rng), (float(order) + 0.25f) * kOrderStep});
      go->transform().SetEulerAngles({0.f, 0.f, turn(rng)});
      go->transform().SetLocalScale({1.f, 1.f, kSlab});
      auto* c = go->AddComponent<PolygonCollider>();
      c->SetPoints(Star(2.f, 0.9f, 7));
    }
    for (int i = 0; i < kTapes; ++i, ++order) {
      GameObject* go = GameObject::Create("tape");
      go->SetLayer(Layers::kStickable);
      go->transform().SetPosition({pos(rng), pos(rng), 0.f});
      go->transform().SetEulerAngles({0.f, 0.f, turn(rng)});
      const float length = len(rng);
      const float s = length + kFlap;
      auto* c = go->AddComponent<BoxCollider>();
      c->SetSize({kWidth, s, kSlab});
      c->SetCenter({0.f, s * 0.5f, (float(order) + 0.25f) * kOrderStep});
      tapes.push_back({&go->transform(), order, length});
    }
    GameObject* catcher = GameObject::Create("catcher");
    catcher->SetLayer(Layers::kPointerDownCatcher);
    catcher->transform().SetPosition({kBoard * 0.5f, kBoard * 0.5f, 0.01f});
    catcher->AddComponent<BoxCollider>()->SetSize({kBoard * 2.f, kBoard * 2.f, 0.001f});
  }

  PhysicsWorld& World() { return engine.Module<PhysicsWorld>(); }

  /// The three probes of one tape; returns something derived from the results.
  int LoadProbes(const Tape& t) {
    const Quaternion r = t.transform->Rotation();
    const float half = (t.length + kFlap) * 0.5f;
    int sum = 0;
    found.clear();
    sum += World().OverlapBox(
        t.transform->TransformPoint({0.f, half, float(t.order) * kOrderStep - 0.5f}),
        {kWidth * 0.5f, half, 0.5f}, r, found, kStickableMask);
    const float h = kFlap * 0.5f;
    sum += World().CheckBox(
        t.transform->TransformPoint({0.f, t.length + h, float(t.order + 1) * kOrderStep - 0.5f}),
        {kWidth * 0.5f, h, 0.5f}, r, kStickableMask);
    const float d = t.length + kFlap;
    RaycastHit hit;
    sum += World().BoxCast(
        t.transform->TransformPoint({0.f, d, (float(t.order) + 0.5f) * kOrderStep - 0.5f}),
        {kWidth * 0.5f, 0.01f, 0.5f}, -t.transform->Up(), hit, r, d, kStickableMask);
    return sum;
  }

  /// A tap at board point (x, y) seen by a camera 10 units in front of the board.
  int Tap(float x, float y) {
    const Vector3 camera(kBoard * 0.5f, kBoard * 0.5f, -10.f);
    RaycastHit hit;
    if (!World().Raycast(camera, Vector3(x, y, 0.f) - camera, hit, 100.f,
                         Layers::Bit(Layers::kPointerDownCatcher))) {
      return -1;
    }
    return World().SphereCastNonAlloc({hit.point.x, hit.point.y, camera.z}, 0.3f, {0, 0, 1}, hits,
                                      0.01f - camera.z + 1.f, kStickableMask);
  }

  static std::vector<Vector2> Star(float outer, float inner, int spikes) {
    std::vector<Vector2> p;
    for (int i = 0; i < 2 * spikes; ++i) {
      const float a = float(i) * 3.14159265f / float(spikes);
      const float r = i % 2 ? inner : outer;
      p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
  }

  Engine engine;
  std::vector<Tape> tapes;
  std::vector<Collider*> found;
  std::array<RaycastHit, 100> hits;
};

Board& TheBoard() {
  static std::unique_ptr<Board> board = std::make_unique<Board>();
  return *board;
}

void LoadProbes(benchmark::State& state) {
  Board& b = TheBoard();
  b.World().SetBroadPhase(state.range(0) != 0);
  int sum = 0;
  for (auto _ : state) {
    for (const Tape& t : b.tapes)
      sum += b.LoadProbes(t);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["results"] = double(sum) / double(state.iterations());
  b.World().SetBroadPhase(true);
}
BENCHMARK(LoadProbes)->ArgName("broad")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// The load probes when some unrelated transform moves before each tape's probes (a tape's
/// arrow does), so every tape's probes first re-check the colliders' change counters.
void LoadProbesWithMovesBetween(benchmark::State& state) {
  Board& b = TheBoard();
  GameObject* arrow = GameObject::Create("arrow");
  int sum = 0;
  float x = 0.f;
  for (auto _ : state) {
    for (const Tape& t : b.tapes) {
      arrow->transform().SetPosition({x += 1e-3f, 0.f, 0.f});
      benchmark::DoNotOptimize(arrow->transform().Position());  // read, so the next move counts
      sum += b.LoadProbes(t);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["results"] = double(sum) / double(state.iterations());
  DestroyImmediate(arrow);
}
BENCHMARK(LoadProbesWithMovesBetween)->Unit(benchmark::kMillisecond);

void Tap(benchmark::State& state) {
  Board& b = TheBoard();
  b.World().SetBroadPhase(state.range(0) != 0);
  std::mt19937 rng(7u);
  std::uniform_real_distribution<float> pos(2.f, kBoard - 2.f);
  std::vector<Vector2> points(256);
  for (Vector2& p : points)
    p = {pos(rng), pos(rng)};
  std::size_t k = 0;
  long hitsFound = 0;
  for (auto _ : state) {
    const Vector2& p = points[k++ % points.size()];
    hitsFound += b.Tap(p.x, p.y);
  }
  state.counters["hits"] = double(hitsFound) / double(state.iterations());
  b.World().SetBroadPhase(true);
}
BENCHMARK(Tap)->ArgName("broad")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
