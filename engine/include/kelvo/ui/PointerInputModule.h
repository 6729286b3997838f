#pragma once
// Turns platform pointer events into UI events, once a frame in the Input phase.
//
// Events queued since the last frame are taken in order. A press or a release is handled at
// once (a down and an up in the same frame make a tap); moves only update the position. Then
// every live pointer not yet looked at since it last moved is looked at: the mouse's left button
// always once the mouse has been seen, other buttons while held, touches from their press to
// their release. A look ray-casts the pointer with every ray caster and dispatches:
//   - press: down to the first down handler walking up from the hit (else the click handler
//     takes the press); the click and drag handlers under the pointer are recorded;
//   - release: up to the press target; click when the click handler under the pointer is the
//     one recorded and the press is still eligible; end of drag;
//   - move while held: a drag begins once the pointer is the drag threshold away from the
//     press; a drag whose handler is not the press target sends it its up and cancels its click.
// Mouse buttons are pointers -1 (left), -2 (right), -3 (middle); touches keep their finger ids.
// With multi-touch off (Screen::MultiTouchEnabled) only the first finger down counts.
// While no event system is enabled the queue is still taken (positions and held state are kept)
// but nothing is ray-cast or dispatched; disabling the event system forgets every press.

#include <map>
#include <vector>

#include "kelvo/platform/PointerEvent.h"
#include "kelvo/ui/PointerEventData.h"
#include "kelvo/ui/RaycastResult.h"

namespace kelvo::ui {

class EventSystem;

class PointerInputModule {
 public:
  PointerInputModule() = default;

  /// Queues a platform event for the next Process (main thread).
  void Enqueue(const platform::PointerEvent& event);
  /// Takes the queued events and dispatches them with `eventSystem` (nullptr: dispatch off).
  void Process(EventSystem* eventSystem);
  /// Forgets every press and drag without sending events (the event system was disabled).
  void ResetPresses();
  /// The data of a pointer, or nullptr when it is not live.
  const PointerEventData* GetPointerData(int pointerId) const;
  /// Ids of the live pointers, in id order.
  std::vector<int> LivePointerIds() const;

 private:
  struct Pointer {
    PointerEventData data;
    Vector2 position{0.f};  // latest known position
    bool down = false;      // physically held
    bool looked = false;    // looked at since the position last changed
    bool mouse = false;
  };
  enum class Kind { Look, Press, Release, Cancel };

  Pointer& GetOrCreate(int id, bool mouse, InputButton button);
  /// One look at a pointer; returns false when the dispatch was switched off meanwhile.
  bool Look(Pointer& p, Kind kind, EventSystem& eventSystem);
  bool ProcessPress(PointerEventData& d, GameObject* over);
  bool ProcessRelease(PointerEventData& d, GameObject* over, bool eligible);
  bool ProcessDrag(PointerEventData& d, const EventSystem& eventSystem);
  bool ProcessEnterExit(PointerEventData& d, GameObject* over);
  void ApplyRaw(const platform::PointerEvent& e);
  bool Accepts(const platform::PointerEvent& e);

  std::vector<platform::PointerEvent> queue_;
  std::vector<platform::PointerEvent> taking_;
  std::map<int, Pointer> pointers_;
  std::vector<RaycastResult> results_;
  int firstTouch_ = -1;      // the finger that counts while multi-touch is off
  unsigned generation_ = 0;  // bumped by ResetPresses, to stop a dispatch in progress
};

}  // namespace kelvo::ui
