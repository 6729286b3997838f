/*
 * Loads the symbol sprite of a colour set and measures how light a colour is.
 */
#include "game/board/ColorPattern.h"

#include <cmath>

#include "game/board/ColorSet.h"
#include "kelvo/resources/Resources.h"

namespace Pellora {

std::shared_ptr<kelvo::render::Sprite> ColorPattern::SymbolOf(const ColorSet* set) {
  if (!set || set->Symbol().empty())
    return nullptr;
  return kelvo::Resources::Load<kelvo::render::Sprite>(set->Symbol());
}

float ColorPattern::Luminance(const kelvo::Color& color) {
  // Undoes the sRGB curve, since the weights below apply to linear light; they add up to 1, so
  // white gives 1.
  const auto linear = [](float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(color.r) + 0.7152f * linear(color.g) + 0.0722f * linear(color.b);
}

}  // namespace Pellora
