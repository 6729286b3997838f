/*
 * Builds the framework's canvas and its services in code and returns references to the pieces. The
 * file-local helpers make UI objects, stretch them over their parent and assemble labelled
 * buttons. Create first sees to an event system, then makes the canvas and the single services,
 * and adds SystemService last because its fields point at nearly everything made before it. It
 * only wires the objects: starting the service through ManualStart is left to the caller.
 */
#include "framework/hypercasual/FrameworkScene.h"

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/ads/AdService.h"
#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "framework/hypercasual/attribution/CpiTestKit.h"
#include "framework/hypercasual/debug/HiddenCommand.h"
#include "framework/hypercasual/debug/HiddenCommandSettings.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Layers.h"
#include "kelvo/core/Scene.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Orvik::HyperCasual {
namespace {

// The RectTransform is added at once because Rect, and through it Stretch and LevelButton, expects
// one on the object.
kelvo::GameObject* UiObject(const std::string& name, kelvo::GameObject& parent) {
  kelvo::GameObject* o = kelvo::GameObject::Create(name, &parent.transform());
  o->AddComponent<kelvo::ui::RectTransform>();
  o->SetLayer(kelvo::Layers::kUI);
  return o;
}

// Gives null for an object without a RectTransform. The callers use the result untested, so pass
// only objects that have one.
kelvo::ui::RectTransform* Rect(kelvo::GameObject& o) {
  return dynamic_cast<kelvo::ui::RectTransform*>(&o.transform());
}

// With the anchors on the parent's corners and no size delta, the object takes its parent's size
// and follows it.
void Stretch(kelvo::GameObject& o) {
  kelvo::ui::RectTransform* r = Rect(o);
  r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  r->SetSizeDelta({0.f, 0.f});
}

kelvo::ui::Button* LevelButton(const std::string& name, const std::string& label,
                               kelvo::GameObject& parent, float x) {
  kelvo::GameObject* o = UiObject(name, parent);
  kelvo::ui::RectTransform* r = Rect(*o);
  // Anchor and pivot both sit at the bottom centre, so x counts from the parent's middle and y is
  // the height of the button's lower edge. At x -160 and 160 the 200-wide buttons cover -260 to
  // -60 and 60 to 260, leaving a gap of 120.
  r->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  r->SetPivot({0.5f, 0.f});
  r->SetSizeDelta({200.f, 120.f});
  r->SetAnchoredPosition({x, 260.f});
  auto* image = o->AddComponent<kelvo::ui::Image>();
  image->SetColor({0.2f, 0.2f, 0.2f, 0.7f});
  auto* button = o->AddComponent<kelvo::ui::Button>();
  button->SetTargetGraphic(image);
  kelvo::GameObject* textObject = UiObject("Text", *o);
  Stretch(*textObject);
  auto* text = textObject->AddComponent<kelvo::ui::Text>();
  text->SetText(label);
  text->SetFontSize(56);
  text->SetAlignment(kelvo::render::TextAnchor::MiddleCenter);
  // The label covers the whole button; with its raycast off, pointer hits go to the image behind
  // it.
  text->SetRaycastTarget(false);
  return button;
}

}  // namespace

FrameworkScene FrameworkScene::Create() {
  FrameworkScene s;
  kelvo::Engine* engine = kelvo::Engine::Current();
  // Without a current engine there is no scene to search, and no event system is added.
  if (engine && !engine->GetScene().FindObjectOfType<kelvo::ui::EventSystem>(true)) {
    kelvo::GameObject::Create("EventSystem")->AddComponent<kelvo::ui::EventSystem>();
  }

  kelvo::GameObject* root = kelvo::GameObject::Create("OrvikCanvas");
  root->AddComponent<kelvo::ui::RectTransform>();
  root->SetLayer(kelvo::Layers::kUI);
  auto* canvas = root->AddComponent<kelvo::ui::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  // Laid out in units of a 1080-wide portrait screen; taller phones add room at the bottom.
  auto* scaler = root->AddComponent<kelvo::ui::CanvasScaler>();
  scaler->SetUiScaleMode(kelvo::ui::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.f, 1920.f});
  // A match of 0 scales by width alone: a 1440 x 3200 screen gets a scale of 1.333 and is 2400
  // units high.
  scaler->SetMatchWidthOrHeight(0.f);
  root->AddComponent<kelvo::ui::GraphicRaycaster>();
  s.root = root;
  s.canvas = canvas;

  kelvo::GameObject* services = UiObject("Services", *root);
  Stretch(*services);
  s.soundManager = services->AddComponent<SoundManager>();
  auto* hidden = services->AddComponent<HiddenCommand>();
  hidden->password = HiddenCommandSettings::LoadPassword();
  s.hiddenCommand = hidden;

  kelvo::GameObject* kitObject = UiObject("CpiTestKit", *root);
  auto* adjust = kitObject->AddComponent<AdjustWrapper>();
  auto* kit = kitObject->AddComponent<CpiTestKit>();
  kit->adjust = adjust;
  s.adjust = adjust;
  s.cpiTestKit = kit;

  kelvo::GameObject* adObject = UiObject("AdService", *root);
  Stretch(*adObject);
  auto* ads = adObject->AddComponent<AdService>();
  kelvo::ui::Button* emergency = LevelButton("EmergencyNextButton", "Next", *adObject, 0.f);
  // Replaces the position LevelButton chose, lifting this button from 260 to 900, clear of the
  // level buttons, which end at 380.
  Rect(emergency->gameObject())->SetAnchoredPosition({0.f, 900.f});
  ads->emergencyNextButton = &emergency->gameObject();
  s.adService = ads;

  kelvo::GameObject* buttons = UiObject("LevelButtons", *root);
  Stretch(*buttons);
  s.prevLevelButton = LevelButton("PrevLevel", "<", *buttons, -160.f);
  s.nextLevelButton = LevelButton("NextLevel", ">", *buttons, 160.f);
  // Switching off the parent hides both buttons at once; the service receives this root as well as
  // the buttons.
  buttons->SetActive(false);
  s.levelButtonsRoot = buttons;

  kelvo::GameObject* serviceObject = UiObject("SystemService", *root);
  Stretch(*serviceObject);
  auto* service = serviceObject->AddComponent<SystemService>();
  // These fields have to be filled before ManualStart runs, since the service reaches its helpers
  // through them. The debug menu template is not set here.
  service->resolutionSettings = ResolutionSettings::LoadDefault();
  service->hiddenCommand = hidden;
  service->soundManager = s.soundManager;
  service->canvasTransform = root;
  service->adService = ads;
  service->cpiTestKit = kit;
  service->canvas = canvas;
  service->levelButtonsRoot = buttons;
  service->prevLevelButton = s.prevLevelButton;
  service->nextLevelButton = s.nextLevelButton;
  s.systemService = service;
  return s;
}

}  // namespace Orvik::HyperCasual
