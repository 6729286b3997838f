/*
 * Enters the UI component types in the shared type registry, pairing each type and field name with
 * a class and a pointer to its data member. The names are separate strings, so renaming a member
 * does not change the name it is registered under. Code that writes through such a pointer
 * bypasses the setters, along with their clamping, layout and notifications.
 */
#include "kelvo/ui/UITypes.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/ui/BaseRaycaster.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/EmptyGraphic.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/PhysicsRaycaster.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/Toggle.h"

namespace kelvo::ui {

void RegisterTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  // Only the five layout inputs are listed. The bookkeeping members appliedLocal_ and fromCopy_
  // are left out, as they describe a live object and not its settings.
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
  r.Register<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode_)
      .Field("worldCamera", &Canvas::worldCamera_)
      .Field("planeDistance", &Canvas::planeDistance_)
      .Field("sortingOrder", &Canvas::sortingOrder_)
      .Field("sortingLayer", &Canvas::sortingLayer_);
  // Some names differ from their members here: uiScaleMode is bound to mode_, for instance.
  r.Register<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::mode_)
      .Field("referenceResolution", &CanvasScaler::reference_)
      .Field("matchWidthOrHeight", &CanvasScaler::match_)
      .Field("scaleFactor", &CanvasScaler::scaleFactor_);
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
  // Color and raycastTarget are listed here and not repeated under Image or Text.
  r.Register<Graphic>("Graphic")
      .Field("color", &Graphic::color_)
      .Field("raycastTarget", &Graphic::raycastTarget_);
  r.Register<Image>("Image")
      .Field("sprite", &Image::sprite_)
      .Field("type", &Image::type_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);
  // A font size written through this field skips the minimum of 1 in SetFontSize, though Style
  // still keeps the pixel size at 1 or more. The font itself is not among the fields.
  r.Register<Text>("Text")
      .Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_)
      .Field("alignment", &Text::alignment_)
      .Field("fontStyle", &Text::fontStyle_)
      .Field("lineSpacing", &Text::lineSpacing_)
      .Field("horizontalOverflow", &Text::horizontalOverflow_);
  r.Register<EmptyGraphic>("EmptyGraphic");
  // The pressed flag and the state colours are not registered.
  r.Register<Selectable>("Selectable")
      .Field("interactable", &Selectable::interactable_)
      .Field("targetGraphic", &Selectable::targetGraphic_)
      .Field("transition", &Selectable::transition_);
  r.Register<Button>("Button");
  // Writing isOn directly neither updates the mark nor notifies listeners; OnEnable brings the
  // mark into line.
  r.Register<Toggle>("Toggle").Field("isOn", &Toggle::isOn_).Field("graphic", &Toggle::graphic_);
  r.Register<EventSystem>("EventSystem")
      .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold_);
  r.Register<BaseRaycaster>("BaseRaycaster");
  r.Register<GraphicRaycaster>("GraphicRaycaster")
      .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics_);
  r.Register<PhysicsRaycaster>("PhysicsRaycaster")
      .Field("eventMask", &PhysicsRaycaster::eventMask_)
      .Field("maxRayIntersections", &PhysicsRaycaster::maxRayIntersections_);
}

}  // namespace kelvo::ui
