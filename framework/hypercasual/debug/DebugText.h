#pragma once
// A UI graphic that draws text with a fixed-width bitmap font: a 16 × 16 grid of glyph cells
// indexed by character code (code c in column c mod 16, row c div 16 from the top), glyphs twice
// as tall as wide, on a background rectangle.

#include <memory>
#include <string>

#include "kelvo/render/Texture.h"
#include "kelvo/ui/Graphic.h"

namespace Orvik::HyperCasual {

class DebugText : public kelvo::ui::Graphic {
  KELVO_COMPONENT(DebugText, kelvo::ui::Graphic)

  /// Texture coordinate of the background: the centre of the cell of code 127.
  static constexpr float kBackgroundU = 0.96875f;
  static constexpr float kBackgroundV = 0.53125f;

  std::shared_ptr<kelvo::render::Texture> fontTexture;
  kelvo::Color backGroundColor{0.f, 0.f, 0.f, 0.5f};
  /// Glyph width in UI units; glyphs are 2 × charWidth tall.
  float charWidth = 16.f;
  float charSpace = 1.f;
  float lineHeight = 36.f;
  /// Inset of the text from the top-left corner.
  float margin = 8.f;

  const std::string& Text() const { return text_; }
  /// Sets the text and marks the mesh for rebuilding.
  void SetText(std::string text);
  const kelvo::render::Texture* MainTexture() const override { return fontTexture.get(); }

  /// Builds the mesh for a rectangle of `size` with `pivot` (0..1) into `mesh` (cleared first).
  void PopulateMesh(kelvo::ui::UIMesh& mesh, kelvo::Vector2 size, kelvo::Vector2 pivot) const;

  /// A 256 × 512 font texture (cells of 16 × 32 pixels) with the printable ASCII glyphs of the
  /// system's monospace font, white on clear, and cell 127 solid white; made once per process
  /// (main thread). Without a usable font the cells stay clear.
  static std::shared_ptr<kelvo::render::Texture> BuiltInFontTexture();
  static void RegisterType();

 protected:
  void OnPopulateMesh(kelvo::ui::UIMesh& mesh) override;

 private:
  std::string text_;
};

}  // namespace Orvik::HyperCasual
