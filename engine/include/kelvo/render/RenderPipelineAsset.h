#pragma once
// A render pipeline asset: the quality settings the frame is drawn with. The Renderer holds the
// current one (shared, so a caller may keep tiers and switch between them).
//
// As a data asset (<path>.asset.json): {"type": "RenderPipelineAsset", "fields": {"kind": 1,
// "renderScale": 1, "msaa": 1, "shadowDistance": 50, "shadowCascades": 1,
// "shadowmapResolution": 2048, "opaqueTexture": false}}.
//
// Only the render scale changes what the software backends draw (the world is drawn into a
// smaller target that is scaled up; overlay UI stays at full resolution). Multisampling,
// shadows and the opaque texture are held and reported for callers that adapt quality.

#include <memory>
#include <string>

namespace kelvo::render {

enum class PipelineKind {
  /// The plain pipeline: no quality knobs beyond render scale.
  Builtin = 0,
  /// The tiered pipeline with shadow maps and an opaque-texture switch.
  Universal = 1,
};

class RenderPipelineAsset {
 public:
  RenderPipelineAsset() = default;
  explicit RenderPipelineAsset(PipelineKind kind) : kind_(kind) {}

  PipelineKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// World rendering resolution relative to the screen; clamped to [0.1, 2].
  float RenderScale() const { return renderScale_; }
  void SetRenderScale(float scale);
  /// 1 (off), 2, 4 or 8; other values become 1 with a warning.
  int MsaaSampleCount() const { return msaa_; }
  void SetMsaaSampleCount(int samples);
  /// World units; negative becomes 0.
  float ShadowDistance() const { return shadowDistance_; }
  void SetShadowDistance(float distance);
  /// 1, 2 or 4; others are clamped to the nearest allowed count.
  int ShadowCascadeCount() const { return cascades_; }
  void SetShadowCascadeCount(int count);
  /// Size in pixels of the main light's shadow map (a tier's identity; authored).
  int MainLightShadowmapResolution() const { return shadowmapResolution_; }
  void SetMainLightShadowmapResolution(int pixels) { shadowmapResolution_ = pixels; }
  /// Whether cameras produce an opaque texture (Universal only; kept for reporting).
  bool SupportsCameraOpaqueTexture() const { return opaqueTexture_; }
  void SetSupportsCameraOpaqueTexture(bool on) { opaqueTexture_ = on; }

 private:
  friend void RegisterAssetLoaders();
  PipelineKind kind_ = PipelineKind::Universal;
  std::string name_;
  float renderScale_ = 1.f;
  int msaa_ = 1;
  float shadowDistance_ = 50.f;
  int cascades_ = 1;
  int shadowmapResolution_ = 2048;
  bool opaqueTexture_ = false;
};

}  // namespace kelvo::render
