/*
 * Draws a rating dialog and passes the player's choice on to a ReviewSim. Create builds the
 * widgets once; after that Refresh, run from LateUpdate and after an answer, shows or hides the
 * page to match the simulation. sim_ is a plain pointer, so Detach has to be called before the
 * simulation goes away.
 */
#include "sdk/review/ReviewPrompt.h"

#include "kelvo/ui/Button.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "sdk/OverlayUi.h"
#include "sdk/review/ReviewSim.h"

namespace sdk {

using kelvo::Color;

ReviewPrompt* ReviewPrompt::Create(ReviewSim& sim) {
  kelvo::GameObject* root = kelvo::GameObject::Create("SdkReviewPrompt");
  auto* prompt = root->AddComponent<ReviewPrompt>();
  // This has to be set before Refresh, which takes a null sim_ as closed and hides the page.
  prompt->sim_ = &sim;
  prompt->Build();
  prompt->Refresh();
  return prompt;
}

void ReviewPrompt::Detach() {
  // With a null sim_ Refresh hides the page and Answer returns early, so a late tap does nothing.
  sim_ = nullptr;
  Refresh();
}

void ReviewPrompt::Build() {
  kelvo::GameObject& root = gameObject();
  OverlayUi::MakeCanvas(root, 32010);  // a system dialog: above the game and the ad overlay
  kelvo::Transform& rootRect = root.transform();

  // The dimmer keeps taps off the game while the prompt is open.
  kelvo::GameObject* page = OverlayUi::Panel("Dimmer", rootRect, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f},
                                             {0.f, 0.f}, Color(0.f, 0.f, 0.f, 0.5f));
  kelvo::GameObject* card = OverlayUi::Panel("Card", page->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {920.f, 620.f}, {0.f, 0.f}, Color(1.f, 1.f, 1.f, 1.f));
  kelvo::GameObject* title = kelvo::GameObject::Create("Title", &card->transform());
  kelvo::ui::RectTransform* titleRect = kelvo::ui::RectTransform::AddTo(*title);
  titleRect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  titleRect->SetSizeDelta({-60.f, 200.f});
  titleRect->SetAnchoredPosition({0.f, -130.f});
  OverlayUi::Label("Text", title->transform(), 48, kTitle, Color(0.1f, 0.1f, 0.1f, 1.f));

  // The listeners hold a Ref and ask it at each tap, so nothing is called when it gives null.
  kelvo::Ref<ReviewPrompt> self(this);
  for (int stars = 1; stars <= 5; ++stars) {
    // Star 3 sits in the middle: star 1 gets (1 - 3) * 170 = -340 and star 5 gets 340. At 150
    // wide, the stars have gaps of 20 between them.
    const float x = (static_cast<float>(stars) - 3.f) * 170.f;
    kelvo::GameObject* star =
        OverlayUi::Panel("Star" + std::to_string(stars), card->transform(), {0.5f, 0.5f},
                         {0.5f, 0.5f}, {150.f, 150.f}, {x, 10.f}, Color(1.f, 0.78f, 0.1f, 1.f));
    OverlayUi::Label("Text", star->transform(), 64, std::to_string(stars),
                     Color(0.2f, 0.12f, 0.f, 1.f));
    star->AddComponent<kelvo::ui::Button>()->OnClick().AddListener([self, stars] {
      if (ReviewPrompt* p = self.Get())
        p->Answer(stars);
    });
  }
  kelvo::GameObject* later =
      OverlayUi::Panel("NotNow", card->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {360.f, 110.f},
                       {0.f, 100.f}, Color(0.88f, 0.88f, 0.9f, 1.f));
  OverlayUi::Label("Text", later->transform(), 44, "Not now", Color(0.1f, 0.1f, 0.1f, 1.f));
  later->AddComponent<kelvo::ui::Button>()->OnClick().AddListener([self] {
    if (ReviewPrompt* p = self.Get())
      p->Answer(0);
  });
  // Refresh switches this page, not the root that carries the component.
  page_ = page;
}

void ReviewPrompt::Refresh() {
  const bool open = sim_ && sim_->PromptOpen();
  // SetActive is called only when the state changes, as this runs from every LateUpdate.
  if (kelvo::GameObject* page = page_.Get(); page && page->ActiveSelf() != open)
    page->SetActive(open);
}

void ReviewPrompt::Answer(int stars) {
  if (!sim_)
    return;
  sim_->AnswerPrompt(stars);
  // AnswerPrompt has already closed the prompt, so this hides the card without waiting for the
  // next LateUpdate.
  Refresh();
}

bool ReviewPrompt::Shown() const {
  kelvo::GameObject* page = page_.Get();
  return page && page->ActiveSelf();
}

}  // namespace sdk
