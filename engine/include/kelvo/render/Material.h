#pragma once
// What a renderer draws its geometry with: a colour multiplied into the vertex colours and an
// optional texture. Materials are shared (std::shared_ptr); a renderer's MaterialInstance()
// clones its shared material once so changes stay on that renderer. As a data asset:
// {"type": "Material", "fields": {"color": "#FFFFFFFF", "texture": "Textures/Tape"}}.

#include <memory>
#include <string>

#include "kelvo/core/Math.h"
#include "kelvo/render/Texture.h"

namespace kelvo::render {

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, Color color = Color::White(),
                    std::shared_ptr<Texture> texture = nullptr)
      : name_(std::move(name)), color_(color), texture_(std::move(texture)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// Tint, multiplied into vertex colours (alpha included).
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  /// Texture, or nullptr (vertex colour only).
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  /// A copy named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

 private:
  friend void RegisterAssetLoaders();
  std::string name_;
  Color color_ = Color::White();
  std::shared_ptr<Texture> texture_;
};

}  // namespace kelvo::render
