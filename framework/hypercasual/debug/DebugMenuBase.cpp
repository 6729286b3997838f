/*
 * Runs a debug panel whose widgets are held in Refs, set through the registered fields or built in
 * code by CreateDefault. ManualStart must run once the widgets are in place: it stores the
 * service, attaches the listeners, generates further buttons from a template and hides the panel.
 * From then on clicks reach the service through those listeners, while Show, Update and the
 * refresh methods read text back from it. A widget that is not set is skipped, and without a
 * service the texts fall back to zeros or blanks.
 */
#include "framework/hypercasual/debug/DebugMenuBase.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Layers.h"

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/TextFormat.h"
#include "framework/hypercasual/abtest/AbTest.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/Toggle.h"

#include <type_traits>

namespace Orvik::HyperCasual {
namespace {

std::string SpeedLabel() {
  return "Switch Speed: " + text::Float(kelvo::Time::TimeScale()) + "x";
}

// The first Text below `object`, inactive objects included.
kelvo::ui::Text* LabelOf(kelvo::GameObject& object) {
  return object.GetComponentInChildren<kelvo::ui::Text>(true);
}

}  // namespace

// Call this once per menu: listeners and generated buttons are added, not replaced, so a second
// call would run each handler twice and stack another set of buttons below the first.
void DebugMenuBase::ManualStart(SystemService& service) {
  systemService_ = &service;
  if (kelvo::ui::Toggle* t = fpsToggle.Get()) {
    // The state is set before the listener is added and without notifying, so wiring the menu
    // sends nothing to the service.
    t->SetIsOnWithoutNotify(false);
    t->OnValueChanged().AddListener([self = kelvo::Ref<DebugMenuBase>(this)](bool on) {
      if (self && self->systemService_)
        self->systemService_->SetEnableFpsView(on);
    });
  }
  if (kelvo::ui::Toggle* t = lvMoveToggle.Get()) {
    t->SetIsOnWithoutNotify(false);
    t->OnValueChanged().AddListener([self = kelvo::Ref<DebugMenuBase>(this)](bool on) {
      if (self && self->systemService_)
        self->systemService_->SetEnableLevelMoveDebug(on);
    });
  }
  // The handlers capture a Ref and test it on each call, instead of holding a bare this, so one
  // that runs without a menu does nothing.
  const kelvo::Ref<DebugMenuBase> self(this);
  if (kelvo::ui::Button* b = abTestResetButton.Get()) {
    b->OnClick().AddListener([self] {
      if (self)
        self->ResetAbTests();
    });
  }
  if (kelvo::ui::Button* b = mediationDebuggerButton.Get()) {
    b->OnClick().AddListener([self] {
      if (!self || !self->systemService_)
        return;
      self->systemService_->ShowMediationDebugger();
      kelvo::Log::Info("Show MediationDebugger");
    });
  }
  if (kelvo::ui::Button* b = closeButton.Get()) {
    b->OnClick().AddListener([self] {
      if (self)
        self->Hide();
    });
  }

  // Switches between two speeds: a scale above 1 goes back to 1, and 1 or less, a paused 0
  // included, goes to 5. The label is built after the action, so it shows the new scale.
  AddDebugButton(
      SpeedLabel(), [] { kelvo::Time::SetTimeScale(kelvo::Time::TimeScale() > 1.f ? 1.f : 5.f); },
      [] { return SpeedLabel(); });
  AddDebugButton("Reset Data\n(再起動になる)",
                 [self] {
                   if (self)
                     self->ResetData();
                 },
                 {});
  // There is no action here: a click only rebuilds the label, so the time shown is the one read in
  // ManualStart until the button is clicked.
  AddDebugButton("Play Time: " + text::Fixed(service.GetTotalPlayTime(), 1) + " ", {}, [self] {
    const double t = self && self->systemService_ ? self->systemService_->GetTotalPlayTime() : 0.0;
    return "Play Time: " + text::Fixed(t, 1);
  });

  // The groups are read here and after the two resets; Show does not read them again.
  RefreshAbTestText();
  Hide();
}

// Clones the template under the button root and hooks it up. An empty action or label function is
// allowed and is skipped on a click. Without a template or root no button is made and buttons_
// stays as it was.
void DebugMenuBase::AddDebugButton(const std::string& label, std::function<void()> action,
                                   std::function<std::string()> labelFunction) {
  kelvo::ui::Button* prototype = debugButtonTemplate.Get();
  kelvo::GameObject* parent = debugButtonRoot.Get();
  if (!prototype || !parent)
    return;
  kelvo::GameObject* copy = kelvo::Instantiate(prototype->gameObject(), &parent->transform());
  if (!copy)
    return;
  copy->SetName(label);
  copy->SetActive(true);
  // Stacked below one another (the root has no layout of its own).
  if (auto* rect = dynamic_cast<kelvo::ui::RectTransform*>(&copy->transform())) {
    const float step = rect->SizeDelta().y + 10.f;
    // buttons_ does not hold this button yet, so its size is the new button's index. With a
    // template 104 high the step is 114, which puts the first three buttons at 0, -114 and -228.
    rect->SetAnchoredPosition({0.f, -step * static_cast<float>(buttons_.size())});
  }
  auto* button = copy->GetComponent<kelvo::ui::Button>();
  if (!button)
    return;
  if (kelvo::ui::Text* t = LabelOf(*copy))
    t->SetText(label);
  const kelvo::Ref<kelvo::GameObject> object(copy);
  button->OnClick().AddListener(
      [object, action = std::move(action), labelFunction = std::move(labelFunction)] {
        // The action goes first because the label function reads the state it leaves behind.
        if (action)
          action();
        if (labelFunction && object) {
          if (kelvo::ui::Text* t = LabelOf(*object))
            t->SetText(labelFunction());
        }
      });
  buttons_.emplace_back(button);
}

void DebugMenuBase::Show() {
  if (kelvo::GameObject* root = visibleRoot.Get())
    root->SetActive(true);
  if (kelvo::ui::Text* t = versionsText.Get()) {
    const int build = systemService_ ? systemService_->BuildVersion() : 0;
    t->SetText("app: " + kelvo::Application::Version() + "\nbuild: " + std::to_string(build) +
               "\nkelvo: " + kelvo::Application::EngineVersion());
  }
  RefreshResolutionText();
}

void DebugMenuBase::Hide() {
  // Only the visible root is switched off. CreateDefault puts this component on that object's
  // parent, so there Update keeps running while the menu is hidden.
  if (kelvo::GameObject* root = visibleRoot.Get())
    root->SetActive(false);
}

bool DebugMenuBase::Visible() const {
  const kelvo::GameObject* root = visibleRoot.Get();
  return root && root->ActiveSelf();
}

void DebugMenuBase::Update() {
  // Refreshes on frames whose number divides by 64, about once a second at 60 frames per second,
  // so a new error can take that long to appear.
  if (kelvo::Time::FrameCount() % 64 != 0)
    return;
  RefreshResolutionText();
  if (kelvo::ui::Text* t = errorText.Get(); t && systemService_) {
    t->SetText(systemService_->LastError());
  }
}

std::string DebugMenuBase::AbTestGroupText() const {
  const AbTestValueList values =
      systemService_ ? systemService_->GetAbTestValueList() : AbTestValueList();
  std::string out;
  for (int i = 0; i <= 5; ++i) {
    // A slot without a stored value still gets its line, with nothing after the colon, so the text
    // has six entries in each case.
    out += std::to_string(i) + ": " + values.GetTestGroupRawValue(i).value_or("") + "\n";
  }
  return out;
}

std::string DebugMenuBase::ResolutionText() const {
  return text::Fixed(kelvo::Screen::Width(), 0) + " x " + text::Fixed(kelvo::Screen::Height(), 0) +
         " dpi=" + text::Float(systemService_ ? systemService_->ScreenDpi() : 0.f);
}

void DebugMenuBase::RefreshAbTestText() {
  if (kelvo::ui::Text* t = testGroupText.Get())
    t->SetText(AbTestGroupText());
}

void DebugMenuBase::RefreshResolutionText() {
  if (kelvo::ui::Text* t = resolutionText.Get())
    t->SetText(ResolutionText());
}

void DebugMenuBase::ResetAbTests() {
  if (!systemService_)
    return;
  systemService_->DebugResetAbTestEntries(AbTest::abTestEntries());
  RefreshAbTestText();
}

void DebugMenuBase::ResetData() {
  if (!systemService_)
    return;
  // Quitting after a refused reset would only lose the session.
  const bool reset = systemService_->ResetSaveData();
  // The group text is refreshed whether or not the reset went through; only a true result ends the
  // application.
  RefreshAbTestText();
  if (reset)
    kelvo::Application::Quit();
}

void DebugMenuBase::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<DebugMenuBase>("DebugMenuBase")
      .Field("visibleRoot", &DebugMenuBase::visibleRoot)
      .Field("versionsText", &DebugMenuBase::versionsText)
      .Field("resolutionText", &DebugMenuBase::resolutionText)
      .Field("testGroupText", &DebugMenuBase::testGroupText)
      .Field("errorText", &DebugMenuBase::errorText)
      .Field("fpsToggle", &DebugMenuBase::fpsToggle)
      .Field("lvMoveToggle", &DebugMenuBase::lvMoveToggle)
      .Field("abTestResetButton", &DebugMenuBase::abTestResetButton)
      .Field("mediationDebuggerButton", &DebugMenuBase::mediationDebuggerButton)
      .Field("closeButton", &DebugMenuBase::closeButton)
      .Field("debugButtonRoot", &DebugMenuBase::debugButtonRoot)
      .Field("debugButtonTemplate", &DebugMenuBase::debugButtonTemplate);
}

}  // namespace Orvik::HyperCasual

namespace Orvik::HyperCasual {
namespace {

// A UI object anchored at the top centre of its parent, `y` UI units below the top.
kelvo::GameObject* MakeRect(const std::string& name, kelvo::GameObject& parent, float y,
                            kelvo::Vector2 size) {
  kelvo::GameObject* o = kelvo::GameObject::Create(name, &parent.transform());
  auto* rect = o->AddComponent<kelvo::ui::RectTransform>();
  rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  rect->SetPivot({0.5f, 1.f});
  rect->SetSizeDelta(size);
  // With the pivot on the top edge, y is the distance to that edge: y 820 and height 84 cover 820
  // to 904 below the parent's top.
  rect->SetAnchoredPosition({0.f, -y});
  o->SetLayer(kelvo::Layers::kUI);
  return o;
}

kelvo::ui::Text* MakeText(const std::string& name, kelvo::GameObject& parent, float y,
                          kelvo::Vector2 size, int fontSize) {
  kelvo::GameObject* o = MakeRect(name, parent, y, size);
  auto* t = o->AddComponent<kelvo::ui::Text>();
  t->SetFontSize(fontSize);
  // Labels lie on top of their widgets, so they are taken out of raycasts to let presses reach the
  // widget.
  t->SetRaycastTarget(false);
  return t;
}

// A rounded rectangle with a label child; `T` is Button or Toggle. A toggle also gets a round
// mark at its right end that shows while it is on.
template <class T>
T* MakeWidget(const std::string& name, const std::string& label, kelvo::GameObject& parent, float y,
              kelvo::Vector2 size) {
  kelvo::GameObject* o = MakeRect(name, parent, y, size);
  auto* image = o->AddComponent<kelvo::ui::Image>();
  image->SetSprite(kelvo::render::Sprite::RoundedRect(64, 64, 20.f));
  image->SetImageType(kelvo::ui::ImageType::Sliced);
  image->SetColor({0.25f, 0.25f, 0.3f, 1.f});
  auto* widget = o->AddComponent<T>();
  widget->SetTargetGraphic(image);
  kelvo::ui::Text* t = MakeText("Text", *o, 0.f, size, 36);
  t->SetAlignment(kelvo::render::TextAnchor::MiddleCenter);
  t->SetColor(kelvo::Color::White());
  t->SetText(label);
  // The branch is compiled for a Toggle only, so a Button needs no SetMarkGraphic.
  if constexpr (std::is_same_v<T, kelvo::ui::Toggle>) {
    kelvo::GameObject* well = kelvo::GameObject::Create("Background", &o->transform());
    auto* wellRect = well->AddComponent<kelvo::ui::RectTransform>();
    wellRect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
    // Sizes follow the widget's height. At 84 the well is placed 42 in from the right edge and is
    // 50.4 wide, and the mark inside it is 33.6, which leaves a dark ring of 8.4.
    wellRect->SetAnchoredPosition({-size.y * 0.5f, 0.f});
    wellRect->SetSizeDelta({size.y * 0.6f, size.y * 0.6f});
    well->SetLayer(kelvo::Layers::kUI);
    auto* wellImage = well->AddComponent<kelvo::ui::Image>();
    wellImage->SetSprite(kelvo::render::Sprite::Circle(64));
    wellImage->SetColor({0.12f, 0.12f, 0.15f, 1.f});
    wellImage->SetRaycastTarget(false);
    kelvo::GameObject* mark = kelvo::GameObject::Create("Checkmark", &well->transform());
    auto* markRect = mark->AddComponent<kelvo::ui::RectTransform>();
    markRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    markRect->SetSizeDelta({size.y * 0.4f, size.y * 0.4f});
    mark->SetLayer(kelvo::Layers::kUI);
    auto* markImage = mark->AddComponent<kelvo::ui::Image>();
    markImage->SetSprite(kelvo::render::Sprite::Circle(64));
    markImage->SetColor({0.35f, 0.85f, 0.45f, 1.f});
    markImage->SetRaycastTarget(false);
    widget->SetMarkGraphic(markImage);
  }
  return widget;
}

}  // namespace

// Builds the widgets but wires nothing: ManualStart still has to be called to attach the handlers,
// add the generated buttons and hide the panel.
DebugMenuBase* DebugMenuBase::CreateDefault(kelvo::Transform* parent) {
  kelvo::GameObject* root = kelvo::GameObject::Create("DebugMenu", parent);
  auto* rootRect = root->AddComponent<kelvo::ui::RectTransform>();
  rootRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rootRect->SetSizeDelta({0.f, 0.f});
  auto* menu = root->AddComponent<DebugMenuBase>();

  kelvo::GameObject* visible = kelvo::GameObject::Create("Visible", &root->transform());
  auto* visibleRect = visible->AddComponent<kelvo::ui::RectTransform>();
  visibleRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  visibleRect->SetSizeDelta({0.f, 0.f});
  visible->AddComponent<kelvo::ui::Image>()->SetColor({0.f, 0.f, 0.f, 0.8f});
  menu->visibleRoot = visible;

  // Laid out top-down on a 1080 × 1920 portrait screen: the information first, below the corner
  // the frame-rate overlay takes, then the switches and actions, the close button last, clear
  // of the banner strip at the bottom.
  const kelvo::Vector2 line{960.f, 150.f};
  // Positions are absolute, so a change in height means moving what follows: this text ends at 210
  // + 150 = 360, where the resolution begins.
  menu->versionsText = MakeText("Versions", *visible, 210.f, line, 36);
  menu->resolutionText = MakeText("Resolution", *visible, 360.f, {960.f, 50.f}, 36);
  menu->testGroupText = MakeText("TestGroups", *visible, 420.f, {960.f, 250.f}, 32);
  menu->errorText = MakeText("Error", *visible, 680.f, {960.f, 130.f}, 28);
  const kelvo::Vector2 widget{720.f, 84.f};
  menu->fpsToggle = MakeWidget<kelvo::ui::Toggle>("FpsToggle", "FPS View", *visible, 820.f, widget);
  menu->lvMoveToggle =
      MakeWidget<kelvo::ui::Toggle>("LvMoveToggle", "Level Move", *visible, 914.f, widget);
  menu->abTestResetButton =
      MakeWidget<kelvo::ui::Button>("AbTestReset", "AB Test Reset", *visible, 1008.f, widget);
  menu->mediationDebuggerButton = MakeWidget<kelvo::ui::Button>(
      "MediationDebugger", "Mediation Debugger", *visible, 1102.f, widget);

  // The three generated buttons end at 2 × 114 + 104 = 332 of these 360 units. A fourth would end
  // at 446, which is 1642 from the top, and overlap the close button at 1560.
  kelvo::GameObject* buttons = MakeRect("DebugButtons", *visible, 1196.f, {720.f, 360.f});
  menu->debugButtonRoot = buttons;
  auto* prototype =
      MakeWidget<kelvo::ui::Button>("DebugButtonTemplate", "", *visible, 0.f, {720.f, 104.f});
  // The template sits beside debugButtonRoot, not in it, and stays inactive, so it is not drawn;
  // AddDebugButton switches each copy on.
  prototype->gameObject().SetActive(false);
  menu->debugButtonTemplate = prototype;

  menu->closeButton = MakeWidget<kelvo::ui::Button>("Close", "Close", *visible, 1560.f, widget);
  return menu;
}

}  // namespace Orvik::HyperCasual
