#pragma once
// Boards built in code: a level root with tapes and pictures on the board plane, the game's
// layers, colliders and bodies set up as level templates author them.

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "game/GameFixture.h"
#include "game/board/ColorSetList.h"
#include "game/board/Level.h"
#include "game/board/OverlapDetector.h"
#include "game/board/Picture.h"
#include "game/board/Tape.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/PhysicsWorld.h"

namespace Pellora::testing {

class BoardFixture : public GameFixture {
 protected:
  /// Starts the engine with a GameSettings asset holding `fields` (a JSON object body).
  void StartBoard(const std::string& fields = "") {
    WriteAsset("GameSettings.asset.json", R"({"type":"GameSettings","fields":{)" + fields + "}}");
    StartEngine();
    colors = MakePalette(10);
    levelObject = kelvo::GameObject::Create("Level");
    level = levelObject->AddComponent<Level>();
  }

  /// A list of `count` sets named C0, C1, ...
  static std::shared_ptr<ColorSetList> MakePalette(int count) {
    auto list = std::make_shared<ColorSetList>();
    for (int i = 0; i < count; ++i) {
      ColorSet set;
      set._name = "C" + std::to_string(i);
      set._tapeColor = {0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.f};
      list->_colorSets.push_back(set);
    }
    return list;
  }

  /// A tape component of type `T` (a Tape or a test's subclass) on a new object `objectName`
  /// under the level, with its body and box collider, labelled `label` for Names().
  template <class T>
  T* AddTapeOf(const std::string& label, const std::string& objectName, float x, float y,
               float length, float degrees, float width) {
    kelvo::GameObject* g = kelvo::GameObject::Create(objectName, &levelObject->transform());
    g->SetLayer(kelvo::Layers::kStickable);
    g->transform().SetPosition({x, y, 0.f});
    g->transform().SetRotation(kelvo::math::Euler(0.f, 0.f, degrees));
    auto* body = g->AddComponent<kelvo::physics::Rigidbody>();
    body->SetIsKinematic(true);
    auto* box = g->AddComponent<kelvo::physics::BoxCollider>();
    auto* tape = g->AddComponent<T>();
    labels[tape] = label;
    tape->boxCollider = box;
    tape->rigidbody = body;
    tape->colorSetList = colors;
    tape->width = width;
    tape->length = length;
    return tape;
  }

  /// A tape under the level at world (x, y) turned `degrees` about z; with `meshes`, flat and
  /// peeled renderers on child objects. A `name` not starting with "Tape" is only a label for
  /// Names(): the object is named TapeC0 (the colour lookup renames unknown colours).
  Tape* AddTape(const std::string& name, float x, float y, float length, float degrees = 0.f,
                float width = 0.5f, bool meshes = false) {
    const bool colourName = name.rfind("Tape", 0) == 0;
    Tape* tape = AddTapeOf<Tape>(name, colourName ? name : "TapeC0", x, y, length, degrees, width);
    kelvo::GameObject* g = &tape->gameObject();
    if (meshes) {
      kelvo::GameObject* flat = kelvo::GameObject::Create("Flat", &g->transform());
      tape->meshFilter = flat->AddComponent<kelvo::render::MeshFilter>();
      tape->meshRenderer = flat->AddComponent<kelvo::render::MeshRenderer>();
      kelvo::GameObject* peeled = kelvo::GameObject::Create("Peeled", &g->transform());
      tape->fadeMeshFilter = peeled->AddComponent<kelvo::render::MeshFilter>();
      tape->fadeMeshRenderer = peeled->AddComponent<kelvo::render::MeshRenderer>();
    }
    return tape;
  }

  /// An arrow sprite on a child of `tape` (authored alpha 0.8), as level templates carry.
  kelvo::render::SpriteRenderer* AddArrow(Tape* tape) {
    kelvo::GameObject* g = kelvo::GameObject::Create("Arrow", &tape->transform());
    auto* arrow = g->AddComponent<kelvo::render::SpriteRenderer>();
    arrow->SetColor({1.f, 1.f, 1.f, 0.8f});
    tape->arrowRenderer = arrow;
    return arrow;
  }

  /// Steps whole frames of 1/60 s until at least `seconds` of game time have passed.
  void RunSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.f - 1e-3f));
    for (int i = 0; i < frames; ++i)
      engine_->Step(1.f / 60.f);
  }
  /// Steps `frames` frames of 1/60 s.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
      engine_->Step(1.f / 60.f);
  }

  /// A picture under the level: an axis-aligned rectangle from (x0, y0) to (x1, y1).
  Picture* AddPicture(const std::string& name, float x0, float y0, float x1, float y1) {
    const std::vector<kelvo::Vector2> outline = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    kelvo::GameObject* g = kelvo::GameObject::Create(name, &levelObject->transform());
    auto* body = g->AddComponent<kelvo::physics::Rigidbody>();
    body->SetIsKinematic(true);
    auto* picture = g->AddComponent<Picture>();
    labels[picture] = name;
    picture->rigidbody = body;
    picture->meshRenderer = g->AddComponent<kelvo::render::MeshRenderer>();

    kelvo::GameObject* shape = kelvo::GameObject::Create("Collider", &g->transform());
    shape->SetLayer(kelvo::Layers::kStickable);
    auto* collider = shape->AddComponent<kelvo::physics::PolygonCollider>();
    collider->SetPoints(outline);
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    picture->meshCollider = collider;

    kelvo::GameObject* detector = kelvo::GameObject::Create("Detector", &g->transform());
    detector->SetLayer(kelvo::Layers::kDetector);
    auto* volume = detector->AddComponent<kelvo::physics::PolygonCollider>();
    volume->SetPoints(outline);
    volume->SetConvex(true);
    volume->SetIsTrigger(true);
    picture->overlapDetector = detector->AddComponent<OverlapDetector>();
    return picture;
  }

  /// The stickables' labels (or object names) in a list, for readable comparisons.
  std::string Label(const Stickable* s) const {
    auto it = labels.find(s);
    return it != labels.end() ? it->second : s->gameObject().Name();
  }
  std::vector<std::string> Names(const std::vector<kelvo::Ref<Stickable>>& list) const {
    std::vector<std::string> out;
    for (const auto& r : list)
      out.push_back(r ? Label(r.Get()) : "<gone>");
    return out;
  }
  std::vector<std::string> Names(const std::vector<Tape*>& list) const {
    std::vector<std::string> out;
    for (Tape* t : list)
      out.push_back(Label(t));
    return out;
  }

  std::map<const Stickable*, std::string> labels;
  std::shared_ptr<ColorSetList> colors;
  kelvo::GameObject* levelObject = nullptr;
  Level* level = nullptr;
};

}  // namespace Pellora::testing
