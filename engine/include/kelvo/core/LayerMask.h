#pragma once
// A set of layers as a field type: prefab and data-asset JSON may give it as a number (the bit
// mask) or as a list of layer names (["Stickable", "Detector"]).

#include <cstdint>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Layers.h"

namespace kelvo {

struct LayerMask {
  std::uint32_t value = 0;
  constexpr bool Contains(int layer) const { return (value & Layers::Bit(layer)) != 0; }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

template <>
struct FieldCodec<LayerMask> {
  static bool Read(LayerMask& out, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
      out.value = static_cast<std::uint32_t>(j.get<std::int64_t>());
      return true;
    }
    if (!j.is_array())
      return ctx.Fail("expected a layer mask (a number or a list of layer names)"), false;
    std::uint32_t mask = 0;
    for (const auto& name : j) {
      const int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
      if (layer < 0)
        return ctx.Fail("unknown layer " + name.dump()), false;
      mask |= Layers::Bit(layer);
    }
    out.value = mask;
    return true;
  }
};

}  // namespace kelvo
