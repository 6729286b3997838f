#pragma once
// Pointers by id with their current and previous positions, so a caller reads per-frame
// movement. Presses and releases are told to it; positions are pulled once a frame from a
// full-screen input handler. Pointers are added on first mention and never removed.

#include <memory>
#include <vector>

#include "framework/hypercasual/input/PointerView.h"
#include "kelvo/core/Math.h"

namespace Orvik::HyperCasual {

class FullScreenInputHandler;

class PointerState {
 public:
  class IPointer {
   public:
    virtual ~IPointer() = default;
    virtual kelvo::Vector2 ScreenPosition() const = 0;
    virtual kelvo::Vector2 NormalizedScreenPosition() const = 0;
    virtual kelvo::Vector2 PrevScreenPosition() const = 0;
    virtual kelvo::Vector2 PrevNormalizedScreenPosition() const = 0;
    virtual kelvo::Vector2 ScreenPositionDelta() const = 0;
    virtual kelvo::Vector2 NormalizedScreenPositionDelta() const = 0;
    virtual bool Down() const = 0;
  };

  class Pointer final : public IPointer {
   public:
    explicit Pointer(int id) : id_(id) {}
    kelvo::Vector2 ScreenPosition() const override { return screen_; }
    kelvo::Vector2 NormalizedScreenPosition() const override { return normalized_; }
    kelvo::Vector2 PrevScreenPosition() const override { return prevScreen_; }
    kelvo::Vector2 PrevNormalizedScreenPosition() const override { return prevNormalized_; }
    kelvo::Vector2 ScreenPositionDelta() const override { return screen_ - prevScreen_; }
    kelvo::Vector2 NormalizedScreenPositionDelta() const override {
      return normalized_ - prevNormalized_;
    }
    bool Down() const override { return down_; }
    int Id() const { return id_; }

    /// The current pair becomes the previous one.
    void UpdatePosition(const kelvo::Vector2& screen, const kelvo::Vector2& normalized);
    /// Both pairs set, so both deltas read zero.
    void OnDown(const kelvo::Vector2& screen, const kelvo::Vector2& normalized);
    void OnUp() { down_ = false; }

   private:
    int id_;
    kelvo::Vector2 screen_{0.f};
    kelvo::Vector2 normalized_{0.f};
    kelvo::Vector2 prevScreen_{0.f};
    kelvo::Vector2 prevNormalized_{0.f};
    bool down_ = false;
  };

  void OnDown(int pointerId, const kelvo::Vector2& screenPosition,
              const kelvo::Vector2& normalizedScreenPosition);
  void OnUp(int pointerId);
  /// Pulls the positions of the handler's live pointers; call once a frame.
  void UpdatePositions(const FullScreenInputHandler& handler);
  bool AnyDown() const;
  /// The tracked pointers, lazily, in the order they were first mentioned.
  PointerView<IPointer, Pointer> GetPointers() const {
    return PointerView<IPointer, Pointer>(pointers_);
  }

 private:
  Pointer& GetPointer(int pointerId);

  std::vector<std::unique_ptr<Pointer>> pointers_;
};

}  // namespace Orvik::HyperCasual
