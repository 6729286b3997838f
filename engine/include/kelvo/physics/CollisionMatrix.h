#pragma once
// Which layers collide with which (symmetric). Trigger reports honour it; queries use their own
// layer masks. Default: "Detector" collides with "Stickable" only, "Falling" with nothing, every
// other pair collides.

#include <array>
#include <cstdint>
#include <string_view>

#include "kelvo/core/Layers.h"

namespace kelvo::physics {

class CollisionMatrix {
 public:
  CollisionMatrix();

  bool Collides(int layerA, int layerB) const;
  /// By layer names; false when either name is unknown.
  bool Collides(std::string_view layerA, std::string_view layerB) const;
  /// Sets both directions; out-of-range layers are ignored.
  void Set(int layerA, int layerB, bool collide);
  /// By layer names; an unknown name is logged and changes nothing.
  void Set(std::string_view layerA, std::string_view layerB, bool collide);
  /// Bits of the layers `layer` collides with.
  std::uint32_t MaskOf(int layer) const;
  /// Everything collides with everything.
  void Reset();
  /// The default described above.
  static CollisionMatrix Default();

 private:
  std::array<std::uint32_t, Layers::kCount> rows_{};
};

}  // namespace kelvo::physics
