/*
 * Builds a draw list each frame from the scene's world renderers and the registered contributors,
 * and passes it to a replaceable backend. Construction hooks RenderFrame into the engine's render
 * phase, and destruction removes the hook. BuildFrame fills the queue, sorts an array of item
 * indices rather than the items themselves, and feeds the builder in that order. The view stamp
 * and the collected renderer list carry over between frames, so that unchanged work can be reused.
 */
#include "kelvo/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "kelvo/core/Application.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/DrawListBuilder.h"
#include "kelvo/render/WorldRenderer.h"

namespace kelvo::render {
namespace {

/// The world renderers of active objects under `g`, in scene-tree order (what
/// GetComponentsInChildren<WorldRenderer> finds, by the components' kind flags).
void CollectRenderers(const GameObject& g, std::vector<WorldRenderer*>& out) {
  // The hierarchy flag counts only for an object that has a scene; one without is judged by its
  // own flag. An inactive object hides its whole subtree.
  if (!g.ActiveSelf() || (!g.ActiveInHierarchy() && g.GetScene()))
    return;
  for (const auto& c : g.Components()) {
    if (c->IsKind(Component::kWorldRendererKind))
      out.push_back(static_cast<WorldRenderer*>(c.get()));
  }
  for (const auto& child : g.Children())
    CollectRenderers(*child, out);
}

DrawListBuilder::View ViewOf(const Camera& camera) {
  DrawListBuilder::View view;
  view.worldToCamera = camera.WorldToCameraMatrix();
  view.tanHalfFovY = camera.TanHalfFov();
  view.aspect = camera.Aspect();
  view.nearPlane = camera.NearClipPlane();
  view.farPlane = camera.FarClipPlane();
  return view;
}

}  // namespace

struct Renderer::Scratch {
  DrawListBuilder builder;
};

Renderer::Renderer(Engine& engine)
    : engine_(engine),
      backend_(std::make_unique<NullBackend>()),
      pipeline_(std::make_shared<RenderPipelineAsset>()),
      scratch_(std::make_unique<Scratch>()) {
  pipeline_->SetName("Default");
  // The hook captures this, so it has to be removed before the renderer goes away.
  hook_ = engine_.AddHook(Phase::Render, [this] { RenderFrame(); });
}

Renderer::~Renderer() {
  engine_.RemoveHook(hook_);
}

Renderer* Renderer::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Module<Renderer>() : nullptr;
}

// Contributors are held as raw pointers and not owned, so each must be removed before it is
// destroyed. Null and repeated additions are ignored.
void Renderer::AddContributor(RenderContributor* contributor) {
  if (!contributor)
    return;
  if (std::find(contributors_.begin(), contributors_.end(), contributor) == contributors_.end()) {
    contributors_.push_back(contributor);
  }
}

void Renderer::RemoveContributor(RenderContributor* contributor) {
  std::erase(contributors_, contributor);
}

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // There is always a backend, so RenderFrame needs no null check.
  backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void Renderer::SetRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset) {
  if (!asset) {
    asset = std::make_shared<RenderPipelineAsset>();
    asset->SetName("Default");
  }
  pipeline_ = std::move(asset);
}

RenderPipelineAsset* Renderer::CurrentPipeline() {
  Renderer* r = Current();
  return r ? r->pipeline_.get() : nullptr;
}

void Renderer::AddCamera(Camera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
    cameras_.push_back(camera);
  }
}

void Renderer::RemoveCamera(Camera* camera) {
  std::erase(cameras_, camera);
}

void Renderer::RenderFrame() {
  // A backend that wants no frame skips the build as well, and the frame counter stays put.
  if (!backend_->WantsFrame())
    return;
  const DrawList& list = BuildFrame();
  backend_->Draw(list);
  ++frames_;
}

const DrawList& Renderer::BuildFrame() {
  const int width = std::max(1, Screen::Width());
  const int height = std::max(1, Screen::Height());
  const float scale = pipeline_->RenderScale();
  // A width of 1280 at scale 0.5 gives 640. At 0.1 a width of 1 rounds to 0, which the outer max
  // lifts back to 1.
  const int sceneWidth =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int sceneHeight =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  const Camera* camera = Camera::Main();

  if (camera) {
    // A new stamp whenever the view differs from the last frame's, bit for bit: what world
    // renderers keep of their culling holds while it stays.
    DrawListBuilder::WorldKey view;
    view.view = ViewOf(*camera);
    view.sceneWidth = sceneWidth;
    view.sceneHeight = sceneHeight;
    // Stamp 0 means that no view has been recorded yet, so the first frame with a camera always
    // gets a new one. The scene size is part of the comparison, so a changed render scale also
    // renews the stamp.
    if (viewStamp_ == 0 || !view.SameAs(lastView_)) {
      ++viewStamp_;
      lastView_ = view;
    }
  }
  queue_.Reset(camera, width, height, camera ? viewStamp_ : 0);
  if (camera) {
    // Which renderers there are, and their order, change only with the scene's structure.
    const Scene& scene = engine_.GetScene();
    // The active flags are tested only during this collection, so a change of activation takes
    // effect only if it changes StructureVersion. The extra flag forces the first collection
    // whatever the version is.
    if (!renderersCollected_ || scene.StructureVersion() != renderersVersion_) {
      renderers_.clear();
      for (const auto& root : scene.Roots())
        CollectRenderers(*root, renderers_);
      renderersVersion_ = scene.StructureVersion();
      renderersCollected_ = true;
    }
    for (WorldRenderer* r : renderers_) {
      // Enabled is not part of the collection and is read every frame.
      if (r->Enabled())
        r->Submit(queue_, *camera);
    }
  }
  // Looping by index rereads the size, so a contributor that adds another during SubmitGeometry
  // does not break the loop.
  for (std::size_t i = 0; i < contributors_.size(); ++i)
    contributors_[i]->SubmitGeometry(queue_);

  const std::vector<RenderItem>& items = queue_.Items();
  order_.resize(items.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i)
    order_[i] = i;
  // Keys are compared in turn: space, canvas order for pixel items, sorting order, then depth for
  // world items. With equal sorting orders, a world item of depth 9 comes before one of depth 4.
  // std::sort is not stable, so the sequence number is needed to keep ties in submission order.
  std::sort(order_.begin(), order_.end(), [&items](std::uint32_t ia, std::uint32_t ib) {
    const SortKey& a = items[ia].key;
    const SortKey& b = items[ib].key;
    if (a.space != b.space)
      return a.space < b.space;
    if (a.space == RenderSpace::Pixels && a.canvasOrder != b.canvasOrder) {
      return a.canvasOrder < b.canvasOrder;
    }
    if (a.sortingOrder != b.sortingOrder)
      return a.sortingOrder < b.sortingOrder;
    if (a.space == RenderSpace::World && a.depth != b.depth)
      return a.depth > b.depth;
    return items[ia].sequence < items[ib].sequence;
  });

  DrawListBuilder& builder = scratch_->builder;
  builder.Begin(drawList_, width, height, sceneWidth, sceneHeight,
                camera ? camera->BackgroundColor() : Color::Black());
  if (camera)
    builder.SetView(lastView_.view);  // this frame's, bit for bit (stamped above)
  const auto& vertices = queue_.Vertices();
  const auto& indices = queue_.Indices();
  for (std::uint32_t i : order_) {
    const RenderItem& item = items[i];
    const std::span<const RenderVertex> v(vertices.data() + item.firstVertex, item.vertexCount);
    const std::span<const std::uint32_t> idx(indices.data() + item.firstIndex, item.indexCount);
    // Contributors can queue world items even when there is no camera; those are dropped, as there
    // is no view to project them with.
    if (item.key.space == RenderSpace::World) {
      if (camera)
        builder.AddWorld(item.texture, v, idx, item.cache);
    } else {
      builder.AddPixels(item.texture, v, idx);
    }
  }
  builder.Finish();
  return drawList_;
}

}  // namespace kelvo::render
