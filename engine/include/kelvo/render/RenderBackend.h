#pragma once
// A backend draws a finished DrawList: the SDL window, the headless software surface, or the
// null backend that only counts.

#include <cstdint>
#include <string>

#include "kelvo/render/DrawList.h"

namespace kelvo::render {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws one frame's list (main thread).
  virtual void Draw(const DrawList& list) = 0;
  /// Whether this frame is to be drawn at all; when not, the renderer builds no draw list for
  /// it (a headless run draws only the frames it captures).
  virtual bool WantsFrame() const { return true; }
  /// Saves the last frame drawn as a PNG; false (logged) when the backend cannot.
  [[nodiscard]] virtual bool SaveScreenshot(const std::string& path) {
    (void)path;
    return false;
  }
  /// Frames drawn so far.
  std::uint64_t FramesDrawn() const { return framesDrawn_; }
  /// Triangles drawn by the last frame.
  std::uint64_t LastTriangleCount() const { return lastTriangles_; }

 protected:
  void Count(const DrawList& list) {
    ++framesDrawn_;
    lastTriangles_ = list.indices.size() / 3;
  }

 private:
  std::uint64_t framesDrawn_ = 0;
  std::uint64_t lastTriangles_ = 0;
};

/// Counts frames and triangles; draws nothing.
class NullBackend final : public RenderBackend {
 public:
  void Draw(const DrawList& list) override { Count(list); }
};

}  // namespace kelvo::render
