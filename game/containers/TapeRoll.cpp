/*
 * Builds the animations that bring a tape into a roll slot and take it out again. ArriveTape
 * claims the slot by setting its colour, picks one of three openings for the strip and ends with
 * the shared winding. LeaveTape unrolls the strip in place and keeps the sequence, which the
 * receiving roll nests in front of its own hop. Initialize must come first, because the start and
 * end poses are derived from the authored scales it reads. The arriving and leaving flags are set
 * when a sequence is built and cleared by its last callback or by Hide.
 */
#include "game/containers/TapeRoll.h"

#include <algorithm>
#include <cmath>

#include "game/board/ColorPattern.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {
namespace {

using kelvo::tween::Ease;

constexpr float kRad2Deg = 57.29578f;
constexpr int kStripSortingOrder = 1000;

/// Euler angles of `q` read back into [0, 360).
kelvo::Vector3 NormalizedEuler(const kelvo::Quaternion& q) {
  // Negative angles are wrapped, for example -90 to 270, giving the rotation tween its target in a
  // single range.
  const kelvo::Vector3 e = kelvo::math::EulerAngles(q);
  return {kelvo::math::Repeat360(e.x), kelvo::math::Repeat360(e.y), kelvo::math::Repeat360(e.z)};
}

/// Where a strip flying off the board is placed while it takes the tape's placement: the level's
/// parent (the board's frame), else the scene root when no level is loaded.
kelvo::Transform* BoardFrame(const LevelServices& services) {
  Level* level = services.CurrentLevel();
  return level ? level->transform().Parent() : nullptr;
}

}  // namespace

void TapeRoll::Initialize(const LevelServices& levelServices) {
  services = levelServices;
  colorSet = nullptr;
  SetActive(false, false);
  // With an authored roll scale of x = 1, the wound roll is 1.8 wide, the wound strip rests at y =
  // 0.9, half that width, and an unwound strip starts at y = 0.5.
  if (auto* roll = rollRenderer.Get()) {
    const kelvo::Vector3 s = roll->transform().LocalScale();
    defaultRollScale = s;
    completedRollScale = {s.x * 1.8f, s.y, s.z * 1.8f};
    completedTapePositionY = s.x * 1.8f * 0.5f;
    defaultTapePosition = {0.f, s.x * 0.5f, -300.f};
  }
  if (auto* strip = tapeTransform.Get()) {
    defaultTapeScale = strip->LocalScale();
    defaultTapeRotation = strip->LocalRotation();
    // Ten times the authored length is the fully unrolled strip: 0.5 becomes 5. Openings end at
    // this scale and winding shrinks it to nothing.
    stretchedTapeScale = {defaultTapeScale.x, defaultTapeScale.y * 10.f, defaultTapeScale.z};
  }
  auto* front = tapeRenderer.Get();
  auto* back = tapeRendererBack.Get();
  if (front)
    front->SetSortingOrder(kStripSortingOrder);
  if (back)
    back->SetSortingOrder(kStripSortingOrder);
  if (front && back) {
    // Recolouring the front then recolours both faces.
    front->MaterialInstance();
    back->SetSharedMaterial(front->SharedMaterial());
  }
}

// Scales are left as they are, since each opening sets the strip's scale and the winding starts
// the roll from its default. Running tweens are not stopped here; that is KillTweens' work.
void TapeRoll::Hide() {
  leaving = false;
  arriving = false;
  colorSet = nullptr;
  SetActive(false, false);
}

kelvo::tween::Sequence TapeRoll::ArriveTape(const Pellora::ColorSet* set, Tape* tape,
                                            TapeRoll* fromTapeRoll) {
  if (colorSet) {
    kelvo::Log::Error("Already used");
    return {};
  }
  // Claims the slot before anything moves. UpdateColorPattern below reads this field, so it has to
  // be set by then.
  colorSet = set;
  const kelvo::Color color = set ? set->TapeColor() : kelvo::Color::White();
  // Colouring the front is enough, because Initialize gave the back face the same material.
  if (auto* front = tapeRenderer.Get())
    front->SetColor(color);
  if (auto* roll = rollRenderer.Get())
    roll->SetColor(color);
  UpdateColorPattern();
  // Cleared by the winding's last callback. A killed sequence does not get that far, and then Hide
  // has to clear it.
  arriving = true;
  kelvo::tween::Sequence sequence = kelvo::tween::MakeSequence();
  sequence.SetTarget(this);

  // HideUI wins over both sources. With neither a tape nor a roll given, the winding plays without
  // an opening.
  if (GameSettings::HideUI())
    OpenInPlace(sequence);
  else if (tape)
    OpenFromBoard(sequence, *tape);
  else if (fromTapeRoll)
    OpenFromRoll(sequence, *fromTapeRoll);
  AppendWinding(sequence);
  return sequence;
}

// The strip starts at full length at its default position and closes the depth from -300 to 0 in
// 0.08 s while fading in.
void TapeRoll::OpenInPlace(kelvo::tween::Sequence& sequence) {
  kelvo::Transform* strip = tapeTransform.Get();
  if (!strip)
    return;
  strip->gameObject().SetActive(true);
  strip->SetLocalPosition(defaultTapePosition);
  strip->SetLocalScale(stretchedTapeScale);
  sequence.Append(kelvo::tween::LocalMoveZ(*strip, 0.f, 0.08f).SetEase(Ease::InQuad));
  if (auto* front = tapeRenderer.Get())
    sequence.Join(kelvo::tween::Fade(*front, 1.f, 0.08f).From(0.f).SetEase(Ease::Linear));
}

void TapeRoll::OpenFromBoard(kelvo::tween::Sequence& sequence, Tape& tape) {
  kelvo::Transform* strip = tapeTransform.Get();
  if (!strip)
    return;
  const kelvo::Transform& tapeTransformOnBoard = tape.transform();
  strip->gameObject().SetActive(true);
  // Tape width and length are measured in the board's frame, so the strip is scaled as a child of
  // that frame before it returns to the roll.
  strip->SetParent(BoardFrame(services), true);
  strip->SetPositionAndRotation(tapeTransformOnBoard.Position(), tapeTransformOnBoard.Rotation());
  // Turns the strip from the tape's own orientation to that of its peeled part: a peel of pi / 2
  // gives -90 degrees about the strip's right axis.
  strip->Rotate(strip->Right(), -tape.PeelRadian() * kRad2Deg, kelvo::Space::World);
  // A strip that would hang upside down on the way is turned to face the other way.
  if (glm::dot(strip->Up(), kelvo::Vector3{0.f, -1.f, 0.f}) < -0.5f)
    strip->Rotate(strip->Up(), 180.f, kelvo::Space::World);
  // The quad measures one by one, so the scale is the size: a tape 1 wide and 4 long gives (1, 4,
  // 1).
  strip->SetLocalScale({tape.Width(), tape.Length(), 1.f});
  // Back under the roll with its world placement kept: nothing jumps on screen, and the local
  // tweens below can aim at the slot.
  strip->SetParent(&transform(), true);

  // A short hop off the board: for a tape whose up axis is (0, 1, 0) the offset is (0, -0.8,
  // -0.8).
  const kelvo::Vector3 lift = (kelvo::Vector3{0.f, 0.f, -1.f} - tapeTransformOnBoard.Up()) * 0.8f;
  sequence.Append(kelvo::tween::Move(*strip, lift, 0.02f).SetRelative().SetEase(Ease::OutQuad));

  // Read while the sequence is being built, before the lift has played, so the distance runs from
  // the strip's place on the board.
  const kelvo::Vector3 from = strip->Position();
  const kelvo::Vector3 to = transform().Position();
  const float distance = glm::length(kelvo::Vector2{to.x - from.x, to.y - from.y});
  // Longer flights take longer, up to a limit: 0 units give 0.2 s, 3 units 0.4 s, and 6 or more
  // 0.6 s. Depth is left out of the distance.
  const float duration = 0.2f + 0.4f * std::min(distance / 6.f, 1.f);
  sequence.Append(
      kelvo::tween::LocalMove(*strip, defaultTapePosition, duration).SetEase(Ease::InOutQuad));
  sequence.Join(kelvo::tween::LocalRotate(*strip, NormalizedEuler(defaultTapeRotation), duration)
                    .SetEase(Ease::InOutQuad));
  sequence.Join(kelvo::tween::Scale(*strip, stretchedTapeScale, duration));
  // The flight ends in front of the slot at the default depth; this last step sets the strip down
  // on the roll.
  sequence.Append(kelvo::tween::LocalMoveZ(*strip, 0.f, 0.05f));
}

void TapeRoll::OpenFromRoll(kelvo::tween::Sequence& sequence, TapeRoll& fromTapeRoll) {
  // The unrolling is played first, as part of this sequence. One that already sits inside another
  // sequence is not appended a second time.
  if (fromTapeRoll.leavingSequence.IsActive() && !fromTapeRoll.leavingSequence.IsNested())
    sequence.Append(fromTapeRoll.leavingSequence);
  kelvo::Transform* strip = tapeTransform.Get();
  if (!strip)
    return;
  // The placement is copied when this step plays, not when it is built: at build time the source
  // strip still has zero length. By now it is unrolled and its roll has just hidden it, so this
  // strip takes over on the same spot.
  sequence.AppendCallback(
      [to = kelvo::Ref<kelvo::Transform>(strip), from = fromTapeRoll.tapeTransform] {
        kelvo::Transform* target = to.Get();
        kelvo::Transform* source = from.Get();
        if (!target || !source)
          return;
        target->SetPositionAndRotation(source->Position(), source->Rotation());
        target->SetLocalScale(source->LocalScale());
        target->gameObject().SetActive(true);
      });
  sequence.Append(kelvo::tween::LocalMoveX(*strip, 0.f, 0.2f).SetEase(Ease::Linear));
  sequence.Join(kelvo::tween::LocalMoveY(*strip, 0.f, 0.2f).SetEase(Ease::Linear));
  // Depth makes an arc while x and y run straight for 0.2 s: the first 0.1 s moves 300 towards the
  // front, and the delayed tween brings it back to 0 in the second.
  sequence.Join(kelvo::tween::LocalMoveZ(*strip, defaultTapePosition.z, 0.1f)
                    .SetRelative()
                    .SetEase(Ease::OutCirc));
  sequence.Join(kelvo::tween::LocalMoveZ(*strip, 0.f, 0.1f).SetEase(Ease::InCirc).SetDelay(0.1f));
}

void TapeRoll::AppendWinding(kelvo::tween::Sequence& sequence) {
  kelvo::Ref<kelvo::GameObject> rollObject;
  if (auto* roll = rollRenderer.Get())
    rollObject = &roll->gameObject();
  // The roll appears here, with the sound, when the strip has reached the slot; until then the
  // strip is seen alone.
  sequence.AppendCallback([sound = services, rollObject] {
    sound.PlaySe("tape_in", -10.f);
    if (auto* g = rollObject.Get())
      g->SetActive(true);
  });
  bool joined = false;
  if (auto* strip = tapeTransform.Get()) {
    // For 0.2 s the strip shortens to nothing while its pivot climbs with the growing roll's edge
    // and the roll widens to 1.8 times its default, which together look like winding.
    sequence.Append(kelvo::tween::ScaleY(*strip, 0.f, 0.2f).SetEase(Ease::Linear));
    sequence.Join(
        kelvo::tween::LocalMoveY(*strip, completedTapePositionY, 0.2f).SetEase(Ease::OutQuad));
    joined = true;
  }
  if (auto* roll = rollRenderer.Get()) {
    kelvo::tween::Tween grow = kelvo::tween::Scale(roll->transform(), completedRollScale, 0.2f)
                                   .From(defaultRollScale)
                                   .SetEase(Ease::OutQuad);
    // With a strip, the growth runs beside its shortening. Without one it needs a step of its own,
    // as joining would tie it to whatever came before.
    if (joined)
      sequence.Join(grow);
    else
      sequence.Append(grow);
  }
  sequence.AppendCallback([self = kelvo::Ref<TapeRoll>(this)] {
    if (TapeRoll* roll = self.Get())
      roll->arriving = false;
  });
}

kelvo::tween::Sequence TapeRoll::LeaveTape() {
  // The colour stays set until the final Hide, so the slot counts as used while unrolling, and
  // `leaving` keeps the same tape from being handed on twice.
  if (!colorSet || leaving) {
    kelvo::Log::Error("Cannot leave");
    return {};
  }
  leaving = true;
  // Kept in a member because OpenFromRoll of the receiving roll looks it up there.
  leavingSequence = kelvo::tween::MakeSequence();
  leavingSequence.SetTarget(this);
  bool joined = false;
  if (auto* roll = rollRenderer.Get()) {
    leavingSequence.Append(
        kelvo::tween::Scale(roll->transform(), defaultRollScale, 0.2f).SetEase(Ease::InQuad));
    joined = true;
  }
  if (auto* strip = tapeTransform.Get()) {
    // Applied at once rather than as a step: winding left the strip at zero length, and the
    // unrolling must grow from there.
    strip->SetLocalScale({stretchedTapeScale.x, 0.f, 1.f});
    kelvo::tween::Tween unroll =
        kelvo::tween::Scale(*strip, stretchedTapeScale, 0.2f).SetEase(Ease::Linear);
    if (joined)
      leavingSequence.Join(unroll);
    else
      leavingSequence.Append(unroll);
    // The unrolling is in the sequence by now in either case, so this can join without the check.
    leavingSequence.Join(
        kelvo::tween::LocalMoveY(*strip, defaultTapePosition.y, 0.2f).SetEase(Ease::InQuad));
  }
  leavingSequence.AppendCallback([self = kelvo::Ref<TapeRoll>(this)] {
    if (TapeRoll* roll = self.Get())
      roll->Hide();
  });
  return leavingSequence;
}

// Kills by target: both sequences on the component, the moves on the strip, the scaling on the
// roll and the fade on the front renderer. Their callbacks do not run, so the flags keep their
// values until Hide.
void TapeRoll::KillTweens() {
  kelvo::tween::KillTweensOf(*this);
  if (auto* strip = tapeTransform.Get())
    kelvo::tween::KillTweensOf(*strip);
  if (auto* roll = rollRenderer.Get())
    kelvo::tween::KillTweensOf(roll->transform());
  if (auto* front = tapeRenderer.Get())
    kelvo::tween::KillTweensOf(*front);
}

void TapeRoll::UpdateColorPattern() const {
  // An empty roll gets no outline, as the colour is tested before it is read.
  if (kelvo::render::MeshRenderer* outline = outlineRenderer.Get())
    outline->SetEnabled(colorSet && ColorPattern::NeedsOutline(colorSet->TapeColor()));
  if (kelvo::render::SpriteRenderer* symbol = symbolRenderer.Get()) {
    std::shared_ptr<kelvo::render::Sprite> sprite =
        services.ColorPatterns() ? ColorPattern::SymbolOf(colorSet) : nullptr;
    symbol->SetEnabled(sprite != nullptr);
    if (sprite)
      symbol->SetSprite(std::move(sprite));
  }
}

// Roll and strip are switched separately because a strip in flight is visible before its roll is.
void TapeRoll::SetActive(bool rollActive, bool stripActive) {
  if (auto* roll = rollRenderer.Get())
    roll->gameObject().SetActive(rollActive);
  if (auto* strip = tapeTransform.Get())
    strip->gameObject().SetActive(stripActive);
}

void TapeRoll::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<TapeRoll>("TapeRoll")
      .Field("rollRenderer", &TapeRoll::rollRenderer)
      .Field("tapeTransform", &TapeRoll::tapeTransform)
      .Field("tapeRenderer", &TapeRoll::tapeRenderer)
      .Field("tapeRendererBack", &TapeRoll::tapeRendererBack)
      .Field("outlineRenderer", &TapeRoll::outlineRenderer)
      .Field("symbolRenderer", &TapeRoll::symbolRenderer);
}

}  // namespace Pellora
