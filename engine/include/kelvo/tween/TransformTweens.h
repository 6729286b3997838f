#pragma once
// Tween shortcuts on kelvo::Transform. Each holds the transform by Ref (a destroyed transform is
// never touched and kills the tween) and sets it as the tween's target. Degrees throughout.

#include "kelvo/core/Transform.h"
#include "kelvo/tween/Tween.h"

namespace kelvo::tween {

/// World position to `end` over `duration` seconds.
Tween Move(Transform& target, const Vector3& end, float duration, bool snapping = false);
Tween MoveX(Transform& target, float end, float duration, bool snapping = false);
Tween MoveY(Transform& target, float end, float duration, bool snapping = false);
Tween MoveZ(Transform& target, float end, float duration, bool snapping = false);
Tween LocalMove(Transform& target, const Vector3& end, float duration, bool snapping = false);
Tween LocalMoveX(Transform& target, float end, float duration, bool snapping = false);
Tween LocalMoveY(Transform& target, float end, float duration, bool snapping = false);
Tween LocalMoveZ(Transform& target, float end, float duration, bool snapping = false);

/// World rotation to Euler angles, each axis the shortest way from the read-back start angles.
Tween Rotate(Transform& target, const Vector3& endDegrees, float duration);
Tween LocalRotate(Transform& target, const Vector3& endDegrees, float duration);
/// Rotation by spherical interpolation.
Tween RotateQuaternion(Transform& target, const Quaternion& end, float duration);
Tween LocalRotateQuaternion(Transform& target, const Quaternion& end, float duration);

/// Local scale.
Tween Scale(Transform& target, const Vector3& end, float duration);
Tween Scale(Transform& target, float end, float duration);
Tween ScaleX(Transform& target, float end, float duration);
Tween ScaleY(Transform& target, float end, float duration);
Tween ScaleZ(Transform& target, float end, float duration);

// Punch and shake tweens read their start at the first update and add the path's offset; their
// own ease defaults to Linear, the path's segments carry the shape.

/// Punches the local scale by `punch` and back (TweenPath::Punch).
Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.f);
/// Punches the local position by `punch` and back.
Tween PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.f, bool snapping = false);
/// Shakes the local position around its start (TweenPath::Shake); ends at the start.
Tween ShakePosition(Transform& target, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.f, bool snapping = false, bool fadeOut = true);

}  // namespace kelvo::tween
