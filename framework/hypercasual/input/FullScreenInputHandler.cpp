/*
 * Makes the whole screen one raycast target and tracks pointers by id, plus a main pointer that
 * follows whichever of them acted last. Raycast refreshes position and frame number, the down and
 * up handlers set the press state, and ManualLateUpdate drops pointers not refreshed in the
 * current frame. It therefore has to run after the frame's raycasts, or it would take live
 * pointers for stale ones.
 */
#include "framework/hypercasual/input/FullScreenInputHandler.h"

#include <algorithm>

#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"

namespace Orvik::HyperCasual {
namespace {

IPointer::TimePoint Now() {
  kelvo::Engine* e = kelvo::Engine::Current();
  // Without an engine the time is the Unix epoch.
  const std::int64_t ms = e ? e->GetClock().UnixMilliseconds() : 0;
  return IPointer::TimePoint(std::chrono::milliseconds(ms));
}

}  // namespace

// Leaves the press time and press position alone, so a drag can still be measured from where it
// began.
void FullScreenInputHandler::Pointer::Update(const kelvo::Vector2& p, int frame) {
  screenPosition_ = p;
  updateFrame_ = frame;
}

void FullScreenInputHandler::Pointer::OnDown(const kelvo::Vector2& p, int frame) {
  down_ = true;
  updateFrame_ = frame;
  downTime_ = Now();
  screenPosition_ = p;
  downScreenPosition_ = p;
}

// Copies start with no pointers: they are run-time state.
FullScreenInputHandler::FullScreenInputHandler(const FullScreenInputHandler& other)
    : BaseRaycaster(other),
      attachedCamera(other.attachedCamera),
      distanceFromCamera(other.distanceFromCamera) {}

// Divides both axes by the shorter screen side, so equal distances stay equal in either direction:
// on 1080 by 1920, (540, 960) becomes (0.5, 0.889). A screen without size gives zero instead of a
// division by zero.
kelvo::Vector2 FullScreenInputHandler::NormalizePointer(const kelvo::Vector2& p) {
  const float side = static_cast<float>(std::min(kelvo::Screen::Width(), kelvo::Screen::Height()));
  return side > 0.f ? p / side : kelvo::Vector2{0.f};
}

// Kept apart from pointers_, so the stale sweep does not remove it.
FullScreenInputHandler::Pointer& FullScreenInputHandler::MainPointerState() {
  if (!mainPointer_)
    mainPointer_ = std::make_unique<Pointer>(kMainPointerId);
  return *mainPointer_;
}

IPointer& FullScreenInputHandler::MainPointer() {
  return MainPointerState();
}

const IPointer* FullScreenInputHandler::GetPointer(int id) const {
  return Find(id);
}

IPointer* FullScreenInputHandler::GetPointer(int id) {
  return Find(id);
}

// Gives null for an untracked id. The result dies when ManualLateUpdate drops that id, so it
// should not be held across frames.
FullScreenInputHandler::Pointer* FullScreenInputHandler::Find(int id) const {
  for (const auto& p : pointers_) {
    if (p->Id() == id)
      return p.get();
  }
  return nullptr;
}

FullScreenInputHandler::Pointer& FullScreenInputHandler::GetOrCreate(int id) {
  for (auto& p : pointers_) {
    if (p->Id() == id)
      return *p;
  }
  // Each Pointer has its own allocation, so references to the others stay valid when the vector
  // grows.
  pointers_.push_back(std::make_unique<Pointer>(id));
  return *pointers_.back();
}

void FullScreenInputHandler::Raycast(const kelvo::ui::PointerEventData& eventData,
                                     std::vector<kelvo::ui::RaycastResult>& results) {
  const kelvo::Vector2 p = eventData.position;
  // The right and top edges are exclusive: at width 1080, x = 1079.5 hits and 1080 does not.
  // Returning here also skips the refresh below, so a pointer that leaves the screen goes stale.
  if (p.x < 0.f || p.y < 0.f || p.x >= static_cast<float>(kelvo::Screen::Width()) ||
      p.y >= static_cast<float>(kelvo::Screen::Height())) {
    return;
  }
  kelvo::ui::RaycastResult hit;
  hit.gameObject = &gameObject();
  hit.module = this;
  hit.distance = distanceFromCamera;
  hit.index = static_cast<float>(results.size());
  // The world point lies straight ahead of the camera, whatever the pointer's position;
  // screenPosition carries the real place.
  if (const kelvo::render::Camera* cam = attachedCamera.Get()) {
    const kelvo::Vector3 forward = cam->transform().Forward();
    hit.worldPosition = cam->transform().Position() + forward * distanceFromCamera;
    hit.worldNormal = -forward;
  } else {
    hit.worldPosition = {0.f, 0.f, distanceFromCamera};
    hit.worldNormal = {0.f, 0.f, -1.f};
  }
  hit.screenPosition = p;
  results.push_back(hit);

  const int frame = kelvo::Time::FrameCount();
  MainPointerState().Update(p, frame);
  GetOrCreate(eventData.pointerId).Update(p, frame);
}

void FullScreenInputHandler::OnPointerDown(kelvo::ui::PointerEventData& eventData) {
  const int frame = kelvo::Time::FrameCount();
  GetOrCreate(eventData.pointerId).OnDown(eventData.position, frame);
  MainPointerState().OnDown(eventData.position, frame);
}

// The main pointer keeps no count of presses, so lifting one of two fingers releases it.
void FullScreenInputHandler::OnPointerUp(kelvo::ui::PointerEventData& eventData) {
  GetOrCreate(eventData.pointerId).OnUp();
  MainPointerState().OnUp();
}

void FullScreenInputHandler::ManualLateUpdate() {
  Pointer& main = MainPointerState();
  const int frame = kelvo::Time::FrameCount();
  // Collected first: the table cannot change while it is walked.
  stale_.clear();
  for (const auto& p : pointers_) {
    // In frame 120 a pointer last refreshed in 119 is stale, and one refreshed in 120 stays.
    if (p->UpdateFrame() < frame)
      stale_.push_back(p->Id());
  }
  for (int id : stale_) {
    std::erase_if(pointers_, [id](const std::unique_ptr<Pointer>& p) { return p->Id() == id; });
    // A pointer that vanishes may never send its up event, which would leave the main pointer held
    // down.
    main.OnUp();
  }
}

}  // namespace Orvik::HyperCasual
