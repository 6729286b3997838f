#pragma once
// Base of everything stuck on a level's board (tapes and pictures). The stacking order is the
// index in the level's scene-tree order: the first lies at the bottom. At level load the
// stickables build a cover graph: each learns which stickables lie directly over it (overlap in
// the board plane and a higher order) and, from that, which lie over or under it at any depth.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"

namespace kelvo::physics {
class Collider;
}

namespace Pellora {

class Stickable : public kelvo::Component {
  KELVO_ABSTRACT_COMPONENT(Stickable, kelvo::Component)

  /// Depth step between consecutive stacking orders (world units; negative z faces the viewer).
  static constexpr float orderOffsetZ = -0.0078125f;

  Stickable() = default;
  Stickable(const Stickable&) = default;

  /// Builds the cover graph of a level's stickables, given in scene-tree order: orders, one
  /// manual physics step so the pictures' detectors see what lies over them, then the links and
  /// their closures. Null entries are skipped.
  static void Initialize(const std::vector<Stickable*>& stickables);

  /// Whether the stickable has left the board.
  virtual bool Removed() const = 0;
  /// Sets the stacking order (and what depends on it).
  virtual void Initialize(int order);
  virtual void InitializeOrder(int order);
  /// Fills overStickables with a geometric query; `found` is a list the caller reuses for the
  /// query's results (its contents on entry are of no meaning).
  virtual void SetOverStickables(std::vector<kelvo::physics::Collider*>& found) = 0;
  /// A stickable lying over this one has been removed: drops one occurrence of it.
  virtual void OnOverStickableRemoved(Stickable& stickable);
  /// A tap at a world position on this stickable.
  virtual void OnPointerDown(const kelvo::Vector3& position) { (void)position; }

  /// Every stickable lying over this one, directly or through others (walk pre-order).
  const std::vector<kelvo::Ref<Stickable>>& DependentStickables() const {
    return dependentStickables;
  }
  /// Every stickable lying under this one, directly or through others.
  const std::vector<kelvo::Ref<Stickable>>& DependedStickables() const {
    return dependedStickables;
  }
  /// How many stickables this one covers, directly or not.
  int DependedCount() const { return static_cast<int>(dependedStickables.size()); }
  /// How many stickables still cover this one (those not reporting Removed).
  int RemainDependentCount() const;
  /// Stickables lying directly over this one that have not been reported removed.
  const std::vector<kelvo::Ref<Stickable>>& OverStickables() const { return overStickables; }
  /// Stickables this one lies directly over.
  const std::vector<kelvo::Ref<Stickable>>& UnderStickables() const { return underStickables; }
  /// The stacking order.
  int Order() const { return order; }

 protected:
  /// Links `other` as lying directly over this stickable.
  void SetOverStickable(Stickable& other);
  /// Whether every stickable in overStickables reports Removed (true for none).
  bool AllOverStickablesRemoved() const;

  std::vector<kelvo::Ref<Stickable>> overStickables;
  std::vector<kelvo::Ref<Stickable>> underStickables;
  int order = 0;

 private:
  /// The room the under list takes when it first needs some.
  static constexpr std::size_t kLinksAtOnce = 8;
  /// Fills the dependent and depended lists of `stickables` from their over links.
  static void LinkClosures(const std::vector<Stickable*>& stickables);

  std::vector<kelvo::Ref<Stickable>> dependentStickables;
  std::vector<kelvo::Ref<Stickable>> dependedStickables;
};

}  // namespace Pellora
