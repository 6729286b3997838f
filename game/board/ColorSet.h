#pragma once
// A named pair of colours: the tape's face (also the box and roll colour) and the tape's back.
// Owned by a ColorSetList; boxes and rolls compare sets by identity.

#include <string>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Math.h"

namespace Pellora {

class ColorSet {
 public:
  const std::string& Name() const { return _name; }
  const kelvo::Color& TapeColor() const { return _tapeColor; }
  const kelvo::Color& RollColor() const { return _rollColor; }

  std::string _name;
  kelvo::Color _tapeColor = kelvo::Color::White();
  kelvo::Color _rollColor = kelvo::Color::White();
};

}  // namespace Pellora

namespace kelvo {
/// JSON form: {"_name": "Red", "_tapeColor": "#E53935", "_rollColor": [0.6, 0.1, 0.1, 1]}.
template <>
struct FieldCodec<Pellora::ColorSet> {
  static bool Read(Pellora::ColorSet& out, const nlohmann::json& j, FieldContext& ctx);
};
}  // namespace kelvo
