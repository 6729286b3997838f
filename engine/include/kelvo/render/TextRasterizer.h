#pragma once
// Text into textures with SDL_ttf: measures and rasterises UTF-8 strings at a pixel size with
// line breaks, wrapping and per-line alignment. An engine module
// (`Engine::Module<render::TextRasterizer>()`).
//
// Textures are white glyphs with coverage in alpha (tint them with vertex colours), sized to
// the measured block (at least 1 × 1). They are cached by string and style; an entry not asked
// for during 300 frames is dropped from the cache (holders keep theirs alive).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kelvo/core/Engine.h"
#include "kelvo/render/TextStyle.h"
#include "kelvo/render/Texture.h"

namespace kelvo::render {

class TextRasterizer final : public EngineModule {
 public:
  explicit TextRasterizer(Engine& engine);
  ~TextRasterizer() override;

  /// The current engine's rasterizer (created on first use), or nullptr without an engine.
  static TextRasterizer* Current();

  /// Lays out `utf8` without drawing it.
  TextMetrics Measure(std::string_view utf8, const TextStyle& style);
  /// The rasterised block (cached); never null. An empty string gives a 1 × 1 clear texture.
  std::shared_ptr<Texture> Rasterize(std::string_view utf8, const TextStyle& style);
  /// False when no font file could be opened (texts then measure and draw empty).
  bool Available();
  /// Entries in the cache (tests, statistics).
  std::size_t CacheSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvo::render
