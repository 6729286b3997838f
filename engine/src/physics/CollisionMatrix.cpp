/*
 * Stores which layers collide as one bit mask per layer. Set writes the pair into both rows, which
 * keeps the relation symmetric and lets Collides read a single row.
 */
#include "kelvo/physics/CollisionMatrix.h"

#include <string>

#include "kelvo/core/Log.h"

namespace kelvo::physics {

CollisionMatrix::CollisionMatrix() {
  Reset();
}

bool CollisionMatrix::Collides(int a, int b) const {
  // Also catches the negative index that an unknown layer name yields in the overload taking
  // names.
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount)
    return false;
  return (rows_[a] & Layers::Bit(b)) != 0;
}

void CollisionMatrix::Set(int a, int b, bool collide) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount)
    return;
  if (collide) {
    rows_[a] |= Layers::Bit(b);
    rows_[b] |= Layers::Bit(a);
  } else {
    rows_[a] &= ~Layers::Bit(b);
    rows_[b] &= ~Layers::Bit(a);
  }
}

bool CollisionMatrix::Collides(std::string_view a, std::string_view b) const {
  return Collides(Layers::NameToLayer(a), Layers::NameToLayer(b));
}

void CollisionMatrix::Set(std::string_view a, std::string_view b, bool collide) {
  const int la = Layers::NameToLayer(a), lb = Layers::NameToLayer(b);
  // If both names are unknown, the warning mentions just the first.
  if (la < 0 || lb < 0) {
    Log::Warning("CollisionMatrix: no layer named \"" + std::string(la < 0 ? a : b) + "\"");
    return;
  }
  Set(la, lb, collide);
}

std::uint32_t CollisionMatrix::MaskOf(int layer) const {
  return layer >= 0 && layer < Layers::kCount ? rows_[layer] : 0u;
}

void CollisionMatrix::Reset() {
  rows_.fill(Layers::kEverything);
}

// Starting from everything colliding, leaves kDetector meeting kStickable alone and kFalling
// meeting nothing. As Set mirrors each change, the other layers' rows lose those bits too.
CollisionMatrix CollisionMatrix::Default() {
  CollisionMatrix m;
  for (int other = 0; other < Layers::kCount; ++other) {
    m.Set(Layers::kDetector, other, other == Layers::kStickable);
    m.Set(Layers::kFalling, other, false);
  }
  return m;
}

}  // namespace kelvo::physics
