/*
 * Shows an offline notice once the time spent without a connection passes a tolerance. ManualStart
 * sets the tolerance, ManualUpdate then has to run each frame to poll the connection and move the
 * animation, and TryShow decides whether to open. animGoal_ is the switch between shown (1) and
 * hidden (0); animCurrent_ follows it, ApplyAnimation derives alpha, scale and icon colour from
 * that, and ApplyView writes them to the graphics. The object tree comes from a prefab, or from
 * code when the prefab cannot be used.
 */
#include "framework/hypercasual/device/NoConnectionWindow.h"
#include "framework/hypercasual/TextFormat.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <typeindex>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/UITypes.h"

#include "kelvo/core/FieldCodec.h"

namespace Orvik::HyperCasual {
const char* NoConnectionWindow::MessageFor(SystemLanguage language) {
  // Languages without a case of their own, ChineseTraditional among them, get the English text.
  switch (language) {
    case SystemLanguage::Japanese:
      return "データを読み込めません\n接続を確認してください";
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      return "读取数据失败\n请检查您的网络连接状态";
    default:
      return "Can't load data\nCheck your connection";
  }
}

bool NoConnectionWindow::Online() const {
  return OutsideServices::Current().Device().IsInternetReachable();
}

// Until this runs the tolerance is FLT_MAX, so TryShow cannot open the window. On a fresh window
// animGoal_ is 0 as well, so ApplyAnimation switches the dimmer and the frame off.
void NoConnectionWindow::ManualStart(int torrelanceSeconds) {
  torrelanceSeconds_ = static_cast<float>(torrelanceSeconds);
  animCurrent_ = 0.f;
  ApplyAnimation();
}

void NoConnectionWindow::ManualUpdate(float dt) {
  // Closes dt * 16 of the remaining gap. At 1/64 s per frame that is a quarter, so an opening
  // window goes 0, 0.25, 0.4375, 0.578 and so on towards 1.
  animCurrent_ += (animGoal_ - animCurrent_) * dt * 16.f;
  if (Visible())
    ApplyAnimation();
  checkTimer_ += dt;
  if (checkTimer_ >= checkInterval) {
    if (!Online()) {
      // Adds the time really elapsed, not checkInterval: three offline checks that each fire after
      // 1.02 s count as 3.06 s. Between checks the total stands still, so it can lag by about one
      // interval.
      disconnection_ += checkTimer_;
    } else {
      // A single online check clears the whole count and starts the fade-out, so the tolerance
      // begins again from zero after a short reconnection.
      disconnection_ = 0.f;
      animGoal_ = 0.f;
    }
    checkTimer_ = 0.f;
  }
}

void NoConnectionWindow::ApplyAnimation() {
  // Fully open means a half-transparent dimmer and a frame at 0.75 scale.
  dimmerAlpha_ = animCurrent_ * 0.5f;
  frameScale_ = animCurrent_ * 0.75f;
  const double t = kelvo::Engine::Current() ? kelvo::Engine::Current()->Time().UnscaledTime() : 0.0;
  // The red channel swings between 0 and 0.4 with a period of 2 s: 0.2 at t = 0, 0.4 at 0.5 s, 0
  // at 1.5 s. Unscaled time keeps it pulsing while game time is paused.
  iconColor_ =
      kelvo::Color(static_cast<float>((std::sin(t * std::numbers::pi) + 1.0) * 0.2), 0.f, 0.f, 1.f);
  if (kelvo::GameObject* frame = frameTransform.Get()) {
    frame->transform().SetLocalScale(kelvo::Vector3(frameScale_, frameScale_, 1.f));
  }
  ApplyView();
  // Both tests are needed. An opening window also starts below the threshold, but its goal is 1,
  // so it stays on. A closing one only creeps towards 0, so the threshold is what ends the fade;
  // switching the frame off then makes Visible false.
  if (animGoal_ == 0.f && animCurrent_ < kHiddenThreshold) {
    if (kelvo::GameObject* dimmer = blackScreen.Get())
      dimmer->SetActive(false);
    if (kelvo::GameObject* frame = frameTransform.Get())
      frame->SetActive(false);
  }
}

bool NoConnectionWindow::TryShow() {
  // Asks the device now instead of trusting the last check, so offline time left from before a
  // reconnection does not open the window.
  if (Online())
    return false;
  kelvo::Log::Info("CheckConnection : " + text::Float(disconnection_) + " <> " +
                   text::Float(torrelanceSeconds_));
  // Strictly greater: even a tolerance of 0 needs one offline check to have been counted first.
  if (disconnection_ > torrelanceSeconds_) {
    Show();
    return true;
  }
  return false;
}

// Opens without testing the connection, though the next online check in ManualUpdate closes the
// window again. animCurrent_ is left alone, so a call during the fade-out turns the animation
// round from where it stands. The language is read at every call, so a change shows up the next
// time.
void NoConnectionWindow::Show() {
  if (kelvo::GameObject* dimmer = blackScreen.Get())
    dimmer->SetActive(true);
  if (kelvo::GameObject* frame = frameTransform.Get())
    frame->SetActive(true);
  animGoal_ = 1.f;
  message_ = MessageFor(OutsideServices::Current().Device().Language());
  ApplyView();
}

// Ends without waiting a frame when the window is not visible after the attempt. Otherwise
// ManualUpdate must keep running meanwhile, because the fade it drives is what switches the frame
// off.
kelvo::Routine NoConnectionWindow::CoTryShow() {
  TryShow();
  while (Visible())
    co_await kelvo::NextFrame{};
}

// Each part is optional: an unset reference or an object without the expected graphic is skipped.
void NoConnectionWindow::ApplyView() {
  if (kelvo::GameObject* dimmer = blackScreen.Get()) {
    if (auto* image = dimmer->GetComponent<kelvo::ui::Image>()) {
      image->SetColor(kelvo::Color(0.f, 0.f, 0.f, dimmerAlpha_));
    }
  }
  if (kelvo::GameObject* pulse = icon.Get()) {
    if (auto* image = pulse->GetComponent<kelvo::ui::Image>())
      image->SetColor(iconColor_);
  }
  if (kelvo::GameObject* label = text.Get()) {
    // This runs every frame while the window is visible, so the text is set only when it differs.
    if (auto* t = label->GetComponent<kelvo::ui::Text>(); t && t->GetText() != message_) {
      t->SetText(message_);
    }
  }
}

namespace {

/// A UI child of `parent` anchored to (min, max) of its parent's rectangle, `size` added.
kelvo::GameObject* UiChild(const char* name, kelvo::Transform& parent, kelvo::Vector2 min,
                           kelvo::Vector2 max, kelvo::Vector2 size = {0.f, 0.f}) {
  kelvo::GameObject* object = kelvo::GameObject::Create(name, &parent);
  kelvo::ui::RectTransform* rect = kelvo::ui::RectTransform::AddTo(*object);
  rect->SetAnchors(min, max);
  rect->SetSizeDelta(size);
  return object;
}

}  // namespace

NoConnectionWindow* NoConnectionWindow::Instantiate(kelvo::Transform* parent) {
  if (NoConnectionWindow* window = InstantiatePrefab(parent))
    return window;
  return BuildInCode(parent);
}

NoConnectionWindow* NoConnectionWindow::InstantiatePrefab(kelvo::Transform* parent) {
  // Registered before the load, so that the prefab can refer to these types and their fields.
  kelvo::ui::RegisterTypes();
  RegisterType();
  std::string error;
  auto prefab = std::static_pointer_cast<kelvo::Prefab>(
      kelvo::Resources::LoadUntyped(std::type_index(typeid(kelvo::Prefab)), kPrefabPath, &error));
  if (!prefab) {
    kelvo::Log::Error(std::string("NoConnectionWindow: ") + kPrefabPath + ": " + error +
                      "; built in code");
    return nullptr;
  }
  kelvo::GameObject* copy = kelvo::Instantiate(*prefab, parent);
  if (auto* window = copy ? copy->GetComponent<NoConnectionWindow>() : nullptr)
    return window;
  kelvo::Log::Error(std::string("NoConnectionWindow: ") + kPrefabPath +
                    " has no NoConnectionWindow on its root; built in code");
  // The copy already hangs under the parent and would otherwise stay there beside the window that
  // BuildInCode makes.
  if (copy)
    kelvo::Destroy(copy);
  return nullptr;
}

NoConnectionWindow* NoConnectionWindow::BuildInCode(kelvo::Transform* parent) {
  // The window drawn in code: a dimmer over the whole canvas and a centred frame.
  kelvo::GameObject* root = kelvo::GameObject::Create("NoConnectionWindow", parent);
  kelvo::ui::RectTransform::AddTo(*root)->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  root->AddComponent<kelvo::ui::CanvasGroup>();
  auto* window = root->AddComponent<NoConnectionWindow>();
  kelvo::GameObject* dimmer = UiChild("BlackScreen", root->transform(), {0.f, 0.f}, {1.f, 1.f});
  dimmer->AddComponent<kelvo::ui::Image>()->SetColor(kelvo::Color(0.f, 0.f, 0.f, 0.f));
  kelvo::GameObject* frame =
      UiChild("Frame", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {900.f, 520.f});
  frame->AddComponent<kelvo::ui::Image>()->SetColor(kelvo::Color(1.f, 1.f, 1.f, 1.f));
  kelvo::GameObject* pulse =
      UiChild("Icon", frame->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {140.f, 140.f});
  pulse->GetComponent<kelvo::ui::RectTransform>()->SetAnchoredPosition({0.f, -110.f});
  pulse->AddComponent<kelvo::ui::Image>()->SetColor(kelvo::Color(0.2f, 0.f, 0.f, 1.f));
  // The label covers the lower 60% of the frame, less 60 units of width: 840 by 312 in the 900 by
  // 520 frame.
  kelvo::GameObject* label =
      UiChild("Text", frame->transform(), {0.f, 0.f}, {1.f, 0.6f}, {-60.f, 0.f});
  auto* t = label->AddComponent<kelvo::ui::Text>();
  t->SetFontSize(48);
  t->SetAlignment(kelvo::render::TextAnchor::MiddleCenter);
  t->SetColor(kelvo::Color(0.1f, 0.1f, 0.1f, 1.f));
  t->SetRaycastTarget(false);
  // The same references a prefab would bring. Show, Visible and ApplyView reach the parts only
  // through them.
  window->blackScreen = dimmer;
  window->frameTransform = frame;
  window->icon = pulse;
  window->text = label;
  dimmer->SetActive(false);
  frame->SetActive(false);
  return window;
}

// A missing frame counts as hidden, so CoTryShow cannot wait for it endlessly.
bool NoConnectionWindow::Visible() const {
  kelvo::GameObject* frame = frameTransform.Get();
  return frame && frame->ActiveSelf();
}

void NoConnectionWindow::RegisterType() {
  // Only authored fields are listed; the animation and offline counters are run-time state and
  // start from their defaults.
  kelvo::TypeRegistry::Instance()
      .Register<NoConnectionWindow>("NoConnectionWindow")
      .Field("blackScreen", &NoConnectionWindow::blackScreen)
      .Field("icon", &NoConnectionWindow::icon)
      .Field("frameTransform", &NoConnectionWindow::frameTransform)
      .Field("text", &NoConnectionWindow::text)
      .Field("checkInterval", &NoConnectionWindow::checkInterval);
}

}  // namespace Orvik::HyperCasual
