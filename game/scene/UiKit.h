#pragma once
// Small helpers for assembling UI in code: rectangles, images, labels, buttons and canvases, all
// on the layer "UI". Sizes and positions are in the parent's UI units.

#include <functional>
#include <memory>
#include <string>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Math.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/render/TextStyle.h"

namespace kelvo::render {
class Camera;
}
namespace kelvo::ui {
class Button;
class Canvas;
class CanvasScaler;
class Image;
class RectTransform;
class Text;
}  // namespace kelvo::ui

namespace Pellora {

class UiKit {
 public:
  /// A rectangle under `parent` with both anchors at `anchor`, centre pivot.
  static kelvo::ui::RectTransform* Rect(const std::string& name, kelvo::Transform* parent,
                                        kelvo::Vector2 anchor, kelvo::Vector2 position,
                                        kelvo::Vector2 size);
  /// A rectangle filling its parent (inset by `inset` on every side).
  static kelvo::ui::RectTransform* Fill(const std::string& name, kelvo::Transform* parent,
                                        float inset = 0.f);
  /// An image on `rect`: sliced when the sprite has a border, simple otherwise.
  static kelvo::ui::Image* AddImage(kelvo::ui::RectTransform* rect,
                                    std::shared_ptr<kelvo::render::Sprite> sprite,
                                    kelvo::Color color, bool raycastTarget = false);
  /// An image in a new rectangle under `parent`.
  static kelvo::ui::Image* Image(const std::string& name, kelvo::Transform* parent,
                                 kelvo::Vector2 anchor, kelvo::Vector2 position,
                                 kelvo::Vector2 size, std::shared_ptr<kelvo::render::Sprite> sprite,
                                 kelvo::Color color, bool raycastTarget = false);
  /// Keeps a sliced sprite's corner radius at `radius` UI units (`spriteRadius` its border px).
  static void SetCornerRadius(kelvo::ui::Image* image, float spriteRadius, float radius);
  /// A text filling a new rectangle under `parent` (not a ray-cast target).
  static kelvo::ui::Text* Label(
      const std::string& name, kelvo::Transform* parent, std::string text, int fontSize,
      kelvo::Color color, bool bold = true,
      kelvo::render::TextAnchor alignment = kelvo::render::TextAnchor::MiddleCenter);
  /// A button on `image` (its target graphic) calling `onClick`.
  static kelvo::ui::Button* MakeButton(kelvo::ui::Image* image, std::function<void()> onClick);
  /// A root canvas with a 1080 × 1920 scaler (matching the height) and, when `raycast`, a graphic
  /// ray caster; overlay, or camera space when `camera` is given.
  static kelvo::ui::Canvas* Canvas(const std::string& name, int sortingOrder, bool raycast,
                                   kelvo::render::Camera* camera = nullptr,
                                   float planeDistance = 0.f);
};

}  // namespace Pellora
