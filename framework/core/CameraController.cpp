#include "framework/core/CameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kelvo/core/Transform.h"
#include "kelvo/render/Camera.h"

namespace Orvik {
namespace {

const kelvo::Vector3 kWorldUp{0.f, 1.f, 0.f};

/// The frame of an object at `origin` looking along `forward` with the world up direction.
kelvo::Matrix4 LookFrame(const kelvo::Vector3& origin, const kelvo::Vector3& forward) {
  return kelvo::math::TRS(origin, kelvo::math::LookRotation(forward, kWorldUp),
                          kelvo::Vector3{1.f});
}

kelvo::Vector3 Apply(const kelvo::Matrix4& m, const kelvo::Vector3& p) {
  return kelvo::Vector3(m * kelvo::Vector4(p, 1.f));
}

}  // namespace

CameraController::CameraController(kelvo::render::Camera* camera_,
                                   kelvo::Transform* controlTransform_, bool processFov_)
    : controlTransform(controlTransform_), camera(camera_), processFov(processFov_) {
  tmpPoints.reserve(8);
  if (camera_) {
    const kelvo::Transform& t = camera_->transform();
    position = t.Position();
    target = position + t.Forward();
    upVector = t.Up();
    FieldOfViewGoal = camera_->FieldOfView();
  }
  PositionGoal = position;
  TargetGoal = target;
  UpVectorGoal = upVector;
  Stiffness = 1.f;
}

kelvo::Vector3 CameraController::CameraPosition() const {
  const kelvo::render::Camera* c = camera.Get();
  return c ? c->transform().Position() : kelvo::Vector3{0.f};
}

float CameraController::TanHalfFov() const {
  const kelvo::render::Camera* c = camera.Get();
  const float fov = c ? c->FieldOfView() : 60.f;
  return std::tan(fov * 0.5f * kelvo::math::kDeg2Rad);
}

float CameraController::Aspect() const {
  const kelvo::render::Camera* c = camera.Get();
  return c ? c->Aspect() : 1.f;
}

void CameraController::FitByMove(const kelvo::Vector3& forward, float topMargin, float bottomMargin,
                                 float leftMargin, float rightMargin,
                                 std::span<const kelvo::Vector3> points) {
  const kelvo::Vector3 origin = CameraPosition();
  if (points.empty()) {
    PositionGoal = origin;
    TargetGoal = origin + forward;
    return;
  }
  const kelvo::Matrix4 frame = LookFrame(origin, forward);
  const kelvo::Matrix4 inverse = glm::inverse(frame);
  const float tanV = TanHalfFov();
  const float tanH = tanV * Aspect();

  // Each extreme keeps the point that set it; only a strict improvement replaces it.
  constexpr float kMax = std::numeric_limits<float>::max();
  float left = kMax, right = -kMax, bottom = kMax, top = -kMax;
  float xL = 0.f, zL = 0.f, xR = 0.f, zR = 0.f, yB = 0.f, zB = 0.f, yT = 0.f, zT = 0.f;
  for (const kelvo::Vector3& point : points) {
    const kelvo::Vector3 p = Apply(inverse, point);
    if (const float v = p.x + tanH * p.z; v < left) {
      left = v;
      xL = p.x;
      zL = p.z;
    }
    if (const float v = p.x - tanH * p.z; v > right) {
      right = v;
      xR = p.x;
      zR = p.z;
    }
    if (const float v = p.y + tanV * p.z; v < bottom) {
      bottom = v;
      yB = p.y;
      zB = p.z;
    }
    if (const float v = p.y - tanV * p.z; v > top) {
      top = v;
      yT = p.y;
      zT = p.z;
    }
  }

  // The view's edges inset by the margins, as slopes of x (or y) over z in the frame; each edge
  // is the line through its extreme point, and the camera goes where they meet.
  const float kL = (2.f * leftMargin - 1.f) * tanH;
  const float kR = (1.f - 2.f * rightMargin) * tanH;
  const float kB = (2.f * bottomMargin - 1.f) * tanV;
  const float kT = (1.f - 2.f * topMargin) * tanV;
  const float cL = xL - kL * zL;
  const float cR = xR - kR * zR;
  const float cB = yB - kB * zB;
  const float cT = yT - kT * zT;
  const float X = (kL * cR - kR * cL) / (kL - kR);
  const float Y = (kB * cT - kT * cB) / (kB - kT);
  const float Z = std::min((cT - cB) / (kB - kT), (cR - cL) / (kL - kR));
  if (!(std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z))) {
    // Margins that close the view (their sum reaching 1) leave no position to fit from.
    PositionGoal = origin;
    TargetGoal = origin + forward;
    return;
  }
  PositionGoal = Apply(frame, {X, Y, Z});
  TargetGoal = PositionGoal + forward;
}

void CameraController::FitByMoveSphere(const kelvo::Vector3& forward, const kelvo::Vector3& center,
                                       float radius, float topMargin, float bottomMargin) {
  tmpPoints.clear();
  const float tanV = TanHalfFov();
  const float aspect = Aspect();
  const kelvo::Matrix4 frame = LookFrame(center, forward);
  const float l = radius / (1.f - bottomMargin - topMargin);
  const float y = (topMargin - bottomMargin) * l;
  const float d = std::max(l / tanV, radius / (tanV * aspect));
  if (!(std::isfinite(y) && std::isfinite(d)))
    return;  // margins that close the view: keep the goals
  PositionGoal = Apply(frame, {0.f, y, -d});
  TargetGoal = Apply(frame, {0.f, y, 0.f});
}

void CameraController::Place(const kelvo::Vector3& up) {
  kelvo::Transform* t = controlTransform.Get();
  if (!t)
    return;
  const kelvo::Vector3 direction = target - position;
  if (glm::length(direction) <= 1e-9f) {
    t->SetPosition(position);  // no aim to turn towards: keep the rotation
    return;
  }
  t->SetPositionAndRotation(position, kelvo::math::LookRotation(direction, up));
}

void CameraController::Converge() {
  position = PositionGoal;
  target = TargetGoal;
  upVector = UpVectorGoal;
  if (kelvo::render::Camera* c = camera.Get())
    c->SetFieldOfView(FieldOfViewGoal);
  Place(kWorldUp);
}

void CameraController::ManualUpdate(float deltaTime) {
  UpdateInterpolation(deltaTime);
}

void CameraController::UpdateInterpolation(float dt) {
  const float s = Stiffness;
  const kelvo::Vector3 oldPosition = position;
  position = oldPosition + (PositionGoal - oldPosition) * dt * s;

  // The aim turns along the arc towards the goal direction while its distance changes linearly.
  const kelvo::Vector3 v = target - oldPosition;
  const float c = glm::length(v);
  const kelvo::Vector3 w = TargetGoal - PositionGoal;
  const float d = glm::length(w);
  kelvo::Vector3 direction{0.f};
  if (c > 1e-9f && d > 1e-9f) {
    const kelvo::Vector3 from = v / c;
    const kelvo::Quaternion turn =
        glm::slerp(kelvo::Quaternion{1.f, 0.f, 0.f, 0.f}, kelvo::math::FromToRotation(from, w / d),
                   kelvo::math::Clamp01(s * dt));
    direction = turn * from;
  } else if (c > 1e-9f) {
    direction = v / c;  // no goal direction: keep aiming the same way
  } else if (d > 1e-9f) {
    direction = w / d;  // no current aim: take the goal's direction
  }
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : kelvo::Vector3{0.f};
  const float distance = c + (d - c) * dt * s;
  target = position + direction * distance;

  upVector = upVector + (UpVectorGoal - upVector) * dt * s;
  Place(upVector);

  if (processFov) {
    if (kelvo::render::Camera* cam = camera.Get()) {
      const float current = cam->FieldOfView();
      cam->SetFieldOfView(current + s * (FieldOfViewGoal - current) * dt);
    }
  }
}

}  // namespace Orvik
