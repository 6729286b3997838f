/*
 * Turns queued platform pointer events into enter, exit, press, click, drag and drop calls on
 * objects. Process takes the queue in order and then looks at the remaining live pointers; Look
 * ray-casts for one pointer and runs the steps for what happened. Pointer state lives in pointers_
 * between calls. ResetPresses raises generation_, and the steps compare it after running handlers,
 * returning false to stop the dispatch when it has changed.
 */
#include "kelvo/ui/PointerInputModule.h"

#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/ui/EventInterfaces.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/ExecuteEvents.h"

namespace kelvo::ui {

namespace {

using platform::PointerAction;
using platform::PointerEvent;

constexpr double kDoubleClickSeconds = 0.3;

bool IsMouse(const PointerEvent& e) {
  return e.pointerId < 0;
}

// Buttons 0, 1 and 2 become -1, -2 and -3, which cannot clash with touch ids, as those are zero or
// above.
int MouseId(int button) {
  return -1 - button;
}

int InternalId(const PointerEvent& e) {
  return IsMouse(e) ? MouseId(e.button) : e.pointerId;
}

// Button numbers other than 1 and 2 count as the left button.
InputButton ButtonOf(int button) {
  return button == 1 ? InputButton::Right : (button == 2 ? InputButton::Middle : InputButton::Left);
}

}  // namespace

void PointerInputModule::Enqueue(const PointerEvent& event) {
  queue_.push_back(event);
}

const PointerEventData* PointerInputModule::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

std::vector<int> PointerInputModule::LivePointerIds() const {
  std::vector<int> ids;
  for (const auto& [id, p] : pointers_)
    ids.push_back(id);
  return ids;
}

PointerInputModule::Pointer& PointerInputModule::GetOrCreate(int id, bool mouse,
                                                             InputButton button) {
  // An existing pointer is returned unchanged; the mouse and button arguments matter only when it
  // is created.
  auto [it, made] = pointers_.try_emplace(id);
  Pointer& p = it->second;
  if (made) {
    p.mouse = mouse;
    p.data.pointerId = id;
    p.data.button = button;
    if (mouse) {
      // Mouse buttons share one position: start where the mouse already is.
      for (const auto& [otherId, other] : pointers_) {
        if (other.mouse && otherId != id) {
          p.position = other.position;
          // Setting the data's position as well keeps the first delta from being a jump from the
          // default position.
          p.data.position = other.position;
          break;
        }
      }
    }
  }
  return p;
}

// Forgets all press, drag and hover targets without calling up, exit or end-drag handlers.
// Position and held state stay, so a button still held is not taken for a new press.
void PointerInputModule::ResetPresses() {
  ++generation_;
  for (auto& [id, p] : pointers_) {
    PointerEventData& d = p.data;
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerClick.Reset();
    d.pointerDrag.Reset();
    // With no entered object, the next look sends enter calls again for whatever is under the
    // pointer.
    d.pointerEnter.Reset();
  }
}

// With multi-touch off, the first touch down owns the input until it ends. If touch 5 is down,
// touch 7 is ignored, and it stays ignored after 5 lifts until it sends a new Down.
bool PointerInputModule::Accepts(const PointerEvent& e) {
  if (IsMouse(e) || Screen::MultiTouchEnabled())
    return true;
  if (e.action == PointerAction::Down && firstTouch_ < 0)
    firstTouch_ = e.pointerId;
  return e.pointerId == firstTouch_;
}

// Updates position and held state only. The position in the event data is left alone, so the next
// look still measures the whole movement.
void PointerInputModule::ApplyRaw(const PointerEvent& e) {
  const int id = InternalId(e);
  if (e.action == PointerAction::Move) {
    if (IsMouse(e)) {
      // A mouse move belongs to no single button, so it reaches every mouse pointer, and the left
      // one is created if the mouse was not known yet.
      GetOrCreate(MouseId(0), true, InputButton::Left);
      for (auto& [otherId, p] : pointers_) {
        if (p.mouse)
          p.position = e.position;
      }
      return;
    }
    auto it = pointers_.find(id);
    // A move does not create a touch, so one for an unknown id is dropped.
    if (it != pointers_.end())
      it->second.position = e.position;
    return;
  }
  Pointer& p = GetOrCreate(id, IsMouse(e), IsMouse(e) ? ButtonOf(e.button) : InputButton::Left);
  p.position = e.position;
  if (IsMouse(e)) {
    for (auto& [otherId, other] : pointers_) {
      if (other.mouse)
        other.position = e.position;
    }
  }
  p.down = e.action == PointerAction::Down;
}

void PointerInputModule::Process(EventSystem* eventSystem) {
  taking_.clear();
  // After the swap, events enqueued by handlers go to the next call and cannot change the list
  // being walked.
  taking_.swap(queue_);
  for (auto& [id, p] : pointers_)
    p.looked = false;

  for (const PointerEvent& e : taking_) {
    if (!Accepts(e))
      continue;
    const bool endsTouch =
        !IsMouse(e) && (e.action == PointerAction::Up || e.action == PointerAction::Cancel);
    // Freed once the event is accepted, so a later Down in the same batch can become the first
    // touch.
    if (endsTouch && e.pointerId == firstTouch_)
      firstTouch_ = -1;
    // Checked again for each event, because a handler of the previous one may have disabled the
    // event system.
    EventSystem* current = eventSystem && eventSystem->IsActiveAndEnabled() ? eventSystem : nullptr;
    if (e.action == PointerAction::Move || !current) {
      // Positions and held state are kept while the dispatch is off; nothing is ray-cast.
      ApplyRaw(e);
      if (endsTouch)
        pointers_.erase(e.pointerId);
      continue;
    }
    const int id = InternalId(e);
    Pointer& p = GetOrCreate(id, IsMouse(e), IsMouse(e) ? ButtonOf(e.button) : InputButton::Left);
    p.position = e.position;
    if (IsMouse(e)) {
      for (auto& [otherId, other] : pointers_) {
        if (other.mouse)
          other.position = e.position;
      }
    }
    Kind kind = Kind::Look;
    if (e.action == PointerAction::Down) {
      // A repeated Down without a release is just a look, so the recorded press stays. An Up or
      // Cancel for a pointer that is not down is a look as well.
      kind = p.down ? Kind::Look : Kind::Press;
      p.down = true;
    } else if (p.down) {
      kind = e.action == PointerAction::Cancel ? Kind::Cancel : Kind::Release;
      p.down = false;
    }
    const bool ok = Look(p, kind, *current);
    // The touch is removed even when the dispatch was stopped, or it would stay in the map after
    // the finger has left.
    if (endsTouch)
      pointers_.erase(id);
    // The remaining events of this call then go through ApplyRaw, which keeps positions and held
    // state right.
    if (!ok)
      eventSystem = nullptr;  // the dispatch was switched off by a handler
  }

  EventSystem* current = eventSystem && eventSystem->IsActiveAndEnabled() ? eventSystem : nullptr;
  if (!current)
    return;
  // Every live pointer is looked at each frame: the mouse's left button always, other mouse
  // buttons while held, touches while down.
  std::vector<int> ids;
  for (const auto& [id, p] : pointers_) {
    const bool live = p.mouse ? (id == MouseId(0) || p.down) : p.down;
    // A pointer already looked at for an event gets a second look only if it has moved since, so a
    // run of moves costs one ray cast.
    if (live && (!p.looked || p.position != p.data.position))
      ids.push_back(id);
  }
  for (int id : ids) {
    // Looked up again by id, since handlers run for an earlier pointer may have changed the map.
    auto it = pointers_.find(id);
    if (it == pointers_.end())
      continue;
    if (!Look(it->second, Kind::Look, *current))
      return;
  }
}

// Updates the event data, ray-casts, settles enter and exit, and only then handles the press,
// release or drag. Returns false when a reset happened on the way, and the caller must then stop
// dispatching.
bool PointerInputModule::Look(Pointer& p, Kind kind, EventSystem& eventSystem) {
  const unsigned generation = generation_;
  PointerEventData& d = p.data;
  p.looked = true;
  // Measured from the last look, so queued moves add up: going from 10 to 12 to 15 gives 5.
  d.delta = p.position - d.position;
  d.position = p.position;
  // Kept aside because a release clears the flag before handlers run, while ProcessRelease still
  // needs the old value. A cancel makes it false, so no click follows.
  bool eligible = d.eligibleForClick;
  if (kind == Kind::Press) {
    d.pressed = true;
    d.eligibleForClick = true;
    // The way from the pointer's earlier position to the press is not a drag movement.
    d.delta = Vector2{0.f};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
  } else if (kind == Kind::Release || kind == Kind::Cancel) {
    // Ray casters see the release as the pointer no longer held.
    eligible = kind == Kind::Release && d.eligibleForClick;
    d.pressed = false;
    d.eligibleForClick = false;
  }

  eventSystem.RaycastAll(d, results_);
  if (generation != generation_)
    return false;
  d.pointerCurrentRaycast = results_.empty() ? RaycastResult{} : results_.front();
  // Null when nothing was hit, which makes the enter and exit step leave all objects.
  GameObject* over = d.pointerCurrentRaycast.gameObject.Get();

  if (!ProcessEnterExit(d, over))
    return false;
  if (kind == Kind::Press)
    return ProcessPress(d, over);
  if (kind == Kind::Release || kind == Kind::Cancel)
    return ProcessRelease(d, over, eligible);
  if (d.pressed)
    return ProcessDrag(d, eventSystem);
  return true;
}

bool PointerInputModule::ProcessEnterExit(PointerEventData& d, GameObject* over) {
  GameObject* previous = d.pointerEnter.Get();
  if (previous == over)
    return true;
  const unsigned generation = generation_;
  // The nearest object above both keeps the pointer; below it, exit the old, enter the new.
  GameObject* common = nullptr;
  // Moving from one child to its sibling finds their parent as common: the first child gets exit,
  // the second gets enter and the parent gets neither.
  for (GameObject* a = previous; a && !common; a = a->Parent()) {
    for (GameObject* b = over; b; b = b->Parent()) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  // Handles are collected before any call, because a handler may destroy objects or move them in
  // the tree. Exits run from the innermost object outwards, enters from the outermost inwards.
  std::vector<Ref<GameObject>> exits;
  for (GameObject* g = previous; g && g != common; g = g->Parent())
    exits.emplace_back(g);
  std::vector<Ref<GameObject>> enters;
  for (GameObject* g = over; g && g != common; g = g->Parent())
    enters.emplace_back(g);
  // Set before the calls, so handlers already see the new object as the entered one.
  d.pointerEnter = over;
  for (const auto& g : exits) {
    ExecuteEvents::Execute<IPointerExitHandler>(g.Get(), [&](auto& h) { h.OnPointerExit(d); });
    if (generation != generation_)
      return false;
  }
  for (auto it = enters.rbegin(); it != enters.rend(); ++it) {
    ExecuteEvents::Execute<IPointerEnterHandler>(it->Get(), [&](auto& h) { h.OnPointerEnter(d); });
    if (generation != generation_)
      return false;
  }
  return true;
}

bool PointerInputModule::ProcessPress(PointerEventData& d, GameObject* over) {
  const unsigned generation = generation_;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  // Recorded before the down handler runs, which may change the tree.
  Ref<GameObject> click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  Ref<GameObject> drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  Ref<GameObject> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  if (generation != generation_)
    return false;
  // When nothing handles the down event, the click handler's object becomes the press target, so
  // it still receives the up call and counts repeated clicks.
  if (!pressed)
    pressed = click;

  const double now = Time::UnscaledTime();
  // Each press is compared with the one before it: presses on one target at 1.0, 1.2 and 1.4
  // seconds count 1, 2 and 3, and another at 1.8 starts again at 1.
  if (pressed && pressed == d.lastPress && now - d.clickTime < kDoubleClickSeconds) {
    ++d.clickCount;
  } else {
    d.clickCount = 1;
  }
  d.clickTime = now;
  d.pointerPress = pressed;
  // Unlike pointerPress this outlives the release, so the next press can be compared with it.
  d.lastPress = pressed;
  d.rawPointerPress = over;
  d.pointerClick = click;
  d.pointerDrag = drag;
  return true;
}

// Calls go out in a fixed order: up, click, drop, end of drag. The targets are cleared only after
// the drop, so its handler can still read from the event data what was dragged.
bool PointerInputModule::ProcessRelease(PointerEventData& d, GameObject* over, bool eligible) {
  const unsigned generation = generation_;
  ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (generation != generation_)
    return false;
  GameObject* clickUnder = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  GameObject* click = d.pointerClick.Get();
  // A click needs the same handler object under the pointer at press and at release; sliding off
  // the object before releasing cancels it.
  if (click && click == clickUnder && eligible) {
    ExecuteEvents::Execute<IPointerClickHandler>(
        click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (generation != generation_)
      return false;
  }
  if (d.pointerDrag && d.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    if (generation != generation_)
      return false;
  }
  d.pointerPress.Reset();
  d.rawPointerPress.Reset();
  d.pointerClick.Reset();
  // Taken out before the fields are cleared, so the end-drag handler runs with the event data
  // already reset.
  GameObject* drag = d.pointerDrag.Get();
  const bool wasDragging = d.dragging;
  d.dragging = false;
  d.pointerDrag.Reset();
  if (drag && wasDragging) {
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    if (generation != generation_)
      return false;
  }
  return true;
}

bool PointerInputModule::ProcessDrag(PointerEventData& d, const EventSystem& eventSystem) {
  GameObject* drag = d.pointerDrag.Get();
  if (!drag || !d.IsPointerMoving())
    return true;
  const unsigned generation = generation_;
  if (!d.dragging) {
    const float threshold = static_cast<float>(eventSystem.PixelDragThreshold());
    const Vector2 moved = d.position - d.pressPosition;
    // Squares are compared to avoid a root: with a threshold of 10, a move of (6, 8) gives 100,
    // which is not below 100, so the drag starts.
    if (d.useDragThreshold && glm::dot(moved, moved) < threshold * threshold)
      return true;
    ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                              [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    if (generation != generation_)
      return false;
    // Set after the begin handler, which therefore still sees dragging as false.
    d.dragging = true;
  }
  if (d.pointerPress && d.pointerPress.Get() != drag) {
    // The drag takes over: the press target is released and its click is off.
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (generation != generation_)
      return false;
    // The later release then finds no press target and no eligible click, so up is not sent twice.
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
  }
  // Read from the handle again, because the handlers above may have destroyed the dragged object.
  ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
  return generation == generation_;
}

}  // namespace kelvo::ui
