/*
 * Moves images between encoded files or memory and Texture objects through SDL surfaces. Both
 * loading paths decode with SDL_image and then share one conversion to tightly packed RGBA, while
 * saving wraps the texture's pixels in a surface and writes a PNG. Failures are logged and
 * returned as nullptr or false.
 */
#include "kelvo/render/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "kelvo/core/Log.h"

namespace kelvo::render {
namespace {

// Takes ownership of `loaded` and frees it even when the conversion fails, so callers must not
// touch it afterwards.
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, const std::string& name) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("LoadTexture " + name + ": " + SDL_GetError());
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
  std::vector<std::uint8_t>& pixels = texture->MutablePixels();
  const auto row = static_cast<std::size_t>(rgba->w) * 4;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row because SDL may pad its rows: pitch can exceed width * 4, while the
    // texture has no gaps.
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->SetName(name);
  return texture;
}

}  // namespace

std::shared_ptr<Texture> LoadTexture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("LoadTexture: cannot read \"" + path + "\": " + IMG_GetError());
    return nullptr;
  }
  return FromSurface(loaded, path);
}

std::shared_ptr<Texture> LoadTextureFromMemory(const void* data, std::size_t size,
                                               const std::string& name) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // The 1 makes SDL_image close `rw` itself, whether or not decoding succeeds.
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    Log::Error("LoadTexture: cannot decode \"" + name + "\": " + IMG_GetError());
    return nullptr;
  }
  return FromSurface(loaded, name);
}

bool SaveTexturePng(const Texture& texture, const std::string& path) {
  // The surface borrows the texture's pixels without copying them; saving only reads them, which
  // is why the const_cast is acceptable, and freeing the surface leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(texture.Pixels().data()), texture.Width(), texture.Height(), 32,
      texture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("SaveTexturePng \"" + path + "\": " + SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok)
    Log::Error("SaveTexturePng \"" + path + "\": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace kelvo::render
