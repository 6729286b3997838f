/*
 * Translates between layer numbers and names through one fixed table, and combines named layers
 * into a bit mask. Unknown names give -1, and numbers out of range give an empty string.
 */
#include "kelvo/core/Layers.h"

#include <array>

namespace kelvo {
namespace {

// The position is the layer number, so "Default" is 0 and "UI" is 5. Reordering entries would
// renumber layers.
constexpr std::array<std::string_view, Layers::kCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "",        "Water",
    "UI",      "Stickable",     "Detector",       "Falling", "PointerDownCatcher"};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name.empty())
    return -1;
  for (int i = 0; i < kCount; ++i) {
    if (kNames[static_cast<std::size_t>(i)] == name)
      return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount)
    return {};
  return std::string(kNames[static_cast<std::size_t>(layer)]);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view n : names)
    mask |= Bit(NameToLayer(n));
  return mask;
}

}  // namespace kelvo
