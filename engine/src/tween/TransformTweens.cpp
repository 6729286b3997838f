#include "kelvo/tween/TransformTweens.h"

#include "kelvo/core/Ref.h"
#include "kelvo/tween/TweenManager.h"

namespace kelvo::tween {

namespace {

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

Tween MoveVector(Transform& target, Space3 space, const Vector3& end, float duration,
                 bool snapping) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Ref<Transform> ref(&target);
  return m
      ->ToVector3(
          [ref, space]() {
            const Transform* t = ref.Get();
            return t ? ReadPosition(*t, space) : Vector3{0.f};
          },
          [ref, space](const Vector3& p) {
            if (Transform* t = ref.Get())
              WritePosition(*t, space, p);
          },
          end, duration)
      .SetSnapping(snapping)
      .SetTarget(&target);
}

Tween MoveAxis(Transform& target, Space3 space, int axis, float end, float duration,
               bool snapping) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Ref<Transform> ref(&target);
  return m
      ->ToFloat(
          [ref, space, axis]() {
            const Transform* t = ref.Get();
            return t ? ReadPosition(*t, space)[axis] : 0.f;
          },
          [ref, space, axis](float v) {
            if (Transform* t = ref.Get()) {
              Vector3 p = ReadPosition(*t, space);
              p[axis] = v;
              WritePosition(*t, space, p);
            }
          },
          end, duration)
      .SetSnapping(snapping)
      .SetTarget(&target);
}

Tween RotateEuler(Transform& target, Space3 space, const Vector3& end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Ref<Transform> ref(&target);
  return m
      ->ToEuler(
          [ref, space]() {
            const Transform* t = ref.Get();
            if (!t)
              return Vector3{0.f};
            return space == Space3::World ? t->EulerAngles() : t->LocalEulerAngles();
          },
          [ref, space](const Vector3& e) {
            Transform* t = ref.Get();
            if (!t)
              return;
            if (space == Space3::World) {
              t->SetEulerAngles(e);
            } else {
              t->SetLocalEulerAngles(e);
            }
          },
          end, duration)
      .SetTarget(&target);
}

Tween RotateQuat(Transform& target, Space3 space, const Quaternion& end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Ref<Transform> ref(&target);
  return m
      ->ToQuaternion(
          [ref, space]() {
            const Transform* t = ref.Get();
            if (!t)
              return Quaternion{1.f, 0.f, 0.f, 0.f};
            return space == Space3::World ? t->Rotation() : t->LocalRotation();
          },
          [ref, space](const Quaternion& q) {
            Transform* t = ref.Get();
            if (!t)
              return;
            if (space == Space3::World) {
              t->SetRotation(q);
            } else {
              t->SetLocalRotation(q);
            }
          },
          end, duration)
      .SetTarget(&target);
}

Tween ScaleAxis(Transform& target, int axis, float end, float duration) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Ref<Transform> ref(&target);
  return m
      ->ToFloat(
          [ref, axis]() {
            const Transform* t = ref.Get();
            return t ? t->LocalScale()[axis] : 0.f;
          },
          [ref, axis](float v) {
            if (Transform* t = ref.Get()) {
              Vector3 s = t->LocalScale();
              s[axis] = v;
              t->SetLocalScale(s);
            }
          },
          end, duration)
      .SetTarget(&target);
}

Tween PathTween(Transform& target, bool scale, TweenPath path, float duration, bool snapping) {
  TweenManager* m = TweenManager::Current();
  if (!m)
    return {};
  Ref<Transform> ref(&target);
  return m
      ->ToPath(
          [ref, scale]() {
            const Transform* t = ref.Get();
            if (!t)
              return Vector3{0.f};
            return scale ? t->LocalScale() : t->LocalPosition();
          },
          [ref, scale](const Vector3& v) {
            Transform* t = ref.Get();
            if (!t)
              return;
            if (scale) {
              t->SetLocalScale(v);
            } else {
              t->SetLocalPosition(v);
            }
          },
          std::move(path), duration)
      .SetSnapping(snapping)
      .SetTarget(&target);
}

}  // namespace

Tween Move(Transform& target, const Vector3& end, float duration, bool snapping) {
  return MoveVector(target, Space3::World, end, duration, snapping);
}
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
  Ref<Transform> ref(&target);
  return m
      ->ToVector3(
          [ref]() {
            const Transform* t = ref.Get();
            return t ? t->LocalScale() : Vector3{0.f};
          },
          [ref](const Vector3& s) {
            if (Transform* t = ref.Get())
              t->SetLocalScale(s);
          },
          end, duration)
      .SetTarget(&target);
}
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
Tween ShakePosition(Transform& target, float duration, const Vector3& strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
  return PathTween(target, false,
                   TweenPath::Shake(strength, duration, vibrato, randomness, fadeOut, true),
                   duration, snapping);
}

}  // namespace kelvo::tween
