#pragma once
// The tween engine module: owns every tween's storage and advances the tweens once a frame in the
// engine's Tweens phase. Reached through Engine::Module<TweenManager>() or the free functions of
// kelvo/tween/Tweens.h (which also documents the rules). Main thread only.
//
// Storage: slots reused after a kill, so running tweens allocate nothing per frame; callbacks and
// getters are stored when a tween is made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/tween/Sequence.h"
#include "kelvo/tween/Tween.h"
#include "kelvo/tween/TweenPath.h"

namespace kelvo::tween {

namespace detail {
struct TweenData;
enum class ValueKind : std::uint8_t {
  None,
  Float,
  Vector2,
  Vector3,
  Color,
  Quaternion,
  Euler,
  Path
};
}  // namespace detail

class TweenManager final : public EngineModule {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The current engine's manager (created on first use), or nullptr without an engine.
  static TweenManager* Current();

  /// Property tweens over a getter and a setter (stored; called from the tween phase).
  Tween ToFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration);
  Tween ToVector2(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                  const Vector2& end, float duration);
  Tween ToVector3(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                  const Vector3& end, float duration);
  Tween ToColor(std::function<Color()> getter, std::function<void(const Color&)> setter,
                const Color& end, float duration);
  /// Spherical interpolation towards `end`.
  Tween ToQuaternion(std::function<Quaternion()> getter,
                     std::function<void(const Quaternion&)> setter, const Quaternion& end,
                     float duration);
  /// Euler angles in degrees, each axis on its own from the read-back start, difference wrapped
  /// into [-180, 180] (relative: the value is added unwrapped).
  Tween ToEuler(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                const Vector3& endDegrees, float duration);
  /// Start value (read at the first update) plus the path's offset.
  Tween ToPath(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
               TweenPath path, float duration);
  /// A value from `from` to `to`, handed to `onValue` at each update.
  Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  Sequence MakeSequence();
  /// Calls `callback` after `seconds` (scaled clock unless `unscaled`); a kill cancels it.
  Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaled = false);

  /// Kills every top-level tween; returns how many.
  int KillAll(bool complete = false);
  /// Kills the top-level tweens whose target is `target`; returns how many.
  int KillTweensOf(ObjectId target, bool complete = false);
  /// Kills the top-level tweens whose target or target key is `key`; returns how many.
  int KillTweensOf(const void* key, bool complete = false);
  int KillById(int id, bool complete = false);
  /// Alive top-level tweens (nested ones excluded).
  std::size_t ActiveCount() const;
  /// Grows the storage for `tweens` tweens ahead of time.
  void Reserve(std::size_t tweens);

  /// One frame: every top-level tween made before this call advances by the delta of its clock
  /// (seconds), in creation order, except those made during this frame's input phase (UI
  /// dispatch): they first advance the next frame, so the frame a tap opens something shows
  /// its start values. The engine calls it in Phase::Tweens.
  void Advance(float scaledDelta, float unscaledDelta);

  // Handle plumbing (used by Tween and Sequence).
  detail::TweenData* Find(std::uint32_t index, std::uint32_t generation);
  const detail::TweenData* Find(std::uint32_t index, std::uint32_t generation) const;
  void Kill(std::uint32_t index, std::uint32_t generation, bool complete);
  void Complete(std::uint32_t index, std::uint32_t generation);
  void ApplyFrom(std::uint32_t index, std::uint32_t generation, const float* value, int dims,
                 bool relative);
  enum class Placement { Append, Join, Insert, Prepend };
  void AddItem(std::uint32_t index, std::uint32_t generation, Placement placement, float at,
               const Tween* tween, std::function<void()> callback);
  void AddInterval(std::uint32_t index, std::uint32_t generation, float seconds, bool prepend);

 private:
  std::uint32_t Allocate();
  Tween MakeValue(detail::ValueKind kind, int dims, std::function<void(float*)> get,
                  std::function<void(const float*)> set, const float* end, float duration);
  void UpdateTop(std::uint32_t slot, double delta);
  void GotoTime(std::uint32_t slot, double elapsed);
  bool ProcessItems(std::uint32_t slot, double to);
  void Rewind(std::uint32_t slot);
  void ApplyValue(detail::TweenData& d, float t);
  void KillNow(std::uint32_t slot);
  void CompleteNow(std::uint32_t slot);
  bool Fire(std::uint32_t slot, std::uint32_t generation, std::uint32_t version,
            const std::function<void()>& callback);
  void Collect();

  Engine& engine_;
  Engine::HookId hook_ = 0;
  std::vector<std::unique_ptr<detail::TweenData>> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;      // top-level tweens in creation order
  std::vector<std::uint32_t> graveyard_;  // killed, recycled at the end of the phase
  bool advancing_ = false;
};

}  // namespace kelvo::tween
