/*
 * Smooths the frame time in two ways and prints both as rates, with screen and ad timer values,
 * into a DebugText. Update feeds unscaled time to Step, so the debug menu's speed switch does not
 * distort the figures. Show and Hide only enable or disable the text; Step keeps averaging while
 * it is hidden.
 */
#include "framework/hypercasual/debug/FpsView.h"

#include "kelvo/core/FieldCodec.h"

#include <algorithm>
#include <cmath>

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/TextFormat.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/ui/RectTransform.h"

namespace Orvik::HyperCasual {

void FpsView::Show(SystemService& service) {
  systemService_ = &service;
  if (DebugText* t = text.Get())
    t->SetEnabled(true);
}

void FpsView::Hide() {
  if (DebugText* t = text.Get())
    t->SetEnabled(false);
}

bool FpsView::Visible() const {
  const DebugText* t = text.Get();
  return t && t->Enabled();
}

void FpsView::Update() {
  Step(kelvo::Time::UnscaledDeltaTime());
}

void FpsView::Step(float dt) {
  const float k = std::clamp(interpolation, 0.f, 1.f);
  // The average starts at 0 and closes 5% of the gap per frame by default, so early rates read far
  // too high: the first frame at 60 per second shows 1200.
  frameTime_ += (dt - frameTime_) * k;
  // The high power lets one long frame dominate. After a steady 60 per second, a single 0.1 s
  // frame gives an AVG of 48.0 but an SPK of about 14.5.
  frameTimePowered_ += (std::pow(dt, spikePower) - frameTimePowered_) * k;
  if (DebugText* t = text.Get(); t && t->Enabled())
    t->SetText(Format());
}

std::string FpsView::Format() const {
  const float avg = frameTime_ > 0.f ? 1.f / frameTime_ : 0.f;
  const float spikeTime =
      frameTimePowered_ > 0.f ? std::pow(frameTimePowered_, 1.f / spikePower) : 0.f;
  const float spike = spikeTime > 0.f ? 1.f / spikeTime : 0.f;
  const SystemService* s = systemService_.Get();
  return "AVG: " + text::Fixed(avg, 1) + "\nSPK: " + text::Fixed(spike, 1) + "\n" +
         text::Fixed(kelvo::Screen::Width(), 0) + "x" + text::Fixed(kelvo::Screen::Height(), 0) +
         "(" + text::Float(s ? s->ScreenDpi() : 0.f) +
         ")\nadT: " + text::Fixed(s ? s->InterstitialTimer() : 0.f, 1);
}

FpsView* FpsView::CreateDefault(kelvo::Transform* parent) {
  kelvo::GameObject* root = kelvo::GameObject::Create("FpsView", parent);
  auto* rootRect = root->AddComponent<kelvo::ui::RectTransform>();
  rootRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rootRect->SetSizeDelta({0.f, 0.f});
  kelvo::GameObject* textObject = kelvo::GameObject::Create("Text", &root->transform());
  auto* rect = textObject->AddComponent<kelvo::ui::RectTransform>();
  rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  // The text's background is drawn around a centred pivot.
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({300.f, 160.f});
  // Half the size in each direction, which puts the box flush with the top left corner.
  rect->SetAnchoredPosition({150.f, -80.f});
  auto* t = textObject->AddComponent<DebugText>();
  t->fontTexture = DebugText::BuiltInFontTexture();
  t->SetRaycastTarget(false);
  // The view starts hidden until Show enables the text.
  t->SetEnabled(false);
  auto* view = root->AddComponent<FpsView>();
  view->text = t;
  return view;
}

void FpsView::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<FpsView>("FpsView")
      .Field("text", &FpsView::text)
      .Field("spikePower", &FpsView::spikePower)
      .Field("interpolation", &FpsView::interpolation);
}

}  // namespace Orvik::HyperCasual
