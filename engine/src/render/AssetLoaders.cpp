/*
 * Tells Resources how to build each asset type: decoder functions for images and animation clips,
 * and named fields for plain data assets. A decoder returns null and fills in error when the bytes
 * cannot be used. The .png extension is registered for both Texture and Sprite, so an image can be
 * loaded as either.
 */
#include "kelvo/render/AnimationClip.h"
#include "kelvo/render/Material.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/render/RenderPipelineAsset.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/render/TextureLoader.h"
#include "kelvo/resources/Resources.h"

namespace kelvo::render {

void RegisterAssetLoaders() {
  Resources::RegisterLoader<Texture>(
      {".png"},
      [](std::span<const std::uint8_t> bytes, const std::string& path, std::string& error) {
        auto t = LoadTextureFromMemory(bytes.data(), bytes.size(), path);
        if (!t)
          error = path + ": not a readable image";
        return t;
      },
      DecodeOn::Worker, "Texture");
  Resources::RegisterLoader<Sprite>(
      {".png"},
      [](std::span<const std::uint8_t> bytes, const std::string& path, std::string& error) {
        // One check covers both steps, so FromTexture has to pass a failed decode on as null.
        auto s = Sprite::FromTexture(LoadTextureFromMemory(bytes.data(), bytes.size(), path));
        if (!s)
          error = path + ": not a readable image";
        return s;
      },
      DecodeOn::Worker, "Sprite");
  Resources::RegisterLoader<AnimationClip>(
      {".anim.json"},
      [](std::span<const std::uint8_t> bytes, const std::string& path, std::string& error) {
        auto clip = AnimationClip::FromJson(
            std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!clip) {
          error = path + ": not an animation clip";
        } else if (clip->Name().empty()) {
          // An unnamed clip takes its file name, extension included: "ui/fade.anim.json" gives
          // "fade.anim.json". Without a slash, npos + 1 wraps to 0 and the whole path is used.
          clip->SetName(path.substr(path.find_last_of('/') + 1));
        }
        return clip;
      },
      DecodeOn::Worker, "AnimationClip");
  // The strings are the field names in the data and need not match the members, as shadowCascades
  // and cascades_ show.
  Resources::RegisterData<Material>("Material")
      .Field("color", &Material::color_)
      .Field("texture", &Material::texture_);
  Resources::RegisterData<RenderPipelineAsset>("RenderPipelineAsset")
      .Field("kind", &RenderPipelineAsset::kind_)
      .Field("renderScale", &RenderPipelineAsset::renderScale_)
      .Field("msaa", &RenderPipelineAsset::msaa_)
      .Field("shadowDistance", &RenderPipelineAsset::shadowDistance_)
      .Field("shadowCascades", &RenderPipelineAsset::cascades_)
      .Field("shadowmapResolution", &RenderPipelineAsset::shadowmapResolution_)
      .Field("opaqueTexture", &RenderPipelineAsset::opaqueTexture_);
}

}  // namespace kelvo::render
