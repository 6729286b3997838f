/*
 * Lays out UTF-8 text with SDL_ttf and draws it into textures that hold only coverage, caching
 * both results by text and style. A lookup decodes the text, splits it into lines and stores the
 * metrics; the texture is made later, when it is first asked for. Each glyph is drawn with the
 * first of the font's faces that has it, and neighbours that share a face are measured and drawn
 * together as one run. The decoded glyph list is shared scratch space, so it must be filled for
 * the right text before runs are taken from it.
 */
#include "kelvo/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "kelvo/core/Log.h"
#include "kelvo/render/Font.h"

namespace kelvo::render {
namespace {

constexpr int kEvictAfterFrames = 300;
constexpr int kMaxPixelSize = 512;

// One decoded character and the bytes it came from, so that glyph ranges can be turned back into
// pieces of the source text.
struct Glyph {
  char32_t cp;
  std::size_t begin, end;  // bytes
};

// Decodes UTF-8; malformed bytes become U+FFFD one byte at a time.
void Decode(std::string_view s, std::vector<Glyph>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte give the length; 0 marks a byte that cannot start a
    // character.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = 0xFFFD;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      len = 1;
    } else {
      // The mask keeps the payload bits of the first byte. For E2 82 AC the length is 3 and the
      // mask 0x0F, so cp goes 0x2, 0x82, 0x20AC.
      cp = len == 1 ? c : (c & (0x7F >> len));
      for (int k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
          cp = 0xFFFD;
          // Only the first byte is used up, so the byte that broke the sequence is decoded again
          // as a possible start.
          len = 1;
          break;
        }
        cp = (cp << 6) | (cc & 0x3F);
      }
    }
    out.push_back({cp, i, i + static_cast<std::size_t>(len)});
    i += static_cast<std::size_t>(len);
  }
}

// Characters in these ranges allow a line break on either side without a space.
bool IsCjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x20000 && cp <= 0x2FFFF);
}

std::string Utf8(std::string_view s, std::size_t begin, std::size_t end) {
  return std::string(s.substr(begin, end - begin));
}

}  // namespace

struct TextRasterizer::Impl {
  Engine& engine;
  bool ttfReady = false;
  // Open faces by file, size and style. A file that failed to open is kept as null so that it is
  // not tried again for that key. Faces stay open until the destructor.
  std::map<std::tuple<std::string, int, int>, TTF_Font*> faces;
  struct Entry {
    TextMetrics metrics;
    std::shared_ptr<Texture> texture;
    int lastFrame = 0;
  };
  std::unordered_map<std::string, Entry> cache;
  // The last frame in which old cache entries were swept; -1 means none yet.
  int sweptFrame = -1;
  std::vector<Glyph> glyphs;
  // Files already reported, so that a missing font is logged once and not again for every size and
  // style.
  std::vector<std::string> warned;

  explicit Impl(Engine& e) : engine(e) {
    ttfReady = TTF_Init() == 0;
    if (!ttfReady)
      Log::Error(std::string("TextRasterizer: SDL_ttf: ") + TTF_GetError());
  }
  ~Impl() {
    // The faces must be closed before TTF_Quit, which is called only if TTF_Init succeeded.
    for (auto& [key, face] : faces) {
      if (face)
        TTF_CloseFont(face);
    }
    if (ttfReady)
      TTF_Quit();
  }

  // The faces of `font` at a size and style; empty when none opens.
  void Faces(const TextStyle& style, std::vector<TTF_Font*>& out) {
    out.clear();
    if (!ttfReady)
      return;
    const std::shared_ptr<const Font> font = style.font ? style.font : Font::Default();
    const int size = std::clamp(style.pixelSize, 1, kMaxPixelSize);
    // Bit 1 selects bold and bit 2 italic, so a style value of 3 gives both.
    const int ttfStyle = (static_cast<int>(style.fontStyle) & 1 ? TTF_STYLE_BOLD : 0) |
                         (static_cast<int>(style.fontStyle) & 2 ? TTF_STYLE_ITALIC : 0);
    for (const std::string& file : font->Files()) {
      auto key = std::make_tuple(file, size, ttfStyle);
      auto it = faces.find(key);
      if (it == faces.end()) {
        TTF_Font* face = TTF_OpenFont(file.c_str(), size);
        if (!face) {
          if (std::find(warned.begin(), warned.end(), file) == warned.end()) {
            Log::Error("TextRasterizer: cannot open \"" + file + "\": " + TTF_GetError());
            warned.push_back(file);
          }
        } else {
          TTF_SetFontStyle(face, ttfStyle);
          TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
        }
        it = faces.emplace(key, face).first;
      }
      if (it->second)
        out.push_back(it->second);
    }
  }

  // Picks the first face that has the character. If none has it, face 0 draws its own replacement,
  // so callers must make sure the list is not empty.
  static std::size_t FaceFor(const std::vector<TTF_Font*>& f, char32_t cp) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (TTF_GlyphIsProvided32(f[i], static_cast<Uint32>(cp)))
        return i;
    }
    return 0;
  }

  // Calls fn(face, begin, end) for each run of glyphs [g0, g1) drawn with one face.
  template <class Fn>
  void Runs(const std::vector<TTF_Font*>& f, std::size_t g0, std::size_t g1, Fn fn) const {
    // If "ab" and "d" are in face 0 and only the third of four glyphs needs face 1, fn gets (0, 0,
    // 2), (1, 2, 3) and (0, 3, 4).
    std::size_t start = g0;
    std::size_t face = 0;
    for (std::size_t g = g0; g < g1; ++g) {
      const std::size_t gf = FaceFor(f, glyphs[g].cp);
      if (g == g0) {
        face = gf;
      } else if (gf != face) {
        fn(face, start, g);
        start = g;
        face = gf;
      }
    }
    if (g1 > g0)
      fn(face, start, g1);
  }

  // Adds up the widths of the runs. A run that SDL_ttf cannot measure adds nothing.
  int Width(std::string_view s, const std::vector<TTF_Font*>& f, std::size_t g0, std::size_t g1) {
    int total = 0;
    Runs(f, g0, g1, [&](std::size_t face, std::size_t a, std::size_t b) {
      int w = 0, h = 0;
      const std::string run = Utf8(s, glyphs[a].begin, glyphs[b - 1].end);
      if (TTF_SizeUTF8(f[face], run.c_str(), &w, &h) == 0)
        total += w;
    });
    return total;
  }

  // Splits the text into paragraphs at newlines and, if a wrap width is set, into lines that fit
  // it. Lines are stored as byte ranges of the text, which Draw reads again later. Without a face
  // the metrics come back with no lines.
  TextMetrics Layout(std::string_view s, const TextStyle& style, const std::vector<TTF_Font*>& f) {
    TextMetrics m;
    Decode(s, glyphs);
    if (f.empty())
      return m;
    m.ascent = TTF_FontAscent(f[0]);
    const int fontHeight = TTF_FontHeight(f[0]);
    // At least 1, so a line spacing of zero still moves each line down.
    m.lineHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(f[0])) *
                                                 style.lineSpacing)));
    const auto addLine = [&](std::size_t g0, std::size_t g1) {
      // Trailing spaces take no room at the end of a wrapped or broken line.
      std::size_t e = g1;
      while (e > g0 && glyphs[e - 1].cp == U' ')
        --e;
      TextLine line;
      // A line after a final newline has no glyph to start at, so it begins at the end of the
      // text.
      line.begin = g0 < glyphs.size() ? glyphs[g0].begin : s.size();
      line.end = e > g0 ? glyphs[e - 1].end : line.begin;
      line.width = Width(s, f, g0, e);
      m.lines.push_back(line);
    };
    std::size_t lineStart = 0;
    // Runs one step past the last glyph so that the final paragraph, which has no newline, is
    // closed as well.
    for (std::size_t g = 0; g <= glyphs.size(); ++g) {
      if (g < glyphs.size() && glyphs[g].cp != U'\n')
        continue;
      // One paragraph [lineStart, g).
      std::size_t start = lineStart;
      if (style.wrapWidth > 0) {
        std::size_t lastBreak = start;  // glyph index after which the line may break
        for (std::size_t k = start; k < g; ++k) {
          const bool breakBefore = k > start && (IsCjk(glyphs[k].cp) || IsCjk(glyphs[k - 1].cp) ||
                                                 glyphs[k - 1].cp == U' ');
          if (breakBefore)
            lastBreak = k;
          // A space never forces a break, since it takes no room if the line ends there.
          if (glyphs[k].cp == U' ')
            continue;
          // The whole line so far is measured again for each glyph, because widths are taken from
          // complete runs. If four equal glyphs fit, "aa bb" fails at its last b; the last break
          // is index 3, which leaves "aa" and "bb".
          if (Width(s, f, start, k + 1) <= style.wrapWidth)
            continue;
          // Glyph k does not fit: break at the last opportunity, or before k in a long word.
          std::size_t cut = lastBreak > start ? lastBreak : k;
          // Without this the cut would be empty and the loop would never advance.
          if (cut == start)
            cut = start + 1;  // one glyph wider than the wrap width
          addLine(start, cut);
          start = cut;
          // The spaces at the break belong to neither line.
          while (start < g && glyphs[start].cp == U' ')
            ++start;
          lastBreak = start;
          // Steps back by one so that the loop's increment resumes at the first glyph of the new
          // line.
          k = start == 0 ? 0 : start - 1;
          if (start >= g)
            break;
        }
      }
      // An empty paragraph still gets a line, so "a\n\nb" has three. Nothing is added when
      // wrapping has already used up the paragraph and only spaces were left.
      if (start < g || m.lines.empty() || start == lineStart)
        addLine(start, g);
      lineStart = g + 1;
    }
    for (const TextLine& l : m.lines)
      m.width = std::max(m.width, l.width);
    const int lines = static_cast<int>(m.lines.size());
    // The last line takes the font's height and not a full line step: 3 lines with a step of 20
    // and a font height of 18 give 58.
    m.height = lines > 0 ? (lines - 1) * m.lineHeight + fontHeight : 0;
    return m;
  }

  std::shared_ptr<Texture> Draw(std::string_view s, const TextStyle& style,
                                const std::vector<TTF_Font*>& f, const TextMetrics& m) {
    // Empty text has no width, so the caller gets one transparent pixel instead of null.
    if (f.empty() || m.width <= 0 || m.height <= 0) {
      return std::make_shared<Texture>(1, 1, Color32{255, 255, 255, 0});
    }
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, m.width, m.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block)
      return std::make_shared<Texture>(1, 1, Color32{255, 255, 255, 0});
    SDL_FillRect(block, nullptr, 0);
    const float h = HorizontalFactor(style.alignment);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t li = 0; li < m.lines.size(); ++li) {
      const TextLine& line = m.lines[li];
      if (line.end <= line.begin)
        continue;
      // Decoding from the start of the text keeps the byte offsets in line with those Layout
      // stored; the loop below then skips to the line's first glyph.
      Decode(s.substr(0, line.end), glyphs);
      std::size_t g0 = 0;
      while (g0 < glyphs.size() && glyphs[g0].begin < line.begin)
        ++g0;
      // Shares out the spare width: a line of 60 in a block of 100 with a factor of 0.5 starts at
      // x = 20.
      int x = static_cast<int>(std::lround(static_cast<float>(m.width - line.width) * h));
      const int y = static_cast<int>(li) * m.lineHeight;
      Runs(f, g0, glyphs.size(), [&](std::size_t face, std::size_t a, std::size_t b) {
        const std::string run = Utf8(s, glyphs[a].begin, glyphs[b - 1].end);
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f[face], run.c_str(), white);
        if (!surf)
          return;
        SDL_SetSurfaceBlendMode(surf, SDL_BLENDMODE_BLEND);
        // Shifts the run so that the baselines meet. With a first face of ascent 20, a face of
        // ascent 16 is drawn 4 pixels lower.
        SDL_Rect dst{x, y + m.ascent - TTF_FontAscent(f[face]), surf->w, surf->h};
        SDL_BlitSurface(surf, nullptr, block, &dst);
        int w = 0, hh = 0;
        TTF_SizeUTF8(f[face], run.c_str(), &w, &hh);
        // Advances by the measured width, the same figure Layout added up, and not by the width of
        // the drawn surface.
        x += w;
        SDL_FreeSurface(surf);
      });
    }
    auto texture = std::make_shared<Texture>(m.width, m.height);
    std::vector<std::uint8_t>& px = texture->MutablePixels();
    SDL_LockSurface(block);
    for (int y = 0; y < m.height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(block->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(block->pitch);
      for (int x = 0; x < m.width; ++x) {
        // Keep coverage only: the colour comes from the vertices.
        const std::size_t o = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        px[o] = px[o + 1] = px[o + 2] = 255;
        px[o + 3] = row[static_cast<std::size_t>(x) * 4 + 3];
      }
    }
    SDL_UnlockSurface(block);
    SDL_FreeSurface(block);
    texture->SetName(std::string(s.substr(0, 32)));
    return texture;
  }

  // Joins the settings that affect layout or drawing with the text. The text comes last, so a '|'
  // inside it cannot be taken for a separator.
  static std::string Key(std::string_view s, const TextStyle& st) {
    std::string key;
    key.reserve(s.size() + 48);
    // Doubling the alignment factor keeps 0.5 apart from 0 after the cast to int.
    key += std::to_string(st.pixelSize) + '|' + std::to_string(static_cast<int>(st.fontStyle)) +
           '|' + std::to_string(static_cast<int>(HorizontalFactor(st.alignment) * 2.f)) + '|' +
           std::to_string(st.lineSpacing) + '|' + std::to_string(st.wrapWidth) + '|' +
           std::to_string(reinterpret_cast<std::uintptr_t>(st.font.get())) + '|';
    key += s;
    return key;
  }

  // Returns the entry for the text and style, laying it out if it is new. The reference holds only
  // until a later call sweeps the entry away, so callers copy what they need.
  Entry& Find(std::string_view s, const TextStyle& style) {
    const int frame = engine.Time().FrameCount();
    if (frame != sweptFrame) {
      sweptFrame = frame;
      // The sweep runs at most once per frame number. An entry last used in frame 10 stays through
      // frame 310 and is erased at the first lookup after that.
      std::erase_if(cache, [frame](const auto& kv) {
        return frame - kv.second.lastFrame > kEvictAfterFrames;
      });
    }
    const std::string key = Key(s, style);
    auto it = cache.find(key);
    if (it == cache.end()) {
      std::vector<TTF_Font*> f;
      Faces(style, f);
      Entry e;
      e.metrics = Layout(s, style, f);
      it = cache.emplace(key, std::move(e)).first;
    }
    // Set for old and new entries alike; a new one left at 0 could be swept in the next frame.
    it->second.lastFrame = frame;
    return it->second;
  }
};

TextRasterizer::TextRasterizer(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
TextRasterizer::~TextRasterizer() = default;

TextRasterizer* TextRasterizer::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Module<TextRasterizer>() : nullptr;
}

// Measuring makes no texture. A later Rasterize with the same text and style finds this entry and
// reuses its layout.
TextMetrics TextRasterizer::Measure(std::string_view utf8, const TextStyle& style) {
  return impl_->Find(utf8, style).metrics;
}

// The texture is shared with the cache, so it stays valid for its holder after the entry is swept.
// Faces and Draw do not touch the cache, which keeps the entry reference good while they run.
std::shared_ptr<Texture> TextRasterizer::Rasterize(std::string_view utf8, const TextStyle& style) {
  Impl::Entry& e = impl_->Find(utf8, style);
  if (!e.texture) {
    std::vector<TTF_Font*> f;
    impl_->Faces(style, f);
    e.texture = impl_->Draw(utf8, style, f, e.metrics);
  }
  return e.texture;
}

// True when at least one face opens for a default style, which means that text can be drawn.
bool TextRasterizer::Available() {
  std::vector<TTF_Font*> f;
  TextStyle style;
  impl_->Faces(style, f);
  return !f.empty();
}

std::size_t TextRasterizer::CacheSize() const {
  return impl_->cache.size();
}

}  // namespace kelvo::render
