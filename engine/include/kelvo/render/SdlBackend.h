#pragma once
// Draws DrawLists with SDL_RenderGeometry, either with SDL's software renderer into an
// off-screen surface (headless: needs no display) or with a window's renderer. In both cases
// the frame is drawn at the list's size (the screen's render-target size); a window then shows
// it scaled to fit, letterboxed, and OutputRect() says where.
//
// Textures are uploaded on first use and again when their version changes; a texture not drawn
// for 300 frames is released.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "kelvo/render/RenderBackend.h"
#include "kelvo/render/RenderQueue.h"
#include "kelvo/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace kelvo::render {

class SdlBackend final : public RenderBackend {
 public:
  /// Software rendering into a surface of each frame's size. nullptr (logged) on failure.
  static std::unique_ptr<SdlBackend> CreateSoftware();
  /// Rendering with `renderer` (a window's; not owned, must outlive the backend) into `window`.
  static std::unique_ptr<SdlBackend> ForWindow(SDL_Window* window, SDL_Renderer* renderer);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void Draw(const DrawList& list) override;
  /// Saves the last frame drawn (at render-target size) as PNG.
  [[nodiscard]] bool SaveScreenshot(const std::string& path) override;
  /// The last frame drawn, RGBA, top row first; nullptr before the first frame.
  std::shared_ptr<Texture> ReadPixels();
  /// Where the frame was shown in the window's output, in output pixels (y down); for the
  /// software backend the whole surface.
  Rect OutputRect() const { return outputRect_; }
  /// Whether a window's renderer presents after each Draw (default true).
  void SetPresent(bool present) { present_ = present; }

 private:
  SdlBackend() = default;
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t lastFrame = 0;
  };
  bool EnsureTarget(int width, int height, int sceneWidth, int sceneHeight);
  SDL_Texture* Upload(const Texture& texture);
  void DrawCommands(const DrawList& list, std::uint32_t first, std::uint32_t last);
  void ReleaseTextures();
  void Evict();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsRenderer_ = false;
  SDL_Surface* surface_ = nullptr;  // software target
  SDL_Texture* frame_ = nullptr;    // window: the frame at render-target size
  SDL_Texture* scene_ = nullptr;    // world pass at the render scale, when it differs
  int width_ = 0, height_ = 0, sceneWidth_ = 0, sceneHeight_ = 0;
  bool drawn_ = false;
  bool present_ = true;
  Rect outputRect_;
  std::uint64_t frame_count_ = 0;
  std::unordered_map<std::uint64_t, CachedTexture> textures_;
};

}  // namespace kelvo::render
