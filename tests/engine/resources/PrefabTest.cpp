/*
 * Loads prefabs, data assets and text assets from JSON files and checks the objects they produce,
 * then feeds in broken files and checks how the load fails. A loaded prefab is a template outside
 * the scene; Instantiate copies it into the running engine, where references must point into the
 * copy while assets stay shared. The failure cases are table driven: a case writes its files into
 * a temporary assets folder, starts an engine on it and expects a null result with a single log
 * line locating the fault. Component types have to be registered before a file naming them is
 * loaded.
 */
#include <gtest/gtest.h>

#include "engine/resources/TestTypes.h"
#include "kelvo/core/Layers.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/TextAsset.h"

namespace kelvo {
namespace {

using namespace kelvo::test;

// Runs against the checked-in test assets. The engine is declared after `data` because its
// configuration takes that folder's path, and members are destroyed in reverse, so the engine
// shuts down while the folder still exists.
class PrefabTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(); }

  TempDir data;
  Engine engine{ConfigFor(TestDataDir(), data.Path())};
};

// A prefab file outside the assets folder (a level being made); what it names comes from the
// assets.
TEST_F(PrefabTest, FromFileReadsAFileAnywhereAndSaysWhatIsWrongWithIt) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    const char* error;    // empty: it loads
  };
  const Case cases[] = {
      {"a tree", R"({"name": "Made", "components": [{"type": "TestTape"}]})", ""},
      {"no file", nullptr, ": cannot be read"},
      {"malformed", R"({"name": )", ": not valid JSON"},
      {"unknown key", R"({"colour": "red"})", ": /colour: unknown key"},
  };
  for (const Case& c : cases) {
    const std::string file = data / "made.prefab.json";
    // The cases share one file name, so the previous case's file must go first or "no file" would
    // read it. Removing a file that isn't there is not an error.
    std::filesystem::remove(file);
    if (c.content)
      data.Write("made.prefab.json", c.content);
    std::string error;
    const std::shared_ptr<Prefab> prefab = Prefab::FromFile(file, error);
    // An empty expected error marks the case that has to load.
    if (*c.error == '\0') {
      ASSERT_NE(prefab, nullptr) << c.what << ": " << error;
      EXPECT_EQ(prefab->Root().Name(), "Made");
      EXPECT_NE(prefab->Root().GetComponent<TestTape>(), nullptr);
    } else {
      EXPECT_EQ(prefab, nullptr) << c.what;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the message must open with the file path and the expected text, while further parser
      // detail may follow.
      EXPECT_EQ(error.rfind(file + c.error, 0), 0u) << c.what << ": " << error;
    }
  }
}

TEST_F(PrefabTest, LoadsATreeWithNestedInstancesReferencesAndAssets) {
  std::shared_ptr<Prefab> level = Resources::Load<Prefab>("Levels/Level");
  ASSERT_NE(level, nullptr);
  const GameObject& root = level->Root();
  // The template belongs to no scene, even though its objects can be searched and read like live
  // ones.
  EXPECT_EQ(root.GetScene(), nullptr);
  EXPECT_EQ(root.Name(), "Level");

  GameObject* stage = root.Find("Stage");
  GameObject* tape1 = root.Find("Stage/Tape (1)");
  // Find also returns inactive objects: this tape is switched off, as checked below.
  GameObject* tape2 = root.Find("Stage/Tape (2)");
  ASSERT_TRUE(stage && tape1 && tape2);
  EXPECT_EQ(tape1->Layer(), Layers::kStickable);
  EXPECT_TRUE(tape1->ActiveSelf());
  EXPECT_FALSE(tape2->ActiveSelf());
  // The tip's own flag is off as well; ActiveSelf reports an object's own setting, separate from
  // its parent's.
  EXPECT_FALSE(tape2->Find("Tip")->ActiveSelf());
  EXPECT_EQ(tape1->transform().LocalPosition(), Vector3(1, 0, 0));
  EXPECT_NEAR(tape1->transform().LocalEulerAngles().z, 90.f, 1e-3f);
  EXPECT_EQ(tape1->Find("Tip")->transform().LocalPosition(), Vector3(0, 2, 0));

  auto* a = tape1->GetComponent<TestTape>();
  auto* b = tape2->GetComponent<TestTape>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->order, 1);
  EXPECT_EQ(b->order, 2);
  EXPECT_EQ(a->width, 0.5f);  // from the tape prefab, not overridden
  EXPECT_EQ(a->tint, Color(1, 0, 0, 128 / 255.f));
  // References between components resolve to the sibling instance within the same tree.
  EXPECT_EQ(a->next.Get(), b);
  EXPECT_EQ(a->anchor.Get(), tape1->Find("Tip"));  // remapped into this instance
  EXPECT_EQ(b->anchor.Get(), tape2->Find("Tip"));
  EXPECT_EQ(a->awakeCalls, 0);  // a template gets no lifecycle calls

  auto* board = root.GetComponent<TestBoard>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->first.Get(), a);
  ASSERT_EQ(board->tapes.size(), 2u);
  EXPECT_EQ(board->tapes[1].Get(), b);
  EXPECT_EQ(board->stage.Get(), stage);

  // Shared assets: one object per path, wherever it is named.
  auto red = Resources::Load<ColorSet>("Colors/Red");
  auto blue = Resources::Load<ColorSet>("Colors/Blue");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(a->colors, red);
  EXPECT_EQ(b->colors, blue);
  ASSERT_NE(board->palette, nullptr);
  // The palette names red twice. The duplicate and the order are kept, and both entries are the
  // same object as the one loaded directly.
  EXPECT_EQ(board->palette->Sets, (std::vector<std::shared_ptr<ColorSet>>{red, blue, red}));
  EXPECT_EQ(red->TapeColor, Color(0xE2 / 255.f, 0x3B / 255.f, 0x3B / 255.f));
  EXPECT_EQ(blue->order, 2);
  EXPECT_EQ(red->order, 7);  // constructor value where the file is silent
  EXPECT_EQ(Resources::Load<Prefab>("Levels/Level"), level);
  // The path is normalised before the lookup, so a different spelling of it yields the same object
  // and not a second copy.
  EXPECT_EQ(Resources::Load<Prefab>("Levels/../Levels/Level"), level);

  // A listed transform type replaces the transform and keeps the placement.
  GameObject* panel = root.Find("Panel");
  auto* rect = dynamic_cast<TestRect*>(&panel->transform());
  // The cast fails if the panel still has the plain transform.
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->size, Vector2(300, 50));
  EXPECT_EQ(rect->LocalPosition(), Vector3(0, 0, 5));
  EXPECT_EQ(rect->LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(panel->Layer(), Layers::kUI);
}

TEST_F(PrefabTest, InstantiatedCopiesAreLiveAndPointIntoThemselves) {
  auto level = Resources::Load<Prefab>("Levels/Level");
  ASSERT_NE(level, nullptr);
  GameObject* first = Instantiate(level);
  // Places the second copy beneath the first, so the checks below also cover a copy living inside
  // another copy's tree.
  GameObject* second = Instantiate(*level, &first->transform());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetScene(), &engine.GetScene());
  EXPECT_EQ(second->Parent(), first);

  // Both copies must pass the same checks: object references lead to the copy's own tapes, whereas
  // the colour asset is still the shared one.
  for (GameObject* copy : {first, second}) {
    auto* board = copy->GetComponent<TestBoard>();
    auto* a = copy->Find("Stage/Tape (1)")->GetComponent<TestTape>();
    auto* b = copy->Find("Stage/Tape (2)")->GetComponent<TestTape>();
    EXPECT_EQ(board->first.Get(), a);
    EXPECT_EQ(a->next.Get(), b);
    EXPECT_EQ(a->awakeCalls, 1);
    EXPECT_EQ(b->awakeCalls, 0);  // inactive in the prefab
    EXPECT_EQ(a->colors, Resources::Load<ColorSet>("Colors/Red"));
  }
  // Guards against both boards pointing at one tape, for example the template's.
  EXPECT_NE(first->GetComponent<TestBoard>()->first.Get(),
            second->GetComponent<TestBoard>()->first.Get());
  // Awake runs on the copies, so instantiating twice leaves the template's counter at 0.
  EXPECT_EQ(level->Root().Find("Stage/Tape (1)")->GetComponent<TestTape>()->awakeCalls, 0);
  GameObject* placed = Instantiate(level, Vector3{4, 0, 0}, math::Euler(0, 0, 90));
  ASSERT_NE(placed, nullptr);
  // A 90 degree turn about z takes the stage's offset (0, 1) to (-1, 0), so its world x is 4 - 1 =
  // 3.
  EXPECT_NEAR(placed->Find("Stage")->transform().Position().x, 3.f, 1e-5f);  // (0, 1) turned

  LogCapture log = QuietWarnings();
  // A null prefab is tolerated: the result is null and one message is logged.
  EXPECT_EQ(Instantiate(std::shared_ptr<Prefab>{}), nullptr);
  EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(PrefabTest, LoadsTextAssets) {
  auto hello = Resources::Load<TextAsset>("Texts/Hello");
  auto version = Resources::Load<TextAsset>("Texts/version");
  ASSERT_TRUE(hello && version);
  // The text is kept as stored, including the final newline.
  EXPECT_EQ(hello->Text(), "hello, world\n");
  EXPECT_EQ(version->Text(), "1.2.3");
  EXPECT_EQ(version->Bytes().size(), 5u);
  // The JSON of a data asset is a text asset too, as a different type of the same path.
  auto red = Resources::Load<TextAsset>("Colors/Red.asset");
  ASSERT_NE(red, nullptr);
  EXPECT_NE(red->Text().find("ColorSet"), std::string_view::npos);
}

// One broken input. `files` maps paths relative to the assets folder to their contents; an empty
// map means that nothing is written, as for missing files and the path that leaves the folder.
struct BadCase {
  const char* what;
  std::map<std::string, std::string> files;
  const char* load;                 // the asset path
  bool data;                        // load a ColorSet rather than a Prefab
  std::vector<std::string> expect;  // each appears in the one logged line
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.what;
}

// Holds no engine, unlike PrefabTest, because the assets folder differs per case and must be
// filled by the test body first.
class BadInputTest : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override { RegisterTestTypes(); }
};

// A valid tape with a child "Tip" and no TestBoard. The override cases build on it, so what fails
// there is the override and not the nested prefab.
const char* kTape = R"({"components": [{"type": "TestTape"}], "children": [{"name": "Tip"}]})";

TEST_P(BadInputTest, GivesNullAndOneLogLineNamingTheFileAndPlace) {
  const BadCase& c = GetParam();
  TempDir assets, data;
  for (const auto& [name, content] : c.files)
    assets.Write(name, content);
  Engine engine(ConfigFor(assets.Path(), data.Path()));
  // Counted once the engine exists, so that the engine's own objects are part of the baseline.
  const std::size_t objectsBefore = Object::LiveCount();
  LogCapture log = QuietWarnings();

  const bool loaded = c.data ? Resources::Load<ColorSet>(c.load) != nullptr
                             : Resources::Load<Prefab>(c.load) != nullptr;
  EXPECT_FALSE(loaded);
  const auto lines = log.Messages();
  // Exactly one line, even when the fault lies in a nested prefab: the outer load must not add a
  // second report.
  ASSERT_EQ(lines.size(), 1u) << c.what;
  for (const std::string& part : c.expect) {
    EXPECT_NE(lines[0].find(part), std::string::npos)
        << c.what << ": \"" << part << "\" not in: " << lines[0];
  }
  // A failed load must not leave half-built objects in the scene.
  EXPECT_TRUE(engine.GetScene().Roots().empty());
  // Some cases load a nested prefab successfully before failing, such as the valid tape. Assets no
  // longer in use are released first, so that the count below shows real leftovers and not cached
  // assets.
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Object::LiveCount(), objectsBefore) << c.what << ": objects left behind";
  engine.Step(0.1f);  // the program goes on
}

// Places in a file are given as JSON Pointers: "/children/0/components/0/type" is the type of the
// first component of the first child. Within a pointer a slash is written ~1 and a tilde ~0, so
// the field "a/b~c" appears as "a~1b~0c". For a broken nested prefab the line has to name both the
// outer and the inner file, and for a cycle the whole chain, "A -> B -> A". In the case of the
// reference lacking a component, the null `next` is accepted, so the fault is reported at
// component 1.
INSTANTIATE_TEST_SUITE_P(
    Prefabs, BadInputTest,
    ::testing::Values(
        BadCase{"malformed JSON",
                {{"Bad.prefab.json", R"({"name": "x", )"}},
                "Bad",
                false,
                {"Bad.prefab.json", "malformed JSON"}},
        BadCase{"missing file", {}, "Nope", false, {"Nope.prefab.json"}},
        BadCase{"not an object",
                {{"Bad.prefab.json", "[1, 2]"}},
                "Bad",
                false,
                {"Bad.prefab.json", "/: expected an object"}},
        BadCase{"unknown component type",
                {{"Bad.prefab.json", R"({"children": [{"components": [{"type": "Nope"}]}]})"}},
                "Bad",
                false,
                {"Bad.prefab.json", "/children/0/components/0/type", "Nope"}},
        BadCase{"unknown field",
                {{"Bad.prefab.json",
                  R"({"components": [{"type": "TestTape", "fields": {"wdth": 1}}]})"}},
                "Bad",
                false,
                {"Bad.prefab.json", "/components/0/fields/wdth"}},
        BadCase{"wrong value type",
                {{"Bad.prefab.json",
                  R"({"components": [{"type": "TestTape", "fields": {"width": "wide"}}]})"}},
                "Bad",
                false,
                {"/components/0/fields/width", "expected a number"}},
        BadCase{
            "dangling reference",
            {{"Bad.prefab.json",
              R"({"components": [{"type": "TestTape", "fields": {"next": {"ref": "ghost"}}}]})"}},
            "Bad",
            false,
            {"Bad.prefab.json", "/components/0/fields/next", "ghost"}},
        BadCase{"reference to an object without the field's component",
                {{"Bad.prefab.json",
                  R"({"id": "me", "components": [{"type": "TestTape", "fields": {"next": null}},
                      {"type": "TestBoard", "fields": {"first": {"ref": "empty"}}}],
                      "children": [{"id": "empty"}]})"}},
                "Bad",
                false,
                {"/components/1/fields/first", "no component"}},
        BadCase{"prefab containing itself",
                {{"Loop.prefab.json", R"({"children": [{"prefab": "Loop"}]})"}},
                "Loop",
                false,
                {"Loop.prefab.json", "/children/0/prefab", "recursive"}},
        BadCase{"prefabs containing each other",
                {{"A.prefab.json", R"({"children": [{"prefab": "B"}]})"},
                 {"B.prefab.json", R"({"children": [{"prefab": "A"}]})"}},
                "A",
                false,
                {"A.prefab.json", "recursive", "A -> B -> A"}},
        BadCase{"missing nested prefab",
                {{"Bad.prefab.json", R"({"children": [{"prefab": "Gone"}]})"}},
                "Bad",
                false,
                {"Bad.prefab.json", "/children/0/prefab", "Gone.prefab.json"}},
        BadCase{"broken nested prefab",
                {{"Bad.prefab.json", R"({"children": [{"prefab": "Inner"}]})"},
                 {"Inner.prefab.json", R"({"layer": "Nowhere"})"}},
                "Bad",
                false,
                {"Bad.prefab.json", "Inner.prefab.json", "/layer", "Nowhere"}},
        BadCase{"override of a missing child",
                {{"Tape.prefab.json", kTape},
                 {"Bad.prefab.json",
                  R"({"children": [{"prefab": "Tape", "overrides": [{"path": "Tail"}]}]})"}},
                "Bad",
                false,
                {"/children/0/overrides/0/path", "Tail"}},
        BadCase{
            "override of a missing component",
            {{"Tape.prefab.json", kTape},
             {"Bad.prefab.json",
              R"({"children": [{"prefab": "Tape", "overrides": [{"component": "TestBoard"}]}]})"}},
            "Bad",
            false,
            {"/children/0/overrides/0/component"}},
        BadCase{"duplicate id",
                {{"Bad.prefab.json", R"({"id": "x", "children": [{"id": "x"}]})"}},
                "Bad",
                false,
                {"/children/0/id", "twice"}},
        BadCase{"unknown key",
                {{"Bad.prefab.json", R"({"children": [{"colour": "red"}]})"}},
                "Bad",
                false,
                {"/children/0/colour"}},
        BadCase{"unknown field named with a slash and a tilde",
                {{"Bad.prefab.json",
                  R"({"components": [{"type": "TestTape", "fields": {"a/b~c": 1}}]})"}},
                "Bad",
                false,
                {"/components/0/fields/a~1b~0c"}},
        BadCase{"bad transform value",
                {{"Bad.prefab.json", R"({"transform": {"position": [1, 2]}})"}},
                "Bad",
                false,
                {"/transform/position"}},
        BadCase{
            "missing asset in a field",
            {{"Bad.prefab.json",
              R"({"components": [{"type": "TestTape", "fields": {"colors": "Colors/None"}}]})"}},
            "Bad",
            false,
            {"/components/0/fields/colors", "Colors/None"}},
        BadCase{"path leaving the assets folder",
                {},
                "../secret",
                false,
                {"../secret", "leaves the assets folder"}}),
    [](const auto& p) { return CaseName(p.param.what); });

// The same test with `data` set, so a ColorSet is requested. "another type" is a file whose
// declared type differs from the requested one, and 1.5 for an integer field is refused, not
// truncated. The missing case expects two file names in the message, C.asset.json and C.json. The
// separate suite prefix lets descriptions such as "unknown field" appear in both tables.
INSTANTIATE_TEST_SUITE_P(
    DataAssets, BadInputTest,
    ::testing::Values(BadCase{"another type",
                              {{"C.asset.json", R"({"type": "ColorSetList", "fields": {}})"}},
                              "C",
                              true,
                              {"C.asset.json", "/type", "ColorSetList"}},
                      BadCase{"unknown field",
                              {{"C.asset.json", R"({"type": "ColorSet", "fields": {"Tape": 1}})"}},
                              "C",
                              true,
                              {"C.asset.json", "/fields/Tape"}},
                      BadCase{
                          "wrong value type",
                          {{"C.asset.json", R"({"type": "ColorSet", "fields": {"order": 1.5}})"}},
                          "C",
                          true,
                          {"/fields/order", "integer"}},
                      BadCase{"missing", {}, "C", true, {"C.asset.json", "C.json"}}),
    [](const auto& p) { return CaseName(p.param.what); });

// A chain of prefabs each holding an instance of the next: 10 000 files used 0.97 GB, 30 000
// overflowed the stack. Nesting beyond the limit, and non-finite placements, fail the load.
TEST(PrefabLimitsTest, RefusesDeepChainsAndNonFinitePlacements) {
  RegisterTestTypes();
  TempDir assets, data;
  // Builds a chain in which P0 holds P1, P1 holds P2 and so on up to P39, which holds P40. The
  // number is spliced between two raw strings, giving "Chain/P1" for i = 0.
  for (int i = 0; i < 40; ++i) {
    assets.Write("Chain/P" + std::to_string(i) + ".prefab.json",
                 R"({"children": [{"prefab": "Chain/P)" + std::to_string(i + 1) + R"("}]})");
  }
  // An empty object is a valid prefab, so the chain ends properly and its depth is the one reason
  // for P0 to fail.
  assets.Write("Chain/P40.prefab.json", "{}");
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it turns infinite
  // when narrowed. Position and rotation are tested separately.
  assets.Write("Far.prefab.json", R"({"transform": {"position": [1e39, 0, 0]}})");
  assets.Write("Turned.prefab.json", R"({"transform": {"rotation": [1e39, 0, 0]}})");
  Engine engine(ConfigFor(assets.Path(), data.Path()));
  std::string error;
  EXPECT_EQ(Resources::LoadUntyped(std::type_index(typeid(Prefab)), "Chain/P0", &error), nullptr);
  EXPECT_NE(error.find("prefabs nested more than 16 deep"), std::string::npos) << error;
  // P30 to P40 is ten steps of nesting, within the limit of 16, while P0 would need forty.
  EXPECT_NE(Resources::LoadUntyped(std::type_index(typeid(Prefab)), "Chain/P30", &error), nullptr)
      << error;  // ten deep is fine
  for (const char* path : {"Far", "Turned"}) {
    // Cleared so that a message left by the previous load can't satisfy the check.
    error.clear();
    EXPECT_EQ(Resources::LoadUntyped(std::type_index(typeid(Prefab)), path, &error), nullptr);
    EXPECT_NE(error.find("not finite"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kelvo
