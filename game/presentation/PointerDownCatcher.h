#pragma once
// Turns a tap on the play field into a call on one tape. An invisible collider on the layer
// "PointerDownCatcher" lies just behind the board; the camera's physics ray caster sees only that
// layer, so the catcher takes every board tap, and the event system's hit is the point P where
// the finger's ray meets the catcher. On a press it sweeps a sphere of `radius` from the camera's
// depth through the board at P and picks, in order of preference: the first removable tape whose
// colour has an open box, else the first removable tape, else the covered tape with the fewest
// stickables still over it (the first of equals). The level of the current play gets the press
// with that tape (or none) and P: Level::OnPointerDown.

#include <functional>
#include <span>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/physics/RaycastHit.h"
#include "kelvo/ui/EventInterfaces.h"

namespace Pellora {

class ColorSet;
class Level;
class Tape;

class PointerDownCatcher : public kelvo::Component, public kelvo::ui::IPointerDownHandler {
  KELVO_COMPONENT(PointerDownCatcher, kelvo::Component)

  static constexpr const char* kLayerName = "PointerDownCatcher";
  static constexpr int kHitCapacity = 100;

  /// Whether an open box takes tapes of a colour set.
  using ContainerQuery = std::function<bool(const ColorSet*)>;

  /// Computes the mask of the catcher's own layer. Called once by the game loop.
  void Initialize();
  /// A level starts: it gets the presses from now on; the sweep's hit buffer is replaced by a
  /// fresh one of kHitCapacity records.
  void OnLevelStart(kelvo::Ref<Level> level);
  /// The press: the sweep at the event system's hit, then the level's OnPointerDown.
  void OnPointerDown(kelvo::ui::PointerEventData& eventData) override;

  /// The preference order over sweep hits (in the order the sweep returned them); nullptr when
  /// no hit belongs to a tape. An empty `existsTapeContainerFor` answers false.
  static Tape* ChooseTape(std::span<const kelvo::physics::RaycastHit> hits,
                          const ContainerQuery& existsTapeContainerFor);

  int SelfLayerMask() const { return selfLayerMask; }
  const std::vector<kelvo::physics::RaycastHit>& Hits() const { return hits; }

  static void RegisterType();

  // Authored.
  /// Radius of the sphere swept through the board (world units).
  float radius = 0.1f;

 private:
  int selfLayerMask = 0;
  std::vector<kelvo::physics::RaycastHit> hits;
  kelvo::Ref<Level> level;
};

}  // namespace Pellora
