#pragma once
// Registers the rendering components and their fields with kelvo::TypeRegistry (prefabs).

namespace kelvo::render {

/// Registers Camera, MeshFilter, MeshRenderer, SpriteRenderer, ParticleBurst and Animation.
/// Safe to call more than once.
void RegisterTypes();
/// Registers the asset loaders with kelvo::Resources: Texture and Sprite from .png,
/// AnimationClip from .anim.json, Material and RenderPipelineAsset as data assets. Called by
/// RegisterTypes.
void RegisterAssetLoaders();

}  // namespace kelvo::render
