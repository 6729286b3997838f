/*
 * Assembles UI objects in layers of helpers. Rect creates the object and its rectangle, Fill
 * restretches such a rectangle over the parent, and Image and Label put a graphic on the result.
 * MakeButton turns an existing image into a button, while Canvas makes the parentless root that
 * the others can be hung under. The class keeps no state; callers get raw pointers to the new
 * components.
 */
#include "game/scene/UiKit.h"

#include "kelvo/core/Layers.h"
#include "kelvo/core/Ref.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {

kelvo::ui::RectTransform* UiKit::Rect(const std::string& name, kelvo::Transform* parent,
                                      kelvo::Vector2 anchor, kelvo::Vector2 position,
                                      kelvo::Vector2 size) {
  kelvo::GameObject* object = kelvo::GameObject::Create(name, parent);
  object->SetLayer(kelvo::Layers::kUI);
  kelvo::ui::RectTransform* rect = kelvo::ui::RectTransform::AddTo(*object);
  // Equal anchors make the size delta the rectangle's actual size, independent of the parent's.
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

kelvo::ui::RectTransform* UiKit::Fill(const std::string& name, kelvo::Transform* parent,
                                      float inset) {
  kelvo::ui::RectTransform* rect = Rect(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
  rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  // With stretched anchors the size delta is relative to the parent: inset 10 in a parent 200 wide
  // gives 200 − 20 = 180. The centre pivot from Rect splits the difference evenly between opposite
  // sides.
  rect->SetSizeDelta({-2.f * inset, -2.f * inset});
  rect->SetAnchoredPosition({0.f, 0.f});
  return rect;
}

kelvo::ui::Image* UiKit::AddImage(kelvo::ui::RectTransform* rect,
                                  std::shared_ptr<kelvo::render::Sprite> sprite, kelvo::Color color,
                                  bool raycastTarget) {
  auto* image = rect->gameObject().AddComponent<kelvo::ui::Image>();
  // Decided before the sprite is moved away on the next line. A null sprite counts as simple, and
  // one non-zero border side is enough for sliced.
  const bool sliced = sprite && sprite->Border() != kelvo::Vector4{0.f};
  image->SetSprite(std::move(sprite));
  image->SetImageType(sliced ? kelvo::ui::ImageType::Sliced : kelvo::ui::ImageType::Simple);
  image->SetColor(color);
  image->SetRaycastTarget(raycastTarget);
  return image;
}

// Inside the class, Image and Canvas name these methods, so the component types need their full
// kelvo::ui names.
kelvo::ui::Image* UiKit::Image(const std::string& name, kelvo::Transform* parent,
                               kelvo::Vector2 anchor, kelvo::Vector2 position, kelvo::Vector2 size,
                               std::shared_ptr<kelvo::render::Sprite> sprite, kelvo::Color color,
                               bool raycastTarget) {
  return AddImage(Rect(name, parent, anchor, position, size), std::move(sprite), color,
                  raycastTarget);
}

void UiKit::SetCornerRadius(kelvo::ui::Image* image, float spriteRadius, float radius) {
  // A null image or a radius of zero or less leaves the multiplier as it was. A sprite radius of
  // 48 shown at 24 gives a multiplier of 2.
  if (image && radius > 0.f)
    image->SetPixelsPerUnitMultiplier(spriteRadius / radius);
}

kelvo::ui::Text* UiKit::Label(const std::string& name, kelvo::Transform* parent, std::string text,
                              int fontSize, kelvo::Color color, bool bold,
                              kelvo::render::TextAnchor alignment) {
  kelvo::ui::RectTransform* rect = Fill(name, parent);
  auto* label = rect->gameObject().AddComponent<kelvo::ui::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetFontStyle(bold ? kelvo::render::FontStyle::Bold : kelvo::render::FontStyle::Normal);
  label->SetAlignment(alignment);
  label->SetColor(color);
  // Keeps a label placed over a button from taking the taps meant for the button's image.
  label->SetRaycastTarget(false);
  return label;
}

kelvo::ui::Button* UiKit::MakeButton(kelvo::ui::Image* image, std::function<void()> onClick) {
  // AddImage leaves ray-casting off by default, and a button needs its graphic to be hit. image
  // must not be null here.
  image->SetRaycastTarget(true);
  auto* button = image->gameObject().AddComponent<kelvo::ui::Button>();
  button->SetTargetGraphic(image);
  kelvo::ui::ColorBlock colors;
  colors.pressedColor = {0.85f, 0.85f, 0.85f, 1.f};
  button->SetColors(colors);
  button->OnClick().AddListener(std::move(onClick));
  return button;
}

kelvo::ui::Canvas* UiKit::Canvas(const std::string& name, int sortingOrder, bool raycast,
                                 kelvo::render::Camera* camera, float planeDistance) {
  kelvo::GameObject* object = kelvo::GameObject::Create(name);
  object->SetLayer(kelvo::Layers::kUI);
  kelvo::ui::RectTransform::AddTo(*object);
  auto* canvas = object->AddComponent<kelvo::ui::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  // Without a camera the render mode stays at its default and planeDistance is ignored.
  if (camera) {
    canvas->SetRenderMode(kelvo::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(planeDistance);
  }
  auto* scaler = object->AddComponent<kelvo::ui::CanvasScaler>();
  scaler->SetUiScaleMode(kelvo::ui::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.f, 1920.f});
  // Matching the height keeps the layout's vertical proportions on wide screens; on screens
  // narrower than 9:16 the entry switches to matching the width (ScreenUtility).
  scaler->SetMatchWidthOrHeight(1.f);
  if (raycast)
    object->AddComponent<kelvo::ui::GraphicRaycaster>();
  // Comes last so that the layout already takes the render mode and scaler settings into account.
  canvas->UpdateLayout();
  return canvas;
}

}  // namespace Pellora
