/*
 * Plays the opening and closing animations that derived popups build on. Each takes an input hold
 * from BlockInput and ties it to the end of the panel's scaling, so on opening the hold outlasts
 * the shorter fade. Hold::End lets only the first end callback through, which on closing also
 * triggers OnClose and hides the object. Initialize has to come before the first Open, which fades
 * to the colour stored there.
 */
#include "game/presentation/Popup.h"

#include <memory>

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "game/loop/Main.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {

namespace tw = kelvo::tween;
using Orvik::HybridCasual::InputBlocker;

namespace {

/// The input hold of one animation, shared by its end callbacks: released by the first of them
/// that runs, or when the last callback is dropped without having run.
struct Hold {
  InputBlocker::Token token;
  bool ended = false;

  /// True the first time only.
  bool End() {
    if (ended)
      return false;
    ended = true;
    if (!token.Disposed())
      token.Dispose();
    return true;
  }
};

// Returns a Hold even without an input blocker, because End is also the guard that lets an ending
// run once.
std::shared_ptr<Hold> BlockInput() {
  auto hold = std::make_shared<Hold>();
  if (InputBlocker* blocker = Main::InputBlocker())
    hold->token = blocker->Block(false);
  return hold;
}

}  // namespace

bool Popup::Opening() const {
  return gameObject().ActiveSelf();
}

void Popup::Initialize() {
  if (kelvo::ui::Image* image = blockerImage.Get())
    blockerColor = image->GetColor();
  else
    kelvo::Log::Warning(gameObject().Name() + ": the popup has no dimming image");
  gameObject().SetActive(false);
}

void Popup::OnCloseButtonClicked() {
  PlaySe("click");
  Close();
}

void Popup::Open() {
  gameObject().SetActive(true);
  PlaySe("popup_open");
  auto hold = BlockInput();

  if (kelvo::ui::Image* image = blockerImage.Get()) {
    tw::Fade(*image, blockerColor.a, kOpenFadeDuration)
        .From(0.f)
        .SetEase(tw::Ease::Linear)
        .SetUpdate(true);
  }
  auto done = [hold] { hold->End(); };
  if (kelvo::Transform* panel = popupTransform.Get()) {
    tw::Scale(*panel, kelvo::Vector3{1.f}, kOpenScaleDuration)
        .From(kelvo::Vector3{0.f})
        .SetEase(tw::Ease::OutBack)
        .SetUpdate(true)
        .OnKill(done);  // fires after completion too
  } else {
    kelvo::Log::Warning(gameObject().Name() + ": the popup has no panel to scale");
    // A timer of the same length stands in for the scaling. It gets the callback for its kill as
    // well, so an early kill also releases the input.
    tw::DelayedCall(kOpenScaleDuration, done, true).OnKill(done);
  }
}

void Popup::Close() {
  auto hold = BlockInput();

  if (kelvo::ui::Image* image = blockerImage.Get())
    tw::Fade(*image, 0.f, kCloseDuration).SetEase(tw::Ease::Linear);  // scaled clock

  // The popup may be destroyed before the animation ends; the handle then gives null and only the
  // input hold is released.
  const kelvo::Ref<Popup> self(this);
  auto done = [hold, self] {
    // The timer below passes this callback both for its end and for its kill; without the test
    // OnClose would run twice for one closing.
    if (!hold->End())
      return;
    if (Popup* popup = self.Get()) {
      popup->OnClose();
      popup->gameObject().SetActive(false);
    }
  };
  if (kelvo::Transform* panel = popupTransform.Get()) {
    tw::Scale(*panel, kelvo::Vector3{0.f}, kCloseDuration)
        .From(kelvo::Vector3{1.f})
        .SetEase(tw::Ease::InQuad)
        .SetUpdate(true)
        .OnKill(done);
  } else {
    kelvo::Log::Warning(gameObject().Name() + ": the popup has no panel to scale");
    tw::DelayedCall(kCloseDuration, done, true).OnKill(done);
  }
}

void Popup::PlaySe(const char* name) {
  if (auto* sound = Orvik::HyperCasual::SoundManager::Instance())
    sound->PlaySe(name);
}

void Popup::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<Popup>("Popup")
      .Field("blockerImage", &Popup::blockerImage)
      .Field("popupTransform", &Popup::popupTransform);
}

}  // namespace Pellora
