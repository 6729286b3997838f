/*
 * Draws finished draw lists through an SDL renderer, either into a window or into a memory
 * surface. Which of the two applies is decided by window_, and ownsRenderer_ decides who destroys
 * the renderer. Draw sizes the targets, renders the scene commands, stretches them to the frame
 * size if they were drawn at another scale, and then adds the remaining commands at full size.
 * Engine textures are uploaded on first use, refreshed when their version changes and dropped
 * after a long time unused. ReadPixels and SaveScreenshot work from the last drawn frame.
 */
#include "kelvo/render/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kelvo/core/Log.h"

namespace kelvo::render {
namespace {

constexpr std::uint64_t kEvictAfterFrames = 300;

// Out-of-range colours are clamped before scaling: 1.5 gives 255, and 0.5 gives 128.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::CreateSoftware() {
  auto backend = std::unique_ptr<SdlBackend>(new SdlBackend());
  backend->ownsRenderer_ = true;
  // A 1 by 1 target shows at once whether SDL can make a software renderer; Draw replaces it with
  // one of the real size.
  if (!backend->EnsureTarget(1, 1, 1, 1))
    return nullptr;
  return backend;
}

// The window and renderer stay the caller's. The renderer must outlive the backend, whose
// destructor still destroys textures made with it.
std::unique_ptr<SdlBackend> SdlBackend::ForWindow(SDL_Window* window, SDL_Renderer* renderer) {
  if (!window || !renderer) {
    Log::Error("SdlBackend: no window renderer");
    return nullptr;
  }
  auto backend = std::unique_ptr<SdlBackend>(new SdlBackend());
  backend->window_ = window;
  backend->renderer_ = renderer;
  return backend;
}

SdlBackend::~SdlBackend() {
  // Textures go before their renderer, since SDL_DestroyRenderer frees the ones it still has. The
  // surface goes last because the software renderer draws into it.
  ReleaseTextures();
  if (ownsRenderer_ && renderer_)
    SDL_DestroyRenderer(renderer_);
  if (surface_)
    SDL_FreeSurface(surface_);
}

void SdlBackend::ReleaseTextures() {
  for (auto& [id, t] : textures_)
    SDL_DestroyTexture(t.texture);
  textures_.clear();
  if (scene_)
    SDL_DestroyTexture(scene_);
  scene_ = nullptr;
  if (frame_)
    SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  // Zero sizes match no real scene size, so the next scaled frame makes a new target.
  sceneWidth_ = sceneHeight_ = 0;
}

// Brings the frame and scene targets to the wanted sizes and does nothing when they already fit.
// The new sizes are stored only after creation succeeds, so a failed attempt is tried again on the
// next frame.
bool SdlBackend::EnsureTarget(int width, int height, int sceneWidth, int sceneHeight) {
  if (width != width_ || height != height_) {
    if (!window_) {
      // A software renderer draws into one surface for its whole life: a new size needs a new
      // renderer, and the textures of the old one go with it.
      ReleaseTextures();
      if (renderer_)
        SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      if (surface_)
        SDL_FreeSurface(surface_);
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
      if (!surface_) {
        Log::Error(std::string("SdlBackend: surface: ") + SDL_GetError());
        return false;
      }
      renderer_ = SDL_CreateSoftwareRenderer(surface_);
      if (!renderer_) {
        Log::Error(std::string("SdlBackend: software renderer: ") + SDL_GetError());
        return false;
      }
    } else {
      if (frame_)
        SDL_DestroyTexture(frame_);
      frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width,
                                 height);
      if (!frame_) {
        Log::Error(std::string("SdlBackend: frame target: ") + SDL_GetError());
        return false;
      }
    }
    width_ = width;
    height_ = height;
    // The new target holds no picture yet, so ReadPixels must refuse until Draw has run.
    drawn_ = false;
  }
  const bool scaled = sceneWidth != width || sceneHeight != height;
  // At equal sizes the scene is drawn straight into the frame, and no separate target is kept.
  if (!scaled) {
    if (scene_)
      SDL_DestroyTexture(scene_);
    scene_ = nullptr;
    sceneWidth_ = sceneHeight_ = 0;
  } else if (sceneWidth != sceneWidth_ || sceneHeight != sceneHeight_ || !scene_) {
    if (scene_)
      SDL_DestroyTexture(scene_);
    scene_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                               sceneWidth, sceneHeight);
    if (!scene_) {
      Log::Error(std::string("SdlBackend: scene target: ") + SDL_GetError());
      return false;
    }
    SDL_SetTextureScaleMode(scene_, SDL_ScaleModeLinear);
    sceneWidth_ = sceneWidth;
    sceneHeight_ = sceneHeight;
  }
  return true;
}

SDL_Texture* SdlBackend::Upload(const Texture& texture) {
  CachedTexture& c = textures_[texture.Id()];
  // An SDL texture has a fixed size, so a resized engine texture needs a new one.
  if (c.texture && (c.width != texture.Width() || c.height != texture.Height())) {
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
  }
  if (!c.texture) {
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  texture.Width(), texture.Height());
    if (!c.texture) {
      Log::Error(std::string("SdlBackend: texture: ") + SDL_GetError());
      textures_.erase(texture.Id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    c.width = texture.Width();
    c.height = texture.Height();
    // 0 marks a texture without any upload. The test below then copies the pixels, provided the
    // engine texture's own version is not 0.
    c.version = 0;
  }
  if (c.version != texture.Version()) {
    SDL_UpdateTexture(c.texture, nullptr, texture.Pixels().data(), texture.Width() * 4);
    c.version = texture.Version();
  }
  // Marks the texture as used in this frame, which is what Evict measures age from.
  c.lastFrame = frame_count_;
  return c.texture;
}

// Draws the commands in [first, last), cut off at the end of the list.
void SdlBackend::DrawCommands(const DrawList& list, std::uint32_t first, std::uint32_t last) {
  if (list.vertices.empty())
    return;
  for (std::uint32_t i = first; i < last && i < list.commands.size(); ++i) {
    const DrawCommand& cmd = list.commands[i];
    if (cmd.indexCount == 0)
      continue;
    SDL_Texture* tex = cmd.texture ? Upload(*cmd.texture) : nullptr;
    // A failed upload skips the command; going on with a null texture would draw it as plain
    // coloured geometry.
    if (cmd.texture && !tex)
      continue;
    // The cast below reads Color32 values as SDL_Color, so the sizes must agree.
    static_assert(sizeof(SDL_Color) == sizeof(Color32));
    // Only the command's own vertices: SDL checks every vertex it is given.
    const DrawVertex* v = list.vertices.data() + cmd.firstVertex;
    // The vertex pointer starts at the command's first vertex, so its indices count from there.
    // The strides step over whole DrawVertex records, and the final 4 is the size of one index in
    // bytes.
    SDL_RenderGeometryRaw(renderer_, tex, &v->position.x, sizeof(DrawVertex),
                          reinterpret_cast<const SDL_Color*>(&v->color), sizeof(DrawVertex),
                          &v->uv.x, sizeof(DrawVertex), static_cast<int>(cmd.vertexCount),
                          list.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount),
                          4);
  }
}

void SdlBackend::Draw(const DrawList& list) {
  Count(list);
  // Counted before any upload, so that textures used now carry this frame's number.
  ++frame_count_;
  const int w = std::max(1, list.width), h = std::max(1, list.height);
  const int sw = list.sceneWidth > 0 ? list.sceneWidth : w;
  const int sh = list.sceneHeight > 0 ? list.sceneHeight : h;
  if (!EnsureTarget(w, h, sw, sh))
    return;

  // A software backend has no frame_, and a null target makes SDL draw into its surface.
  SDL_SetRenderTarget(renderer_, scene_ ? scene_ : frame_);
  // Blending is off so that the clear replaces the old contents.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const Color& c = list.clearColor;
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderClear(renderer_);
  // Untextured geometry blends with the draw blend mode, textured with the texture's.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  DrawCommands(list, 0, list.sceneCommandCount);
  if (scene_) {
    SDL_SetRenderTarget(renderer_, frame_);
    // The frame target was not cleared in this case. Copying over all of it without blending
    // replaces every old pixel, whatever the scene's alpha.
    SDL_SetTextureBlendMode(scene_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, scene_, nullptr, nullptr);
  }
  DrawCommands(list, list.sceneCommandCount, static_cast<std::uint32_t>(list.commands.size()));
  drawn_ = true;

  if (window_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The smaller ratio keeps the proportions and fits the whole frame. A 1600 by 900 frame in a
    // 1600 by 1200 output has scale 1 and is placed at y = 150, with black bars of 150 above and
    // below.
    const float s = std::min(static_cast<float>(ow) / static_cast<float>(w),
                             static_cast<float>(oh) / static_cast<float>(h));
    const float dw = static_cast<float>(w) * s, dh = static_cast<float>(h) * s;
    outputRect_ = {(static_cast<float>(ow) - dw) * 0.5f, (static_cast<float>(oh) - dh) * 0.5f, dw,
                   dh};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{static_cast<int>(std::lround(outputRect_.x)),
                       static_cast<int>(std::lround(outputRect_.y)),
                       static_cast<int>(std::lround(dw)), static_cast<int>(std::lround(dh))};
    SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
    if (present_)
      SDL_RenderPresent(renderer_);
  } else {
    outputRect_ = {0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
  }
  // A texture last used in frame 10 is 290 frames old at the sweep in frame 300 and stays; at the
  // sweep in frame 360 it is 350 old and goes.
  if (frame_count_ % 60 == 0)
    Evict();
}

void SdlBackend::Evict() {
  std::erase_if(textures_, [this](auto& kv) {
    if (frame_count_ - kv.second.lastFrame <= kEvictAfterFrames)
      return false;
    SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

// Returns a copy of the last frame at frame size, without the bars of the window. The result is
// null if nothing has been drawn at this size or if reading fails.
std::shared_ptr<Texture> SdlBackend::ReadPixels() {
  if (!drawn_)
    return nullptr;
  auto out = std::make_shared<Texture>(width_, height_);
  std::vector<std::uint8_t>& px = out->MutablePixels();
  if (!window_) {
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y) {
      // Rows are copied one at a time because the surface's pitch may be larger than width * 4.
      std::memcpy(px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4,
                  static_cast<const std::uint8_t*>(surface_->pixels) +
                      static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch),
                  static_cast<std::size_t>(width_) * 4);
    }
    SDL_UnlockSurface(surface_);
  } else {
    SDL_SetRenderTarget(renderer_, frame_);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4);
    // The target is restored before the result is checked, so a failed read also leaves the window
    // as the target.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
      Log::Error(std::string("SdlBackend: reading pixels: ") + SDL_GetError());
      return nullptr;
    }
  }
  // Every fourth byte is alpha. It is forced to opaque, so blending leaves no see-through pixels
  // in the copy.
  for (std::size_t i = 3; i < px.size(); i += 4)
    px[i] = 255;
  return out;
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
  std::shared_ptr<Texture> pixels = ReadPixels();
  if (!pixels) {
    Log::Error("SdlBackend: no frame drawn yet to save as \"" + path + "\"");
    return false;
  }
  // The surface borrows the pixels without copying them, so the texture has to stay alive until
  // the surface is freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(pixels->Pixels().data()), pixels->Width(), pixels->Height(), 32,
      pixels->Width() * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok)
    Log::Error("SdlBackend: cannot save \"" + path + "\": " + IMG_GetError());
  if (s)
    SDL_FreeSurface(s);
  return ok;
}

}  // namespace kelvo::render
