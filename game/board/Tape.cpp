#include "game/board/Tape.h"

#include <cmath>

#include "game/loop/GameSettings.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/PhysicsWorld.h"

namespace Pellora {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kFreeFlapRadian = 0.62831855f;
constexpr float kColliderDepth = 0.00390625f;

}  // namespace

void Tape::Initialize(int order) {
  InitializeOrder(order);
  peelRadian = 0.f;
  if (auto* body = rigidbody.Get())
    body->Sleep();
  if (auto* arrow = arrowRenderer.Get()) {
    arrowAlpha = arrow->GetColor().a;
    kelvo::Transform& t = arrow->transform();
    t.SetLocalScale(t.LocalScale() * (2.f * width));
  }
  const kelvo::Transform& t = transform();
  const kelvo::Vector3 right = t.Position() + t.Rotation() * kelvo::Vector3{width * 0.5f, 0.f, 0.f};
  startPointRight = {right.x, right.y};
  const kelvo::Vector3 axis = t.Rotation() * kelvo::Vector3{0.f, length, 0.f};
  const kelvo::Vector2 axis2{axis.x, axis.y};
  const float axisLength = glm::length(axis2);
  direction = axisLength > 0.00001f ? axis2 / axisLength : kelvo::Vector2{0.f};
  UpdateArrowPosition();
  if (GameSettings::DefaultPeeledRatio() < 0.1f) {
    if (auto* arrow = arrowRenderer.Get())
      arrow->gameObject().SetActive(false);
  }
}

void Tape::InitializeOrder(int order) {
  this->order = order;
  SetRendererOrder(meshRenderer, 2 * order);
  SetRendererOrder(fadeMeshRenderer, 2 * order);
  if (auto* arrow = arrowRenderer.Get())
    arrow->SetSortingOrder(2 * order + 1);
  if (auto* box = boxCollider.Get()) {
    const float s = length + DefaultPeeledLength() * flapShadow;
    box->SetSize({width, s, kColliderDepth});
    box->SetCenter({0.f, s * 0.5f, (static_cast<float>(order) + 0.25f) * orderOffsetZ});
  }
}

void Tape::SetOverStickables() {
  CheckPeeledHidden(false);
  overStickables.clear();
  auto* world = kelvo::physics::PhysicsWorld::Current();
  if (!world)
    return;
  const kelvo::Transform& t = transform();
  const kelvo::Quaternion r = t.Rotation();
  const float s = (length + DefaultPeeledLength() * flapShadow) * 0.5f;
  const kelvo::Vector3 centre =
      t.Position() + r * kelvo::Vector3{0.f, s, static_cast<float>(order) * orderOffsetZ - 0.5f};
  std::vector<kelvo::physics::Collider*> found;
  world->OverlapBox(centre, {width * 0.5f, s, 0.5f}, r, found,
                    GameSettings::OverlapLayerMask().value);
  for (kelvo::physics::Collider* c : found) {
    if (c == boxCollider.Get())
      continue;
    if (auto* other = c->gameObject().GetComponentInParent<Stickable>())
      SetOverStickable(*other);
  }
}

void Tape::OnOverStickableRemoved(Stickable& stickable) {
  Stickable::OnOverStickableRemoved(stickable);
  CheckPeeledHidden(true);
}

float Tape::DefaultPeeledLength() const {
  return width * GameSettings::DefaultPeeledRatio();
}

const ColorSet* Tape::ColorSet() {
  if (colorSet)
    return colorSet;
  const std::string& objectName = gameObject().Name();
  const std::size_t skip = std::char_traits<char>::length(prefix);
  const std::string name = objectName.size() > skip ? objectName.substr(skip) : std::string();
  if (!colorSetList) {
    kelvo::Log::Error("Tape " + objectName + " has no colour set list");
    return nullptr;
  }
  colorSet = colorSetList->Get(name);
  if (colorSet)
    return colorSet;
  kelvo::Log::Info(name + " not found");
  colorSet = colorSetList->GetRandom();
  if (colorSet)
    gameObject().SetName(std::string(prefix) + colorSet->Name());
  return colorSet;
}

bool Tape::CanRemove() const {
  if (removed)
    return true;
  if (peeledHidden)
    return false;
  return AllOverStickablesRemoved();
}

kelvo::Vector3 Tape::GetPositionAt(float t) const {
  const kelvo::Transform& tr = transform();
  return tr.Position() + tr.Rotation() * kelvo::Vector3{0.f, length * t, 0.f};
}

float Tape::GetTAt(const kelvo::Vector3& point) const {
  return ((point.x - startPointRight.x) * direction.x +
          (point.y - startPointRight.y) * direction.y) /
         length;
}

float Tape::GetNextT() const {
  if (peeledHidden)
    return 1.f;
  if (auto* world = kelvo::physics::PhysicsWorld::Current()) {
    const kelvo::Transform& t = transform();
    const kelvo::Quaternion r = t.Rotation();
    const float d = length + DefaultPeeledLength() * flapShadow;
    const kelvo::Vector3 centre =
        t.Position() +
        r * kelvo::Vector3{0.f, d, (static_cast<float>(order) + 0.5f) * orderOffsetZ - 0.5f};
    kelvo::physics::RaycastHit hit;
    if (world->BoxCast(centre, {width * 0.5f, 0.01f, 0.5f}, -t.Up(), hit, r, d,
                       GameSettings::OverlapLayerMask().value) &&
        hit.collider && hit.collider->gameObject().GetComponentInParent<Stickable>()) {
      const float at = GetTAt(hit.point);
      return at < 0.f ? 0.f : std::fmin(at, 1.f);
    }
  }
  return AllOverStickablesRemoved() ? 0.f : 1.f;
}

void Tape::CheckPeeledHidden(bool update) {
  bool hidden = false;
  if (auto* world = kelvo::physics::PhysicsWorld::Current()) {
    const kelvo::Transform& t = transform();
    const kelvo::Quaternion r = t.Rotation();
    const float h = DefaultPeeledLength() * flapShadow * 0.5f;
    const kelvo::Vector3 centre =
        t.Position() + r * kelvo::Vector3{0.f, length + h,
                                          (static_cast<float>(order) + 1.f) * orderOffsetZ - 0.5f};
    hidden =
        world->CheckBox(centre, {width * 0.5f, h, 0.5f}, r, GameSettings::OverlapLayerMask().value);
  }
  if (hidden == peeledHidden)
    return;
  peeledHidden = hidden;
  peelRadian = hidden ? 0.f : kFreeFlapRadian;
  SetRendererOrder(fadeMeshRenderer, hidden ? 2 * order : 900);
  if (auto* arrow = arrowRenderer.Get())
    arrow->SetSortingOrder(hidden ? 2 * order + 1 : 901);
  UpdateArrowPosition();
  if (update) {
    UpdateTapeColors(false);
    UpdateMesh();
  }
}

void Tape::UpdateT(float t) {
  currentT = t;
  UpdateArrowPosition();
  UpdateMesh();
}

void Tape::UpdateArrowPosition() {
  auto* arrow = arrowRenderer.Get();
  if (!arrow)
    return;
  arrow->SetEnabled(peelRadian < kHalfPi);
  const float m = (cutT - currentT) * length + DefaultPeeledLength() * 0.5f;
  kelvo::Transform& t = arrow->transform();
  t.SetLocalPosition(
      {0.f, currentT * length + m * std::cos(peelRadian) - 0.01f, -m * std::sin(peelRadian)});
  t.SetLocalRotation(kelvo::math::AngleAxis(-peelRadian * 57.29578f, {1.f, 0.f, 0.f}));
}

void Tape::HideArrow() {
  if (auto* arrow = arrowRenderer.Get())
    arrow->SetEnabled(false);
}

void Tape::SetRendererOrder(const kelvo::Ref<kelvo::render::MeshRenderer>& r, int sortingOrder) {
  if (auto* renderer = r.Get())
    renderer->SetSortingOrder(sortingOrder);
}

void Tape::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<Tape>("Tape")
      .Field("meshRenderer", &Tape::meshRenderer)
      .Field("meshFilter", &Tape::meshFilter)
      .Field("fadeMeshRenderer", &Tape::fadeMeshRenderer)
      .Field("fadeMeshFilter", &Tape::fadeMeshFilter)
      .Field("boxCollider", &Tape::boxCollider)
      .Field("colorSetList", &Tape::colorSetList)
      .Field("arrowRenderer", &Tape::arrowRenderer)
      .Field("rigidbody", &Tape::rigidbody)
      .Field("width", &Tape::width)
      .Field("length", &Tape::length);
}

}  // namespace Pellora
