#include "game/scene/HudBuilder.h"

#include "game/loop/GameManager.h"
#include "game/loop/StringTable.h"
#include "game/presentation/TutorialHand.h"
#include "game/scene/MainScene.h"
#include "game/scene/SceneArt.h"
#include "game/scene/UiKit.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Vector2;

constexpr Vector2 kTop{0.5f, 1.f};
constexpr Vector2 kTopLeft{0.f, 1.f};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Color kInk{0.2f, 0.22f, 0.34f, 1.f};

}  // namespace

void HudBuilder::Build(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  TopBar(scene, canvasRoot, art);
  PauseButton(scene, canvasRoot, art);
  Hand(scene, canvasRoot, art);
  Notice(scene, canvasRoot, art);
}

void HudBuilder::TopBar(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  kelvo::ui::RectTransform* bar = UiKit::Fill("TopBar", canvasRoot);
  bar->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  bar->SetPivot({0.5f, 1.f});
  bar->SetSizeDelta({0.f, kTopBarHeight});
  bar->SetAnchoredPosition({0.f, 0.f});
  scene.topBar = &bar->gameObject();

  const Vector2 pillSize{400.f, 104.f};
  const Vector2 pillPosition{0.f, kPlateY};
  UiKit::Image("Shadow", bar, kTop, pillPosition + Vector2{0.f, -8.f},
               pillSize + Vector2{48.f, 44.f}, art.shadow, {0.f, 0.f, 0.f, 0.18f});
  kelvo::ui::Image* pill =
      UiKit::Image("Plate", bar, kTop, pillPosition, pillSize, art.pill, Color::White());
  UiKit::SetCornerRadius(pill, 64.f, pillSize.y * 0.5f);

  kelvo::ui::RectTransform* label = UiKit::Rect("StageText", bar, kTop, pillPosition, pillSize);
  auto* text = label->gameObject().AddComponent<kelvo::ui::Text>();
  text->SetText(StringTable::Format("stage", "1"));
  text->SetFontSize(58);
  text->SetFontStyle(kelvo::render::FontStyle::Bold);
  text->SetAlignment(kelvo::render::TextAnchor::MiddleCenter);
  text->SetColor(kInk);
  text->SetRaycastTarget(false);
  scene.stageText = text;
}

void HudBuilder::PauseButton(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  // The button's own image is its soft shadow (so hiding the button hides the shadow too); the
  // face is a child and takes the pressed tint.
  const Vector2 size{112.f, 112.f};
  kelvo::ui::Image* button =
      UiKit::Image("PauseButton", canvasRoot, kTopLeft, {104.f, kPlateY},
                   size + Vector2{44.f, 44.f}, art.shadow, {0.f, 0.f, 0.f, 0.18f});
  kelvo::ui::Image* face = UiKit::Image("Face", button->GetRectTransform(), kCentre, {0.f, 8.f},
                                        size, art.circle, Color::White());
  for (float x : {-14.f, 14.f}) {
    kelvo::ui::Image* bar = UiKit::Image("Bar", face->GetRectTransform(), kCentre, {x, 0.f},
                                         {16.f, 46.f}, art.pill, kInk);
    UiKit::SetCornerRadius(bar, 64.f, 8.f);
  }
  const kelvo::Ref<GameManager> manager = scene.gameManager;
  kelvo::ui::Button* clickable = UiKit::MakeButton(button, [manager] {
    if (manager)
      manager->OnPauseButtonClicked();
  });
  clickable->SetTargetGraphic(face);
  scene.pauseButton = button;
}

void HudBuilder::Hand(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  // The component sits on an always-active parent: the hand image's own active flag is its
  // visibility.
  kelvo::ui::RectTransform* root = UiKit::Fill("TutorialHand", canvasRoot);
  kelvo::ui::RectTransform* handRect =
      UiKit::Rect("Hand", root, {0.f, 0.f}, {0.f, 0.f}, {300.f, 300.f});
  handRect->SetPivot({0.1f, 0.5f});
  kelvo::ui::Image* image = UiKit::AddImage(handRect, art.handRaised, Color::White());
  image->SetNativeSize();
  // The ring flashes at the fingertip: anchored at the hand's tap pivot.
  kelvo::ui::Image* ring = UiKit::Image("TapRing", handRect, {0.1f, 0.5f}, {0.f, 0.f},
                                        {200.f, 200.f}, art.ring, {1.f, 1.f, 1.f, 0.f});
  ring->gameObject().SetActive(false);

  auto* hand = root->gameObject().AddComponent<TutorialHand>();
  hand->image = image;
  hand->tapSprite1 = art.handRaised;
  hand->tapSprite2 = art.handPressed;
  hand->dragSprite = art.handDrag;
  hand->effectImage = ring;
  handRect->gameObject().SetActive(false);
  scene.hand = hand;
}

void HudBuilder::Notice(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  // A plate under the top bar: one line of text, and a retry button for a level that did not
  // load. Hidden until the game manager has something to say.
  // Pivot at the top: the game manager shortens the plate when it shows no button.
  const Vector2 size{900.f, 220.f};
  kelvo::ui::Image* plate =
      UiKit::Image("Notice", canvasRoot, kTop, {0.f, 0.f}, size, art.pill, {1.f, 1.f, 1.f, 0.94f});
  plate->GetRectTransform()->SetPivot({0.5f, 1.f});
  plate->GetRectTransform()->SetAnchoredPosition({0.f, -kTopBarHeight - 24.f});
  UiKit::SetCornerRadius(plate, 64.f, 40.f);
  // The text's parent is the panel the game manager shows and hides.
  kelvo::ui::RectTransform* line =
      UiKit::Rect("Line", plate->GetRectTransform(), kTop, {0.f, -60.f}, {860.f, 90.f});
  kelvo::ui::Text* text = line->gameObject().AddComponent<kelvo::ui::Text>();
  text->SetFontSize(40);
  text->SetFontStyle(kelvo::render::FontStyle::Bold);
  text->SetAlignment(kelvo::render::TextAnchor::MiddleCenter);
  text->SetColor(kInk);
  text->SetRaycastTarget(false);
  kelvo::ui::Image* button = UiKit::Image("Retry", plate->GetRectTransform(), {0.5f, 0.f},
                                          {0.f, 64.f}, {280.f, 84.f}, art.pill, kInk);
  UiKit::SetCornerRadius(button, 64.f, 42.f);
  UiKit::Label("Label", button->GetRectTransform(), StringTable::Text("pause.retry"), 40,
               Color::White());
  const kelvo::Ref<GameManager> manager = scene.gameManager;
  UiKit::MakeButton(button, [manager] {
    if (manager)
      manager->Retry();
  });
  plate->gameObject().SetActive(false);
  scene.noticeText = text;
  scene.noticeRetryButton = button;
}

}  // namespace Pellora
