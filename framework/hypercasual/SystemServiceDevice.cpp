// SystemService: haptics and the debug pieces it owns (debug menu, frame-rate view, level-move
// buttons, the review prompt for testers).

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/debug/DebugMenuBase.h"
#include "framework/hypercasual/debug/DebugText.h"
#include "framework/hypercasual/debug/FpsView.h"
#include "framework/hypercasual/device/StoreReview.h"
#include "framework/hypercasual/device/Vibrator.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/ui/UITypes.h"

namespace Orvik::HyperCasual {

// Puts haptics behind a saved switch and makes the debug pieces on first use. A vibration reaches
// the device only while the record exists and allows it. The debug menu and the frame-rate view
// come from a template or prefab if there is one, otherwise from code; they are placed under the
// canvas object and kept by reference for later calls.
bool SystemService::HasVibrator() const {
  return Vibrator::Instance().Enabled();
}

bool SystemService::VibrationEnabled() const {
  return saveData_ && saveData_->vibrationEnabled;
}

// Before ManualStart() has made the record the call is dropped, and the choice is not remembered.
void SystemService::SetEnableVibration(bool enabled) {
  if (!saveData_)
    return;
  saveData_->vibrationEnabled = enabled;
  Save();
}

void SystemService::VibrateWeak() {
  if (VibrationEnabled())
    Vibrator::Instance().VibrateWeak();
}

void SystemService::VibrateStrong() {
  if (VibrationEnabled())
    Vibrator::Instance().VibrateStrong();
}

DebugMenuBase* SystemService::GetDebugMenu() const {
  return debugMenu_.Get();
}
FpsView* SystemService::GetFpsView() const {
  return fpsView_.Get();
}

void SystemService::ShowDebugMenu() {
  if (!debugMenu_) {
    kelvo::GameObject* parentObject = canvasTransform.Get();
    kelvo::Transform* parent = parentObject ? &parentObject->transform() : nullptr;
    DebugMenuBase* menu = nullptr;
    // The default menu stands in only for an unassigned template; a copy that fails ends in the
    // error below.
    if (const DebugMenuBase* prototype = debugMenuTemplate.Get()) {
      menu = kelvo::Instantiate(*prototype, parent);
    } else {
      menu = DebugMenuBase::CreateDefault(parent);
    }
    if (!menu) {
      kelvo::Log::Error("SystemService.ShowDebugMenu: the debug menu cannot be made");
      return;
    }
    menu->gameObject().SetActive(true);
    // Runs once for each menu made; later calls go straight to Show().
    menu->ManualStart(*this);
    debugMenu_ = menu;
  }
  debugMenu_->Show();
}

void SystemService::SetEnableFpsView(bool enabled) {
  // Hiding never creates the view, and an existing one is kept for the next enable.
  if (!enabled) {
    if (FpsView* view = fpsView_.Get())
      view->Hide();
    return;
  }
  if (!fpsView_) {
    kelvo::GameObject* parentObject = canvasTransform.Get();
    kelvo::Transform* parent = parentObject ? &parentObject->transform() : nullptr;
    // The types are registered before the load, because the prefab is expected to hold an FpsView
    // and its text.
    kelvo::ui::RegisterTypes();
    FpsView::RegisterType();
    DebugText::RegisterType();
    FpsView* view = nullptr;
    std::string error;
    auto prefab = std::static_pointer_cast<kelvo::Prefab>(kelvo::Resources::LoadUntyped(
        std::type_index(typeid(kelvo::Prefab)), kFpsViewResource, &error));
    if (prefab) {
      if (kelvo::GameObject* copy = kelvo::Instantiate(*prefab, parent)) {
        view = copy->GetComponentInChildren<FpsView>(true);
      }
    } else {
      kelvo::Log::Warning("SystemService.SetEnableFpsView: " + error + "; built in code");
    }
    // Covers a missing prefab, a failed copy and a prefab without an FpsView; only the first has
    // logged a warning.
    if (!view)
      view = FpsView::CreateDefault(parent);
    if (view) {
      // A font texture set in the prefab is kept; the built-in one only fills a gap.
      if (DebugText* t = view->text.Get(); t && !t->fontTexture) {
        t->fontTexture = DebugText::BuiltInFontTexture();
      }
    }
    fpsView_ = view;
  }
  if (FpsView* view = fpsView_.Get())
    view->Show(*this);
}

void SystemService::SetEnableLevelMoveDebug(bool enabled) {
  // Switching the root is enough: ManualStart() has attached the clicks, and UpdateCanvas()
  // enables the canvas while the root is active.
  if (kelvo::GameObject* root = levelButtonsRoot.Get())
    root->SetActive(enabled);
}

void SystemService::RequestInAppReviewForDebug() {
  StoreReview::RequestReview(*this);
}

}  // namespace Orvik::HyperCasual
