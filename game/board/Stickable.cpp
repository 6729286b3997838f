#include "game/board/Stickable.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

#include "game/board/Picture.h"
#include "game/board/StickableIndex.h"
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

  std::vector<kelvo::physics::Collider*> found;
  for (Stickable* s : stickables) {
    if (s)
      s->SetOverStickables(found);
  }
  LinkClosures(stickables);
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
  // A stickable lies under a handful of others: room for them at once, not one step at a time.
  std::vector<kelvo::Ref<Stickable>>& under = other.underStickables;
  if (under.size() == under.capacity())
    under.reserve(std::max<std::size_t>(kLinksAtOnce, 2 * under.capacity()));
  under.emplace_back(this);
}

bool Stickable::AllOverStickablesRemoved() const {
  for (const auto& r : overStickables) {
    if (Stickable* s = r.Get(); s && !s->Removed())
      return false;
  }
  return true;
}

void Stickable::LinkClosures(const std::vector<Stickable*>& stickables) {
  // Each stickable's walk up the over links, pre-order, skipping what it has already reached
  // (what its dependent list holds already counts as reached; a cycle in bad data ends). The
  // walks mark the list's stickables with a stamp each and keep the few reached stickables of
  // other lists aside; the depended lists are filled afterwards, in list order, each reserved
  // once. The list's over links are resolved to positions once, up front: the walks follow each
  // link many times.
  const StickableIndex indexOf(stickables);
  const std::size_t n = stickables.size();
  std::vector<std::size_t> linksFrom(n + 1, 0);   // position k's links: [linksFrom[k], [k + 1])
  std::vector<std::pair<Stickable*, int>> links;  // target (null: gone) and its position or -1
  for (std::size_t k = 0; k < n; ++k) {
    if (const Stickable* s = stickables[k])
      linksFrom[k + 1] = s->overStickables.size();
  }
  for (std::size_t k = 0; k < n; ++k)
    linksFrom[k + 1] += linksFrom[k];
  links.reserve(linksFrom[n]);
  for (const Stickable* s : stickables) {
    if (!s)
      continue;
    for (const auto& r : s->overStickables) {
      Stickable* y = r.Get();
      links.emplace_back(y, y ? indexOf(y) : -1);
    }
  }

  std::vector<std::uint32_t> reachedBy(n, 0);
  std::vector<const Stickable*> reachedElsewhere;
  std::uint32_t walk = 0;
  const auto reach = [&](const Stickable* s, int i) {
    if (i >= 0) {
      if (reachedBy[static_cast<std::size_t>(i)] == walk)
        return false;
      reachedBy[static_cast<std::size_t>(i)] = walk;
      return true;
    }
    if (std::find(reachedElsewhere.begin(), reachedElsewhere.end(), s) != reachedElsewhere.end())
      return false;
    reachedElsewhere.push_back(s);
    return true;
  };

  // The walk's stack: a node, its position (-1: not in the list, its links read from it) and its
  // next link.
  struct Step {
    Stickable* node;
    int at;
    std::size_t link;
  };
  std::vector<Stickable*> reached;                            // every walk's finds, in walk order
  std::vector<std::pair<std::size_t, std::size_t>> walks(n);  // each walk's range in `reached`
  std::vector<Step> path;
  std::vector<int> dependedAdded(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    Stickable* s = stickables[k];
    if (!s)
      continue;
    ++walk;
    reachedElsewhere.clear();
    for (const auto& d : s->dependentStickables) {
      if (const Stickable* known = d.Get())
        reach(known, indexOf(known));
    }
    const std::size_t first = reached.size();
    path.push_back({s, static_cast<int>(k), 0});
    while (!path.empty()) {
      Step& top = path.back();
      Stickable* y = nullptr;
      int yAt = -1;
      if (top.at >= 0) {
        const std::size_t l = linksFrom[static_cast<std::size_t>(top.at)] + top.link;
        if (l >= linksFrom[static_cast<std::size_t>(top.at) + 1]) {
          path.pop_back();
          continue;
        }
        ++top.link;
        std::tie(y, yAt) = links[l];
      } else {
        if (top.link >= top.node->overStickables.size()) {
          path.pop_back();
          continue;
        }
        y = top.node->overStickables[top.link++].Get();
        yAt = y ? indexOf(y) : -1;
      }
      if (!y || !reach(y, yAt))
        continue;
      reached.push_back(y);
      if (yAt >= 0)
        ++dependedAdded[static_cast<std::size_t>(yAt)];
      path.push_back({y, yAt, 0});
    }
    walks[k] = {first, reached.size()};
    s->dependentStickables.reserve(s->dependentStickables.size() + reached.size() - first);
    for (std::size_t i = first; i < reached.size(); ++i)
      s->dependentStickables.emplace_back(reached[i]);
  }

  for (std::size_t k = 0; k < n; ++k) {
    if (Stickable* s = stickables[k]; s && dependedAdded[k] > 0)
      s->dependedStickables.reserve(s->dependedStickables.size() +
                                    static_cast<std::size_t>(dependedAdded[k]));
  }
  for (std::size_t k = 0; k < n; ++k) {
    Stickable* s = stickables[k];
    if (!s)
      continue;
    for (std::size_t i = walks[k].first; i < walks[k].second; ++i)
      reached[i]->dependedStickables.emplace_back(s);
  }
}

}  // namespace Pellora
