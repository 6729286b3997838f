#pragma once
// The rendering engine module (`Engine::Module<render::Renderer>()`). In the Render phase of
// every frame it collects the enabled world renderers of the scene (scene-tree order), asks the
// registered contributors (UI canvases) for their items, projects everything with the main
// camera, sorts it (see RenderQueue.h) and builds one DrawList, which the backend then draws.
//
// The default backend is the null one (it only counts); the platform layer installs the SDL
// window or the headless software backend. A frame the backend does not want
// (RenderBackend::WantsFrame) is neither built nor drawn.

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/render/DrawList.h"
#include "kelvo/render/DrawListBuilder.h"
#include "kelvo/render/RenderBackend.h"
#include "kelvo/render/RenderPipelineAsset.h"
#include "kelvo/render/RenderQueue.h"

namespace kelvo::render {

class Camera;
class WorldRenderer;

class Renderer final : public EngineModule {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  /// The renderer of the current engine, created on first use; nullptr without an engine.
  static Renderer* Current();

  /// Registers a contributor, called every frame in registration order; not owned.
  void AddContributor(RenderContributor* contributor);
  void RemoveContributor(RenderContributor* contributor);

  /// Replaces the backend (nullptr: the null backend).
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& Backend() { return *backend_; }

  /// The current render pipeline asset (never null: a default Universal one at first).
  const std::shared_ptr<RenderPipelineAsset>& RenderPipeline() const { return pipeline_; }
  /// Makes `asset` current; nullptr restores a default asset.
  void SetRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset);
  /// The current engine's pipeline asset, or nullptr without an engine.
  static RenderPipelineAsset* CurrentPipeline();

  /// Builds this frame's draw list without drawing it (the Render phase calls this, then draws).
  const DrawList& BuildFrame();
  /// The draw list of the last frame built.
  const DrawList& LastDrawList() const { return drawList_; }
  /// The items of the last frame before sorting (for tests and statistics).
  const RenderQueue& LastQueue() const { return queue_; }
  /// Frames drawn so far.
  std::uint64_t FrameCount() const { return frames_; }

  // Cameras register themselves while enabled; Camera::Main() reads this.
  void AddCamera(Camera* camera);
  void RemoveCamera(Camera* camera);
  const std::vector<Camera*>& Cameras() const { return cameras_; }

 private:
  void RenderFrame();

  Engine& engine_;
  Engine::HookId hook_ = 0;
  std::unique_ptr<RenderBackend> backend_;
  std::shared_ptr<RenderPipelineAsset> pipeline_;
  RenderQueue queue_;
  DrawList drawList_;
  std::vector<RenderContributor*> contributors_;
  std::vector<Camera*> cameras_;
  std::vector<WorldRenderer*> renderers_;  // as of the scene's renderersVersion_
  std::uint64_t renderersVersion_ = 0;
  bool renderersCollected_ = false;
  std::vector<std::uint32_t> order_;
  struct Scratch;
  std::uint64_t viewStamp_ = 0;  // RenderQueue::ViewStamp of the current view
  DrawListBuilder::WorldKey lastView_;
  std::unique_ptr<Scratch> scratch_;
  std::uint64_t frames_ = 0;
};

}  // namespace kelvo::render
