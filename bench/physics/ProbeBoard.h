#pragma once
// The board the physics benchmarks query: 1 000 tapes and 20 concave pictures at the game's
// density (a level of the game holds about 200 tapes on a 3.2 x 5 picture area; this board keeps
// 12.5 tapes a square unit), with the probes a level load runs for every tape (cover overlap, flap
// check, peel sweep) and the queries of one tap (catcher ray, sphere sweep into a 100-entry
// buffer). Deterministic.

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/physics/PolygonCollider.h"

namespace kelvo::bench {

using namespace kelvo::physics;

constexpr float kOrderStep = -1.f / 128.f;
constexpr float kSlab = 1.f / 256.f;
constexpr float kWidth = 0.5f;
constexpr float kFlap = kWidth * 0.3f * 0.809017f;  // peeled ratio 0.3
constexpr int kTapes = 1000;
constexpr int kPictures = 20;
constexpr float kBoard = 8.944272f;  // side of the square the stickables are spread over: 80 u²
const std::uint32_t kStickableMask = Layers::Bit(Layers::kStickable);

struct Tape {
  Transform* transform;
  int order;
  float length;
  Collider* collider;
};

struct Picture {
  Transform* transform;
  Collider* collider;
};

/// The probes a level load runs for one tape: its cover overlap, the check over its flap and the
/// sweep of its peel back along the tape.
struct TapeProbes {
  Quaternion rotation;
  Vector3 overlapCentre, overlapHalf;
  Vector3 checkCentre, checkHalf;
  Vector3 castCentre, castHalf, castDirection;
  float castDistance;
};

/// A tap seen by a camera 10 units in front of the board: the ray to the catcher, then a sphere
/// swept from the camera plane at the hit through the board.
struct TapQuery {
  static constexpr float kRadius = 0.3f;
  Vector3 camera{kBoard * 0.5f, kBoard * 0.5f, -10.f};
  float SweepDistance() const { return 0.01f - camera.z + 1.f; }
};

/// The board: pictures at the bottom orders, tapes over them, a catcher behind it all.
class Board {
 public:
  Board() {
    std::mt19937 rng(20261222u);
    std::uniform_real_distribution<float> pos(0.f, kBoard), len(1.f, 3.f), turn(0.f, 360.f);
    int order = 0;
    for (int i = 0; i < kPictures; ++i, ++order) {
      GameObject* go = GameObject::Create("picture");
      go->SetLayer(Layers::kStickable);
      go->transform().SetPosition({pos(rng), pos(rng), (float(order) + 0.25f) * kOrderStep});
      go->transform().SetEulerAngles({0.f, 0.f, turn(rng)});
      go->transform().SetLocalScale({1.f, 1.f, kSlab});
      auto* c = go->AddComponent<PolygonCollider>();
      c->SetPoints(Star(2.f, 0.9f, 7));
      pictures.push_back({&go->transform(), c});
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
      tapes.push_back({&go->transform(), order, length, c});
    }
    GameObject* catcher = GameObject::Create("catcher");
    catcher->SetLayer(Layers::kPointerDownCatcher);
    catcher->transform().SetPosition({kBoard * 0.5f, kBoard * 0.5f, 0.01f});
    catcher->AddComponent<BoxCollider>()->SetSize({kBoard * 2.f, kBoard * 2.f, 0.001f});
  }

  PhysicsWorld& World() { return engine.Module<PhysicsWorld>(); }

  static TapeProbes ProbesOf(const Tape& t) {
    TapeProbes p;
    p.rotation = t.transform->Rotation();
    const float half = (t.length + kFlap) * 0.5f;
    p.overlapCentre = t.transform->TransformPoint({0.f, half, float(t.order) * kOrderStep - 0.5f});
    p.overlapHalf = {kWidth * 0.5f, half, 0.5f};
    const float h = kFlap * 0.5f;
    p.checkCentre =
        t.transform->TransformPoint({0.f, t.length + h, float(t.order + 1) * kOrderStep - 0.5f});
    p.checkHalf = {kWidth * 0.5f, h, 0.5f};
    p.castDistance = t.length + kFlap;
    p.castCentre = t.transform->TransformPoint(
        {0.f, p.castDistance, (float(t.order) + 0.5f) * kOrderStep - 0.5f});
    p.castHalf = {kWidth * 0.5f, 0.01f, 0.5f};
    p.castDirection = -t.transform->Up();
    return p;
  }

  /// The three probes of one tape; returns something derived from the results.
  int LoadProbes(const Tape& t) {
    const TapeProbes p = ProbesOf(t);
    int sum = 0;
    found.clear();
    sum += World().OverlapBox(p.overlapCentre, p.overlapHalf, p.rotation, found, kStickableMask);
    sum += World().CheckBox(p.checkCentre, p.checkHalf, p.rotation, kStickableMask);
    RaycastHit hit;
    sum += World().BoxCast(p.castCentre, p.castHalf, p.castDirection, hit, p.rotation,
                           p.castDistance, kStickableMask);
    return sum;
  }

  /// A tap at board point (x, y): the number of stickables the sweep reports, -1 on a miss.
  int Tap(float x, float y) {
    const TapQuery q;
    RaycastHit hit;
    if (!World().Raycast(q.camera, Vector3(x, y, 0.f) - q.camera, hit, 100.f,
                         Layers::Bit(Layers::kPointerDownCatcher))) {
      return -1;
    }
    return World().SphereCastNonAlloc({hit.point.x, hit.point.y, q.camera.z}, q.kRadius, {0, 0, 1},
                                      hits, q.SweepDistance(), kStickableMask);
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
  std::vector<Picture> pictures;
  std::vector<Tape> tapes;
  std::vector<Collider*> found;
  std::array<RaycastHit, 100> hits;
};

}  // namespace kelvo::bench
