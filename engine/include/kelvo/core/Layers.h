#pragma once
// Named layers (32 at most) and layer masks.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kelvo {

class Layers {
 public:
  static constexpr int kCount = 32;
  // The built-in layer numbers; the names are those NameToLayer accepts.
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kUI = 5;
  static constexpr int kStickable = 6;
  static constexpr int kDetector = 7;
  static constexpr int kFalling = 8;
  static constexpr int kPointerDownCatcher = 9;

  /// The layer number of a name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or "" for an unnamed or out-of-range one.
  static std::string LayerToName(int layer);
  /// Mask with the bits of the named layers; unknown names are skipped.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr std::uint32_t Bit(int layer) {
    return layer >= 0 && layer < kCount ? (1u << layer) : 0u;
  }
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
};

}  // namespace kelvo
