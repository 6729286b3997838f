#pragma once
// A modal notice shown at an interstitial attempt when the device has been offline for longer
// than a tolerance; it fades out by itself once the connection returns.

#include <cfloat>
#include <string>

#include "framework/hypercasual/device/IDevice.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Math.h"
#include "kelvo/routine/Routine.h"

namespace Orvik::HyperCasual {

class NoConnectionWindow : public kelvo::Component {
  KELVO_COMPONENT(NoConnectionWindow, kelvo::Component)

  /// Registers the type and its authored fields for prefabs.
  static void RegisterType();

  static constexpr const char* kPrefabPath = "Orvik/Prefabs/NoConnectionWindow";
  /// Below this the hidden window switches off.
  static constexpr float kHiddenThreshold = 1.f / 512.f;

  // Authored parts (references inside the prefab).
  kelvo::Ref<kelvo::GameObject> blackScreen;
  kelvo::Ref<kelvo::GameObject> icon;
  /// The frame; its object being active is what "visible" means.
  kelvo::Ref<kelvo::GameObject> frameTransform;
  kelvo::Ref<kelvo::GameObject> text;
  /// Seconds between connectivity checks.
  float checkInterval = 1.f;

  /// Creates the window from its prefab under `parent`; when the prefab is missing or bad, logs
  /// one error naming it and builds the same window in code.
  static NoConnectionWindow* Instantiate(kelvo::Transform* parent);

  /// Stores the tolerance in seconds and applies the hidden state once.
  void ManualStart(int torrelanceSeconds);
  void ManualUpdate(float unscaledDeltaTime);
  /// Routine: TryShow, then waits while the window is visible.
  kelvo::Routine CoTryShow();
  /// Shows the window when offline for longer than the tolerance.
  bool TryShow();
  void Show();
  void Hide() { animGoal_ = 0.f; }
  bool Visible() const;

  /// The message for a system language.
  static const char* MessageFor(SystemLanguage language);

  float AnimGoal() const { return animGoal_; }
  float AnimCurrent() const { return animCurrent_; }
  float Disconnection() const { return disconnection_; }
  float TorrelanceSeconds() const { return torrelanceSeconds_; }
  /// What the animation last applied.
  float DimmerAlpha() const { return dimmerAlpha_; }
  float FrameScale() const { return frameScale_; }
  kelvo::Color IconColor() const { return iconColor_; }
  const std::string& MessageText() const { return message_; }

 private:
  void ApplyAnimation();
  /// Puts the animation values and the message on the window's graphics.
  void ApplyView();
  bool Online() const;
  /// The prefab's copy under `parent`, or nullptr after one logged error.
  static NoConnectionWindow* InstantiatePrefab(kelvo::Transform* parent);
  /// The window built in code, as the prefab describes it.
  static NoConnectionWindow* BuildInCode(kelvo::Transform* parent);

  float animGoal_ = 0.f;
  float animCurrent_ = 0.f;
  float disconnection_ = 0.f;
  float torrelanceSeconds_ = FLT_MAX;
  float checkTimer_ = 0.f;
  float dimmerAlpha_ = 0.f;
  float frameScale_ = 0.f;
  kelvo::Color iconColor_{0, 0, 0, 1};
  std::string message_;
};

}  // namespace Orvik::HyperCasual
