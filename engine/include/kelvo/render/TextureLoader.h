#pragma once
// PNG (and the other formats SDL_image reads) into textures, and textures out to PNG.

#include <memory>
#include <string>

#include "kelvo/render/Texture.h"

namespace kelvo::render {

/// Reads an image file into an RGBA texture named after the path; nullptr (logged) on failure.
[[nodiscard]] std::shared_ptr<Texture> LoadTexture(const std::string& path);
/// Reads an image from memory (a PNG file's bytes); nullptr (logged) on failure.
[[nodiscard]] std::shared_ptr<Texture> LoadTextureFromMemory(const void* data, std::size_t size,
                                                             const std::string& name = {});
/// Writes a texture as PNG; false (logged) on failure.
[[nodiscard]] bool SaveTexturePng(const Texture& texture, const std::string& path);

}  // namespace kelvo::render
