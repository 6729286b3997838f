#include "kelvo/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <typeinfo>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Ref.h"
#include "kelvo/physics/Collider.h"
#include "kelvo/physics/Rigidbody.h"
#include "kelvo/physics/TriggerListener.h"
#include "physics/Bvh.h"
#include "physics/ConvexPiece.h"

namespace kelvo::physics {

using detail::Aabb;
using detail::ConvexPiece;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kLongest = 1e7f;  // sweeps and rays longer than this are cut here
constexpr int kRebuildAfterRefits = 64;
// The margin, relative to the distance, by which a box sweep's candidates are compared with the
// best hit before they are skipped unswept.
constexpr float kEntrySlack = 1e-4f;
// Moved colliders refit their own tree paths while they are at most one in this many.
constexpr std::size_t kPathRefitShare = 8;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x + q.y + q.z + q.w);
}

Aabb EmptyBox() {
  return {Vector3(kInf), Vector3(-kInf)};
}

/// Unit direction and usable length, or false when the query can find nothing.
bool Direction(const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
  if (!Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.f)
    return false;
  const float len = glm::length(direction);
  if (len < 1e-12f)
    return false;
  dir = direction / len;
  length = std::min(maxDistance, kLongest);
  return true;
}

Quaternion Unit(const Quaternion& q) {
  const float len2 = glm::dot(q, q);
  return len2 > 1e-12f ? q / std::sqrt(len2) : Quaternion(1.f, 0.f, 0.f, 0.f);
}

Vector3 QueryHalf(const Vector3& h) {
  return glm::max(glm::abs(h), Vector3(1e-7f));
}

/// How far a box (centre c, half extents h) moves along the unit `dir` before its bounds meet
/// `b` (0 when they meet at the start, infinity when never): no hit on `b` comes earlier.
float BoundsEntry(const Aabb& b, const Vector3& c, const Vector3& h, const Vector3& dir) {
  float t0 = 0.f, t1 = kInf;
  for (int k = 0; k < 3; ++k) {
    const float lo = b.min[k] - h[k] - c[k], hi = b.max[k] + h[k] - c[k];
    if (dir[k] == 0.f) {
      if (lo > 0.f || hi < 0.f)
        return kInf;
      continue;
    }
    float a = lo / dir[k], z = hi / dir[k];
    if (a > z)
      std::swap(a, z);
    t0 = std::max(t0, a);
    t1 = std::min(t1, z);
  }
  return t0 <= t1 ? t0 : kInf;
}

/// A distance from BoundsEntry (never negative: 0 up to infinity) and a candidate index as one
/// key that orders as the pair does: the bits of a non-negative float order as its values.
std::uint64_t EntryKey(float entry, int index) {
  return std::uint64_t(math::FloatBits(entry)) << 32 | std::uint32_t(index);
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Entry {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  // the collider's, kept here so that ordering reads no collider
    std::vector<ConvexPiece> pieces;
    Aabb bounds = EmptyBox();
    std::uint32_t shapeVersion = 0;
    bool trigger = false;  // the collider's flag
  };
  struct Pair {
    std::uint64_t a = 0, b = 0;  // serials, a < b
    Ref<Collider> first, second;
    friend bool operator<(const Pair& x, const Pair& y) {
      return std::tie(x.a, x.b) < std::tie(y.a, y.b);
    }
    friend bool operator==(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }
  };
  /// Orders a sphere sweep's hits by rank (0: overlapping at the start), distance and serial in
  /// turn, packed into two words compared as one number: the distance (finite, never negative)
  /// orders by its bits, and the hit's index rides below the serial, which is unique.
  struct FoundKey {
    std::uint64_t high = 0;  // rank, the distance's bits, the serial's high half
    std::uint64_t low = 0;   // the serial's low half, the index of the hit it orders
    FoundKey(int rank, float distance, std::uint64_t serial, std::size_t index)
        : high(std::uint64_t(rank) << 63 | std::uint64_t(math::FloatBits(distance + 0.f)) << 32 |
               serial >> 32),
          low(serial << 32 | std::uint32_t(index)) {}
    std::size_t Index() const { return std::size_t(std::uint32_t(low)); }
    friend bool operator<(const FoundKey& x, const FoundKey& y) {
      return x.high < y.high || (x.high == y.high && x.low < y.low);
    }
  };
  struct Found {
    int rank = 1;  // 0: overlapping at the start
    float distance = 0.f;
    std::uint64_t serial = 0;
    RaycastHit hit;
    friend bool operator<(const Found& x, const Found& y) {
      return std::tie(x.rank, x.distance, x.serial) < std::tie(y.rank, y.distance, y.serial);
    }
  };

  /// What Sync compares for an entry, packed so that the check of every collider stays cheap.
  struct Watch {
    const GameObject* object = nullptr;
    const Transform* transform = nullptr;
    std::uint32_t transformCount = 0;
  };

  std::vector<Entry> entries;  // slot = index
  std::vector<Watch> watch;    // parallel to entries
  std::vector<Aabb> boxes;     // entries' bounds, for the tree
  detail::Bvh tree;
  bool structureDirty = true;
  bool shapesDirty = true;
  std::uint64_t syncedTransforms = ~std::uint64_t{0};
  std::uint64_t syncedLayers = ~std::uint64_t{0};
  std::vector<std::uint32_t> masks;  // entries' layer bits, for the tree's pruning
  int refits = 0;
  std::uint64_t nextSerial = 1;
  std::vector<Rigidbody*> bodies;
  std::vector<Pair> pairs;

  // Scratch, reused so that queries allocate nothing once warmed up.
  ConvexPiece query;
  std::vector<int> candidates;
  std::vector<std::uint64_t> ordered;  // candidates by their earliest distance (EntryKey)
  std::vector<int> movedEntries;
  std::vector<Found> found;
  std::vector<FoundKey> foundOrder;
  std::vector<RaycastHit> sweepHits;  // a sphere sweep's, in the order its keys name
  std::vector<std::pair<std::uint64_t, Collider*>> overlaps;  // with their serials
  std::vector<Pair> currentPairs;
  std::vector<Ref<Component>> listeners;  // trigger listeners being told, nested calls after
  // Per dynamic type met, whether it listens to triggers: a failed cross-cast is slow, and a
  // step tests every component of both objects of every pair that starts or ends.
  std::vector<std::pair<const std::type_info*, bool>> listenerTypes;

  // Per entry, its collider's rigid body as looked up in the step of that stamp: a step's pair
  // finding meets a collider once per trigger near it, and runs no code that could change the
  // answer.
  std::vector<std::pair<Rigidbody*, std::uint64_t>> stepBodies;
  std::uint64_t bodiesStamp = 0;

  Rigidbody* BodyOf(std::size_t i) {
    auto& [body, stamp] = stepBodies[i];
    if (stamp != bodiesStamp)
      body = entries[i].collider->AttachedRigidbody(), stamp = bodiesStamp;
    return body;
  }

  bool IsListener(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [t, listens] : listenerTypes) {
      if (t == type)
        return listens;
    }
    const bool listens = dynamic_cast<const TriggerListener*>(&c) != nullptr;
    listenerTypes.emplace_back(type, listens);
    return listens;
  }

  /// Re-reads the world shape of an entry from its transform.
  void Refresh(Entry& e, Watch& w) {
    const Transform& t = w.object->transform();
    t.Watch();
    const Matrix4& m = t.LocalToWorldMatrix();
    w.transform = &t;
    w.transformCount = t.ChangeCount();
    e.shapeVersion = e.collider->ShapeVersion();
    e.trigger = e.collider->IsTrigger();
    const std::vector<LocalPrism>& prisms = e.collider->LocalPrisms();
    e.pieces.resize(prisms.size());
    std::size_t kept = 0;
    e.bounds = EmptyBox();
    for (const LocalPrism& p : prisms) {
      ConvexPiece& piece = e.pieces[kept];
      piece.Build(p.outline.data(), int(p.outline.size()), p.zMin, p.zMax, m);
      if (!piece.Valid())
        continue;
      e.bounds.Grow(piece.Bounds());
      ++kept;
    }
    e.pieces.resize(kept);
  }

  void Sync() {
    if (!structureDirty && !shapesDirty && Transform::WatchedChangeCount() == syncedTransforms &&
        GameObject::LayerChangeCount() == syncedLayers) {
      return;
    }
    movedEntries.clear();
    const bool shapes = shapesDirty || structureDirty;
    boxes.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Watch& w = watch[i];
      Entry& e = entries[i];
      // The object's transform is compared first: a replaced one must not be read. An entry not
      // read yet has no transform.
      const Transform* t = &w.object->transform();
      if (t == w.transform && t->ChangeCount() == w.transformCount &&
          (!shapes || e.collider->ShapeVersion() == e.shapeVersion)) {
        continue;
      }
      Refresh(e, w);
      boxes[i] = e.bounds;
      movedEntries.push_back(int(i));
    }
    syncedTransforms = Transform::WatchedChangeCount();
    shapesDirty = false;
    if (structureDirty) {
      for (std::size_t i = 0; i < entries.size(); ++i)
        boxes[i] = entries[i].bounds;
    }
    const bool moved = !movedEntries.empty();
    // A tree with many holes, or refitted often (its splits no longer fit), is built afresh.
    bool masked = GameObject::LayerChangeCount() == syncedLayers;
    if (structureDirty || (moved && refits >= kRebuildAfterRefits) ||
        2 * tree.RemovedItems() > tree.BuiltItems()) {
      tree.Build(boxes);
      structureDirty = false;
      refits = 0;
      masked = false;
    } else if (moved) {
      // A few moved colliders refit their own paths; many refit the whole tree at once.
      if (movedEntries.size() * kPathRefitShare <= entries.size()) {
        for (int i : movedEntries)
          tree.Move(i, boxes[std::size_t(i)]);
      } else {
        tree.Refit(boxes);
      }
      ++refits;
    }
    if (!masked) {
      masks.resize(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i)
        masks[i] = Layers::Bit(watch[i].object->Layer());
      tree.SetMasks(masks);
      syncedLayers = GameObject::LayerChangeCount();
    }
  }

  /// Whether queries see entry i: it has a volume, is on a layer of `mask` and is no trigger
  /// unless triggers are asked for (layer bits and flag as synced, not read through the
  /// collider and its object).
  bool AcceptsAt(std::size_t i, std::uint32_t mask, TriggerQuery triggers) const {
    const Entry& e = entries[i];
    if (!(mask & masks[i]) || e.pieces.empty())
      return false;
    return !(triggers == TriggerQuery::Ignore && e.trigger);
  }

  /// The broad phase skips the colliders on no layer of `mask` (AcceptsAt refuses them anyway).
  void Gather(bool broad, const Aabb& box, std::uint32_t mask = ~0u) {
    candidates.clear();
    if (!broad) {
      for (std::size_t i = 0; i < entries.size(); ++i)
        candidates.push_back(int(i));
      return;
    }
    tree.Query(
        box, [this](int i) { candidates.push_back(i); }, mask);
  }

  /// The broad phase skips the colliders on no layer of `mask` (AcceptsAt refuses them anyway).
  void GatherSegment(bool broad, const Vector3& origin, const Vector3& dir, float length,
                     const Vector3& grow, std::uint32_t mask = ~0u) {
    candidates.clear();
    if (!broad) {
      for (std::size_t i = 0; i < entries.size(); ++i)
        candidates.push_back(int(i));
      return;
    }
    tree.QuerySegment(
        origin, dir, length, grow, [this](int i) { candidates.push_back(i); }, mask);
  }

  /// Whether `shape` overlaps a piece of e (an upright query box and upright pieces, as on the
  /// board, take the upright test: the same answer with less arithmetic).
  bool Overlaps(const Entry& e, const ConvexPiece& shape) const {
    const bool upright = shape.Upright();
    for (const ConvexPiece& p : e.pieces) {
      if (upright && p.Upright() ? detail::OverlapUpright(shape, p) : detail::Overlap(shape, p))
        return true;
    }
    return false;
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  hook_ = engine_.AddHook(Phase::Physics, [this] { FrameStep(); });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveHook(hook_);
  for (Impl::Entry& e : impl_->entries) {
    e.collider->world_ = nullptr;
    e.collider->slot_ = -1;
  }
  for (Rigidbody* b : impl_->bodies)
    b->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  return engine ? &engine->Module<PhysicsWorld>() : nullptr;
}

std::size_t PhysicsWorld::ColliderCount() const {
  return impl_->entries.size();
}

void PhysicsWorld::Add(Collider& c) {
  if (c.world_)
    return;
  c.world_ = this;
  c.slot_ = int(impl_->entries.size());
  if (c.serial_ == 0)
    c.serial_ = impl_->nextSerial++;
  Impl::Entry e;
  e.collider = &c;
  e.serial = c.serial_;
  impl_->entries.push_back(std::move(e));
  impl_->watch.push_back({&c.gameObject(), nullptr, 0});
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.world_ != this || c.slot_ < 0)
    return;
  auto& entries = impl_->entries;
  const std::size_t slot = std::size_t(c.slot_);
  auto& watch = impl_->watch;
  const std::size_t last = entries.size() - 1;
  auto& boxes = impl_->boxes;
  if (slot != last) {
    entries[slot] = std::move(entries.back());
    watch[slot] = watch.back();
    entries[slot].collider->slot_ = int(slot);
    if (last < boxes.size())
      boxes[slot] = boxes[last];
  }
  entries.pop_back();
  watch.pop_back();
  if (last < boxes.size())
    boxes.pop_back();
  // The layer bits follow their entries; a shorter list is refilled at the next sync.
  auto& masks = impl_->masks;
  if (last < masks.size()) {
    masks[slot] = masks[last];
    masks.pop_back();
  } else {
    masks.clear();
    impl_->syncedLayers = ~std::uint64_t{0};
  }
  c.world_ = nullptr;
  c.slot_ = -1;
  // The tree drops the collider in place (its slot taken by the last one); a tree out of date
  // anyway is rebuilt at the next query.
  if (!impl_->structureDirty && std::size_t(impl_->tree.Items()) == last + 1 &&
      boxes.size() == entries.size()) {
    impl_->tree.RemoveSwapLast(int(slot), int(last));
  } else {
    impl_->structureDirty = true;
  }
}

void PhysicsWorld::ShapeChanged(Collider&) {
  impl_->shapesDirty = true;
}

void PhysicsWorld::TriggerChanged(Collider& c) {
  if (c.world_ == this && c.slot_ >= 0)
    impl_->entries[std::size_t(c.slot_)].trigger = c.IsTrigger();
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b.world_)
    return;
  b.world_ = this;
  impl_->bodies.push_back(&b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
  if (b.world_ != this)
    return;
  auto& bodies = impl_->bodies;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
  b.world_ = nullptr;
}

bool PhysicsWorld::Bounds(const Collider& c, Vector3& min, Vector3& max) {
  if (c.world_ != this || c.slot_ < 0)
    return false;
  impl_->Sync();
  const Impl::Entry& e = impl_->entries[std::size_t(c.slot_)];
  if (e.pieces.empty())
    return false;
  min = e.bounds.min;
  max = e.bounds.max;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Stepping and triggers.

void PhysicsWorld::SetAutoSimulation(bool on) {
  autoSimulation_ = on;
  if (!on)
    accumulator_ = 0.0;
}

void PhysicsWorld::FrameStep() {
  if (!autoSimulation_)
    return;
  const float step = engine_.Time().FixedDeltaTime();
  if (!(step > 0.f))
    return;
  accumulator_ += engine_.Time().DeltaTime();
  // The scaled delta is capped by the engine, so this loop is bounded; the guard is for odd steps.
  for (int n = 0; accumulator_ >= step - 1e-7 && n < 1000; ++n) {
    accumulator_ -= step;
    Simulate(step);
  }
  if (accumulator_ < 0.0)
    accumulator_ = 0.0;
}

void PhysicsWorld::Simulate(float step) {
  Impl& im = *impl_;
  if (step > 0.f && std::isfinite(step)) {
    for (std::size_t i = 0; i < im.bodies.size(); ++i)
      im.bodies[i]->Integrate(step, gravity_);
  }
  im.Sync();

  // Pairs overlapping now.
  im.currentPairs.clear();
  ++im.bodiesStamp;
  im.stepBodies.resize(im.entries.size(), {nullptr, 0});
  for (std::size_t i = 0; i < im.entries.size(); ++i) {
    const Impl::Entry& t = im.entries[i];
    if (!t.trigger || t.pieces.empty())
      continue;
    im.Gather(broadPhase_, t.bounds);
    for (int j : im.candidates) {
      if (std::size_t(j) == i)
        continue;
      const Impl::Entry& o = im.entries[std::size_t(j)];
      if (o.pieces.empty() || !t.bounds.Overlaps(o.bounds))
        continue;
      if (o.trigger && o.serial < t.serial)
        continue;
      if (!matrix_.Collides(t.collider->gameObject().Layer(), o.collider->gameObject().Layer())) {
        continue;
      }
      Rigidbody* tBody = im.BodyOf(i);
      Rigidbody* oBody = im.BodyOf(std::size_t(j));
      if ((!tBody && !oBody) || tBody == oBody)
        continue;
      // A large concave trigger (a picture's detector) has many pieces, most of them far from
      // any one collider: their bounds settle those without the separating-axis tests.
      bool touching = false;
      for (const ConvexPiece& p : t.pieces) {
        if (!p.Bounds().Overlaps(o.bounds))
          continue;
        for (const ConvexPiece& q : o.pieces) {
          if (p.Upright() && q.Upright() ? detail::OverlapUpright(p, q) : detail::Overlap(p, q)) {
            touching = true;
            break;
          }
        }
        if (touching)
          break;
      }
      if (!touching)
        continue;
      Impl::Pair pair;
      const bool tFirst = t.serial < o.serial;
      pair.first = tFirst ? t.collider : o.collider;
      pair.second = tFirst ? o.collider : t.collider;
      pair.a = tFirst ? t.serial : o.serial;
      pair.b = tFirst ? o.serial : t.serial;
      im.currentPairs.push_back(pair);
    }
  }
  std::sort(im.currentPairs.begin(), im.currentPairs.end());
  im.currentPairs.erase(std::unique(im.currentPairs.begin(), im.currentPairs.end()),
                        im.currentPairs.end());

  std::vector<Impl::Pair> exits, enters;
  std::set_difference(im.pairs.begin(), im.pairs.end(), im.currentPairs.begin(),
                      im.currentPairs.end(), std::back_inserter(exits));
  std::set_difference(im.currentPairs.begin(), im.currentPairs.end(), im.pairs.begin(),
                      im.pairs.end(), std::back_inserter(enters));
  // The old pairs' storage is the next step's scratch.
  im.pairs.swap(im.currentPairs);
  if (exits.empty() && enters.empty())
    return;

  // Listeners may change the scene, so each call checks that both colliders still live. A
  // listener may also report triggers of its own: each call keeps its listeners past the end of
  // the shared list it found them at, and reads them by index.
  std::vector<Ref<Component>>& listeners = im.listeners;
  auto notify = [&im, &listeners](const Impl::Pair& pair, bool enter) {
    auto tell = [&im, &listeners, enter](const Ref<Collider>& self, const Ref<Collider>& other) {
      Collider* s = self.Get();
      if (!s || !other)
        return;
      GameObject* targets[2] = {&s->gameObject(), nullptr};
      if (Rigidbody* body = s->AttachedRigidbody(); body && &body->gameObject() != targets[0])
        targets[1] = &body->gameObject();
      for (GameObject* target : targets) {
        if (!target)
          continue;
        const std::size_t first = listeners.size();
        for (const auto& c : target->Components()) {
          if (im.IsListener(*c))
            listeners.emplace_back(c.get());
        }
        const std::size_t end = listeners.size();
        for (std::size_t k = first; k < end; ++k) {
          Component* c = listeners[k].Get();
          Collider* o = other.Get();
          if (!c || !o || !self || !c->IsActiveAndEnabled())
            continue;
          auto* l = dynamic_cast<TriggerListener*>(c);
          if (enter) {
            l->OnTriggerEnter(*o);
          } else {
            l->OnTriggerExit(*o);
          }
        }
        listeners.resize(first);
      }
    };
    tell(pair.first, pair.second);
    tell(pair.second, pair.first);
  };
  for (const Impl::Pair& p : exits)
    notify(p, false);
  for (const Impl::Pair& p : enters)
    notify(p, true);
}

// ---------------------------------------------------------------------------------------------
// Queries.

int PhysicsWorld::OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                             const Quaternion& rotation, std::vector<Collider*>& out,
                             std::uint32_t layerMask, TriggerQuery triggers) {
  if (!Finite(centre) || !Finite(halfExtents) || !Finite(rotation))
    return 0;
  Impl& im = *impl_;
  im.Sync();
  im.query.BuildBox(centre, QueryHalf(halfExtents), Unit(rotation));
  im.Gather(broadPhase_, im.query.Bounds(), layerMask);
  im.overlaps.clear();
  for (int i : im.candidates) {
    const Impl::Entry& e = im.entries[std::size_t(i)];
    if (im.AcceptsAt(std::size_t(i), layerMask, triggers) && im.Overlaps(e, im.query)) {
      im.overlaps.emplace_back(e.serial, e.collider);
    }
  }
  // Serials are unique: the colliders come out in serial order.
  std::sort(im.overlaps.begin(), im.overlaps.end());
  for (const auto& found : im.overlaps)
    out.push_back(found.second);
  return int(im.overlaps.size());
}

bool PhysicsWorld::CheckBox(const Vector3& centre, const Vector3& halfExtents,
                            const Quaternion& rotation, std::uint32_t layerMask,
                            TriggerQuery triggers) {
  if (!Finite(centre) || !Finite(halfExtents) || !Finite(rotation))
    return false;
  Impl& im = *impl_;
  im.Sync();
  im.query.BuildBox(centre, QueryHalf(halfExtents), Unit(rotation));
  im.Gather(broadPhase_, im.query.Bounds(), layerMask);
  for (int i : im.candidates) {
    const Impl::Entry& e = im.entries[std::size_t(i)];
    if (im.AcceptsAt(std::size_t(i), layerMask, triggers) && im.Overlaps(e, im.query))
      return true;
  }
  return false;
}

bool PhysicsWorld::BoxCast(const Vector3& centre, const Vector3& halfExtents,
                           const Vector3& direction, RaycastHit& hit, const Quaternion& rotation,
                           float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
  Vector3 dir;
  float length;
  if (!Finite(centre) || !Finite(halfExtents) || !Finite(rotation) ||
      !Direction(direction, maxDistance, dir, length)) {
    return false;
  }
  Impl& im = *impl_;
  im.Sync();
  im.query.BuildBox(centre, QueryHalf(halfExtents), Unit(rotation));
  const Aabb& qb = im.query.Bounds();
  const Vector3 qc = qb.Centre(), qh = (qb.max - qb.min) * 0.5f;
  im.GatherSegment(broadPhase_, qc, dir, length, qh, layerMask);
  // Nearest first by the distance at which the boxes' bounds meet, which no hit can come before:
  // once that passes the best hit the rest cannot win (ties included, with a margin far above
  // rounding).
  im.ordered.clear();
  for (int i : im.candidates)
    im.ordered.push_back(EntryKey(BoundsEntry(im.entries[std::size_t(i)].bounds, qc, qh, dir), i));
  std::sort(im.ordered.begin(), im.ordered.end());
  float best = kInf;
  std::uint64_t bestSerial = 0;
  const ConvexPiece* bestPiece = nullptr;
  Vector3 bestNormal{0.f};
  Collider* bestCollider = nullptr;
  for (const std::uint64_t key : im.ordered) {
    const float entry = math::BitsFloat(std::uint32_t(key >> 32));
    const int i = int(std::uint32_t(key));
    if (entry - kEntrySlack * (1.f + std::fabs(entry)) > best)
      break;
    const Impl::Entry& e = im.entries[std::size_t(i)];
    if (!im.AcceptsAt(std::size_t(i), layerMask, triggers))
      continue;
    float d = kInf;
    const ConvexPiece* piece = nullptr;
    Vector3 normal{0.f};
    bool startsInside = false;
    // A piece met beyond the best hit cannot win; the sweep gives up on it as soon as it knows.
    const float reach = std::min(length, best);
    for (const ConvexPiece& p : e.pieces) {
      const detail::SweepResult r = detail::Sweep(im.query, dir, reach, p);
      if (!r.hit)
        continue;
      if (r.startsInside) {
        startsInside = true;
        break;
      }
      if (r.distance < d)
        d = r.distance, piece = &p, normal = r.normal;
    }
    if (startsInside || !piece)
      continue;
    const std::uint64_t serial = e.serial;
    if (d < best || (d == best && serial < bestSerial)) {
      best = d, bestSerial = serial, bestPiece = piece, bestNormal = normal;
      bestCollider = e.collider;
    }
  }
  if (!bestCollider)
    return false;
  hit.collider = bestCollider;
  hit.distance = best;
  hit.normal = bestNormal;
  hit.point = detail::ContactPoint(im.query, dir * best, *bestPiece, bestNormal);
  return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
  Vector3 dir;
  float length;
  if (!Finite(origin) || !Direction(direction, maxDistance, dir, length))
    return false;
  Impl& im = *impl_;
  im.Sync();
  im.GatherSegment(broadPhase_, origin, dir, length, Vector3(0.f), layerMask);
  float best = kInf;
  std::uint64_t bestSerial = 0;
  bool found = false;
  for (int i : im.candidates) {
    if (!im.AcceptsAt(std::size_t(i), layerMask, triggers))
      continue;
    const Impl::Entry& e = im.entries[std::size_t(i)];
    detail::RayResult first;
    bool inside = false;
    for (const ConvexPiece& p : e.pieces) {
      const detail::RayResult r = detail::Ray(origin, dir, length, p);
      if (r.startsInside) {
        inside = true;
        break;
      }
      if (r.hit && (!first.hit || r.distance < first.distance))
        first = r;
    }
    if (inside || !first.hit)
      continue;
    const std::uint64_t serial = e.serial;
    if (first.distance < best || (first.distance == best && serial < bestSerial)) {
      best = first.distance, bestSerial = serial, found = true;
      hit.collider = e.collider;
      hit.distance = first.distance;
      hit.normal = first.normal;
      hit.point = origin + dir * first.distance;
    }
  }
  return found;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                             std::vector<RaycastHit>& out, float maxDistance,
                             std::uint32_t layerMask, TriggerQuery triggers) {
  out.clear();
  Vector3 dir;
  float length;
  if (!Finite(origin) || !Direction(direction, maxDistance, dir, length))
    return 0;
  Impl& im = *impl_;
  im.Sync();
  im.GatherSegment(broadPhase_, origin, dir, length, Vector3(0.f), layerMask);
  im.found.clear();
  for (int i : im.candidates) {
    if (!im.AcceptsAt(std::size_t(i), layerMask, triggers))
      continue;
    const Impl::Entry& e = im.entries[std::size_t(i)];
    detail::RayResult first;
    bool inside = false;
    for (const ConvexPiece& p : e.pieces) {
      const detail::RayResult r = detail::Ray(origin, dir, length, p);
      if (r.startsInside) {
        inside = true;
        break;
      }
      if (r.hit && (!first.hit || r.distance < first.distance))
        first = r;
    }
    if (inside || !first.hit)
      continue;
    Impl::Found f;
    f.distance = first.distance;
    f.serial = e.serial;
    f.hit = {origin + dir * first.distance, first.normal, first.distance, e.collider};
    im.found.push_back(f);
  }
  std::sort(im.found.begin(), im.found.end());
  for (const Impl::Found& f : im.found)
    out.push_back(f.hit);
  return int(out.size());
}

int PhysicsWorld::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                     std::span<RaycastHit> results, float maxDistance,
                                     std::uint32_t layerMask, TriggerQuery triggers) {
  Vector3 dir;
  float length;
  if (results.empty() || !Finite(origin) || !std::isfinite(radius) || radius < 0.f ||
      !Direction(direction, maxDistance, dir, length)) {
    return 0;
  }
  Impl& im = *impl_;
  im.Sync();
  if (broadPhase_) {
    // Each entry is fetched as the tree names it, well before the loop below reads it.
    im.candidates.clear();
    im.tree.QuerySegment(
        origin, dir, length, Vector3(radius),
        [&im](int i) {
          im.candidates.push_back(i);
          __builtin_prefetch(&im.entries[std::size_t(i)]);
        },
        layerMask);
  } else {
    im.GatherSegment(false, origin, dir, length, Vector3(radius), layerMask);
  }
  // With the broad phase, the pieces of a collider of several (a concave prism's) are first
  // checked against the sweep's bounds, grown by a margin above the narrow test's rounding.
  Aabb swept = EmptyBox();
  if (broadPhase_) {
    const Vector3 end = origin + dir * length;
    const Vector3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    const Vector3 far = glm::max(glm::abs(lo), glm::abs(hi));
    const float margin = radius + 1e-4f + 1e-5f * (far.x + far.y + far.z);
    swept = {lo - Vector3(margin), hi + Vector3(margin)};
  }
  // Each hit's key goes beside it; the keys are sorted rather than the hits (serials are unique:
  // one order either way).
  im.foundOrder.clear();
  im.sweepHits.clear();
  // A tap's sweep meets its candidates cold (the frames between taps touch everything else):
  // the lines a sweep reads of the piece two entries on are fetched while this one is tested.
  const std::vector<int>& cands = im.candidates;
  for (std::size_t k = 0; k < cands.size(); ++k) {
    if (k + 3 < cands.size())
      __builtin_prefetch(&im.entries[std::size_t(cands[k + 3])]);
    if (k + 2 < cands.size()) {
      const Impl::Entry& next = im.entries[std::size_t(cands[k + 2])];
      if (next.pieces.size() == 1)
        next.pieces.front().PrefetchForSweep();
    }
    const int i = cands[k];
    if (!im.AcceptsAt(std::size_t(i), layerMask, triggers))
      continue;
    const Impl::Entry& e = im.entries[std::size_t(i)];
    int rank = 1;
    float distance = kInf;
    RaycastHit hit;
    bool any = false;
    const bool screen = broadPhase_ && e.pieces.size() > 1;
    for (const ConvexPiece& p : e.pieces) {
      if (screen && !p.Bounds().Overlaps(swept))
        continue;
      Vector3 point;
      const detail::RayResult r = detail::SphereSweep(origin, radius, dir, length, p, point);
      if (!r.hit)
        continue;
      if (r.startsInside) {
        rank = 0;
        distance = 0.f;
        hit = {point, -dir, 0.f, e.collider};
        any = true;
        break;
      }
      if (r.distance < distance) {
        distance = r.distance;
        hit = {point, r.normal, r.distance, e.collider};
        any = true;
      }
    }
    if (!any)
      continue;
    im.foundOrder.emplace_back(rank, distance, e.serial, im.sweepHits.size());
    im.sweepHits.push_back(hit);
  }
  const std::size_t n = std::min(results.size(), im.foundOrder.size());
  if (n == im.foundOrder.size()) {
    std::sort(im.foundOrder.begin(), im.foundOrder.end());
  } else {
    std::partial_sort(im.foundOrder.begin(), im.foundOrder.begin() + long(n), im.foundOrder.end());
  }
  for (std::size_t k = 0; k < n; ++k)
    results[k] = im.sweepHits[im.foundOrder[k].Index()];
  return int(n);
}

}  // namespace kelvo::physics
