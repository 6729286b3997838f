#pragma once
// A named pair of colours: the tape's face (also the box and roll colour) and the tape's back,
// with the sprite of its symbol (shown beside the colour when the player turns colour patterns
// on; empty: none). Owned by a ColorSetList; boxes and rolls compare sets by identity.

#include <string>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Math.h"

namespace Pellora {

class ColorSet {
 public:
  const std::string& Name() const { return _name; }
  const kelvo::Color& TapeColor() const { return _tapeColor; }
  const kelvo::Color& RollColor() const { return _rollColor; }
  /// Resource path of the symbol's sprite ("Sprites/Symbols/Circle"), or empty.
  const std::string& Symbol() const { return _symbol; }

  std::string _name;
  kelvo::Color _tapeColor = kelvo::Color::White();
  kelvo::Color _rollColor = kelvo::Color::White();
  std::string _symbol;
};

}  // namespace Pellora

namespace kelvo {
/// JSON form: {"_name": "Red", "_tapeColor": "#E53935", "_rollColor": [0.6, 0.1, 0.1, 1],
/// "_symbol": "Sprites/Symbols/Circle"}.
template <>
struct FieldCodec<Pellora::ColorSet> {
  static bool Read(Pellora::ColorSet& out, const nlohmann::json& j, FieldContext& ctx);
};
}  // namespace kelvo
