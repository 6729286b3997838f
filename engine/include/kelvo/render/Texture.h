#pragma once
// An RGBA8 image in memory. Backends upload it on first use and again when its version changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kelvo/core/Math.h"

namespace kelvo::render {

class Texture {
 public:
  Texture(int width, int height, Color32 fill = {255, 255, 255, 255});

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Row-major, top row first, 4 bytes a pixel.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::vector<std::uint8_t>& MutablePixels() {
    ++version_;
    return pixels_;
  }
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  /// Bumped on every change; backends re-upload when it differs from theirs.
  std::uint64_t Version() const { return version_; }
  /// Unique for the process; backends key their caches on it.
  std::uint64_t Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  std::uint64_t id_;
  std::string name_;
};

}  // namespace kelvo::render
