#include "game/board/Stickable.h"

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
  VisitDependency(*this);
}

void Stickable::VisitDependency(Stickable& x) {
  // Copy: a cycle in bad data may reach this stickable's own list while it is walked.
  const std::vector<kelvo::Ref<Stickable>> over = x.overStickables;
  for (const auto& r : over) {
    Stickable* y = r.Get();
    if (!y)
      continue;
    const bool known = std::any_of(dependentStickables.begin(), dependentStickables.end(),
                                   [&](const kelvo::Ref<Stickable>& d) { return d.Get() == y; });
    if (known)
      continue;
    dependentStickables.emplace_back(y);
    y->dependedStickables.emplace_back(this);
    VisitDependency(*y);
  }
}

}  // namespace Pellora
