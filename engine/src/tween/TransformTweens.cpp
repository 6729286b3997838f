/*
 * Creates tweens that move, rotate, scale, punch or shake a Transform. Each public function picks
 * a space, an axis or a path and hands over to a helper, which wraps the transform in a getter and
 * setter pair and gives that pair to the current TweenManager. The pair holds the transform by
 * Ref, so a tween may outlive its target. Without a current manager the result is an empty Tween.
 * The helpers also register the transform as the tween's target.
 */
#include "kelvo/tween/TransformTweens.h"

#include <functional>
#include <utility>

#include "kelvo/core/Ref.h"
#include "kelvo/tween/TweenManager.h"

namespace kelvo::tween {

namespace {

// Selects the accessor pair. A tween must read and write in the same space: under an unrotated,
// unscaled parent at x = 10, a local x of 2 is a world x of 12, and mixing the two would shift the
// object by 10.
enum class Space3 { World, Local };

Vector3 ReadPosition(const Transform& t, Space3 space) {
  return space == Space3::World ? t.Position() : t.LocalPosition();
}

void WritePosition(Transform& t, Space3 space, const Vector3& p) {
  if (space == Space3::World) {
    t.SetPosition(p);
  } else {
    t.SetLocalPosition(p);
  }
}

Vector3 ReadEuler(const Transform& t, Space3 space) {
  return space == Space3::World ? t.EulerAngles() : t.LocalEulerAngles();
}

void WriteEuler(Transform& t, Space3 space, const Vector3& e) {
  if (space == Space3::World) {
    t.SetEulerAngles(e);
  } else {
    t.SetLocalEulerAngles(e);
  }
}

// A tweened property of a transform: the getter and setter hold the target by handle, so a
// destroyed target reads `fallback` and is never written.
template <class V>
struct Property {
  std::function<V()> get;
  std::function<void(const V&)> set;
};

// Builds the pair from a read and a write function, which are copied into the closures along with
// the Ref, so nothing here refers back to the caller's stack. Both closures look the target up
// again on each call, because it can be destroyed between two updates.
template <class V, class Read, class Write>
Property<V> Bind(Transform& target, Read read, Write write, V fallback) {
  Ref<Transform> ref(&target);
  return {[ref, read, fallback]() -> V {
            const Transform* t = ref.Get();
            return t ? read(*t) : fallback;
          },
          [ref, write](const V& v) {
            if (Transform* t = ref.Get())
              write(*t, v);
          }};
}

// One axis of a vector property.
template <class Read, class Write>
Property<float> BindAxis(Transform& target, int axis, Read read, Write write) {
  // The getter picks one component out of the vector that read returns; a destroyed target reads
  // as 0.
  return Bind<float>(
      target, [read, axis](const Transform& t) { return read(t)[axis]; },
      [read, write, axis](Transform& t, const float& v) {
        // The whole vector is read again at each write, so the other two components keep their
        // present values and tweens on different axes can run together. With a position of (1, 2,
        // 3), axis 1 and v = 5, this writes (1, 5, 3).
        Vector3 value = read(t);
        value[axis] = v;
        write(t, value);
      },
      0.f);
}

Property<Vector3> Position(Transform& target, Space3 space) {
  return Bind<Vector3>(
      target, [space](const Transform& t) { return ReadPosition(t, space); },
      [space](Transform& t, const Vector3& p) { WritePosition(t, space, p); }, Vector3{0.f});
}

// Scale has a local form only, so these two take no Space3. They serve the whole-vector,
// single-axis and path tweens alike.
const auto kReadScale = [](const Transform& t) { return t.LocalScale(); };
const auto kWriteScale = [](Transform& t, const Vector3& s) { t.SetLocalScale(s); };

// The setters return a reference to the handle they were called on, and returning by value copies
// that handle out to the caller.
Tween MoveVector(Transform& target, Space3 space, const Vector3& end, float duration,
                 bool snapping) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Property<Vector3> p = Position(target, space);
  return m->ToVector3(std::move(p.get), std::move(p.set), end, duration)
      .SetSnapping(snapping)
      .SetTarget(&target);
}

// axis is 0, 1 or 2 for x, y or z and is used as an index without a range check, so callers must
// keep to those values.
Tween MoveAxis(Transform& target, Space3 space, int axis, float end, float duration,
               bool snapping) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Property<float> p = BindAxis(
      target, axis, [space](const Transform& t) { return ReadPosition(t, space); },
      [space](Transform& t, const Vector3& v) { WritePosition(t, space, v); });
  return m->ToFloat(std::move(p.get), std::move(p.set), end, duration)
      .SetSnapping(snapping)
      .SetTarget(&target);
}

// Goes through ToEuler and not ToVector3, although the getter and setter have the same Vector3
// form; this is what marks the values as angles for the manager.
Tween RotateEuler(Transform& target, Space3 space, const Vector3& end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Property<Vector3> p = Bind<Vector3>(
      target, [space](const Transform& t) { return ReadEuler(t, space); },
      [space](Transform& t, const Vector3& e) { WriteEuler(t, space, e); }, Vector3{0.f});
  return m->ToEuler(std::move(p.get), std::move(p.set), end, duration).SetTarget(&target);
}

Tween RotateQuat(Transform& target, Space3 space, const Quaternion& end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  // Unlike the Euler version, this reads and writes the rotation itself, with no angles in
  // between. The fallback has length 1 and so is still a valid rotation, which an all-zero
  // quaternion would not be.
  Property<Quaternion> p = Bind<Quaternion>(
      target,
      [space](const Transform& t) {
        return space == Space3::World ? t.Rotation() : t.LocalRotation();
      },
      [space](Transform& t, const Quaternion& q) {
        if (space == Space3::World) {
          t.SetRotation(q);
        } else {
          t.SetLocalRotation(q);
        }
      },
      Quaternion{1.f, 0.f, 0.f, 0.f});
  return m->ToQuaternion(std::move(p.get), std::move(p.set), end, duration).SetTarget(&target);
}

// Like MoveAxis, but with no space to choose and no snapping.
Tween ScaleAxis(Transform& target, int axis, float end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Property<float> p = BindAxis(target, axis, kReadScale, kWriteScale);
  return m->ToFloat(std::move(p.get), std::move(p.set), end, duration).SetTarget(&target);
}

// Plays a prepared path on the scale when scale is true, else on the local position. Punches and
// shakes of the position therefore happen relative to the parent and go along when the parent
// moves.
Tween PathTween(Transform& target, bool scale, TweenPath path, float duration, bool snapping) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Property<Vector3> p = scale ? Bind<Vector3>(target, kReadScale, kWriteScale, Vector3{0.f})
                              : Position(target, Space3::Local);
  return m->ToPath(std::move(p.get), std::move(p.set), std::move(path), duration)
      .SetSnapping(snapping)
      .SetTarget(&target);
}

}  // namespace

Tween Move(Transform& target, const Vector3& end, float duration, bool snapping) {
  return MoveVector(target, Space3::World, end, duration, snapping);
}
// The number after the space is the axis index. Just that world component is driven, which under a
// rotated parent can change several local ones.
Tween MoveX(Transform& target, float end, float duration, bool snapping) {
  return MoveAxis(target, Space3::World, 0, end, duration, snapping);
}
Tween MoveY(Transform& target, float end, float duration, bool snapping) {
  return MoveAxis(target, Space3::World, 1, end, duration, snapping);
}
Tween MoveZ(Transform& target, float end, float duration, bool snapping) {
  return MoveAxis(target, Space3::World, 2, end, duration, snapping);
}
Tween LocalMove(Transform& target, const Vector3& end, float duration, bool snapping) {
  return MoveVector(target, Space3::Local, end, duration, snapping);
}
Tween LocalMoveX(Transform& target, float end, float duration, bool snapping) {
  return MoveAxis(target, Space3::Local, 0, end, duration, snapping);
}
Tween LocalMoveY(Transform& target, float end, float duration, bool snapping) {
  return MoveAxis(target, Space3::Local, 1, end, duration, snapping);
}
Tween LocalMoveZ(Transform& target, float end, float duration, bool snapping) {
  return MoveAxis(target, Space3::Local, 2, end, duration, snapping);
}

Tween Rotate(Transform& target, const Vector3& endDegrees, float duration) {
  return RotateEuler(target, Space3::World, endDegrees, duration);
}
Tween LocalRotate(Transform& target, const Vector3& endDegrees, float duration) {
  return RotateEuler(target, Space3::Local, endDegrees, duration);
}
Tween RotateQuaternion(Transform& target, const Quaternion& end, float duration) {
  return RotateQuat(target, Space3::World, end, duration);
}
Tween LocalRotateQuaternion(Transform& target, const Quaternion& end, float duration) {
  return RotateQuat(target, Space3::Local, end, duration);
}

Tween Scale(Transform& target, const Vector3& end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Property<Vector3> p = Bind<Vector3>(target, kReadScale, kWriteScale, Vector3{0.f});
  return m->ToVector3(std::move(p.get), std::move(p.set), end, duration).SetTarget(&target);
}
// Uniform form: an end of 2 becomes (2, 2, 2), and the vector overload does the rest.
Tween Scale(Transform& target, float end, float duration) {
  return Scale(target, Vector3{end}, duration);
}
Tween ScaleX(Transform& target, float end, float duration) {
  return ScaleAxis(target, 0, end, duration);
}
Tween ScaleY(Transform& target, float end, float duration) {
  return ScaleAxis(target, 1, end, duration);
}
Tween ScaleZ(Transform& target, float end, float duration) {
  return ScaleAxis(target, 2, end, duration);
}

// The duration is given twice, once to shape the path and once to time the tween; the two must
// agree. Snapping is off, as for the other scale tweens.
Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato,
                 float elasticity) {
  return PathTween(target, true, TweenPath::Punch(punch, duration, vibrato, elasticity), duration,
                   false);
}
Tween PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato,
                    float elasticity, bool snapping) {
  return PathTween(target, false, TweenPath::Punch(punch, duration, vibrato, elasticity), duration,
                   snapping);
}
// Shake takes the strength before the duration, the reverse of the order here.
Tween ShakePosition(Transform& target, float duration, const Vector3& strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
  return PathTween(target, false,
                   TweenPath::Shake(strength, duration, vibrato, randomness, fadeOut, true),
                   duration, snapping);
}

}  // namespace kelvo::tween
