// The board workload of ProbeBoard.h through kelvo's physics and through Bullet's collision world
// (Debian's libbullet-dev), in one process: the load probes of every tape and a tap's ray and
// sphere sweep. Bullet gets the same shapes (the concave pictures as compounds of the convex
// triangle prisms of their fans, every margin zero) and the same rules: contacts within 1e-5
// count as none, a single-hit sweep skips what it touches at its start and hits nothing else
// at distance 0 (Bullet's box cast, with zero margins, reports a collider some 5e-4 from the start
// box as hit at once even where the box moves away from it; such results are dropped and counted
// as "bullet near misses dropped"), and the tap's sweep through the board meets what the capsule
// it sweeps out overlaps. Before timing, every
// query is answered by both and compared; "differing answers" counts the queries whose answers
// (sets of colliders, the check, the sweep's collider) are not the same.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "physics/ProbeBoard.h"

namespace {

using kelvo::bench::Board;
using kelvo::bench::kBoard;
using kelvo::bench::kFlap;
using kelvo::bench::kOrderStep;
using kelvo::bench::kSlab;
using kelvo::bench::kWidth;
using kelvo::bench::TapeProbes;
using kelvo::bench::TapQuery;

constexpr float kTouch = 1e-5f;
constexpr int kStickableGroup = 1;
constexpr int kCatcherGroup = 2;

btVector3 Bt(const kelvo::Vector3& v) {
  return {v.x, v.y, v.z};
}
btQuaternion Bt(const kelvo::Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}

/// Bullet's copy of the board; each object's user index is its index in Board's order (pictures
/// first, then tapes), -1 for the catcher.
class BulletBoard {
 public:
  explicit BulletBoard(Board& board)
      : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {
    int index = 0;
    const std::vector<kelvo::Vector2> star = Board::Star(2.f, 0.9f, 7);
    for (const kelvo::bench::Picture& p : board.pictures) {
      auto compound = std::make_unique<btCompoundShape>();
      for (std::size_t i = 0; i < star.size(); ++i) {
        const kelvo::Vector2 a = star[i], b = star[(i + 1) % star.size()];
        auto hull = std::make_unique<btConvexHullShape>();
        for (const kelvo::Vector2& v : {kelvo::Vector2(0.f), a, b}) {
          hull->addPoint({v.x, v.y, -0.5f * kSlab}, false);
          hull->addPoint({v.x, v.y, 0.5f * kSlab}, false);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.f);
        compound->addChildShape(btTransform::getIdentity(), hull.get());
        shapes_.push_back(std::move(hull));
      }
      Add(std::move(compound), p.transform->Position(), p.transform->Rotation(), kStickableGroup,
          index++);
    }
    for (const kelvo::bench::Tape& t : board.tapes) {
      const float s = t.length + kFlap;
      auto box = std::make_unique<btBoxShape>(btVector3(kWidth * 0.5f, s * 0.5f, kSlab * 0.5f));
      box->setMargin(0.f);
      const kelvo::Vector3 centre =
          t.transform->TransformPoint({0.f, s * 0.5f, (float(t.order) + 0.25f) * kOrderStep});
      Add(std::move(box), centre, t.transform->Rotation(), kStickableGroup, index++);
    }
    auto catcher = std::make_unique<btBoxShape>(btVector3(kBoard, kBoard, 0.0005f));
    catcher->setMargin(0.f);
    Add(std::move(catcher), {kBoard * 0.5f, kBoard * 0.5f, 0.01f}, kelvo::Quaternion(1, 0, 0, 0),
        kCatcherGroup, -1);
    world_.updateAabbs();
    queryBox_.setMargin(0.f);
  }

  /// The colliders a box overlaps by more than the contact tolerance, sorted.
  void OverlapBox(const kelvo::Vector3& centre, const kelvo::Vector3& half,
                  const kelvo::Quaternion& r, std::vector<int>& out) {
    out.clear();
    Touching(centre, half, r, -kTouch, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  bool CheckBox(const kelvo::Vector3& centre, const kelvo::Vector3& half,
                const kelvo::Quaternion& r) {
    scratch_.clear();
    Touching(centre, half, r, -kTouch, scratch_);
    return !scratch_.empty();
  }

  /// The first collider the box meets along the sweep, skipping what it touches at its start;
  /// -2 when none.
  int BoxCast(const kelvo::Vector3& centre, const kelvo::Vector3& half,
              const kelvo::Vector3& direction, const kelvo::Quaternion& r, float distance) {
    skip_.clear();
    Touching(centre, half, r, kTouch, skip_);
    SetQueryBox(half);
    const btTransform from(Bt(r), Bt(centre));
    const btTransform to(Bt(r), Bt(centre + direction * distance));
    Closest callback(skip_);
    callback.m_collisionFilterGroup = kStickableGroup;
    callback.m_collisionFilterMask = kStickableGroup;
    world_.convexSweepTest(&queryBox_, from, to, callback);
    nearMissesDropped += callback.nearMissesDropped;
    return callback.hasHit() ? callback.m_hitCollisionObject->getUserIndex() : -2;
  }

  /// The catcher's ray, then the colliders the tap's sphere sweep meets, sorted; false on a miss.
  /// The sweep runs right through the board, so what it meets is what the capsule it sweeps out
  /// overlaps, asked with the overlap probes' rule. Bullet's own convex sweep is not used for
  /// this: its conservative advancement stops within a millimetre of a shape and reports that as
  /// a hit, so it also names shapes the sphere passes up to 1e-3 units short of (every differing
  /// answer of the sweep, checked against the shapes' exact distances, was one of those).
  bool Tap(float x, float y, std::vector<int>& out) {
    out.clear();
    const TapQuery q;
    const btVector3 from = Bt(q.camera);
    const btVector3 to = from + (btVector3(x, y, 0.f) - from).normalized() * 100.f;
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    ray.m_collisionFilterGroup = kCatcherGroup;
    ray.m_collisionFilterMask = kCatcherGroup;
    world_.rayTest(from, to, ray);
    if (!ray.hasHit())
      return false;
    const float length = q.SweepDistance();
    btCollisionObject swept;
    swept.setCollisionShape(&capsule_);
    swept.setWorldTransform(btTransform(
        btQuaternion::getIdentity(),
        btVector3(ray.m_hitPointWorld.x(), ray.m_hitPointWorld.y(), q.camera.z + 0.5f * length)));
    swept.setUserIndex(kQueryIndex);
    Contacts callback(out, -kTouch);
    callback.m_collisionFilterGroup = kStickableGroup;
    callback.m_collisionFilterMask = kStickableGroup;
    world_.contactTest(&swept, callback);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
  }

 private:
  struct Contacts : btCollisionWorld::ContactResultCallback {
    Contacts(std::vector<int>& out, float within) : out(out), within(within) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (cp.getDistance() < within) {
        const btCollisionObject* other = a->getCollisionObject()->getUserIndex() == kQueryIndex
                                             ? b->getCollisionObject()
                                             : a->getCollisionObject();
        out.push_back(other->getUserIndex());
      }
      return 0.f;
    }
    std::vector<int>& out;
    float within;
  };
  struct Closest : btCollisionWorld::ClosestConvexResultCallback {
    explicit Closest(const std::vector<int>& skip)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return ClosestConvexResultCallback::needsCollision(proxy) &&
             std::find(skip.begin(), skip.end(), o->getUserIndex()) == skip.end();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
      // What the box touches at its start is skipped already; a hit at the start of anything
      // else is Bullet's cast tolerance (larger than the rules' 1e-5 with zero margins) taking
      // a near miss for contact: by the rules it is no hit there.
      if (r.m_hitFraction <= 0.f) {
        ++nearMissesDropped;
        return m_closestHitFraction;
      }
      return ClosestConvexResultCallback::addSingleResult(r, worldNormal);
    }
    const std::vector<int>& skip;
    int nearMissesDropped = 0;
  };
  static constexpr int kQueryIndex = -100;

  void Add(std::unique_ptr<btCollisionShape> shape, const kelvo::Vector3& position,
           const kelvo::Quaternion& rotation, int group, int index) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    object->setWorldTransform(btTransform(Bt(rotation), Bt(position)));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    object->setUserIndex(index);
    world_.addCollisionObject(object.get(), group, group);
    shapes_.push_back(std::move(shape));
    objects_.push_back(std::move(object));
  }

  void SetQueryBox(const kelvo::Vector3& half) {
    queryBox_ = btBoxShape(Bt(glm::max(half, kelvo::Vector3(1e-7f))));
    queryBox_.setMargin(0.f);
  }

  /// Colliders whose contact distance with the box is below `within`, appended to `out`.
  void Touching(const kelvo::Vector3& centre, const kelvo::Vector3& half,
                const kelvo::Quaternion& r, float within, std::vector<int>& out) {
    SetQueryBox(half);
    btCollisionObject query;
    query.setCollisionShape(&queryBox_);
    query.setWorldTransform(btTransform(Bt(r), Bt(centre)));
    query.setUserIndex(kQueryIndex);
    Contacts callback(out, within);
    callback.m_collisionFilterGroup = kStickableGroup;
    callback.m_collisionFilterMask = kStickableGroup;
    world_.contactTest(&query, callback);
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  btBoxShape queryBox_{btVector3(1, 1, 1)};
  // The tap's sphere swept from the camera's plane through the board (centres SweepDistance
  // apart along z).
  btCapsuleShapeZ capsule_{TapQuery::kRadius, TapQuery{}.SweepDistance()};
  std::vector<int> scratch_, skip_;

 public:
  /// Box-cast hits Bullet reported at the start for colliders the box does not touch there.
  long nearMissesDropped = 0;
};

struct Both {
  Board kelvo;
  std::unique_ptr<BulletBoard> bullet = std::make_unique<BulletBoard>(kelvo);
  std::unordered_map<const kelvo::physics::Collider*, int> indexOf;
  std::vector<kelvo::Vector2> taps;

  Both() {
    int index = 0;
    for (const kelvo::bench::Picture& p : kelvo.pictures)
      indexOf[p.collider] = index++;
    for (const kelvo::bench::Tape& t : kelvo.tapes)
      indexOf[t.collider] = index++;
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> pos(2.f, kBoard - 2.f);
    taps.resize(256);
    for (kelvo::Vector2& p : taps)
      p = {pos(rng), pos(rng)};
  }

  int Index(const kelvo::physics::Collider* c) const {
    auto it = indexOf.find(c);
    return it == indexOf.end() ? -1 : it->second;
  }

  /// Load probes of every tape answered by both: the number of tapes with any differing answer.
  int CompareLoadProbes() {
    int differing = 0;
    std::vector<int> a, b;
    for (const kelvo::bench::Tape& t : kelvo.tapes) {
      const TapeProbes p = Board::ProbesOf(t);
      kelvo.found.clear();
      kelvo.World().OverlapBox(p.overlapCentre, p.overlapHalf, p.rotation, kelvo.found,
                               kelvo::bench::kStickableMask);
      a.clear();
      for (const kelvo::physics::Collider* c : kelvo.found)
        a.push_back(Index(c));
      std::sort(a.begin(), a.end());
      bullet->OverlapBox(p.overlapCentre, p.overlapHalf, p.rotation, b);
      const bool check = kelvo.World().CheckBox(p.checkCentre, p.checkHalf, p.rotation,
                                                kelvo::bench::kStickableMask);
      kelvo::physics::RaycastHit hit;
      const int cast =
          kelvo.World().BoxCast(p.castCentre, p.castHalf, p.castDirection, hit, p.rotation,
                                p.castDistance, kelvo::bench::kStickableMask)
              ? Index(hit.collider)
              : -2;
      const bool same = a == b &&
                        check == bullet->CheckBox(p.checkCentre, p.checkHalf, p.rotation) &&
                        cast == bullet->BoxCast(p.castCentre, p.castHalf, p.castDirection,
                                                p.rotation, p.castDistance);
      differing += same ? 0 : 1;
    }
    return differing;
  }

  int KelvoLoadProbes() {
    int sum = 0;
    for (const kelvo::bench::Tape& t : kelvo.tapes)
      sum += kelvo.LoadProbes(t);
    return sum;
  }
  int BulletLoadProbes() {
    int sum = 0;
    std::vector<int>& found = scratch;
    for (const kelvo::bench::Tape& t : kelvo.tapes) {
      const TapeProbes p = Board::ProbesOf(t);
      bullet->OverlapBox(p.overlapCentre, p.overlapHalf, p.rotation, found);
      sum += int(found.size());
      sum += bullet->CheckBox(p.checkCentre, p.checkHalf, p.rotation);
      sum += bullet->BoxCast(p.castCentre, p.castHalf, p.castDirection, p.rotation,
                             p.castDistance) != -2;
    }
    return sum;
  }

  /// Taps answered by both: the number with differing answers.
  int CompareTaps() {
    int differing = 0;
    std::vector<int> a, b;
    for (const kelvo::Vector2& p : taps) {
      const int n = kelvo.Tap(p.x, p.y);
      a.clear();
      for (int i = 0; i < n; ++i)
        a.push_back(Index(kelvo.hits[std::size_t(i)].collider));
      std::sort(a.begin(), a.end());
      const bool hit = bullet->Tap(p.x, p.y, b);
      differing += (n >= 0) == hit && a == b ? 0 : 1;
    }
    return differing;
  }

  std::vector<int> scratch;
};

Both& TheBoards() {
  static std::unique_ptr<Both> both = std::make_unique<Both>();
  return *both;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_LoadProbesBulletAgainstKelvo(benchmark::State& state) {
  Both& b = TheBoards();
  b.bullet->nearMissesDropped = 0;
  const int differing = b.CompareLoadProbes();
  const long dropped = b.bullet->nearMissesDropped;
  double kelvoSeconds = 0.0, bulletSeconds = 0.0;
  int sum = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    sum += b.KelvoLoadProbes();
    auto t1 = std::chrono::steady_clock::now();
    sum += b.BulletLoadProbes();
    auto t2 = std::chrono::steady_clock::now();
    kelvoSeconds += Seconds(t1 - t0);
    bulletSeconds += Seconds(t2 - t1);
  }
  benchmark::DoNotOptimize(sum);
  const double n = double(state.iterations());
  state.counters["kelvo ms"] = kelvoSeconds * 1e3 / n;
  state.counters["bullet ms"] = bulletSeconds * 1e3 / n;
  state.counters["bullet/kelvo"] = bulletSeconds / kelvoSeconds;
  state.counters["differing answers"] = differing;
  state.counters["bullet near misses dropped"] = double(dropped);
  state.counters["tapes"] = double(b.kelvo.tapes.size());
}
BENCHMARK(BM_LoadProbesBulletAgainstKelvo)->Unit(benchmark::kMillisecond);

void BM_TapBulletAgainstKelvo(benchmark::State& state) {
  Both& b = TheBoards();
  const int differing = b.CompareTaps();
  double kelvoSeconds = 0.0, bulletSeconds = 0.0;
  std::size_t k = 0;
  long sum = 0;
  std::vector<int> out;
  for (auto _ : state) {
    const kelvo::Vector2& p = b.taps[k++ % b.taps.size()];
    auto t0 = std::chrono::steady_clock::now();
    sum += b.kelvo.Tap(p.x, p.y);
    auto t1 = std::chrono::steady_clock::now();
    sum += b.bullet->Tap(p.x, p.y, out) ? long(out.size()) : -1;
    auto t2 = std::chrono::steady_clock::now();
    kelvoSeconds += Seconds(t1 - t0);
    bulletSeconds += Seconds(t2 - t1);
  }
  benchmark::DoNotOptimize(sum);
  const double n = double(state.iterations());
  state.counters["kelvo us"] = kelvoSeconds * 1e6 / n;
  state.counters["bullet us"] = bulletSeconds * 1e6 / n;
  state.counters["bullet/kelvo"] = bulletSeconds / kelvoSeconds;
  state.counters["differing answers"] = differing;
  state.counters["taps compared"] = double(b.taps.size());
}
BENCHMARK(BM_TapBulletAgainstKelvo)->Unit(benchmark::kMicrosecond);

}  // namespace
