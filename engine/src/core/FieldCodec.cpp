/*
 * Reads a colour from JSON, either as a hex string or as three or four floats, with alpha opaque
 * when left out. A failure is reported through ctx and leaves out unchanged.
 */
#include "kelvo/core/FieldCodec.h"

namespace kelvo {

bool FieldCodec<Color>::Read(Color& out, const nlohmann::json& j, FieldContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned v[4] = {0, 0, 0, 255};
      for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        try {
          // Digit pairs start at 1, 3, 5 and 7: "#FF8000" gives 255, 128, 0 and keeps alpha 255.
          v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + 2 * i, 2), nullptr, 16));
        } catch (...) {
          return ctx.Fail("bad colour \"" + s + "\""), false;
        }
      }
      out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
      return true;
    }
    return ctx.Fail("bad colour \"" + s + "\" (expected #RRGGBB or #RRGGBBAA)"), false;
  }
  float v[4] = {0, 0, 0, 1};
  if (!detail::ReadFloats(j, v, 3, 4, ctx))
    return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace kelvo
