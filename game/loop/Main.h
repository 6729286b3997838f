#pragma once
// The game's entry: a scene component that, on its first frame, configures the application,
// starts the framework's system service and the level loop. Afterwards every game component
// reaches the four shared services through its static accessors. They read nullptr while no
// Main has started (or after it is destroyed), so components tested alone run without one.

#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"

namespace kelvo::ui {
class CanvasScaler;
class RectTransform;
}  // namespace kelvo::ui
namespace Orvik::HyperCasual {
class SystemService;
}
namespace Orvik::HybridCasual {
class InputBlocker;
}

namespace Pellora {

class EffectManager;
class GameManager;

class Main : public kelvo::Component {
  KELVO_COMPONENT(Main, kelvo::Component)

  /// The frame rate requested at start.
  static constexpr int kTargetFrameRate = 60;

  /// The running entry's system service, or nullptr.
  static Orvik::HyperCasual::SystemService* SystemService();
  /// The running entry's game manager, or nullptr.
  static Pellora::GameManager* GameManager();
  /// The running entry's input blocker, or nullptr.
  static Orvik::HybridCasual::InputBlocker* InputBlocker();
  /// The running entry's effect manager, or nullptr.
  static Pellora::EffectManager* EffectManager();
  /// The running entry, or nullptr.
  static Main* Instance();

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<Pellora::GameManager> gameManager;
  std::vector<kelvo::Ref<kelvo::ui::CanvasScaler>> canvasScalers;
  /// The boxes' and holder's area on the board canvas, raised clear of a banner taller than the
  /// space the layout keeps for it (may be empty).
  kelvo::Ref<kelvo::ui::RectTransform> bannerClearArea;
  /// Units at the bottom of that area kept for the banner.
  float bannerReservedUnits = 0.f;
  kelvo::Ref<Orvik::HyperCasual::SystemService> systemService;
  kelvo::Ref<Orvik::HybridCasual::InputBlocker> inputBlocker;
  kelvo::Ref<Pellora::EffectManager> effectManager;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static kelvo::Ref<Main> instance;
};

}  // namespace Pellora
