/*
 * Checks how text is measured, broken into lines, aligned, rasterised and cached, using the fonts
 * installed on the machine. Glyph widths depend on those font files, so expected sizes come from
 * other measurements or allow a tolerance. Measure and Rasterize take the same string and style
 * and agree on the block size, which lets one call predict the other.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "kelvo/render/Font.h"
#include "kelvo/render/TextRasterizer.h"

namespace kelvo::test {
namespace {

class Text : public RenderFixture {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the bodies can use the
  // rasterizer without checking for fonts again.
  void SetUp() override {
    if (!Rasterizer().Available())
      GTEST_SKIP() << "no fonts installed";
  }
  render::TextRasterizer& Rasterizer() { return engine_.Module<render::TextRasterizer>(); }

  // Columns of a rasterised block that have any coverage.
  static int InkedColumns(const render::Texture& t) {
    int n = 0;
    for (int x = 0; x < t.Width(); ++x) {
      bool ink = false;
      // Stops at the first pixel with alpha above 64 of 255; fainter antialiased edges don't count
      // as ink.
      for (int y = 0; y < t.Height() && !ink; ++y)
        ink = t.GetPixel(x, y).a > 64;
      n += ink ? 1 : 0;
    }
    return n;
  }
};

TEST_F(Text, DefaultFontIsFoundThroughFontconfig) {
  const auto font = render::Font::Default();
  ASSERT_GE(font->Files().size(), 2u);
  EXPECT_NE(font->Files()[0].find("DejaVuSans"), std::string::npos);
  EXPECT_NE(font->Files()[1].find("DroidSansFallback"), std::string::npos);
  // Fontconfig matching normally offers the closest installed font for an unknown name, so a
  // made-up family has to come back empty and not as a substitute.
  EXPECT_TRUE(render::Font::FindFamilyFile("No Such Family Anywhere").empty());
}

TEST_F(Text, JapaneseGlyphsComeFromTheFallbackFont) {
  render::TextStyle style;
  style.pixelSize = 32;
  const std::string japanese = "日本語のテキスト";
  const render::TextMetrics m = Rasterizer().Measure(japanese, style);
  // Eight full-width glyphs: about one em each. Missing glyphs would be narrow boxes or nothing.
  EXPECT_NEAR(m.width, 8 * 32, 32);
  std::shared_ptr<render::Texture> t = Rasterizer().Rasterize(japanese, style);
  EXPECT_EQ(t->Width(), m.width);
  EXPECT_EQ(t->Height(), m.height);
  // Catches glyphs that advance by the right width but draw nothing.
  EXPECT_GT(InkedColumns(*t), m.width / 2);
  // Mixed text measures as its parts.
  const int latin = Rasterizer().Measure("Score:", style).width;
  const int kanji = Rasterizer().Measure("日本", style).width;
  EXPECT_NEAR(Rasterizer().Measure("Score:日本", style).width, latin + kanji, 2);
}

TEST_F(Text, LinesBreakAtNewlinesAndWrapAtSpaces) {
  render::TextStyle style;
  style.pixelSize = 20;
  const render::TextMetrics one = Rasterizer().Measure("Hello", style);
  const render::TextMetrics two = Rasterizer().Measure("Hello\nworld", style);
  ASSERT_EQ(two.lines.size(), 2u);
  EXPECT_EQ(two.height, one.height + one.lineHeight);
  // A line is a half-open range of byte offsets into the source string. Here the second is [6,
  // 11), and the newline at 5 belongs to neither line.
  EXPECT_EQ(
      std::string("Hello\nworld").substr(two.lines[1].begin, two.lines[1].end - two.lines[1].begin),
      "world");

  // Measured, not hard-coded, so the first break falls after "tap the" whatever the font's widths;
  // the 2 px are slack.
  style.wrapWidth = Rasterizer().Measure("tap the", style).width + 2;
  const std::string text = "tap the tape to peel it";
  const render::TextMetrics wrapped = Rasterizer().Measure(text, style);
  ASSERT_GE(wrapped.lines.size(), 3u);
  for (const render::TextLine& l : wrapped.lines) {
    EXPECT_LE(l.width, style.wrapWidth);
    EXPECT_NE(text[l.begin], ' ');  // no line starts with the space it broke at
  }
  EXPECT_EQ(text.substr(wrapped.lines[0].begin, wrapped.lines[0].end - wrapped.lines[0].begin),
            "tap the");

  // A word longer than the wrap width is cut inside; CJK text breaks between characters.
  style.wrapWidth = 40;
  for (const render::TextLine& l : Rasterizer().Measure("Extraordinarily", style).lines) {
    EXPECT_LE(l.width, 40);
  }
  // At 20 px a full-width glyph is about 20 px wide, so two fit in 40 px and eight need four
  // lines.
  EXPECT_GE(Rasterizer().Measure("日本語のテキスト", style).lines.size(), 4u);
}

TEST_F(Text, AlignmentPlacesShortLinesInsideTheBlock) {
  render::TextStyle style;
  style.pixelSize = 20;
  style.alignment = render::TextAnchor::UpperRight;
  std::shared_ptr<render::Texture> t = Rasterizer().Rasterize("wide line\ni", style);
  // The second line's only glyph sits at the right edge of the block.
  const int lineTop = Rasterizer().Measure("wide line\ni", style).lineHeight;
  int leftmost = t->Width();
  for (int y = lineTop; y < t->Height(); ++y) {
    for (int x = 0; x < t->Width(); ++x) {
      if (t->GetPixel(x, y).a > 64)
        leftmost = std::min(leftmost, x);
    }
  }
  // Aligned left, the narrow "i" would have ink near column 0.
  EXPECT_GT(leftmost, t->Width() * 3 / 4);

  // Centring splits the spare space: x = 10 + (100 - 40) / 2 = 40 and y = 20 + (50 - 10) / 2 = 40.
  const Vector2 at =
      render::AlignInBox({10, 20, 100, 50}, {40, 10}, render::TextAnchor::MiddleCenter);
  EXPECT_EQ(at, (Vector2{40, 40}));
  // Box y grows upwards, so the upper edge puts the content's bottom at 50 - 10 = 40.
  EXPECT_EQ(render::AlignInBox({0, 0, 100, 50}, {40, 10}, render::TextAnchor::UpperLeft),
            (Vector2{0, 40}));
  EXPECT_EQ(render::AlignInBox({0, 0, 100, 50}, {40, 10}, render::TextAnchor::LowerRight),
            (Vector2{60, 0}));
}

TEST_F(Text, RasterisedTextsAreCachedAndDroppedWhenUnused) {
  render::TextStyle style;
  auto a = Rasterizer().Rasterize("cached", style);
  EXPECT_EQ(Rasterizer().Rasterize("cached", style), a);
  // The pixel size is part of the cache key, so the same string gets a second texture and the
  // count becomes two.
  style.pixelSize = 33;
  EXPECT_NE(Rasterizer().Rasterize("cached", style), a);
  EXPECT_EQ(Rasterizer().CacheSize(), 2u);
  engine_.RunFrames(302);
  Rasterizer().Measure("other", style);
  EXPECT_EQ(Rasterizer().CacheSize(), 1u);
  EXPECT_GT(a->Width(), 1);  // the holder's texture stays valid
  // Empty and malformed strings give a drawable texture, not a crash.
  EXPECT_EQ(Rasterizer().Rasterize("", style)->Width(), 1);
  // The bytes 0xFF and 0xFE never occur in valid UTF-8.
  EXPECT_GT(Rasterizer().Measure("bad \xff\xfe bytes", style).width, 0);
}

}  // namespace
}  // namespace kelvo::test
