#pragma once
// One roll slot of a box or of the holder: a roll drawn in the slot and a strip of tape hanging
// from it. The strip (`tapeTransform`, a child of this roll) is the object that flies: it takes
// over a peeled tape's placement on the board and winds onto the roll. Its quad spans
// x in [-1/2, 1/2], y in [0, 1] from its pivot, so a local scale of (width, length, 1) and a turn
// of -PeelRadian about its right axis reproduce the tape's peeled strip.
//
// The roll's own object is the roll renderer's; it stays hidden until a tape has arrived. A roll
// counts as used from the start of an arrival (its colour set is set at once), so reservations
// and room tests made while a tape still flies see it taken.

#include "game/board/ColorSet.h"
#include "game/loop/LevelServices.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/SpriteRenderer.h"
#include "kelvo/tween/Sequence.h"

namespace Pellora {

class Tape;

class TapeRoll : public kelvo::Component {
  KELVO_COMPONENT(TapeRoll, kelvo::Component)

  /// Empties the roll and reads the authored scales and rotation; called once per roll by its
  /// box or holder, with what the roll talks to (its sound, the board it takes tapes from).
  void Initialize(const LevelServices& levelServices);
  /// Empties the roll: no colour, no animation flags, roll and strip hidden.
  void Hide();
  /// The roll's cues beside its colour: the outline of a light colour, and the colour symbol
  /// while colour patterns are on.
  void UpdateColorPattern() const;
  /// The arrival of a tape of `colorSet`: from the board (`tape`), hopping from a holder roll
  /// (`fromTapeRoll`, whose LeaveTape sequence was made this frame) or, with HideUI, in place.
  /// An empty handle (logged) when the roll is already used.
  kelvo::tween::Sequence ArriveTape(const Pellora::ColorSet* colorSet, Tape* tape = nullptr,
                                    TapeRoll* fromTapeRoll = nullptr);
  /// Unrolls the held strip and empties the roll at the end; the receiving roll nests the
  /// returned sequence. An empty handle (logged) when empty or already leaving.
  kelvo::tween::Sequence LeaveTape();
  /// Kills, without completing, every tween running on this roll, its strip and its roll.
  void KillTweens();

  /// The colour of the tape held (or arriving); nullptr when empty.
  const Pellora::ColorSet* ColorSet() const { return colorSet; }
  bool Used() const { return colorSet != nullptr; }
  bool CanPick() const { return colorSet != nullptr && !leaving; }
  bool Animating() const { return leaving || arriving; }
  bool Leaving() const { return leaving; }
  bool Arriving() const { return arriving; }
  /// The hand-on animation made by the last LeaveTape.
  const kelvo::tween::Sequence& LeavingSequence() const { return leavingSequence; }

  const kelvo::Vector3& DefaultRollScale() const { return defaultRollScale; }
  const kelvo::Vector3& CompletedRollScale() const { return completedRollScale; }
  const kelvo::Vector3& DefaultTapeScale() const { return defaultTapeScale; }
  const kelvo::Vector3& StretchedTapeScale() const { return stretchedTapeScale; }
  const kelvo::Vector3& DefaultTapePosition() const { return defaultTapePosition; }
  const kelvo::Quaternion& DefaultTapeRotation() const { return defaultTapeRotation; }
  float CompletedTapePositionY() const { return completedTapePositionY; }

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::render::MeshRenderer> rollRenderer;
  kelvo::Ref<kelvo::Transform> tapeTransform;
  kelvo::Ref<kelvo::render::MeshRenderer> tapeRenderer;
  kelvo::Ref<kelvo::render::MeshRenderer> tapeRendererBack;
  /// A dark ring behind the roll, shown for light colours (may be empty).
  kelvo::Ref<kelvo::render::MeshRenderer> outlineRenderer;
  /// The colour symbol on the roll's face (may be empty).
  kelvo::Ref<kelvo::render::SpriteRenderer> symbolRenderer;

 private:
  void SetActive(bool rollActive, bool stripActive);
  void OpenFromBoard(kelvo::tween::Sequence& sequence, Tape& tape);
  void OpenFromRoll(kelvo::tween::Sequence& sequence, TapeRoll& fromTapeRoll);
  void OpenInPlace(kelvo::tween::Sequence& sequence);
  void AppendWinding(kelvo::tween::Sequence& sequence);

  kelvo::Vector3 defaultRollScale{1.f};
  kelvo::Vector3 completedRollScale{1.f};
  kelvo::Vector3 defaultTapeScale{1.f};
  kelvo::Vector3 stretchedTapeScale{1.f};
  kelvo::Vector3 defaultTapePosition{0.f};
  kelvo::Quaternion defaultTapeRotation{1.f, 0.f, 0.f, 0.f};
  float completedTapePositionY = 0.f;
  bool leaving = false;
  bool arriving = false;
  kelvo::tween::Sequence leavingSequence;
  const Pellora::ColorSet* colorSet = nullptr;
  LevelServices services;
};

}  // namespace Pellora
