/*
 * Runs a tape from load to removal. Positions along it are a fraction t: 0 at its base, 1 at the
 * end that carries the flap, so a peel moves currentT downwards. A tap enters through
 * OnPointerDown and Remove, which asks GetNextT how far the strip can go. A blocked peel stops
 * short and springs back; a full one reserves space, marks the tape removed, and ends in
 * OnRemoveEnd, which informs the level and the stickables underneath. Initialize and SetLevel must
 * come before the first tap.
 */
#include "game/board/Tape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/board/ColorPattern.h"
#include "game/board/Level.h"
#include "game/containers/Match3Controller.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Random.h"
#include "kelvo/physics/PhysicsWorld.h"

namespace Pellora {
namespace {

// From a quarter turn on, UpdateArrowPosition hides the arrow.
constexpr float kHalfPi = 1.5707964f;
// 36 degrees, the resting angle of a flap that nothing covers.
constexpr float kFreeFlapRadian = 0.62831855f;
// Half of one depth step, so the colliders of neighbouring orders keep a gap between them.
constexpr float kColliderDepth = 0.00390625f;
// How far short of the obstacle a blocked peel stops, in world units.
constexpr float kBlockedPeelMargin = 0.02f;
// Up to 18 more degrees of tilt as a blocked peel meets its obstacle.
constexpr float kBlockedPeelTip = 0.31415927f;
// Time for the extra tilt alone; the spring back afterwards takes as long as the peel did.
constexpr float kBlockedTipSeconds = 0.2f;
// How long the highlight stays after a tap that could not start a peel.
constexpr float kHighlightSeconds = 0.2f;
constexpr float kFadeSeconds = 0.15f;
constexpr float kRecordModeStill = 0.1f;
// Sorting orders while a peel runs and of a free flap (above every resting tape).
constexpr int kPeelingFlatOrder = 1000;
constexpr int kPeelingStripOrder = 1001;
constexpr int kPeelingArrowOrder = 1002;
// Between the resting tapes and a running peel, so a strip being peeled passes over the free
// flaps.
constexpr int kFreeStripOrder = 900;
constexpr int kFreeArrowOrder = 901;

}  // namespace

void Tape::Initialize(int order) {
  InitializeOrder(order);
  peelRadian = 0.f;
  if (auto* body = rigidbody.Get())
    body->Sleep();
  if (auto* arrow = arrowRenderer.Get()) {
    // Remembered as the target of FadeInArrow, which starts from zero.
    arrowAlpha = arrow->GetColor().a;
    // Grows with wide tapes, never shrinks below its authored size: it must read on a phone.
    kelvo::Transform& t = arrow->transform();
    // Width 0.8 gives 1.6 times the authored scale; width 0.4 would give 0.8 and is held at 1. The
    // current scale is multiplied, so each further call would enlarge the arrow again.
    t.SetLocalScale(t.LocalScale() * std::max(2.f * width, 1.f));
  }
  const kelvo::Transform& t = transform();
  const kelvo::Vector3 right = t.Position() + t.Rotation() * kelvo::Vector3{width * 0.5f, 0.f, 0.f};
  // This point and the direction below are taken once, in world space. GetTAt relies on them, so
  // the tape must not be moved or turned after Initialize.
  startPointRight = {right.x, right.y};
  const kelvo::Vector3 axis = t.Rotation() * kelvo::Vector3{0.f, length, 0.f};
  const kelvo::Vector2 axis2{axis.x, axis.y};
  const float axisLength = glm::length(axis2);
  // A tape with no extent in the board plane gets a zero direction instead of a division by zero.
  direction = axisLength > 0.00001f ? axis2 / axisLength : kelvo::Vector2{0.f};
  UpdateArrowPosition();
  // The log10 in it is the one libm call of a tap and would meet its code cold there.
  PeelSeconds(currentT, 0.f);
  if (GameSettings::DefaultPeeledRatio() < 0.1f) {
    if (auto* arrow = arrowRenderer.Get())
      arrow->gameObject().SetActive(false);
  }
}

// Each order owns an even number for the strip and the odd ones beside it: order 3 draws its
// shadow at 5, the tape at 6, and the arrow and symbol at 7.
void Tape::InitializeOrder(int order) {
  this->order = order;
  SetRendererOrder(meshRenderer, 2 * order);
  SetRendererOrder(fadeMeshRenderer, 2 * order);
  // Below the tape's own order, above everything under it.
  SetRendererOrder(shadowRenderer, 2 * order - 1);
  if (auto* arrow = arrowRenderer.Get())
    arrow->SetSortingOrder(2 * order + 1);
  if (auto* symbol = symbolRenderer.Get())
    symbol->SetSortingOrder(2 * order + 1);
  if (auto* box = boxCollider.Get()) {
    // The collider covers the flap's shadow as well as the flat part, so whatever lies on the flap
    // also counts as overlapping.
    const float s = length + DefaultPeeledLength() * flapShadow;
    box->SetSize({width, s, kColliderDepth});
    // The box fills the half step in front of the order's plane: for order 4 it reaches from z
    // -0.03125 to -0.03515625.
    box->SetCenter({0.f, s * 0.5f, (static_cast<float>(order) + 0.25f) * orderOffsetZ});
  }
}

void Tape::SetOverStickables(std::vector<kelvo::physics::Collider*>& found) {
  // Settles the flap's state first, without rebuilding colours or mesh while the level is loading.
  CheckPeeledHidden(false);
  overStickables.clear();
  auto* world = kelvo::physics::PhysicsWorld::Current();
  if (!world)
    return;
  const kelvo::Transform& t = transform();
  const kelvo::Quaternion r = t.Rotation();
  // Half the covered length, serving as both the centre's offset and the box's half extent.
  const float s = (length + DefaultPeeledLength() * flapShadow) * 0.5f;
  // The query is one unit deep and starts at the order's own plane. For order 4 it begins at z
  // -0.03125, while the collider of order 3 ends at -0.02734375, so lower tapes are not reported.
  const kelvo::Vector3 centre =
      t.Position() + r * kelvo::Vector3{0.f, s, static_cast<float>(order) * orderOffsetZ - 0.5f};
  found.clear();
  world->OverlapBox(centre, {width * 0.5f, s, 0.5f}, r, found,
                    GameSettings::OverlapLayerMask().value);
  overStickables.reserve(found.size());
  for (kelvo::physics::Collider* c : found) {
    // The query starts where this tape's own collider starts, so it can find itself.
    if (c == boxCollider.Get())
      continue;
    if (auto* other = c->gameObject().GetComponentInParent<Stickable>())
      SetOverStickable(*other);
  }
}

void Tape::OnOverStickableRemoved(Stickable& stickable) {
  Stickable::OnOverStickableRemoved(stickable);
  // The removed stickable may have been what covered the flap. A leaving tape has switched off its
  // collider before this call, so the new query no longer sees it.
  CheckPeeledHidden(true);
}

float Tape::DefaultPeeledLength() const {
  return width * GameSettings::DefaultPeeledRatio();
}

const ColorSet* Tape::ColorSet() {
  // The first successful lookup is kept; later changes to the object's name have no effect.
  if (colorSet)
    return colorSet;
  const std::string& objectName = gameObject().Name();
  const std::size_t skip = std::char_traits<char>::length(prefix);
  // The colour name is what follows the prefix. A name no longer than the prefix gives an empty
  // string, which goes through the same lookup.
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
  // The object takes the name of the colour drawn, so its name and its colour agree from here on.
  if (colorSet)
    gameObject().SetName(std::string(prefix) + colorSet->Name());
  return colorSet;
}

bool Tape::CanRemove() const {
  if (removed)
    return true;
  // A covered flap cannot be gripped, whatever the links say.
  if (peeledHidden)
    return false;
  return AllOverStickablesRemoved();
}

kelvo::Vector3 Tape::GetPositionAt(float t) const {
  const kelvo::Transform& tr = transform();
  return tr.Position() + tr.Rotation() * kelvo::Vector3{0.f, length * t, 0.f};
}

// Projects the point onto the tape's axis; its sideways offset drops out. With the start at (0.5,
// 0), direction (0, 1) and length 4, the point (0.2, 3) gives 0.75. Results outside 0 to 1 are
// possible, so GetNextT clamps them.
float Tape::GetTAt(const kelvo::Vector3& point) const {
  return ((point.x - startPointRight.x) * direction.x +
          (point.y - startPointRight.y) * direction.y) /
         length;
}

// Finds where a peel starting now would stop: 0 means the whole tape comes off, 1 means it cannot
// start. A thin box is swept from the far end of the flap to the base, and its first hit is
// converted to t.
float Tape::GetNextT() const {
  if (peeledHidden)
    return 1.f;
  if (auto* world = kelvo::physics::PhysicsWorld::Current()) {
    const kelvo::Transform& t = transform();
    const kelvo::Quaternion r = t.Rotation();
    const float d = length + DefaultPeeledLength() * flapShadow;
    // Half a step further forward than in SetOverStickables, so the sweep begins where this tape's
    // own collider ends. The hit is not compared with boxCollider, so this offset is what keeps
    // the tape from blocking itself.
    const kelvo::Vector3 centre =
        t.Position() +
        r * kelvo::Vector3{0.f, d, (static_cast<float>(order) + 0.5f) * orderOffsetZ - 0.5f};
    kelvo::physics::RaycastHit hit;
    if (world->BoxCast(centre, {width * 0.5f, 0.01f, 0.5f}, -t.Up(), hit, r, d,
                       GameSettings::OverlapLayerMask().value) &&
        hit.collider && hit.collider->gameObject().GetComponentInParent<Stickable>()) {
      const float at = GetTAt(hit.point);
      // A hit on the flap lies beyond the length and becomes 1; one before the start becomes 0.
      return at < 0.f ? 0.f : std::fmin(at, 1.f);
    }
  }
  // With no stickable hit, the links decide: one remaining cover refuses the peel altogether.
  return AllOverStickablesRemoved() ? 0.f : 1.f;
}

// Tests only the flap's area and switches the flap between lying flat and standing free. With
// update false the caller takes care of colours and mesh.
void Tape::CheckPeeledHidden(bool update) {
  bool hidden = false;
  if (auto* world = kelvo::physics::PhysicsWorld::Current()) {
    const kelvo::Transform& t = transform();
    const kelvo::Quaternion r = t.Rotation();
    const float h = DefaultPeeledLength() * flapShadow * 0.5f;
    // A full step forward, at the plane of the next order. CheckBox gives only yes or no, so this
    // tape's own collider has to stay outside the box.
    const kelvo::Vector3 centre =
        t.Position() + r * kelvo::Vector3{0.f, length + h,
                                          (static_cast<float>(order) + 1.f) * orderOffsetZ - 0.5f};
    hidden =
        world->CheckBox(centre, {width * 0.5f, h, 0.5f}, r, GameSettings::OverlapLayerMask().value);
  }
  // Unchanged state returns early, which spares the mesh rebuild and leaves the present angle
  // alone.
  if (hidden == peeledHidden)
    return;
  peeledHidden = hidden;
  peelRadian = hidden ? 0.f : kFreeFlapRadian;
  // A covered flap sorts with its own tape; a free one rises above the resting tapes.
  SetRendererOrder(fadeMeshRenderer, hidden ? 2 * order : kFreeStripOrder);
  if (auto* arrow = arrowRenderer.Get())
    arrow->SetSortingOrder(hidden ? 2 * order + 1 : kFreeArrowOrder);
  UpdateArrowPosition();
  if (update) {
    UpdateTapeColors(false);
    UpdateMesh();
  }
}

// The arrow and the mesh both derive from currentT, so they are refreshed together.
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
  // Distance from the peel line to the middle of the flap. With cutT 1, currentT 0.5, length 4 and
  // a flap of 0.4 it is 2 + 0.2 = 2.2.
  const float m = (cutT - currentT) * length + DefaultPeeledLength() * 0.5f;
  kelvo::Transform& t = arrow->transform();
  // Swings that distance around the peel line: at angle 0 it lies along the tape, and a growing
  // angle lifts it to negative z, towards the viewer.
  t.SetLocalPosition(
      {0.f, currentT * length + m * std::cos(peelRadian) - 0.01f, -m * std::sin(peelRadian)});
  t.SetLocalRotation(kelvo::math::AngleAxis(-peelRadian * 57.29578f, {1.f, 0.f, 0.f}));
}

void Tape::UpdateColorPattern() {
  // A removed tape counts as having no pattern, so calling this after the flag is set hides the
  // symbol.
  const bool show = !removed && services.ColorPatterns();
  std::shared_ptr<kelvo::render::Sprite> sprite =
      show ? ColorPattern::SymbolOf(ColorSet()) : nullptr;
  kelvo::render::SpriteRenderer* symbol = symbolRenderer.Get();
  if (!symbol && sprite) {
    // Made on first use: with patterns off (the default) a tape carries no extra object.
    kelvo::GameObject* object = kelvo::GameObject::Create("Symbol", &transform());
    object->SetLayer(gameObject().Layer());
    symbol = object->AddComponent<kelvo::render::SpriteRenderer>();
    symbol->SetSortingOrder(2 * order + 1);
    symbolRenderer = symbol;
  }
  if (!symbol)
    return;
  // Without a sprite the renderer is only disabled, so the object is there for the next use.
  symbol->SetEnabled(sprite != nullptr);
  if (!sprite)
    return;
  // In the middle of the flat part, 0.6 of the tape's width across.
  const float spriteSize = std::max(sprite->Size().x, 0.001f);
  // The sprite is moved from here, which is why its size was read beforehand.
  symbol->SetSprite(std::move(sprite));
  kelvo::Transform& t = symbol->transform();
  // The shorter side counts: width 0.5, length 4 and a sprite 1.5 wide give 0.3 / 1.5 = 0.2.
  const float size = std::min(width, length) * 0.6f / spriteSize;
  t.SetLocalPosition({0.f, length * 0.5f, 0.f});
  t.SetLocalScale({size, size, size});
}

void Tape::HideArrow() {
  if (auto* arrow = arrowRenderer.Get())
    arrow->SetEnabled(false);
}

void Tape::FadeInArrow() {
  auto* arrow = arrowRenderer.Get();
  if (!arrow)
    return;
  arrow->SetEnabled(true);
  kelvo::tween::Fade(*arrow, arrowAlpha, 0.1f).From(0.f).SetEase(kelvo::tween::Ease::Linear);
}

void Tape::OnPointerDown(const kelvo::Vector3& position) {
  if (removing || removed)
    return;
  // Stops the timer of an earlier tap, which would otherwise end this highlight too soon.
  highlightTween.Kill();
  highlightTween = {};
  SetHighlight(true);
  if (Remove(position))
    return;  // the peel's own end clears the highlight, or the tape is gone
  highlightTween = kelvo::tween::DelayedCall(kHighlightSeconds, [self = kelvo::Ref<Tape>(this)] {
                     Tape* tape = self.Get();
                     if (!tape)
                       return;
                     tape->SetHighlight(false);
                     tape->highlightTween = {};
                   }).SetLink(gameObject());
}

float Tape::PeelDuration(float from, float to) const {
  // Grows slowly with distance: peeling length 10 from 1 to 0 takes log10(4) + 0.05, about 0.65
  // seconds. Expects from to be no smaller than to; a peel of no distance takes 0.05.
  return std::log10((from - to) * length * 0.3f + 1.f) + 0.05f;
}

float Tape::PeelSeconds(float from, float to) {
  // Holds a single result, recomputed when either end or the length differs at all.
  if (from != peelMemo.from || to != peelMemo.to || length != peelMemo.length)
    peelMemo = {from, to, length, PeelDuration(from, to)};
  return peelMemo.seconds;
}

// Starts a peel and returns its sequence, or nullopt when the tap is refused. Every refusal comes
// before the tape's own state changes, so a refused tap leaves nothing to undo.
std::optional<kelvo::tween::Sequence> Tape::Remove(const kelvo::Vector3& touchPosition) {
  // A removed tape never comes back on the board, so it never peels again.
  if (removing || removed || peeledHidden)
    return std::nullopt;
  const float from = currentT;
  const float next = GetNextT();
  if (next >= 1.f)
    return std::nullopt;
  const bool full = next <= 0.f;
  float targetT = next;
  if (full) {
    if (Pellora::Match3Controller* controller = match3Controller.Get()) {
      // The last check that can refuse, so no space is reserved for a blocked tape.
      if (!controller->ReserveSpace(*this, touchPosition)) {
        if (kelvo::Application::IsEditor())
          kelvo::Log::Info("スペース不足");
        return std::nullopt;
      }
    }
  } else {
    // Since t falls during a peel, adding the margin stops short of the obstacle: length 4 and
    // next 0.5 give 0.505.
    targetT = std::fmin(next + kBlockedPeelMargin / length, 1.f);
  }

  // Blocks further taps until the sequence, or the fade that follows it, clears it.
  removing = true;
  kelvo::tween::Sequence sequence = kelvo::tween::MakeSequence();
  if (GameSettings::RecordMode())
    sequence.AppendInterval(kRecordModeStill);
  const float d = PeelSeconds(from, targetT);
  // The callbacks hold a handle, since the tape may be destroyed while the sequence runs.
  const kelvo::Ref<Tape> self(this);
  sequence.Append(kelvo::tween::Value(from, targetT, d, [self](float v) {
                    if (Tape* tape = self.Get())
                      tape->UpdateT(v);
                  }).SetEase(kelvo::tween::Ease::InSine));
  const int soundId = PlayPeelingSe();
  services.Vibrate(false);
  // Only the sound handle is kept: the whole services struct would not fit the callback's
  // in-place storage, and every peel would put a copy of it on the heap.
  sequence.AppendCallback(
      [sound = services.sound, soundId] { LevelServices{.sound = sound}.StopSe(soundId); });
  // Takes effect with the next mesh update, which the first tween step makes through UpdateT.
  peelRadian = peelMaxRadian;
  SetRendererOrder(fadeMeshRenderer, kPeelingStripOrder);

  if (full) {
    // Set when the peel starts, not when it ends. Stickables underneath stop counting this tape at
    // once, and the disabled collider clears the way for their sweeps; a flap hidden by it is
    // rechecked only in OnRemoveEnd.
    removed = true;
    if (auto* box = boxCollider.Get())
      box->SetEnabled(false);
    // Off the board: it casts no shadow there and its symbol goes with the colour to the box.
    if (auto* shadow = shadowRenderer.Get())
      shadow->SetEnabled(false);
    // Must follow the removed flag, which is what makes it hide the symbol.
    UpdateColorPattern();
    SetRendererOrder(meshRenderer, kPeelingFlatOrder);
    if (auto* arrow = arrowRenderer.Get())
      arrow->SetSortingOrder(kPeelingArrowOrder);
    // Counted from the tap, outside the sequence: it fires even if the sequence dies. Its
    // capture must fit the callback's in-place room, or every full peel allocates: a point on
    // the board plane (z = +0, as laid) is kept as two floats.
    const kelvo::Vector3 at = transform().Position();
    // The effect is due 0.05 seconds before the peel's duration is over. PeelDuration adds the
    // same 0.05, so a peel towards the base never gives a negative delay.
    const kelvo::Ref<EffectManager> effects = services.effects;
    // Comparing bits sends -0 to the other branch, which keeps its sign; an ordinary comparison
    // would treat it as +0.
    if (kelvo::math::FloatBits(at.z) == 0u) {
      kelvo::tween::DelayedCall(d - 0.05f, [effects, x = at.x, y = at.y] {
        LevelServices{.effects = effects}.PlayFinishEffect({x, y, 0.f}, 1.f);
      });
    } else {
      kelvo::tween::DelayedCall(d - 0.05f, [effects, at] {
        LevelServices{.effects = effects}.PlayFinishEffect(at, 1.f);
      });
    }
    sequence.AppendCallback([self] {
      if (Tape* tape = self.Get())
        tape->OnRemoveEnd();
    });
  } else {
    const float a0 = peelRadian;
    // The tilt grows with the distance peeled: stopping at 0.5 adds half of 18 degrees, stopping
    // near 1 adds almost none.
    const float a1 = a0 + (1.f - targetT) * kBlockedPeelTip;
    sequence.Append(kelvo::tween::Value(0.f, 1.f, kBlockedTipSeconds, [self, a0, a1](float v) {
                      Tape* tape = self.Get();
                      if (!tape)
                        return;
                      tape->peelRadian = a0 + std::clamp(v, 0.f, 1.f) * (a1 - a0);
                      tape->UpdateArrowPosition();
                      tape->UpdateMesh();
                    }).SetEase(kelvo::tween::Ease::OutCubic));
    // The spring back returns the strip to t 1 and the angle to that of a free flap, so the next
    // tap starts from the resting state.
    sequence.Append(kelvo::tween::Value(0.f, 1.f, d, [self, a1, targetT](float v) {
                      Tape* tape = self.Get();
                      if (!tape)
                        return;
                      tape->SetRendererOrder(tape->fadeMeshRenderer, kFreeStripOrder);
                      tape->peelRadian = a1 + v * (kFreeFlapRadian - a1);
                      tape->currentT = targetT + v * (1.f - targetT);
                      tape->UpdateArrowPosition();
                      tape->UpdateMesh();
                    }).SetEase(kelvo::tween::Ease::OutCubic));
    sequence.AppendCallback([self] {
      Tape* tape = self.Get();
      if (!tape)
        return;
      tape->SetHighlight(false);
      tape->UpdateArrowPosition();
      // Cleared at the very end, so a tap during the spring back starts no second peel.
      tape->removing = false;
    });
  }
  return sequence;
}

// Ends a full peel. The stickables underneath are told at once on both paths, even while the strip
// is still fading.
void Tape::OnRemoveEnd() {
  if (GameSettings::HideUI()) {
    CutAndFadeTape(0.f);  // the level learns of the removal when the fade ends
  } else {
    HideArrow();
    removing = false;
    NotifyLevel();
  }
  // Copy: a picture under this tape may fall and notify in turn within this loop.
  const std::vector<kelvo::Ref<Stickable>> under = underStickables;
  for (const auto& r : under) {
    if (Stickable* s = r.Get())
      s->OnOverStickableRemoved(*this);
  }
}

void Tape::NotifyLevel() {
  if (Level* level = OwnerLevel())
    level->OnTapeRemoved(*this);
}

// Hides the arrow, then fades the strip and deactivates the tape. Only a cut at 0, the whole tape,
// reports the removal to the level; any other cut just ends with the object inactive.
void Tape::CutAndFadeTape(float t) {
  HideArrow();
  BuildFadeMesh(t);
  cutT = t;
  kelvo::render::MeshRenderer* strip = fadeMeshRenderer.Get();
  if (strip)
    strip->gameObject().SetActive(true);

  const kelvo::Ref<Tape> self(this);
  kelvo::tween::Value(1.f, 0.f, kFadeSeconds,
                      [self](float v) {
                        if (Tape* tape = self.Get())
                          tape->SetFadeAlpha(v);
                      })
      .SetEase(kelvo::tween::Ease::Linear)
      .SetLink(gameObject())
      .OnComplete([self, t] {
        Tape* tape = self.Get();
        if (!tape)
          return;
        if (t == 0.f) {
          tape->removing = false;
          // The level is told while the tape is still active; the deactivation comes after.
          tape->NotifyLevel();
        }
        tape->gameObject().SetActive(false);
      });

  // The strip lives on a child object; never move the tape itself.
  if (strip && &strip->gameObject() != &gameObject()) {
    kelvo::Transform& st = strip->transform();
    st.SetLocalPosition({0.f, 0.f, 0.f});
    st.SetLocalRotation(kelvo::Quaternion{1.f, 0.f, 0.f, 0.f});
    // The strip moves two units towards the viewer over the same time as the fade.
    kelvo::tween::LocalMoveZ(st, -2.f, kFadeSeconds)
        .SetRelative()
        .SetEase(kelvo::tween::Ease::OutQuad)
        .SetLink(gameObject());
  }
}

int Tape::PlayPeelingSe() {
  // Both draws happen with or without a sound manager, so play stays repeatable.
  const int k = kelvo::Random::Range(1, 5);
  const float pitch = kelvo::Random::Range(0.8f, 1.2f);
  const std::string& name = PeelingSeNames()[static_cast<std::size_t>(k - 1)];
  if (kelvo::Application::IsEditor())
    kelvo::Log::Info(name);
  return services.PlaySe(name, 0.f, pitch);
}

const std::array<std::string, 4>& Tape::PeelingSeNames() {
  static const std::array<std::string, 4> names = {"tape_1", "tape_2", "tape_3", "tape_4"};
  return names;
}

// Hands over what a tap needs. Without a controller, Remove skips the reservation and a full peel
// goes ahead.
void Tape::SetLevel(kelvo::Ref<Level> ownerLevel, kelvo::Ref<Pellora::Match3Controller> controller,
                    const LevelServices& levelServices) {
  level = ownerLevel;
  match3Controller = controller;
  services = levelServices;
}

Level* Tape::OwnerLevel() const {
  return level.Get();
}

void Tape::SetRendererOrder(const kelvo::Ref<kelvo::render::MeshRenderer>& r, int sortingOrder) {
  if (auto* renderer = r.Get())
    renderer->SetSortingOrder(sortingOrder);
}

void Tape::RegisterType() {
  // A symbol renderer may be authored too; UpdateColorPattern creates one only where this handle
  // is empty.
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
      .Field("shadowRenderer", &Tape::shadowRenderer)
      .Field("shadowFilter", &Tape::shadowFilter)
      .Field("symbolRenderer", &Tape::symbolRenderer)
      .Field("width", &Tape::width)
      .Field("length", &Tape::length);
}

}  // namespace Pellora
