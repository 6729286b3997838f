/*
 * Turns pointer positions into movement by keeping a current and a previous pair per id. A press
 * makes both pairs equal and each later UpdatePositions call shifts them, so the deltas span two
 * updates. Presses, releases and updates reach their entry through GetPointer, which creates a
 * missing one.
 */
#include "framework/hypercasual/input/PointerState.h"

#include <algorithm>

#include "framework/hypercasual/input/FullScreenInputHandler.h"

namespace Orvik::HyperCasual {

void PointerState::Pointer::UpdatePosition(const kelvo::Vector2& screen,
                                           const kelvo::Vector2& normalized) {
  // The shift must come before the overwrite, or both pairs would be equal and the movement lost.
  prevScreen_ = screen_;
  prevNormalized_ = normalized_;
  screen_ = screen;
  normalized_ = normalized;
}

void PointerState::Pointer::OnDown(const kelvo::Vector2& screen, const kelvo::Vector2& normalized) {
  screen_ = prevScreen_ = screen;
  normalized_ = prevNormalized_ = normalized;
  down_ = true;
}

PointerState::Pointer& PointerState::GetPointer(int pointerId) {
  for (auto& p : pointers_) {
    if (p->Id() == pointerId)
      return *p;
  }
  // Each entry is its own heap object, so a reference returned earlier survives growth of the
  // vector.
  pointers_.push_back(std::make_unique<Pointer>(pointerId));
  return *pointers_.back();
}

void PointerState::OnDown(int pointerId, const kelvo::Vector2& screenPosition,
                          const kelvo::Vector2& normalizedScreenPosition) {
  GetPointer(pointerId).OnDown(screenPosition, normalizedScreenPosition);
}

void PointerState::OnUp(int pointerId) {
  GetPointer(pointerId).OnUp();
}

void PointerState::UpdatePositions(const FullScreenInputHandler& handler) {
  for (const Orvik::HyperCasual::IPointer& p : handler.GetPointers()) {
    GetPointer(p.Id()).UpdatePosition(p.ScreenPosition(), p.NormalizedScreenPosition());
  }
}

bool PointerState::AnyDown() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const std::unique_ptr<Pointer>& p) { return p->Down(); });
}

}  // namespace Orvik::HyperCasual
