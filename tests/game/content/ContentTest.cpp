// The shipped content: the main level table (the level pack), the level templates, the tape and
// picture prefabs. Every level loads, builds its cover graph with the shipped settings, sits on
// the board plane inside the picture area, and can be won with three boxes and a holder of five
// without the extra box, both with the colours dealt for its indices i and i + count and with
// its own. The pack as a whole keeps its shape: tape counts, hard levels at a steady beat with an
// easier one after each, many pictures, layouters that expand to what is shipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/authoring/BoardModel.h"
#include "game/authoring/LevelExpander.h"
#include "game/authoring/Solver.h"
#include "game/board/ColorSetList.h"
#include "game/board/Level.h"
#include "game/board/Picture.h"
#include "game/board/PolygonMesh.h"
#include "game/board/Stage.h"
#include "game/board/Tape.h"
#include "game/loop/GameSettings.h"
#include "game/loop/LevelTable.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/physics/RegisterTypes.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/AtomicFile.h"

namespace Pellora {
namespace {

constexpr int kLevels = 120;
// The picture area of the main scene: under the top bar, over the row of boxes and the holder
// (what the level check holds levels to), with rounding room.
constexpr float kMinX = -2.201f, kMaxX = 2.201f, kMinY = -2.601f, kMaxY = 4.801f;

/// Whether the level, as initialised, can be won without the extra box.
bool Winnable(Level& level, int levelIndex, std::string& why) {
  const Authoring::BoardModel model = Authoring::BoardModel::FromLevel(level, levelIndex, &why);
  if (!why.empty())
    return false;
  Authoring::Solver::Options options;
  options.playouts = 0;
  options.difficulty = false;
  const Authoring::Solver::Result r = Authoring::Solver::Solve(model, options);
  why = r.outcome == Authoring::Solver::Outcome::Won ? "" : "not winnable without the extra box";
  return why.empty();
}

class ContentTest : public testing::GameFixture {
 protected:
  void SetUp() override {
    kelvo::physics::RegisterTypes();
    kelvo::render::RegisterTypes();
    StartEngine(/*shippedAssets=*/true);
    table = LevelTable::Load("Main");
    ASSERT_NE(table, nullptr);
  }
  void TearDown() override { Clear(); }

  /// A fresh copy of the level for `levelIndex`, initialised (colours dealt unless `manual`).
  Level* Open(int levelIndex, bool manual = false) {
    Clear();
    root = table->Instantiate(levelIndex, nullptr);
    if (!root)
      return nullptr;
    Level* level = root->GetComponent<Level>();
    if (!level)
      return nullptr;
    if (manual)
      level->manualColor = true;
    level->Initialize({}, levelIndex);
    return level;
  }
  /// Removes the previous level at once: its colliders must not reach the next level's probes.
  void Clear() {
    if (root)
      kelvo::DestroyImmediate(root);
    root = nullptr;
  }

  static std::vector<Tape*> Tapes(const Level& level) {
    std::vector<Tape*> out;
    for (const auto& r : level.Tapes())
      out.push_back(r.Get());
    return out;
  }

  std::shared_ptr<LevelTable> table;
  kelvo::GameObject* root = nullptr;
};

TEST_F(ContentTest, MainTableListsThePackWithDistinctIdentifiers) {
  ASSERT_EQ(table->Count(), kLevels);
  std::set<std::string> guids, paths;
  for (const auto& entry : table->_levelMetaDataList) {
    EXPECT_EQ(entry.guid.size(), 32u) << entry.loadPath;
    EXPECT_TRUE(std::all_of(entry.guid.begin(), entry.guid.end(), [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c));
    })) << entry.guid;
    guids.insert(entry.guid);
    paths.insert(entry.loadPath);
  }
  EXPECT_EQ(guids.size(), static_cast<std::size_t>(kLevels));
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(kLevels));
}

/// The level's root JSON as shipped.
nlohmann::ordered_json ShippedLevel(const std::string& loadPath) {
  const auto text = kelvo::AtomicFile::Read(std::string(KELVO_DEFAULT_ASSETS_DIR) + "/" + loadPath +
                                            ".prefab.json");
  return text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
}

TEST_F(ContentTest, PackRisesWithHardLevelsAtASteadyBeat) {
  std::vector<bool> hard;
  std::set<std::string> pictures;
  std::vector<std::string> pictureOf;
  std::set<std::string> layouters;
  for (const auto& entry : table->_levelMetaDataList) {
    const nlohmann::ordered_json level = ShippedLevel(entry.loadPath);
    ASSERT_TRUE(level.is_object()) << entry.loadPath;
    hard.push_back(level["components"][0]["fields"].value("hard", false));
    // "Level017 Night hills": the picture is the name after the level's own.
    const std::string name = level.value("name", "");
    pictures.insert(name.substr(name.find(' ') + 1));
    pictureOf.push_back(name.substr(name.find(' ') + 1));
    int tapes = 0;
    const std::function<void(const nlohmann::ordered_json&)> walk = [&](const auto& node) {
      tapes += node.value("prefab", "") == "Prefabs/Tape" ? 1 : 0;
      if (node.contains("components"))
        for (const auto& c : node["components"])
          if (const std::string type = c.value("type", "");
              type.find("Layouter") != std::string::npos)
            layouters.insert(type);
      if (node.contains("children"))
        for (const auto& child : node["children"])
          walk(child);
    };
    walk(level);
    EXPECT_GE(tapes, 3) << entry.loadPath;
    EXPECT_LE(tapes, 72) << entry.loadPath;
    EXPECT_EQ(tapes % 3, 0) << entry.loadPath;

    // What is shipped is the expansion of its layouters: expanding again changes nothing.
    nlohmann::ordered_json again = level;
    const Authoring::LevelExpander::Result r = Authoring::LevelExpander::Expand(again);
    EXPECT_TRUE(r.errors.empty()) << entry.loadPath;
    EXPECT_EQ(again, level) << entry.loadPath << " is not the expansion of its layouters";
  }
  EXPECT_GE(pictures.size(), 30u);
  EXPECT_EQ(layouters,
            (std::set<std::string>{"CircularSectorTapeLayouter", "DetailedEdgedGridLayouter",
                                   "EdgedGridLayouter", "GridLayouter", "GridTapeLayouter",
                                   "PolygonLayouter"}));
  // No picture comes back within 20 levels.
  for (std::size_t i = 0; i < pictureOf.size(); ++i)
    for (std::size_t j = i + 1; j < std::min(pictureOf.size(), i + 21); ++j)
      EXPECT_NE(pictureOf[i], pictureOf[j]) << "levels " << i + 1 << " and " << j + 1;
  // A hard level every ten levels after the first ten (which teach), never two in a row.
  int last = -1;
  for (int i = 0; i < static_cast<int>(hard.size()); ++i) {
    if (!hard[i])
      continue;
    if (last >= 0) {
      EXPECT_GE(i - last, 8) << "level " << i + 1;
      EXPECT_LE(i - last, 12) << "level " << i + 1;
    } else {
      EXPECT_GE(i, 10) << "a teaching level is hard";
      EXPECT_LE(i, 20) << "the first hard level comes late";
    }
    last = i;
  }
  EXPECT_GE(last, kLevels - 12) << "the pack's end has no hard level";
}

TEST_F(ContentTest, TapePrefabIsWiredAsTheTapeExpects) {
  auto prefab = kelvo::Resources::Load<kelvo::Prefab>("Prefabs/Tape");
  ASSERT_NE(prefab, nullptr);
  kelvo::GameObject* g = kelvo::Instantiate(prefab);
  ASSERT_NE(g, nullptr);
  auto* tape = g->GetComponent<Tape>();
  ASSERT_NE(tape, nullptr);
  ASSERT_TRUE(tape->meshFilter && tape->meshRenderer && tape->fadeMeshFilter &&
              tape->fadeMeshRenderer && tape->boxCollider && tape->arrowRenderer &&
              tape->rigidbody);
  // The peeled strip moves on its own during a cut, so it cannot share the tape's object.
  EXPECT_NE(&tape->fadeMeshRenderer->gameObject(), g);
  EXPECT_EQ(tape->boxCollider->gameObject().Layer(), kelvo::Layers::kStickable);
  EXPECT_TRUE(tape->rigidbody->IsKinematic());
  ASSERT_NE(tape->arrowRenderer->GetSprite(), nullptr);
  EXPECT_GT(tape->arrowRenderer->GetColor().a, 0.f);
  EXPECT_EQ(tape->colorSetList, kelvo::Resources::Load<ColorSetList>("ColorSetList"));
  ASSERT_NE(tape->ColorSet(), nullptr);
  EXPECT_EQ(tape->ColorSet()->Name(), g->Name().substr(4));
  kelvo::DestroyImmediate(g);
}

TEST_F(ContentTest, PicturePrefabDrawsAndCollidesWithItsOutline) {
  auto prefab = kelvo::Resources::Load<kelvo::Prefab>("Prefabs/Picture");
  ASSERT_NE(prefab, nullptr);
  kelvo::GameObject* g = kelvo::Instantiate(prefab);
  ASSERT_NE(g, nullptr);
  auto* picture = g->GetComponent<Picture>();
  auto* shape = g->GetComponent<PolygonMesh>();
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(picture->meshRenderer && picture->meshCollider && picture->overlapDetector &&
              picture->rigidbody);
  auto* filter = g->GetComponent<kelvo::render::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->SharedMesh(), nullptr);
  EXPECT_EQ(filter->SharedMesh()->Triangles().size(), 3 * (shape->outline.size() - 2));
  EXPECT_EQ(picture->meshCollider->Points(), shape->outline);
  EXPECT_EQ(picture->meshCollider->gameObject().Layer(), kelvo::Layers::kStickable);
  EXPECT_TRUE(picture->meshCollider->IsTrigger());
  auto* volume =
      picture->overlapDetector->gameObject().GetComponent<kelvo::physics::PolygonCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->Points(), shape->outline);
  EXPECT_TRUE(volume->IsTrigger());
  EXPECT_EQ(volume->gameObject().Layer(), kelvo::Layers::kDetector);
  EXPECT_NE(&volume->gameObject(), g);
  EXPECT_TRUE(picture->rigidbody->IsKinematic());
  kelvo::DestroyImmediate(g);
}

TEST(PolygonMeshTest, TriangulatesSimpleOutlinesOfEitherWinding) {
  const auto area = [](const std::vector<kelvo::Vector2>& p, const std::vector<int>& tris) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const auto &a = p[tris[i]], &b = p[tris[i + 1]], &c = p[tris[i + 2]];
      sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return sum;
  };
  struct Case {
    const char* name;
    std::vector<kelvo::Vector2> outline;
    double area;
  };
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0},
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0},
      {"arrow", {{0, -1}, {1, 0}, {0.3f, 0}, {0.3f, 1}, {-0.3f, 1}, {-0.3f, 0}, {-1, 0}}, 1.6},
      {"collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2.0},
      {"no area", {{0, 0}, {1, 0}, {2, 0}}, 0.0},
      {"too few points", {{0, 0}, {1, 0}}, 0.0},
  };
  for (const Case& c : cases) {
    const std::vector<int> tris = PolygonMesh::Triangulate(c.outline);
    EXPECT_EQ(tris.size() % 3, 0u) << c.name;
    EXPECT_NEAR(area(c.outline, tris), c.area, 1e-5) << c.name;
    if (c.area > 0) {
      EXPECT_EQ(tris.size(), 3 * (c.outline.size() - 2)) << c.name;
    }
  }
}

class LevelContentTest : public ContentTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelContentTest, LoadsAndSitsOnTheBoard) {
  const int entry = GetParam();
  auto prefab = table->LoadTemplate(entry);
  ASSERT_NE(prefab, nullptr);
  Level* level = Open(entry);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->CurrentState(), Level::State::Opening);
  EXPECT_EQ(root->GetComponentsInChildren<Stage>().size(), 1u);

  const std::vector<Tape*> tapes = Tapes(*level);
  ASSERT_GE(tapes.size(), 3u);
  EXPECT_EQ(tapes.size() % 3, 0u) << "each box takes three tapes";
  EXPECT_EQ(level->ContainerColorSets().size(), tapes.size() / 3);
  // Probes reach 128 stacking orders towards the camera: fewer stickables than that can never
  // be too far apart.
  EXPECT_LT(level->Stickables().size(), 128u);

  const auto inside = [](const kelvo::Vector3& p) {
    return p.x >= kMinX && p.x <= kMaxX && p.y >= kMinY && p.y <= kMaxY;
  };
  bool anyFree = false;
  for (const auto& r : level->Stickables()) {
    const Stickable* s = r.Get();
    ASSERT_NE(s, nullptr);
    const kelvo::Transform& t = s->transform();
    const std::string name = s->gameObject().Name();
    EXPECT_NEAR(t.Position().z, 0.f, 1e-6f) << name;
    const kelvo::Vector3 scale = t.LossyScale();
    EXPECT_NEAR(scale.x, 1.f, 1e-5f) << name;
    EXPECT_NEAR(scale.y, 1.f, 1e-5f) << name;
    EXPECT_NEAR(scale.z, 1.f, 1e-5f) << name;
    const kelvo::Vector3 forward = t.Forward();
    EXPECT_NEAR(forward.z, 1.f, 1e-5f) << name << " is turned about more than z";

    if (const auto* tape = dynamic_cast<const Tape*>(s)) {
      const kelvo::Vector3 side = t.Right() * (tape->Width() * 0.5f);
      for (float at : {0.f, 1.f}) {
        const kelvo::Vector3 p = tape->GetPositionAt(at);
        EXPECT_TRUE(inside(p + side) && inside(p - side)) << name << " leaves the board";
      }
      // The model of play takes a tape as free once nothing over it stays: its flap's place
      // must then be uncovered too.
      EXPECT_EQ(tape->CanRemove(), tape->OverStickables().empty()) << name;
      anyFree = anyFree || tape->CanRemove();
    } else if (const auto* picture = dynamic_cast<const Picture*>(s)) {
      const auto* shape = picture->gameObject().GetComponent<PolygonMesh>();
      ASSERT_NE(shape, nullptr) << name;
      EXPECT_GE(shape->outline.size(), 3u) << name;
      for (const kelvo::Vector2& p : shape->outline)
        EXPECT_TRUE(inside(t.TransformPoint({p.x, p.y, 0.f}))) << name << " leaves the board";
    }
  }
  EXPECT_TRUE(anyFree) << "no tape can be taken first";
}

TEST_P(LevelContentTest, AuthoredColoursNameSetsAndFillTheirBoxes) {
  const int entry = GetParam();
  Level* level = Open(entry, /*manual=*/true);
  ASSERT_NE(level, nullptr);
  auto colors = kelvo::Resources::Load<ColorSetList>("ColorSetList");
  std::map<std::string, int> tapesOf, boxesOf;
  for (Tape* tape : Tapes(*level)) {
    const std::string name = tape->gameObject().Name();
    ASSERT_EQ(name.rfind(Tape::prefix, 0), 0u) << name;
    EXPECT_NE(colors->Get(name.substr(4)), nullptr) << name;
    ++tapesOf[name.substr(4)];
  }
  for (const std::string& name : level->colorSequence)
    ++boxesOf[name];
  for (auto& [name, count] : boxesOf)
    count *= 3;
  EXPECT_EQ(tapesOf, boxesOf);
  ASSERT_EQ(level->ContainerColorSets().size(), level->colorSequence.size());

  std::string why;
  EXPECT_TRUE(Winnable(*level, entry, why)) << "Level entry " << entry << ": " << why;
}

TEST_P(LevelContentTest, DealtColoursStayWinnable) {
  ASSERT_EQ(GameSettings::TapeContainerCount(), 3);
  ASSERT_EQ(GameSettings::TemporaryTapeContainerCapacity(), 5);
  ASSERT_TRUE(GameSettings::Randomize());
  // The entry is played at level indices entry and entry + count (the table's second round).
  for (int levelIndex = GetParam(); levelIndex < 2 * kLevels; levelIndex += kLevels) {
    Level* level = Open(levelIndex);
    ASSERT_NE(level, nullptr);
    std::string why;
    EXPECT_TRUE(Winnable(*level, levelIndex, why)) << "level index " << levelIndex << ": " << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, LevelContentTest, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& entry) {
                           return "Level" + std::to_string(entry.param + 1);
                         });

}  // namespace
}  // namespace Pellora
