// Layouters applied to a level's JSON: copies written as prefab instances, names kept, errors.

#include <gtest/gtest.h>

#include "game/authoring/LevelExpander.h"

namespace Pellora::Authoring {
namespace {

using nlohmann::ordered_json;

// Builds small level trees in memory, lets LevelExpander::Expand rewrite them in place and
// compares the children, counts, notes and errors that result. LevelWith hangs one layouter on a
// single child of the level, so the placed copies are found at level["children"][0]["children"].
// The children passed in stand for what was authored there before, and an empty array leaves the
// layouter nothing to reuse. The nesting test builds its own chain instead.
ordered_json LevelWith(const ordered_json& layouter, const ordered_json& children) {
  return {{"name", "Level"},
          {"components", {{{"type", "Level"}}}},
          {"children", {{{"name", "Ring"}, {"components", {layouter}}, {"children", children}}}}};
}

const ordered_json kSector = {{"type", "CircularSectorTapeLayouter"},
                              {"fields",
                               {{"template", "Prefabs/Tape"},
                                {"tapeLength", 1.5},
                                {"tapeWidth", 0.4},
                                {"count", 3},
                                {"radius", 1.0},
                                {"centralAngle", 90.0},
                                {"clockwise", false},
                                {"lookCenter", false}}}};

TEST(LevelExpanderTest, WritesPlacedTapeCopiesAndKeepsNames) {
  // One authored child meets a count of three: it is kept as copy 0, and two new ones follow it.
  ordered_json level = LevelWith(kSector, {{{"prefab", "Prefabs/Tape"}, {"name", "TapeRed"}}});
  const LevelExpander::Result r = LevelExpander::Expand(level);
  ASSERT_TRUE(r.errors.empty());
  EXPECT_EQ(r.layouters, 1);
  EXPECT_EQ(r.copies, 3);
  const ordered_json& kids = level["children"][0]["children"];
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0]["name"], "TapeRed");   // the authored colour stays
  EXPECT_FALSE(kids[1].contains("name"));  // new copies take the template's own name
  EXPECT_EQ(kids[2]["prefab"], "Prefabs/Tape");
  // Three copies over 90 degrees lie 90 / (3 - 1) = 45 degrees apart, so copy 1 is at (cos 45, sin
  // 45) on the radius of 1. The comparison is exact and holds only if the values are written
  // rounded to four decimals.
  EXPECT_EQ(kids[1]["transform"]["position"], ordered_json({0.7071, 0.7071, 0.0}));
  EXPECT_EQ(kids[1]["transform"]["rotation"], ordered_json({0.0, 0.0, -45.0}));
  // ordered_json compares objects with their key order, so width has to be written before length.
  EXPECT_EQ(kids[2]["overrides"][0],
            ordered_json({{"component", "Tape"}, {"fields", {{"width", 0.4}, {"length", 1.5}}}}));

  // Expand changes its argument, so the second run works on a copy and the first result stays for
  // the comparison.
  ordered_json again = level;
  ASSERT_TRUE(LevelExpander::Expand(again).errors.empty());
  EXPECT_EQ(again, level);  // expanding twice changes nothing
}

TEST(LevelExpanderTest, ReplacesExtraChildrenAndReusesChildrenWithoutTemplate) {
  // No template is given, so the layouter can only place the children that are already there.
  ordered_json grid = {{"type", "GridLayouter"}, {"fields", {{"countX", 2}, {"spaceX", 2.0}}}};
  ordered_json level = LevelWith(grid, {{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}});
  const LevelExpander::Result r = LevelExpander::Expand(level);
  ASSERT_TRUE(r.errors.empty());
  ASSERT_EQ(r.notes.size(), 1u);  // C was dropped
  const ordered_json& kids = level["children"][0]["children"];
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0]["name"], "A");
  // The row is centred on the parent: two places 2.0 apart lie at x = -1 and x = 1, and B takes
  // the second.
  EXPECT_EQ(kids[1]["transform"]["position"], ordered_json({1.0, 0.0, 0.0}));
}

TEST(LevelExpanderTest, ReportsWhatCannotBeApplied) {
  struct Case {
    const char* name;
    ordered_json layouter;
  };
  // Each case must give exactly one error. The count beyond int names no template either, yet that
  // must not add a second one. The grid asks for 100000 * 100000 * 9 = 9e10 copies, a product that
  // does not fit a 32-bit int.
  const Case cases[] = {
      {"nothing to place", {{"type", "GridLayouter"}, {"fields", {{"countX", 2}}}}},
      {"a field of the wrong type",
       {{"type", "PolygonLayouter"}, {"fields", {{"template", "T"}, {"count", "many"}}}}},
      {"an axis out of range",
       {{"type", "PolygonLayouter"}, {"fields", {{"template", "T"}, {"axis", 7}}}}},
      // Counts that grew until bad_alloc: refused before any copy is made.
      {"too many copies",
       {{"type", "GridLayouter"},
        {"fields", {{"template", "T"}, {"countX", 100000}, {"countY", 100000}, {"countZ", 9}}}}},
      {"a count beyond int",
       {{"type", "CircularSectorTapeLayouter"}, {"fields", {{"count", 1e300}}}}},
      {"a radius beyond float",
       {{"type", "CircularSectorTapeLayouter"},
        {"fields", {{"template", "T"}, {"radius", 1e300}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ordered_json level = LevelWith(c.layouter, ordered_json::array());
    EXPECT_EQ(LevelExpander::Expand(level).errors.size(), 1u);
  }
}

TEST(LevelExpanderTest, RefusesNestingBeyondItsLimit) {
  ordered_json level = {{"name", "Deep"}};
  // Points at the innermost node so far. It stays valid because a node's children array is
  // assigned once, before the step down into it, and is not touched again.
  ordered_json* at = &level;
  for (int i = 0; i < 5000; ++i) {
    (*at)["children"] = ordered_json::array({{{"name", "n"}}});
    at = &(*at)["children"][0];
  }
  const LevelExpander::Result r = LevelExpander::Expand(level);
  // One error for the whole chain: the levels below the limit must not add their own.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("nested deeper than 64"), std::string::npos) << r.errors[0];
}

}  // namespace
}  // namespace Pellora::Authoring
