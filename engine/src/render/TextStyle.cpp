/*
 * Places content of a given size inside a rectangle, by an anchor index read as column plus three
 * times row.
 */
#include "kelvo/render/TextStyle.h"

namespace kelvo::render {

float HorizontalFactor(TextAnchor anchor) {
  return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}

// Row 0 gives 1 and row 2 gives 0, so anchor 7 yields 1 - 2 * 0.5 = 0.
float VerticalFactor(TextAnchor anchor) {
  return 1.f - static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

Vector2 AlignInBox(const Rect& box, Vector2 size, TextAnchor anchor) {
  return {box.x + (box.width - size.x) * HorizontalFactor(anchor),
          box.y + (box.height - size.y) * VerticalFactor(anchor)};
}

}  // namespace kelvo::render
