#pragma once
// Storage of one tween, sequence or delayed call. Private to the tween module.

#include <cstdint>
#include <functional>
#include <vector>

#include "kelvo/core/Object.h"
#include "kelvo/tween/TweenManager.h"

namespace kelvo::tween::detail {

enum class ItemKind : std::uint8_t { Tween, Callback };

struct SequenceItem {
  ItemKind kind = ItemKind::Tween;
  std::uint32_t slot = 0;
  double start = 0.0;
  double duration = 0.0;
  std::function<void()> callback;
  bool fired = false;  // callbacks: fired in the current cycle
};

struct TweenData {
  std::uint32_t generation = 1;
  std::uint32_t version = 0;  // bumped by every jump; a callback that moved the tween ends the jump
  bool alive = false;
  bool isSequence = false;
  int parent = -1;         // owning sequence's slot
  int bornInInputOf = -1;  // frame whose input phase made it: it first advances the next frame

  // Values (up to four floats; quaternions as x, y, z, w).
  ValueKind kind = ValueKind::None;
  int dims = 0;
  float start[4]{};
  float end[4]{};
  float change[4]{};
  bool startFixed = false;   // start known (from tweens, value tweens)
  bool endResolved = false;  // end known (relative offsets added)
  bool valuesReady = false;  // change computed
  std::function<void(float*)> get;
  std::function<void(const float*)> set;
  std::function<void(float)> onValue;  // a value tween's callback, which `set` forwards to
  TweenPath path;

  // Timing.
  double duration = 0.0;  // one cycle
  double delay = 0.0;
  double delayElapsed = 0.0;
  double elapsed = 0.0;  // loops included, delay excluded
  int loops = 1;
  int completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool started = false;
  bool complete = false;
  bool touched = false;  // updated since the last rewind
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  bool snapping = false;

  int id = 0;
  ObjectId target;
  const void* key = nullptr;  // what KillTweensOf(key) matches
  ObjectId link;
  LinkBehaviour linkBehaviour = LinkBehaviour::KillOnDestroy;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Sequences.
  std::vector<SequenceItem> items;  // sorted by start, insertion order among equals
  double lastInsert = 0.0;

  /// Back to a fresh slot, keeping vector capacity and the generation.
  void Reset() {
    const std::uint32_t gen = generation;
    std::vector<SequenceItem> keepItems = std::move(items);
    keepItems.clear();
    TweenPath keepPath = std::move(path);
    keepPath.points.clear();
    keepPath.ends.clear();
    *this = TweenData{};
    generation = gen;
    items = std::move(keepItems);
    path = std::move(keepPath);
  }
};

}  // namespace kelvo::tween::detail
