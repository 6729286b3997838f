/*
 * Starts the game's parts in order and gives the rest of the program static access to them. Start
 * publishes this object, fits the canvases and the banner area to the screen, starts the system
 * service and the effects, and last runs the game manager's level loop as a routine of this
 * object. The static accessors give nullptr before Start has run and after the published object is
 * destroyed.
 */
#include "game/loop/Main.h"

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/SystemService.h"
#include "game/loop/GameManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/ScreenUtility.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/routine/Routine.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {

kelvo::Ref<Main> Main::instance;

Main* Main::Instance() {
  return instance.Get();
}

Orvik::HyperCasual::SystemService* Main::SystemService() {
  Main* m = instance.Get();
  return m ? m->systemService.Get() : nullptr;
}

GameManager* Main::GameManager() {
  Main* m = instance.Get();
  return m ? m->gameManager.Get() : nullptr;
}

Orvik::HybridCasual::InputBlocker* Main::InputBlocker() {
  Main* m = instance.Get();
  return m ? m->inputBlocker.Get() : nullptr;
}

EffectManager* Main::EffectManager() {
  Main* m = instance.Get();
  return m ? m->effectManager.Get() : nullptr;
}

void Main::Start() {
  // Published before the other parts are started, so that code they call can already use the
  // static accessors.
  instance = kelvo::Ref<Main>(this);
  kelvo::Application::SetTargetFrameRate(kTargetFrameRate);
  kelvo::Screen::SetMultiTouchEnabled(false);
  for (const kelvo::Ref<kelvo::ui::CanvasScaler>& scaler : canvasScalers)
    ScreenUtility::AdjustCanvasScaler(scaler.Get());
  if (kelvo::ui::RectTransform* area = bannerClearArea.Get()) {
    const kelvo::Transform* canvas = area->transform().Parent();
    const float margin = ScreenUtility::KeepClearOfBanner(
        area, canvas ? canvas->gameObject().GetComponent<kelvo::ui::CanvasScaler>() : nullptr,
        bannerReservedUnits);
    // The camera gets the margin before the level loop starts, so the first level is already
    // framed with it.
    if (gameManager && gameManager->cameraManager)
      gameManager->cameraManager->bottomMargin = margin;
  }
  // A missing service is logged but does not stop the start: the effects and the level loop still
  // run.
  if (!systemService) {
    kelvo::Log::Error("Main: no system service in the scene");
  } else {
    systemService->ManualStart({}, {});
    systemService->LoadRewarded();
  }
  if (effectManager)
    effectManager->Initialize();
  if (!gameManager) {
    kelvo::Log::Error("Main: no game manager in the scene");
    return;
  }
  StartRoutine(gameManager->StartGame());
}

void Main::OnDestroy() {
  // The handle is cleared only while it still names this object; if another Main has started
  // since, its entry must stay.
  if (instance.Get() == this)
    instance.Reset();
}

void Main::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<Main>("Main")
      .Field("gameManager", &Main::gameManager)
      .Field("canvasScalers", &Main::canvasScalers)
      .Field("bannerClearArea", &Main::bannerClearArea)
      .Field("bannerReservedUnits", &Main::bannerReservedUnits)
      .Field("systemService", &Main::systemService)
      .Field("inputBlocker", &Main::inputBlocker)
      .Field("effectManager", &Main::effectManager);
}

}  // namespace Pellora
