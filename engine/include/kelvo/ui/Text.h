#pragma once
// A UTF-8 text drawn with the render module's text rasteriser (Japanese and Chinese through the
// default font's fallback). Sizes are in UI units: the text is rasterised at font size × the
// canvas's scale factor in pixels, so it stays sharp, and drawn at font size units. Lines wrap
// at the rectangle's width unless horizontal overflow is on; the block is aligned in the
// rectangle by `alignment`.

#include <memory>
#include <string>

#include "kelvo/render/TextStyle.h"
#include "kelvo/ui/Graphic.h"

namespace kelvo::ui {

class Text : public Graphic {
  KELVO_COMPONENT(Text, Graphic)

  Text() = default;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  /// Glyph size in UI units (default 32).
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  render::TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(render::TextAnchor a);
  render::FontStyle GetFontStyle() const { return fontStyle_; }
  void SetFontStyle(render::FontStyle s);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  /// Lines may run past the rectangle's width (no wrapping).
  bool HorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(bool v);
  /// nullptr: the default font.
  const std::shared_ptr<const render::Font>& GetFont() const { return font_; }
  void SetFont(std::shared_ptr<const render::Font> font);

  /// Size of the laid-out text in UI units (for layout by callers).
  Vector2 PreferredSize();
  const render::Texture* MainTexture() const override { return texture_.get(); }

 protected:
  void OnPopulateMesh(UIMesh& mesh) override;
  bool MeshOutdated() const override { return builtScale_ != PixelScale(); }

 private:
  friend void RegisterTypes();
  render::TextStyle Style(float scale, float boxWidth) const;
  /// Pixels per UI unit of the canvas the text is on.
  float PixelScale() const;

  std::string text_;
  int fontSize_ = 32;
  render::TextAnchor alignment_ = render::TextAnchor::UpperLeft;
  render::FontStyle fontStyle_ = render::FontStyle::Normal;
  float lineSpacing_ = 1.f;
  bool horizontalOverflow_ = false;
  std::shared_ptr<const render::Font> font_;
  std::shared_ptr<render::Texture> texture_;
  float builtScale_ = 0.f;
};

}  // namespace kelvo::ui
