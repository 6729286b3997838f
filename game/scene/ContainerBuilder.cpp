/*
 * Builds the box slots, the box template, the holder tray, the teaching line and the warning, and
 * wires their parts into the components that run them. Build drives the order: each helper stores
 * its result in the scene, and Build then copies what the controller and the holder need from
 * there. Boxes and holder share Roll, which makes one roll slot out of meshes and a sprite instead
 * of UI images. Those renderers are layered by sorting order, while the images are layered by the
 * order in which they are created, so moving a creation call can change what covers what.
 */
#include "game/scene/ContainerBuilder.h"

#include <string>

#include "game/board/ColorPattern.h"
#include "game/containers/AlertText.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/StringTable.h"
#include "game/presentation/TeachingLine.h"
#include "game/scene/MainScene.h"
#include "game/scene/SceneArt.h"
#include "game/scene/UiKit.h"
#include "kelvo/core/Layers.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/SpriteRenderer.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Vector2;
using kelvo::Vector3;

constexpr Vector2 kBottom{0.5f, 0.f};
constexpr Vector2 kCentre{0.5f, 0.5f};
// The strip hanging from a roll: width × length in the roll's units (length × 10 stretched).
constexpr Vector3 kStripScale{30.f, 12.f, 1.f};
// Scale along the roll's axis, kept apart from the diameter so that rolls of 40 and 56 units are
// equally thick.
constexpr float kRollThickness = 12.f;

// Makes a plain scene object on the UI layer, for meshes that UiKit's image helpers do not cover.
// The renderer is returned because callers need both its draw settings and, through it, the
// transform.
kelvo::render::MeshRenderer* MeshObject(const std::string& name, kelvo::Transform* parent,
                                        const std::shared_ptr<kelvo::render::Mesh>& mesh) {
  kelvo::GameObject* object = kelvo::GameObject::Create(name, parent);
  object->SetLayer(kelvo::Layers::kUI);
  object->AddComponent<kelvo::render::MeshFilter>()->SetSharedMesh(mesh);
  return object->AddComponent<kelvo::render::MeshRenderer>();
}

}  // namespace

void ContainerBuilder::Build(MainScene& scene, kelvo::Transform* canvasRoot,
                             kelvo::Transform* templates, const SceneArt& art) {
  kelvo::ui::RectTransform* root = UiKit::Fill("Match3Controller", canvasRoot);
  auto* controller = root->gameObject().AddComponent<Match3Controller>();
  scene.match3Controller = controller;

  // Everything of the match-three side sits under the controller, so hiding it (HideUI) hides
  // the row and the holder. Slots, left to right; the pool's boxes use the same anchors.
  kelvo::ui::RectTransform* points = UiKit::Fill("TapeContainerPoints", root);
  for (int i = 0; i < kSlotCount; ++i) {
    // Centres the row on the canvas: four slots 252 apart give x = -378, -126, 126 and 378. With
    // boxes 236 wide, 16 units stay free between neighbours.
    const float x = (static_cast<float>(i) - (kSlotCount - 1) * 0.5f) * kBoxSpacing;
    kelvo::ui::RectTransform* point = UiKit::Rect("Point" + std::to_string(i), points, kBottom,
                                                  {x, kBoxRowY}, {kBoxWidth, kBoxHeight});
    // Scene and controller list the same slot objects in the same order, so an index means the
    // same slot in both.
    scene.tapeContainerPoints.emplace_back(point);
    controller->tapeContainerPoints.emplace_back(point);
  }

  // Must run before the next line, which reads the template back from the scene. Holder and the
  // line after it depend on each other in the same way.
  BoxTemplate(scene, templates, art);
  controller->tapeContainerTemplate = scene.tapeContainerTemplate;
  Holder(scene, root, art);
  controller->temporaryTapeContainer = scene.temporaryTapeContainer;
  // The warning draws over a teaching line that may still show.
  Teaching(scene, root, art);
  Alert(scene, root, art);
  // The holder is built before the warning exists, so this link can only be made at the end.
  if (TemporaryTapeContainer* holder = scene.temporaryTapeContainer.Get())
    holder->alertText = scene.alertText;
}

// Makes one roll slot: an unscaled parent with the roll and the strip side by side below it.
// Outline and symbol are children of the roll and inherit its diameter; the strip is not, so
// resizing or turning the roll leaves it alone.
TapeRoll* ContainerBuilder::Roll(kelvo::Transform* parent, int index, Vector2 position,
                                 float diameter, const SceneArt& art) {
  kelvo::ui::RectTransform* slot =
      UiKit::Rect("TapeRoll" + std::to_string(index), parent, kCentre, position, {0.f, 0.f});
  auto* roll = slot->gameObject().AddComponent<TapeRoll>();

  // The roll faces the camera: its ring mesh lies in the local xz plane, turned up.
  kelvo::render::MeshRenderer* rollRenderer = MeshObject("Roll", slot, art.rollMesh);
  rollRenderer->transform().SetLocalRotation(kelvo::math::Euler(-90.f, 0.f, 0.f));
  // The mesh's own y axis is the roll's axis and points at the camera after the turn, so y takes
  // the thickness and x and z the diameter.
  rollRenderer->transform().SetLocalScale({diameter, kRollThickness, diameter});
  rollRenderer->SetSortingOrder(kRollSortingOrder);
  roll->rollRenderer = rollRenderer;
  // Behind the roll, a little larger: a dark ring for light colours. In front: the symbol,
  // turned back to face the camera.
  kelvo::render::MeshRenderer* outline =
      MeshObject("Outline", &rollRenderer->transform(), art.rollMesh);
  // Relative to the roll: a roll of 40 gets an outline of 48, so a rim of 4 units shows around it.
  // The smaller thickness keeps it within the roll's depth.
  outline->transform().SetLocalScale({1.2f, 0.9f, 1.2f});
  outline->SetColor(ColorPattern::kOutlineColor);
  // Outline, roll and symbol use 599, 600 and 601, which fixes their order whatever their depth.
  outline->SetSortingOrder(kRollSortingOrder - 1);
  // Starts switched off, like the symbol below; roll keeps both renderers so that they can be
  // enabled later.
  outline->SetEnabled(false);
  roll->outlineRenderer = outline;
  kelvo::GameObject* symbolObject = kelvo::GameObject::Create("Symbol", &rollRenderer->transform());
  symbolObject->SetLayer(kelvo::Layers::kUI);
  // Cancels the roll's own turn of -90 degrees. The sprite then lies along the roll's x and z
  // axes, which share one scale, so it is not squashed by the thickness.
  symbolObject->transform().SetLocalRotation(kelvo::math::Euler(90.f, 0.f, 0.f));
  symbolObject->transform().SetLocalPosition({0.f, 0.6f, 0.f});  // towards the camera
  symbolObject->transform().SetLocalScale(kelvo::Vector3{0.62f / 0.64f});
  auto* symbol = symbolObject->AddComponent<kelvo::render::SpriteRenderer>();
  symbol->SetSortingOrder(kRollSortingOrder + 1);
  symbol->SetEnabled(false);
  roll->symbolRenderer = symbol;

  kelvo::render::MeshRenderer* front = MeshObject("Tape", slot, art.stripFront);
  // The strip is placed at the roll's top edge, 20 units above the centre for a box roll and 28
  // for a holder roll.
  front->transform().SetLocalPosition({0.f, diameter * 0.5f, 0.f});
  front->transform().SetLocalScale(kStripScale);
  // As a child of the front, the back follows each change of the strip's position and length. The
  // small z offset keeps the two faces from lying in the same plane.
  kelvo::render::MeshRenderer* back = MeshObject("Back", &front->transform(), art.stripBack);
  back->transform().SetLocalPosition({0.f, 0.f, 0.01f});
  roll->tapeTransform = &front->transform();
  roll->tapeRenderer = front;
  roll->tapeRendererBack = back;
  return roll;
}

// Builds the one box that serves as the pattern for the others. It is placed under the templates
// parent with the slots' anchor, height and size, so a copy lines up with a slot once its x is
// set.
void ContainerBuilder::BoxTemplate(MainScene& scene, kelvo::Transform* templates,
                                   const SceneArt& art) {
  kelvo::ui::RectTransform* rect =
      UiKit::Rect("TapeContainer", templates, kBottom, {0.f, kBoxRowY}, {kBoxWidth, kBoxHeight});
  auto* box = rect->gameObject().AddComponent<TapeContainer>();
  box->rectTransform = rect;
  scene.tapeContainerTemplate = box;

  UiKit::Image("Shadow", rect, kCentre, {0.f, -10.f}, {kBoxWidth + 44.f, kBoxHeight + 40.f},
               art.shadow, {0.f, 0.f, 0.f, 0.28f});
  // The body takes taps (a locked box opens the reward popup).
  kelvo::ui::Image* body = UiKit::Image("Box", rect, kCentre, {0.f, 0.f}, {kBoxWidth, kBoxHeight},
                                        art.rounded, {0.83f, 0.83f, 0.83f, 1.f}, true);
  UiKit::SetCornerRadius(body, 48.f, 34.f);
  box->boxImage = body;

  kelvo::ui::Image* window =
      UiKit::Image("Window", rect, kCentre, {0.f, 10.f}, {kBoxWidth - 26.f, kBoxHeight - 58.f},
                   art.boxWindow, Color::White());
  UiKit::SetCornerRadius(window, 32.f, 24.f);
  box->backgroundImage = window;

  constexpr float kRollY = 8.f;
  constexpr float kRollSpacing = 70.f;
  kelvo::ui::Image* stick = UiKit::Image("Stick", rect, kCentre, {0.f, kRollY},
                                         {kBoxWidth - 44.f, 14.f}, art.stick, Color::White());
  UiKit::SetCornerRadius(stick, 11.f, 7.f);
  box->stickImage = stick;
  for (int i = 0; i < TapeContainer::capacity; ++i) {
    // The 1 is the middle index of three rolls, giving x = -70, 0 and 70. With another capacity
    // the row would be off centre. The roll loop below repeats the formula so that each roll sits
    // on its peg.
    const float x = (static_cast<float>(i) - 1.f) * kRollSpacing;
    UiKit::Image("Peg" + std::to_string(i), rect, kCentre, {x, kRollY}, {22.f, 22.f}, art.circle,
                 {0.62f, 0.64f, 0.7f, 1.f});
  }
  // A lip under the window: the front of the box, with the colour symbol on it.
  kelvo::ui::Image* lip = UiKit::Image("Lip", rect, kCentre, {0.f, -kBoxHeight * 0.5f + 22.f},
                                       {kBoxWidth - 70.f, 10.f}, art.pill, {0.f, 0.f, 0.f, 0.12f});
  UiKit::SetCornerRadius(lip, 64.f, 5.f);
  // Centred at -64 with a size of 36, the symbol spans -82 to -46: exactly from the window's lower
  // edge to just above the box's bottom at -85. It has no sprite yet and so starts disabled.
  kelvo::ui::Image* symbol = UiKit::Image("Symbol", rect, kCentre, {0.f, -kBoxHeight * 0.5f + 21.f},
                                          {36.f, 36.f}, nullptr, Color::White());
  symbol->SetEnabled(false);
  box->symbolImage = symbol;

  for (int i = 0; i < TapeContainer::capacity; ++i) {
    const float x = (static_cast<float>(i) - 1.f) * kRollSpacing;
    box->tapeRolls.emplace_back(Roll(rect, i, {x, kRollY}, 40.f, art));
  }

  // The advertisement badge of a locked box: an orange pill with a play mark and "AD".
  kelvo::ui::Image* badge = UiKit::Image("AdDisplay", rect, kCentre, {0.f, 8.f}, {150.f, 70.f},
                                         art.pill, {1.f, 0.6f, 0.16f, 1.f});
  UiKit::SetCornerRadius(badge, 64.f, 35.f);
  UiKit::Image("Play", badge->GetRectTransform(), kCentre, {-34.f, 0.f}, {36.f, 36.f}, art.play,
               Color::White());
  kelvo::ui::RectTransform* adLabel =
      UiKit::Rect("Label", badge->GetRectTransform(), kCentre, {20.f, 0.f}, {96.f, 60.f});
  UiKit::Label("Text", adLabel, StringTable::Text("box.ad"), 36, Color::White());
  badge->gameObject().SetActive(false);
  // Keeps the object, not the image, so that switching it takes the play mark and the label along.
  box->adDisplay = &badge->gameObject();
}

void ContainerBuilder::Holder(MainScene& scene, kelvo::Transform* parent, const SceneArt& art) {
  constexpr float kSpacing = 172.f;
  // Four gaps of 172 plus 180 give 868: the outer rolls sit at -344 and 344, each 90 units from
  // the tray's end.
  constexpr float kWidth = kSpacing * (kHolderRolls - 1) + 180.f;
  kelvo::ui::RectTransform* rect = UiKit::Rect("TemporaryTapeContainer", parent, kBottom,
                                               {0.f, kHolderY}, {kWidth, kHolderHeight});
  auto* holder = rect->gameObject().AddComponent<TemporaryTapeContainer>();
  holder->alertColor = {1.f, 0.45f, 0.45f, 1.f};
  scene.temporaryTapeContainer = holder;

  UiKit::Image("Shadow", rect, kCentre, {0.f, -8.f}, {kWidth + 40.f, kHolderHeight + 36.f},
               art.shadow, {0.f, 0.f, 0.f, 0.16f});
  kelvo::ui::Image* tray = UiKit::Image("Tray", rect, kCentre, {0.f, 0.f}, {kWidth, kHolderHeight},
                                        art.tray, Color::White());
  UiKit::SetCornerRadius(tray, 46.f, 44.f);
  // The tray comes first in images and the sockets follow, so socket i is at index i + 1 while its
  // roll is at index i of tapeRolls.
  holder->images.emplace_back(tray);
  for (int i = 0; i < kHolderRolls; ++i) {
    const float x = (static_cast<float>(i) - (kHolderRolls - 1) * 0.5f) * kSpacing;
    kelvo::ui::Image* socket = UiKit::Image("Socket" + std::to_string(i), rect, kCentre, {x, 0.f},
                                            {106.f, 106.f}, art.socket, Color::White());
    holder->images.emplace_back(socket);
  }
  for (int i = 0; i < kHolderRolls; ++i) {
    const float x = (static_cast<float>(i) - (kHolderRolls - 1) * 0.5f) * kSpacing;
    holder->tapeRolls.emplace_back(Roll(rect, i, {x, 0.f}, 56.f, art));
  }
}

void ContainerBuilder::Teaching(MainScene& scene, kelvo::Transform* parent, const SceneArt& art) {
  kelvo::ui::RectTransform* rect = UiKit::Rect("TeachingLine", parent, kBottom, {0.f, kTeachingY},
                                               {kTeachingWidth, kTeachingHeight});
  auto* line = rect->gameObject().AddComponent<TeachingLine>();
  UiKit::Image("Shadow", rect, kCentre, {0.f, -8.f},
               {kTeachingWidth + 50.f, kTeachingHeight + 46.f}, art.shadow, {0.f, 0.f, 0.f, 0.22f});
  kelvo::ui::Image* plate =
      UiKit::Image("Plate", rect, kCentre, {0.f, 0.f}, {kTeachingWidth, kTeachingHeight},
                   art.rounded, {0.16f, 0.19f, 0.32f, 0.92f});
  UiKit::SetCornerRadius(plate, 48.f, 36.f);
  kelvo::ui::RectTransform* textRect = UiKit::Rect("Text", rect, kCentre, {0.f, 0.f},
                                                   {kTeachingWidth - 50.f, kTeachingHeight - 16.f});
  // Starts empty; the text is filled in through line->text. The text area is 50 units narrower
  // than the plate, leaving a margin of 25 on each side.
  line->text = UiKit::Label("Label", textRect, "", 40, Color::White(), false);
  rect->gameObject().SetActive(false);
  scene.teachingLine = line;
}

void ContainerBuilder::Alert(MainScene& scene, kelvo::Transform* parent, const SceneArt& art) {
  kelvo::ui::RectTransform* rect =
      UiKit::Rect("AlertText", parent, kBottom, {0.f, kAlertY}, {640.f, 100.f});
  auto* alert = rect->gameObject().AddComponent<AlertText>();
  auto* group = rect->gameObject().AddComponent<kelvo::ui::CanvasGroup>();
  // The warning floats 12 units above the boxes and must not catch taps meant for what is behind
  // it.
  group->SetBlocksRaycasts(false);
  UiKit::Image("Shadow", rect, kCentre, {0.f, -8.f}, {690.f, 146.f}, art.shadow,
               {0.f, 0.f, 0.f, 0.25f});
  kelvo::ui::Image* background = UiKit::Image("Background", rect, kCentre, {0.f, 0.f},
                                              {640.f, 100.f}, art.pill, {0.93f, 0.28f, 0.33f, 1.f});
  // Half the height of 100, so the background ends in full half circles.
  UiKit::SetCornerRadius(background, 64.f, 50.f);
  kelvo::ui::Text* text =
      UiKit::Label("Text", rect, StringTable::Text("holder.full"), 46, Color::White());
  alert->rectTransform = rect;
  alert->text = text;
  alert->canvasGroup = group;
  alert->backgroundImage = background;
  alert->blinkColor = {1.f, 0.55f, 0.25f, 1.f};
  scene.alertText = alert;
}

}  // namespace Pellora
