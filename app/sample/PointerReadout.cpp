/*
 * Each frame advances the handler, turns changes in what is held into press and release calls on
 * state_, lets state_ pull positions, then draws the dot and text from both.
 */
#include "PointerReadout.h"

#include <cstdio>

void PointerReadout::LateUpdate() {
  Orvik::HyperCasual::FullScreenInputHandler* h = handler.Get();
  if (!h)
    return;
  h->ManualLateUpdate();
  const Orvik::HyperCasual::IPointer& main = h->MainPointer();
  // The state is told of presses and releases; positions it pulls from the handler.
  const Orvik::HyperCasual::IPointer* held = nullptr;
  for (const Orvik::HyperCasual::IPointer& p : h->GetPointers()) {
    if (p.Down()) {
      held = &p;
      break;
    }
  }
  // downId_ remembers the press already told, so a pointer held over many frames gives one OnDown.
  if (held && !downId_) {
    downId_ = held->Id();
    state_.OnDown(held->Id(), held->ScreenPosition(), held->NormalizedScreenPosition());
  } else if (!held && downId_) {
    // Nothing is held by now, so the id comes from the stored press.
    state_.OnUp(*downId_);
    downId_.reset();
  }
  state_.UpdatePositions(*h);

  // Stays zero in the text while state_ has no pointer down.
  kelvo::Vector2 frameDelta{0.f};
  for (const auto& p : state_.GetPointers()) {
    if (p.Down())
      frameDelta = p.ScreenPositionDelta();
  }
  const auto live = h->GetPointers();
  const long count = static_cast<long>(live.size());
  if (kelvo::ui::RectTransform* d = dot.Get()) {
    d->gameObject().SetActive(main.Down());
    // Pixels become canvas units: at scale 0.5, pixel 270 lands at 540.
    const float s = canvas ? canvas->ScaleFactor() : 1.f;
    d->SetAnchoredPosition(main.ScreenPosition() / s);
  }
  if (kelvo::ui::Text* t = text.Get()) {
    const kelvo::Vector2 p = main.ScreenPosition();
    const kelvo::Vector2 n = main.NormalizedScreenPosition();
    const kelvo::Vector2 drag = main.DownScreenPositionDelta();
    char line[192];
    std::snprintf(line, sizeof line,
                  "pointer %s (%.0f, %.0f) n=(%.2f, %.2f)\ndrag (%.0f, %.0f) frame (%.0f, %.0f) "
                  "live %ld",
                  main.Down() ? "down" : "up", p.x, p.y, n.x, n.y, drag.x, drag.y, frameDelta.x,
                  frameDelta.y, count);
    t->SetText(line);
  }
}
