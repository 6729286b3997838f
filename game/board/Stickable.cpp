#include "game/board/Stickable.h"

#include <unordered_set>

#include <algorithm>

#include "game/board/Picture.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/physics/PhysicsWorld.h"

namespace Pellora {

void Stickable::Initialize(const std::vector<Stickable*>& stickables) {
  std::vector<Picture*> pictures;
  int order = 0;
  for (Stickable* s : stickables) {
    const int current = order++;
    if (!s)
      continue;
    s->Initialize(current);
    if (auto* p = dynamic_cast<Picture*>(s))
      pictures.push_back(p);
  }

  // One step on demand so every detector reports the colliders it overlaps.
  if (auto* world = kelvo::physics::PhysicsWorld::Current()) {
    world->SetAutoSimulation(false);
    world->Simulate(kelvo::Time::FixedDeltaTime());
    for (Picture* p : pictures)
      p->DisableConvex();
    world->SetAutoSimulation(true);
  } else {
    for (Picture* p : pictures)
      p->DisableConvex();
  }

  for (Stickable* s : stickables) {
    if (s)
      s->SetOverStickables();
  }
  for (Stickable* s : stickables) {
    if (s)
      s->InitializeDependency();
  }
}

void Stickable::Initialize(int order) {
  InitializeOrder(order);
}

void Stickable::InitializeOrder(int order) {
  this->order = order;
}

void Stickable::OnOverStickableRemoved(Stickable& stickable) {
  auto it = std::find_if(overStickables.begin(), overStickables.end(),
                         [&](const kelvo::Ref<Stickable>& r) { return r.Get() == &stickable; });
  if (it != overStickables.end())
    overStickables.erase(it);
}

int Stickable::RemainDependentCount() const {
  int count = 0;
  for (const auto& r : dependentStickables) {
    if (Stickable* s = r.Get(); s && !s->Removed())
      ++count;
  }
  return count;
}

void Stickable::SetOverStickable(Stickable& other) {
  overStickables.emplace_back(&other);
  other.underStickables.emplace_back(this);
}

bool Stickable::AllOverStickablesRemoved() const {
  for (const auto& r : overStickables) {
    if (Stickable* s = r.Get(); s && !s->Removed())
      return false;
  }
  return true;
}

void Stickable::InitializeDependency() {
  std::unordered_set<std::uint64_t> known;
  for (const auto& d : dependentStickables)
    known.insert(d.Id().Packed());
  VisitDependency(*this, known);
}

void Stickable::VisitDependency(Stickable& x, std::unordered_set<std::uint64_t>& known) {
  // The walk only appends to dependent/depended lists, never to an over list, so x's list can
  // be walked in place; `known` holds the ids already linked, so a cycle in bad data ends.
  for (const auto& r : x.overStickables) {
    Stickable* y = r.Get();
    if (!y || !known.insert(r.Id().Packed()).second)
      continue;
    dependentStickables.emplace_back(y);
    y->dependedStickables.emplace_back(this);
    VisitDependency(*y, known);
  }
}

}  // namespace Pellora
