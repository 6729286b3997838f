/*
 * Checks that a level authored as prefab JSON comes to life with its component fields, references
 * and child objects in place. The one test writes a settings asset, a colour list and a prefab,
 * starts the engine, instantiates the prefab and reads the components back. It then initialises
 * the level, so the authored values are also seen at work in the box row and the camera rotation.
 */
#include "game/board/BoardFixture.h"
#include "game/board/Stage.h"
#include "game/board/layouters/CircularSectorTapeLayouter.h"
#include "game/board/layouters/PolygonLayouter.h"
#include "kelvo/physics/RegisterTypes.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/resources/Resources.h"

namespace Pellora {
namespace {

class BoardPrefabTest : public testing::GameFixture {};

TEST_F(BoardPrefabTest, LevelTemplateSetsTheAuthoredFields) {
  kelvo::physics::RegisterTypes();
  kelvo::render::RegisterTypes();
  WriteAsset("GameSettings.asset.json", R"({"type":"GameSettings","fields":{}})");
  WriteAsset("Colors.asset.json",
             R"({"type":"ColorSetList","fields":{"_colorSets":[{"_name":"Red"}]}})");
  WriteAsset("Levels/L.prefab.json", R"({
    "name": "Level", "components": [
      {"type": "Level", "fields": {"hard": true, "manualColor": true,
                                   "colorSequence": ["Red"]}},
      {"type": "PolygonLayouter", "fields": {"axis": 1, "count": 5}},
      {"type": "CircularSectorTapeLayouter", "fields": {"clockwise": false}}],
    "children": [
      {"name": "Stage", "components": [{"type": "Stage", "fields": {"_cameraRotation": [30, 0, 0]}}]},
      {"name": "TapeRed", "layer": "Stickable", "components": [
        {"type": "BoxCollider", "id": "box"},
        {"type": "Tape", "fields": {"boxCollider": {"ref": "box"}, "colorSetList": "Colors",
                                    "width": 0.75, "length": 3}}]}]})");
  StartEngine();
  auto prefab = kelvo::Resources::Load<kelvo::Prefab>("Levels/L");
  ASSERT_NE(prefab, nullptr);
  kelvo::GameObject* root = kelvo::Instantiate(*prefab);
  ASSERT_NE(root, nullptr);

  auto* level = root->GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->Hard());
  EXPECT_EQ(level->colorSequence, std::vector<std::string>{"Red"});
  auto* polygon = root->GetComponent<PolygonLayouter>();
  ASSERT_NE(polygon, nullptr);
  // Enum fields are authored as their integer value, so axis 1 must arrive as Axis::Y.
  EXPECT_EQ(polygon->axis, PolygonLayouter::Axis::Y);
  EXPECT_EQ(polygon->count, 5);
  EXPECT_FLOAT_EQ(polygon->radius, 5.f);  // default kept
  auto* sector = root->GetComponent<CircularSectorTapeLayouter>();
  ASSERT_NE(sector, nullptr);
  EXPECT_FALSE(sector->clockwise);
  // The JSON gives this component only `clockwise`, so 360 has to come from the class itself.
  EXPECT_FLOAT_EQ(sector->centralAngle, 360.f);

  auto* tape = root->GetComponentInChildren<Tape>();
  ASSERT_NE(tape, nullptr);
  EXPECT_FLOAT_EQ(tape->Width(), 0.75f);
  // The tape's reference "box" must resolve to the collider authored with that id on the same
  // object.
  EXPECT_EQ(tape->boxCollider.Get(),
            tape->gameObject().GetComponent<kelvo::physics::BoxCollider>());

  level->Initialize({}, 0);
  // The box comes from the authored colorSequence; without one, a colour needs three tapes to earn
  // a box, and here there is a single tape.
  ASSERT_EQ(level->ContainerColorSets().size(), 1u);
  EXPECT_EQ(level->ContainerColorSets()[0], tape->ColorSet());
  EXPECT_EQ(level->CurrentState(), Level::State::Opening);
  const kelvo::Vector3 e = kelvo::math::EulerAngles(level->CameraRotation());
  EXPECT_NEAR(e.x, 30.f, 1e-3f);
}

}  // namespace
}  // namespace Pellora
