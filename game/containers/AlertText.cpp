/*
 * Drives a warning panel through two tween sequences: one for the current fade or rise, one for
 * the endless background blink. Initialize has to run first, because the later calls return the
 * panel to the place and colour it records. Show and ShowFrom end by starting the blink, and Hide
 * stops both sequences before fading out. The showing and moving flags change at the call itself,
 * not when an animation ends, so repeated calls are turned away at once.
 */
#include "game/containers/AlertText.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Camera.h"
#include "kelvo/tween/Tweens.h"
#include "kelvo/ui/RectTransformUtility.h"

namespace Pellora {
namespace {

using kelvo::tween::Ease;

constexpr float kFadeSeconds = 0.5f;
constexpr float kBlinkSeconds = 0.5f;
// Together with the fade and the rise this gives 0.5 + 0.2 + 1 = 1.7 seconds from ShowFrom to the
// first blink.
constexpr float kRisePause = 0.2f;
constexpr float kRiseSeconds = 1.f;
constexpr float kRiseOffsetY = 50.f;

// A killed sequence never reaches its final callback, so whoever calls this must set any flag that
// callback would have changed.
void KillAndForget(kelvo::tween::Sequence& sequence) {
  sequence.Kill();
  sequence = {};
}

}  // namespace

void AlertText::Initialize() {
  Panel().SetActive(false);
  if (auto* rect = rectTransform.Get())
    startPosition = rect->AnchoredPosition();
  if (auto* background = backgroundImage.Get())
    normalColor = background->GetColor();
}

void AlertText::Show() {
  if (showing)
    return;
  showing = true;
  // Hide can stop the blink halfway between two colours, so the background is reset before the
  // panel is seen again.
  SetBackgroundColor(normalColor);
  if (auto* rect = rectTransform.Get())
    rect->SetAnchoredPosition(startPosition);
  Panel().SetActive(true);
  KillAndForget(loopSequence);
  KillAndForget(sequence);

  sequence = kelvo::tween::MakeSequence();
  sequence.SetTarget(this);
  if (auto* group = canvasGroup.Get())
    sequence.Append(kelvo::tween::Fade(*group, 1.f, kFadeSeconds).From(0.f).SetEase(Ease::Linear));
  // The callback holds a Ref instead of a bare this, so it does nothing if the component is gone
  // by then.
  sequence.AppendCallback([self = kelvo::Ref<AlertText>(this)] {
    if (AlertText* alert = self.Get()) {
      alert->sequence = {};
      alert->StartLoop();
    }
  });
}

void AlertText::ShowFrom(const kelvo::Vector3& position) {
  if (moving)
    return;
  showing = true;
  moving = true;
  KillAndForget(sequence);
  KillAndForget(loopSequence);
  SetBackgroundColor(normalColor);

  kelvo::ui::RectTransform* rect = rectTransform.Get();
  if (rect) {
    // Without a main camera, a parent rect or a successful conversion, the panel starts at its
    // authored height and the rise covers no distance.
    float anchoredY = startPosition.y;
    kelvo::render::Camera* camera = kelvo::render::Camera::Main();
    kelvo::ui::RectTransform* parent = rect->ParentRect();
    if (camera && parent) {
      const kelvo::Vector3 screen = camera->WorldToScreenPoint(position);
      kelvo::Vector2 local{0.f};
      // The local point is relative to the parent's pivot, the anchored position to the
      // panel's anchors (the parent's bottom in the scene): convert, so the rise starts at
      // the tap wherever the panel is anchored.
      if (kelvo::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
              *parent, {screen.x, screen.y}, camera, local))
        anchoredY = rect->AnchoredPositionAt(local).y + kRiseOffsetY;
    }
    // Only the height follows the tap. A tap at anchored height 300 starts the panel at 350, while
    // x stays at the authored value.
    rect->SetAnchoredPosition({startPosition.x, anchoredY});
  }
  Panel().SetActive(true);

  sequence = kelvo::tween::MakeSequence();
  sequence.SetTarget(this);
  if (auto* group = canvasGroup.Get())
    sequence.Append(kelvo::tween::Fade(*group, 1.f, kFadeSeconds).From(0.f).SetEase(Ease::Linear));
  sequence.AppendInterval(kRisePause);
  if (rect)
    sequence.Append(
        kelvo::tween::AnchorPos(*rect, startPosition, kRiseSeconds).SetEase(Ease::InOutQuad));
  sequence.AppendCallback([self = kelvo::Ref<AlertText>(this)] {
    if (AlertText* alert = self.Get()) {
      alert->sequence = {};
      alert->moving = false;
      alert->StartLoop();
    }
  });
}

void AlertText::Hide() {
  if (!showing)
    return;
  showing = false;
  // Hiding during a rise kills the callback that clears this flag; left set, it would make every
  // later ShowFrom return early.
  moving = false;
  KillAndForget(loopSequence);
  KillAndForget(sequence);

  sequence = kelvo::tween::MakeSequence();
  sequence.SetTarget(this);
  if (auto* group = canvasGroup.Get())
    sequence.Append(kelvo::tween::Fade(*group, 0.f, kFadeSeconds).SetEase(Ease::Linear));
  sequence.AppendCallback([self = kelvo::Ref<AlertText>(this)] {
    if (AlertText* alert = self.Get()) {
      // Deactivation waits for the end of the fade, and a Show before then kills this sequence, so
      // the panel stays active.
      alert->Panel().SetActive(false);
      alert->sequence = {};
    }
  });
}

void AlertText::StartLoop() {
  loopSequence.Kill();
  loopSequence = {};
  kelvo::ui::Image* background = backgroundImage.Get();
  if (!background)
    return;
  loopSequence = kelvo::tween::MakeSequence();
  loopSequence.SetTarget(this);
  loopSequence.Append(
      kelvo::tween::ColorTo(*background, blinkColor, kBlinkSeconds).SetEase(Ease::Linear));
  // Each round ends on the colour it began with, so the repeat shows no jump.
  loopSequence.Append(
      kelvo::tween::ColorTo(*background, normalColor, kBlinkSeconds).SetEase(Ease::Linear));
  loopSequence.SetLoops(-1);
}

void AlertText::SetBackgroundColor(const kelvo::Color& color) {
  if (auto* background = backgroundImage.Get())
    background->SetColor(color);
}

kelvo::GameObject& AlertText::Panel() const {
  // Without a rect the component's own object serves as the panel.
  if (auto* rect = rectTransform.Get())
    return rect->gameObject();
  return gameObject();
}

void AlertText::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<AlertText>("AlertText")
      .Field("rectTransform", &AlertText::rectTransform)
      .Field("text", &AlertText::text)
      .Field("canvasGroup", &AlertText::canvasGroup)
      .Field("backgroundImage", &AlertText::backgroundImage)
      .Field("blinkColor", &AlertText::blinkColor);
}

}  // namespace Pellora
