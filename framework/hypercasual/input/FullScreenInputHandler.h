#pragma once
// Catches pointer input anywhere on the screen: as a ray caster of the UI event dispatch it
// reports one hit on its own object for every pointer inside the screen, so it receives the
// down and up events of every pointer nothing nearer claimed. Its owner calls ManualLateUpdate
// late in every frame to drop pointers the dispatch no longer asks about.

#include <climits>
#include <memory>
#include <vector>

#include "framework/hypercasual/input/IPointer.h"
#include "framework/hypercasual/input/PointerView.h"
#include "kelvo/core/Ref.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/BaseRaycaster.h"
#include "kelvo/ui/EventInterfaces.h"

namespace Orvik::HyperCasual {

class FullScreenInputHandler : public kelvo::ui::BaseRaycaster,
                               public kelvo::ui::IPointerDownHandler,
                               public kelvo::ui::IPointerUpHandler {
  KELVO_COMPONENT(FullScreenInputHandler, kelvo::ui::BaseRaycaster)

  class Pointer final : public IPointer {
   public:
    explicit Pointer(int id) : id_(id) {}

    kelvo::Vector2 ScreenPosition() const override { return screenPosition_; }
    kelvo::Vector2 NormalizedScreenPosition() const override {
      return NormalizePointer(screenPosition_);
    }
    kelvo::Vector2 DownScreenPosition() const override { return downScreenPosition_; }
    kelvo::Vector2 DownNormalizedScreenPosition() const override {
      return NormalizePointer(downScreenPosition_);
    }
    kelvo::Vector2 DownScreenPositionDelta() const override {
      return screenPosition_ - downScreenPosition_;
    }
    kelvo::Vector2 DownNormalizedScreenPositionDelta() const override {
      return NormalizePointer(screenPosition_) - NormalizePointer(downScreenPosition_);
    }
    bool Down() const override { return down_; }
    int Id() const override { return id_; }
    TimePoint DownTime() const override { return downTime_; }
    void ResetDownPointer() override { downScreenPosition_ = screenPosition_; }

    int UpdateFrame() const { return updateFrame_; }
    /// Refreshes the position in `frame`.
    void Update(const kelvo::Vector2& screenPosition, int frame);
    void OnDown(const kelvo::Vector2& screenPosition, int frame);
    void OnUp() { down_ = false; }

   private:
    kelvo::Vector2 screenPosition_{0.f};
    kelvo::Vector2 downScreenPosition_{0.f};
    bool down_ = false;
    TimePoint downTime_{};
    int id_;
    int updateFrame_ = 0;
  };

  static constexpr int kMainPointerId = INT_MIN;

  FullScreenInputHandler() = default;
  FullScreenInputHandler(const FullScreenInputHandler& other);

  /// Follows whichever pointer spoke last; created on first use, never removed.
  IPointer& MainPointer();
  /// The live pointers (not the main one), lazily, in the order they appeared.
  PointerView<IPointer, Pointer> GetPointers() const {
    return PointerView<IPointer, Pointer>(pointers_);
  }
  /// The live pointer with `id`, or nullptr. Through the non-const one a caller may
  /// ResetDownPointer; the handler keeps ownership.
  const IPointer* GetPointer(int id) const;
  IPointer* GetPointer(int id);

  kelvo::render::Camera* EventCamera() const override { return attachedCamera.Get(); }
  void Raycast(const kelvo::ui::PointerEventData& eventData,
               std::vector<kelvo::ui::RaycastResult>& results) override;
  void OnPointerDown(kelvo::ui::PointerEventData& eventData) override;
  void OnPointerUp(kelvo::ui::PointerEventData& eventData) override;
  /// Drops the pointers not refreshed this frame; the main pointer goes up for each.
  void ManualLateUpdate();

  /// A position divided by the screen's shorter side, in pixels.
  static kelvo::Vector2 NormalizePointer(const kelvo::Vector2& screenPosition);

  // Scene settings.
  kelvo::Ref<kelvo::render::Camera> attachedCamera;
  float distanceFromCamera = 10.f;

 private:
  Pointer& MainPointerState();
  Pointer& GetOrCreate(int id);
  Pointer* Find(int id) const;

  std::vector<std::unique_ptr<Pointer>> pointers_;
  std::unique_ptr<Pointer> mainPointer_;
  std::vector<int> stale_;
};

}  // namespace Orvik::HyperCasual
