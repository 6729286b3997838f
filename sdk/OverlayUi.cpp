/*
 * Builds simple overlay UI for the sdk namespace directly on engine components, without UiKit.
 * MakeCanvas prepares a root object supplied by the caller, and Panel and Label then add children
 * under a given transform. Both return the game object, so a caller that wants to change the text
 * or colour later has to fetch the component from it.
 */
#include "sdk/OverlayUi.h"

#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace sdk {

void OverlayUi::MakeCanvas(kelvo::GameObject& root, int sortingOrder) {
  kelvo::ui::RectTransform::AddTo(root);
  root.AddComponent<kelvo::ui::Canvas>()->SetSortingOrder(sortingOrder);
  auto* scaler = root.AddComponent<kelvo::ui::CanvasScaler>();
  scaler->SetUiScaleMode(kelvo::ui::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.f, 1920.f});
  // 0 matches the width, where UiKit::Canvas matches the height: 1080 units span the screen's
  // width whatever its height.
  scaler->SetMatchWidthOrHeight(0.f);
  root.AddComponent<kelvo::ui::GraphicRaycaster>();
}

kelvo::GameObject* OverlayUi::Panel(const std::string& name, kelvo::Transform& parent,
                                    kelvo::Vector2 min, kelvo::Vector2 max, kelvo::Vector2 size,
                                    kelvo::Vector2 position, kelvo::Color color) {
  kelvo::GameObject* object = kelvo::GameObject::Create(name, &parent);
  kelvo::ui::RectTransform* rect = kelvo::ui::RectTransform::AddTo(*object);
  // With min equal to max, size is the panel's own size; with them apart, it is added to the
  // stretch between the anchors, so zero fills that span exactly.
  rect->SetAnchors(min, max);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  object->AddComponent<kelvo::ui::Image>()->SetColor(color);
  return object;
}

kelvo::GameObject* OverlayUi::Label(const std::string& name, kelvo::Transform& parent, int fontSize,
                                    const std::string& text, kelvo::Color color) {
  kelvo::GameObject* object = kelvo::GameObject::Create(name, &parent);
  kelvo::ui::RectTransform::AddTo(*object)->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  auto* t = object->AddComponent<kelvo::ui::Text>();
  t->SetFontSize(fontSize);
  t->SetAlignment(kelvo::render::TextAnchor::MiddleCenter);
  t->SetColor(color);
  // Lets taps pass through the text to whatever lies beneath it.
  t->SetRaycastTarget(false);
  t->SetText(text);
  return object;
}

}  // namespace sdk
