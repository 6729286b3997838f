#pragma once
// How a string is laid out and rasterised by the TextRasterizer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/render/RenderQueue.h"

namespace kelvo::render {

class Font;

/// Where a block of text sits in its box (numbers as the UI's anchor enumeration).
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextStyle {
  /// Glyph size in pixels (the font's em height).
  int pixelSize = 32;
  FontStyle fontStyle = FontStyle::Normal;
  /// Horizontal alignment of each line inside the block comes from the anchor's column.
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Multiplies the font's line height.
  float lineSpacing = 1.f;
  /// Lines longer than this many pixels break at spaces (or anywhere in a word that does not
  /// fit, and between CJK characters); 0 = no wrapping. Explicit '\n' always breaks.
  int wrapWidth = 0;
  /// nullptr: the default font (DejaVu Sans with Droid Sans Fallback for CJK glyphs).
  std::shared_ptr<const Font> font;
};

struct TextLine {
  std::size_t begin = 0;  // byte offsets into the string
  std::size_t end = 0;
  int width = 0;  // pixels
};

struct TextMetrics {
  int width = 0;       // widest line, pixels
  int height = 0;      // lines × line height (last line without extra spacing), pixels
  int lineHeight = 0;  // pixels between baselines
  int ascent = 0;      // baseline below the top of a line, pixels
  std::vector<TextLine> lines;
};

/// 0 left, 0.5 centre, 1 right of the anchor's column.
float HorizontalFactor(TextAnchor anchor);
/// 0 bottom, 0.5 middle, 1 top of the anchor's row.
float VerticalFactor(TextAnchor anchor);
/// Bottom-left corner of a block of `size` placed in `box` (both in one y-up unit) by `anchor`.
Vector2 AlignInBox(const Rect& box, Vector2 size, TextAnchor anchor);

}  // namespace kelvo::render
