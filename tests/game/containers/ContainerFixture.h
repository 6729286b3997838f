#pragma once
// The match-three side built in code on a camera-space canvas: a controller with four box slots,
// a box template with three rolls, a holder with five rolls and its warning panel, and tapes on
// a board (BoardFixture) to peel into them. Headless, stepped at 60 frames a second.

#include <cmath>
#include <string>
#include <vector>

#include "game/board/BoardFixture.h"
#include "game/containers/AlertText.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora::testing {

class ContainerFixture : public BoardFixture {
 protected:
  static constexpr float kStep = 1.f / 60.f;
  static constexpr int kSlots = 4;
  static constexpr int kHolderRolls = 5;
  static inline const kelvo::Color kAlertColor{1.f, 0.f, 0.f, 1.f};

  /// Starts the engine with the given settings (JSON object body) and builds the scene; the
  /// default settings deal three open boxes and unlock the fourth slot from level 3 on.
  void StartContainers(const std::string& fields = R"("tapeContainerCount": 3,
      "extraContainerUnlockLevel": 3, "temporaryTapeContainerCapacity": 5)") {
    StartBoard(fields);
    kelvo::GameObject* cam = kelvo::GameObject::Create("Camera");
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    camera = cam->AddComponent<kelvo::render::Camera>();

    kelvo::GameObject* canvasObject = kelvo::GameObject::Create("Canvas");
    kelvo::ui::RectTransform::AddTo(*canvasObject);
    canvas = canvasObject->AddComponent<kelvo::ui::Canvas>();
    canvas->SetRenderMode(kelvo::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(5.f);
    canvas->UpdateLayout();

    kelvo::ui::RectTransform* controllerRect = Rect("Match3Controller", canvasObject->transform());
    controller = controllerRect->gameObject().AddComponent<Match3Controller>();
    for (int i = 0; i < kSlots; ++i) {
      controller->tapeContainerPoints.emplace_back(
          Rect("Point" + std::to_string(i), *controllerRect, {-300.f + 200.f * i, -600.f}));
    }
    controller->tapeContainerTemplate = MakeBoxTemplate(*controllerRect);
    controller->temporaryTapeContainer = MakeHolder(canvasObject->transform());
    controller->Initialize();
    holder = controller->temporaryTapeContainer.Get();
  }

  kelvo::ui::RectTransform* Rect(const std::string& name, kelvo::Transform& parent,
                                 kelvo::Vector2 anchoredPosition = {0.f, 0.f}) {
    kelvo::GameObject* g = kelvo::GameObject::Create(name, &parent);
    kelvo::ui::RectTransform* rect = kelvo::ui::RectTransform::AddTo(*g);
    rect->SetAnchoredPosition(anchoredPosition);
    return rect;
  }

  /// A roll slot: the roll (scale 40 x 10 x 40) and the strip with its two faces.
  TapeRoll* MakeRoll(const std::string& name, kelvo::Transform& parent, kelvo::Vector2 at) {
    kelvo::ui::RectTransform* rect = Rect(name, parent, at);
    auto* roll = rect->gameObject().AddComponent<TapeRoll>();
    kelvo::GameObject* rollObject = kelvo::GameObject::Create("Roll", rect);
    rollObject->transform().SetLocalScale({40.f, 10.f, 40.f});
    roll->rollRenderer = rollObject->AddComponent<kelvo::render::MeshRenderer>();
    kelvo::GameObject* strip = kelvo::GameObject::Create("Strip", rect);
    strip->transform().SetLocalScale({30.f, 8.f, 1.f});
    roll->tapeTransform = &strip->transform();
    roll->tapeRenderer = strip->AddComponent<kelvo::render::MeshRenderer>();
    kelvo::GameObject* back = kelvo::GameObject::Create("Back", &strip->transform());
    roll->tapeRendererBack = back->AddComponent<kelvo::render::MeshRenderer>();
    return roll;
  }

  kelvo::ui::Image* MakeImage(const std::string& name, kelvo::Transform& parent) {
    return Rect(name, parent)->gameObject().AddComponent<kelvo::ui::Image>();
  }

  /// The inactive box template under the controller.
  TapeContainer* MakeBoxTemplate(kelvo::Transform& parent) {
    kelvo::ui::RectTransform* rect = Rect("TapeContainer", parent);
    auto* box = rect->gameObject().AddComponent<TapeContainer>();
    box->rectTransform = rect;
    box->boxImage = MakeImage("Box", *rect);
    box->backgroundImage = MakeImage("Background", *rect);
    box->stickImage = MakeImage("Stick", *rect);
    box->adDisplay = &Rect("AdDisplay", *rect)->gameObject();
    for (int i = 0; i < TapeContainer::capacity; ++i)
      box->tapeRolls.emplace_back(
          MakeRoll("TapeRoll" + std::to_string(i), *rect, {-50.f + 50.f * i, 0.f}));
    rect->gameObject().SetActive(false);
    return box;
  }

  TemporaryTapeContainer* MakeHolder(kelvo::Transform& parent) {
    kelvo::ui::RectTransform* rect = Rect("TemporaryTapeContainer", parent, {0.f, -350.f});
    auto* holderComponent = rect->gameObject().AddComponent<TemporaryTapeContainer>();
    holderComponent->alertColor = kAlertColor;
    for (int i = 0; i < 2; ++i)
      holderComponent->images.emplace_back(MakeImage("Image" + std::to_string(i), *rect));
    for (int i = 0; i < kHolderRolls; ++i)
      holderComponent->tapeRolls.emplace_back(
          MakeRoll("TapeRoll" + std::to_string(i), *rect, {-200.f + 100.f * i, 0.f}));

    kelvo::ui::RectTransform* panel = Rect("AlertText", parent, {0.f, -200.f});
    auto* alert = panel->gameObject().AddComponent<AlertText>();
    alert->rectTransform = panel;
    alert->canvasGroup = panel->gameObject().AddComponent<kelvo::ui::CanvasGroup>();
    alert->backgroundImage = panel->gameObject().AddComponent<kelvo::ui::Image>();
    alert->backgroundImage->SetColor({0.2f, 0.2f, 0.2f, 1.f});
    alert->blinkColor = {0.9f, 0.1f, 0.1f, 1.f};
    alert->text = MakeImage("Text", *panel)->gameObject().AddComponent<kelvo::ui::Text>();
    holderComponent->alertText = alert;
    return holderComponent;
  }

  /// The colour set named C<index> of the palette.
  const ColorSet* C(int index) const { return colors->Get("C" + std::to_string(index)); }
  std::vector<const ColorSet*> Colors(const std::vector<int>& indices) const {
    std::vector<const ColorSet*> out;
    for (int i : indices)
      out.push_back(C(i));
    return out;
  }

  /// A fully peeled tape of colour C<colour> on the board, its strip back over it at 144°.
  Tape* PeeledTape(int colour, float x = 0.f, float y = 2.f, float degrees = 0.f) {
    Tape* tape = AddTape("TapeC" + std::to_string(colour), x, y, 3.f, degrees);
    tape->SetPeelRadian(Tape::peelMaxRadian);
    return tape;
  }

  /// A tap (ReserveSpace) immediately followed by the end of the peel (AddTape).
  kelvo::tween::Sequence Deliver(Tape& tape) {
    EXPECT_TRUE(controller->ReserveSpace(tape, tape.transform().Position()));
    return controller->AddTape(tape);
  }

  void Run(float seconds) {
    engine_->RunFrames(static_cast<int>(std::ceil(seconds / kStep - 1e-3f)));
  }
  /// Steps until the controller stops animating; false when it still animates after `limit` s.
  bool Settle(float limit = 5.f) {
    for (float t = 0.f; t < limit; t += kStep) {
      if (!controller->Animating())
        return true;
      engine_->Step(kStep);
    }
    return !controller->Animating();
  }

  TapeContainer* BoxAt(std::size_t listIndex) const {
    const auto& boxes = controller->TapeContainers();
    return listIndex < boxes.size() ? boxes[listIndex].box.Get() : nullptr;
  }
  /// The box standing in slot `slot`, or nullptr.
  TapeContainer* BoxInSlot(int slot) const {
    for (const auto& entry : controller->TapeContainers()) {
      if (entry.positionIndex == slot)
        return entry.box.Get();
    }
    return nullptr;
  }
  TapeRoll* HolderRoll(int i) const { return holder->tapeRolls[static_cast<std::size_t>(i)].Get(); }
  int HolderUsed() const {
    int used = 0;
    for (const auto& roll : holder->tapeRolls)
      used += roll->Used() ? 1 : 0;
    return used;
  }

  kelvo::render::Camera* camera = nullptr;
  kelvo::ui::Canvas* canvas = nullptr;
  Match3Controller* controller = nullptr;
  TemporaryTapeContainer* holder = nullptr;
};

}  // namespace Pellora::testing
