#pragma once
// The playing piece: a straight strip of coloured tape stuck on the level's picture. It lies along
// its local +y from its origin (t = 0, the start) to y = length (t = 1, the end); its width runs
// along local x. The peel state is the fold `currentT` (flat from 0 to it), the end of the peeled
// strip `cutT` and the strip's angle `PeelRadian` from the picture's surface. At rest only a flap
// of DefaultPeeledLength stands up at the end, at 36 degrees when nothing in front hides its place.
//
// Drawing: three meshes the tape builds in its own frame (TapeMesh.cpp): the flat part, the peeled
// strip and, after a cut, a single fading piece, all vertex-coloured from the tape's colour set.
// The colour set is named by the object name: "Tape" followed by the set's name.
//
// Play: a tap (OnPointerDown) peels the tape from its end towards its start. With nothing in the
// way and nothing left over it, the whole tape comes off (a full peel: the match-3 controller
// reserves a place first; at the end the level is told and the stickables it covered learn it
// is gone). Otherwise the peel stops just short of the first covering stickable met from the end,
// tips a little further and springs back to rest. `removed` changes when the full peel starts,
// `removing` says an animation still runs. Every animation callback holds the tape by handle and
// does nothing once the tape is gone (a retry destroys the level mid-peel).

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "game/board/ColorSetList.h"
#include "game/board/Stickable.h"
#include "game/loop/LevelServices.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/Rigidbody.h"
#include "kelvo/render/Mesh.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/SpriteRenderer.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {

class Level;
class Match3Controller;

class Tape : public Stickable {
  KELVO_COMPONENT(Tape, Stickable)

  static constexpr float peelMinRadian = 0.6283185f;  // a free flap at rest, 36 degrees
  static constexpr float peelMaxRadian = 2.5132741f;  // set when a peel starts, 144 degrees
  static constexpr float baseLength = 20.f;           // texture tiling length
  static constexpr float baseWidth = 0.5f;            // texture tiling width
  static constexpr float outlineWidth = 0.02f;        // outline margin of the strip meshes
  static constexpr const char* prefix = "Tape";
  /// cos(36°): the length of a standing flap's shadow per unit of flap.
  static constexpr float flapShadow = 0.809017f;

  static constexpr int kStripVertices = 16;
  static constexpr int kStripIndices = 36;
  static constexpr int kFadeVertices = 4;
  static constexpr int kFadeIndices = 6;
  static constexpr int kShadowVertices = 8;
  static constexpr int kShadowIndices = 30;
  /// The shadow cast on what lies under the flat part: world offset (light from the top left)
  /// and the width of its soft edge, in world units; the alpha of its core.
  static constexpr kelvo::Vector2 kShadowOffset{0.045f, -0.07f};
  static constexpr float kShadowBlur = 0.08f;
  static constexpr float kShadowAlpha = 0.42f;

  Tape() = default;

  // Stickable.
  /// Taken off the board (set when a full peel starts).
  bool Removed() const override { return removed; }
  /// Order, body asleep, arrow set up, start point and direction fixed.
  void Initialize(int order) override;
  /// Order, sorting orders, and the box collider slab just in front of the tape's depth.
  void InitializeOrder(int order) override;
  /// Settles the flap state, then links every stickable found in front of the tape.
  void SetOverStickables(std::vector<kelvo::physics::Collider*>& found) override;
  /// Drops `stickable`, then re-tests the flap's place (a freed flap stands up).
  void OnOverStickableRemoved(Stickable& stickable) override;
  /// A tap at a world point: highlight, then a peel; when nothing moves the highlight ends
  /// 0.2 s later. Ignored while a peel runs and once the tape is off the board.
  void OnPointerDown(const kelvo::Vector3& position) override;

  // Model.
  float Length() const { return length; }
  float Width() const { return width; }
  bool Removing() const { return removing; }
  int Id() const { return order; }
  float CurrentT() const { return currentT; }
  float CutT() const { return cutT; }
  bool PeeledHidden() const { return peeledHidden; }
  bool Highlighted() const { return highlighted; }
  float PeelRadian() const { return peelRadian; }
  void SetPeelRadian(float radians) { peelRadian = radians; }
  /// World units: width × GameSettings::DefaultPeeledRatio.
  float DefaultPeeledLength() const;
  /// The colour set named by the object name (cached on first read; nullptr without a list).
  const Pellora::ColorSet* ColorSet();

  /// True for a removed tape; otherwise the flap is free and nothing over it stays on the board.
  bool CanRemove() const;
  /// World point at fraction t along the tape (0 start, 1 end).
  kelvo::Vector3 GetPositionAt(float t) const;
  /// Fraction along the tape of a world point's projection on the axis.
  float GetTAt(const kelvo::Vector3& point) const;
  /// The t at which a peel must stop now: 0 the whole tape, 1 not at all.
  float GetNextT() const;
  /// Re-tests whether a stickable in front covers the flap's place; `update` redraws on change.
  void CheckPeeledHidden(bool update);
  /// Moves the fold and redraws.
  void UpdateT(float t);
  /// Places the arrow on the flap; it shows only while the strip points forward.
  void UpdateArrowPosition();
  void HideArrow();
  /// Enables the arrow and fades its alpha in from 0 to its authored value over 0.1 s.
  void FadeInArrow();
  /// Shows the colour set's symbol in the middle of the flat part while colour patterns are on
  /// and the tape lies on the board.
  void UpdateColorPattern();

  // Peeling.
  /// Starts a peel towards the t GetNextT allows: a full peel (after the controller has
  /// reserved a place) or a blocked one that springs back. The sequence plays at once; none
  /// when nothing may move (a peel running, the flap covered, nothing free, no place).
  std::optional<kelvo::tween::Sequence> Remove(const kelvo::Vector3& touchPosition);
  /// Cuts the peeled strip off at t and fades the piece out (0.15 s) while it lifts towards the
  /// camera; then the tape's object is deactivated (with t = 0 the level learns of the removal).
  void CutAndFadeTape(float t);
  /// Plays one of "tape_1".."tape_4" at a random pitch in [0.8, 1.2]; returns its channel.
  int PlayPeelingSe();
  /// The clips PlayPeelingSe chooses from.
  static const std::array<std::string, 4>& PeelingSeNames();
  /// Seconds a peel from `from` to `to` lasts: log10((from - to) × length × 0.3 + 1) + 0.05.
  float PeelDuration(float from, float to) const;
  /// PeelDuration, remembered for the last pair asked (the full peel from rest, once laid).
  float PeelSeconds(float from, float to);
  /// Called by Level::Initialize: the level this tape lies in, the controller that takes it and
  /// what it talks to while it peels (any may be empty: tools, board tests).
  void SetLevel(kelvo::Ref<Level> ownerLevel, kelvo::Ref<Pellora::Match3Controller> controller,
                const LevelServices& services);
  /// The level this tape lies in, or nullptr before its level is initialised.
  Level* OwnerLevel() const;

  // Drawing.
  /// Recomputes the vertex colours from the colour set, the flap state and the highlight.
  void UpdateTapeColors(bool updateMeshColor);
  /// Rebuilds the flat and peeled meshes and the shadow; with the fold at 0 all are emptied.
  void UpdateMesh();
  /// Hands the current colour arrays to the built meshes.
  void UpdateMeshColor();
  /// Highlight on brightens the flat part in place; off recomputes every colour.
  void SetHighlight(bool value);
  /// Makes the cut-off piece of the peeled strip between t and cutT the peeled-strip holder's
  /// mesh, coloured with the set's RollColor (cutT itself is left to the caller).
  void BuildFadeMesh(float t);
  /// Slightly brighter and paler, same alpha.
  static kelvo::Color HighlightColor(const kelvo::Color& color);
  /// 8 bits per channel: clamped to 0..1, × 255, rounded to nearest, halves to even.
  static kelvo::Color32 ToColor32(const kelvo::Color& color);
  /// Sets the alpha of the cut-off piece's colours and hands them to its mesh.
  void SetFadeAlpha(float alpha);

  const std::array<kelvo::Color32, kStripVertices>& TapeColors() const { return tapeColors; }
  const std::array<kelvo::Color32, kStripVertices>& PeeledColors() const { return peeledColors; }
  const std::array<kelvo::Color32, kFadeVertices>& FadeColors() const { return fadeColors; }

  static void RegisterType();

  // Authored.
  kelvo::Ref<kelvo::render::MeshRenderer> meshRenderer;
  kelvo::Ref<kelvo::render::MeshFilter> meshFilter;
  kelvo::Ref<kelvo::render::MeshRenderer> fadeMeshRenderer;
  kelvo::Ref<kelvo::render::MeshFilter> fadeMeshFilter;
  kelvo::Ref<kelvo::physics::BoxCollider> boxCollider;
  std::shared_ptr<ColorSetList> colorSetList;
  kelvo::Ref<kelvo::render::SpriteRenderer> arrowRenderer;
  kelvo::Ref<kelvo::physics::Rigidbody> rigidbody;
  /// The soft shadow under the flat part, sorted just below the tape (may be empty).
  kelvo::Ref<kelvo::render::MeshRenderer> shadowRenderer;
  kelvo::Ref<kelvo::render::MeshFilter> shadowFilter;
  /// The colour symbol; made the first time colour patterns show on this tape.
  kelvo::Ref<kelvo::render::SpriteRenderer> symbolRenderer;
  float width = 0.5f;
  float length = 1.f;

 private:
  void SetRendererOrder(const kelvo::Ref<kelvo::render::MeshRenderer>& r, int sortingOrder);
  /// The end of a full peel: the level is told (or the tape fades in place with HideUI), then
  /// the stickables it covered.
  void OnRemoveEnd();
  void NotifyLevel();
  void FillTapeMesh();
  void FillPeeledMesh();
  void UpdateShadowMesh();

  // Peel state.
  bool removing = false;
  float currentT = 1.f;
  float cutT = 1.f;
  bool peeledHidden = true;
  bool highlighted = false;
  bool removed = false;
  float peelRadian = 0.f;
  struct PeelMemo {
    float from = -1.f, to = -1.f, length = -1.f, seconds = 0.f;
  } peelMemo;
  kelvo::Vector2 startPointRight{0.f};
  kelvo::Vector2 direction{0.f};
  const Pellora::ColorSet* colorSet = nullptr;
  float arrowAlpha = 1.f;
  kelvo::tween::Tween highlightTween;

  // Mesh buffers, allocated once and rewritten in place; the meshes are made on first use.
  std::shared_ptr<kelvo::render::Mesh> tapeMesh;
  std::shared_ptr<kelvo::render::Mesh> peeledMesh;
  std::shared_ptr<kelvo::render::Mesh> fadeMesh;
  std::array<kelvo::Vector3, kStripVertices> tapeVertices{};
  std::array<int, kStripIndices> tapeTriangles{};
  std::array<kelvo::Vector2, kStripVertices> tapeUvs{};
  std::array<kelvo::Color32, kStripVertices> tapeColors{};
  std::array<kelvo::Vector3, kStripVertices> peeledVertices{};
  std::array<int, kStripIndices> peeledTriangles{};
  std::array<kelvo::Vector2, kStripVertices> peeledUvs{};
  std::array<kelvo::Color32, kStripVertices> peeledColors{};
  std::array<kelvo::Vector3, kFadeVertices> fadeVertices{};
  std::array<int, kFadeIndices> fadeTriangles{};
  std::array<kelvo::Vector2, kFadeVertices> fadeUvs{};
  std::array<kelvo::Color32, kFadeVertices> fadeColors{};
  kelvo::Ref<Level> level;
  kelvo::Ref<Pellora::Match3Controller> match3Controller;
  LevelServices services;
  std::shared_ptr<kelvo::render::Mesh> shadowMesh;
  std::array<kelvo::Vector3, kShadowVertices> shadowVertices{};
  std::array<kelvo::Vector2, kShadowVertices> shadowUvs{};
  std::array<kelvo::Color32, kShadowVertices> shadowColors{};
};

}  // namespace Pellora
