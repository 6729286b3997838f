/*
 * Checks storage from the bottom up: file writes that either replace the target or leave it as it
 * was, preferences kept in such a file, and records converted to and from JSON. The file tests
 * stop a write at a chosen step through a hook. The preference tests build one engine after
 * another over the same data folder, so a value can reach the next engine only through the disk.
 * The JSON tests need no engine and work on records declared with KELVO_JSON_RECORD.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/resources/TestTypes.h"
#include "kelvo/storage/AtomicFile.h"
#include "kelvo/storage/JsonUtility.h"
#include "kelvo/storage/PreferenceStore.h"
#include "kelvo/storage/Preferences.h"

namespace kelvo {
namespace {

using namespace kelvo::test;
namespace fs = std::filesystem;

// Sorts the bare names because directory_iterator promises no order and the caller compares the
// whole list. Dot files are listed too, so a leftover temporary file shows up as an extra entry.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The hook is asked at the steps of a write: true lets the step go ahead, false makes it fail
// there.
struct FaultCase {
  const char* what;
  AtomicFile::FaultHook hook;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase; it makes a failing case print its description.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.what;
}

class AtomicFileFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AtomicFileFaultTest, AFailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string target = dir / "save.json";
  // Written without a hook, so there is an earlier version for the failed write to leave alone.
  ASSERT_TRUE(AtomicFile::Write(target, "old content"));
  const std::string big(300 * 1024, 'n');  // several chunks, so a write can stop half way
  LogCapture log = QuietWarnings();
  EXPECT_FALSE(AtomicFile::Write(target, big, GetParam().hook));
  EXPECT_EQ(AtomicFile::Read(target), std::optional<std::string>("old content"));
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"save.json"}));  // no temp left
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_NE(log.Messages()[0].find("save.json"), std::string::npos);
}

// SyncFolder is not among the cases because a failure there still counts as saved. CaseName is
// needed since googletest accepts only letters, digits and underscores in these names: "half way
// through the bytes" becomes half_way_through_the_bytes.
INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFaultTest,
    ::testing::Values(FaultCase{"open", [](AtomicFile::Step s,
                                           std::size_t) { return s != AtomicFile::Step::Open; }},
                      FaultCase{"half way through the bytes",
                                [](AtomicFile::Step s, std::size_t written) {
                                  // Fails once 150 * 1024 = 153600 bytes have been written. The
                                  // content is 300 * 1024 = 307200 bytes long, so the failure
                                  // comes with about half of it still to go.
                                  return !(s == AtomicFile::Step::Write && written >= 150 * 1024);
                                }},
                      FaultCase{"sync", [](AtomicFile::Step s,
                                           std::size_t) { return s != AtomicFile::Step::Sync; }},
                      FaultCase{"rename",
                                [](AtomicFile::Step s, std::size_t) {
                                  return s != AtomicFile::Step::Rename;
                                }}),
    [](const auto& p) { return CaseName(p.param.what); });

TEST(AtomicFileTest, AStaleTempFileFromACrashIsNeitherReadNorInTheWay) {
  TempDir dir;
  const std::string target = dir / "prefs.json";
  ASSERT_TRUE(AtomicFile::Write(target, "{\"a\":1}"));
  dir.Write(".prefs.json.4242-0.tmp", "{\"a\":");  // a write cut off by a crash
  EXPECT_EQ(AtomicFile::Read(target), std::optional<std::string>("{\"a\":1}"));
  ASSERT_TRUE(AtomicFile::Write(target, "{\"a\":2}"));
  EXPECT_EQ(AtomicFile::Read(target), std::optional<std::string>("{\"a\":2}"));
}

TEST(AtomicFileTest, WritesIntoNewFoldersAndReadsMissingFilesAsNothing) {
  TempDir dir;
  const std::string target = dir / "a/b/c.bin";
  // The explicit length of 9 keeps the NUL at the front; built from the bare literal, the string
  // would end there and be empty.
  const std::string bytes("\0\1\2binary", 9);
  // Nothing at all is the answer for a missing file, whereas the empty file at the end of this
  // test reads as an empty string. Callers can tell the two apart.
  EXPECT_EQ(AtomicFile::Read(target), std::nullopt);
  ASSERT_TRUE(AtomicFile::Write(target, bytes));
  EXPECT_EQ(AtomicFile::Read(target), std::optional<std::string>(bytes));
  ASSERT_TRUE(AtomicFile::Write(target, ""));
  EXPECT_EQ(AtomicFile::Read(target), std::optional<std::string>(""));
}

TEST(AtomicFileTest, ReadsAFileWholeWhateverSizeItReports) {
  TempDir dir;
  // This comes to 204807 bytes, not a multiple of any power-of-two buffer, so a short last piece
  // has to be read as well.
  std::string big(200 * 1024 + 7, '\0');
  // The pattern repeats every 251 bytes, which is prime, so a block of power-of-two size that is
  // lost, repeated or swapped would not match. For example, byte 9 is 279 % 251 = 28.
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 31 % 251);
  ASSERT_TRUE(AtomicFile::Write(dir / "big.bin", big));
  EXPECT_EQ(AtomicFile::Read(dir / "big.bin"), std::optional<std::string>(big));
#ifdef __linux__
  // A file that reports no size still reads to its end.
  const std::optional<std::string> status = AtomicFile::Read("/proc/self/status");
  ASSERT_TRUE(status);
  // With a start position of 0, rfind can match only at the front, which makes this a prefix test.
  EXPECT_EQ(status->rfind("Name:", 0), 0u);
  EXPECT_NE(status->find("VmRSS:"), std::string::npos);
#endif
}

TEST(AtomicFileTest, AFailedFolderSyncStillSavesWithAWarning) {
  TempDir dir;
  LogCapture log = QuietWarnings();
  // Fails the folder sync alone. The result is still true and the new content is in place; the
  // warning is the only trace.
  EXPECT_TRUE(AtomicFile::Write(dir / "x", "new", [](AtomicFile::Step s, std::size_t) {
    return s != AtomicFile::Step::SyncFolder;
  }));
  EXPECT_EQ(AtomicFile::Read(dir / "x"), std::optional<std::string>("new"));
  EXPECT_EQ(log.Messages().size(), 1u);
}

class PreferencesTest : public ::testing::Test {
 protected:
  // Owned by the fixture and not by an engine, so engines built in turn within one test find the
  // files of those before them.
  TempDir data;
};

TEST_F(PreferencesTest, ValuesSurviveANewEngineAndAreSavedAtQuit) {
  {
    // The inner scope destroys this engine before the next one is built, which forces the values
    // through the file.
    Engine engine(ConfigFor(TestDataDir(), data.Path()));
    Preferences::SetInt("level", 42);
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetString("record", "{\"a\":[1,2]}");
    Preferences::SetString("empty", "");
    Preferences::SetInt("gone", 1);
    Preferences::DeleteKey("gone");
  }  // no explicit Save: the engine's quit saves
  Engine engine(ConfigFor(TestDataDir(), data.Path()));
  EXPECT_EQ(Preferences::GetInt("level"), 42);
  // Compared exactly: the float must come back from its text form without rounding.
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Preferences::GetString("record"), "{\"a\":[1,2]}");
  EXPECT_TRUE(Preferences::HasKey("empty"));
  EXPECT_FALSE(Preferences::HasKey("gone"));
  // Types are strict: a key read as another type gives the default.
  EXPECT_EQ(Preferences::GetFloat("level", -1.f), -1.f);
  EXPECT_EQ(Preferences::GetInt("volume", -1), -1);
  EXPECT_EQ(Preferences::GetString("level", "none"), "none");
  EXPECT_EQ(Preferences::GetInt("missing", 9), 9);
}

TEST_F(PreferencesTest, SaveFlushesAtOnceAndDeleteAllEmptiesTheFile) {
  Engine engine(ConfigFor(TestDataDir(), data.Path()));
  const std::string file = data / PreferenceStore::kFileName;
  Preferences::SetInt("a", 1);
  // Setting a value changes memory only; no file exists until Save or the engine's quit.
  EXPECT_FALSE(AtomicFile::Exists(file));
  ASSERT_TRUE(Preferences::Save());
  EXPECT_NE(AtomicFile::Read(file)->find("\"a\""), std::string::npos);
  Preferences::DeleteAll();
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(AtomicFile::Read(file)->find("\"a\""), std::string::npos);
}

TEST_F(PreferencesTest, AnUnreadableFileIsSetAsideBeforeItIsReplaced) {
  // JSON cut off in the middle, put in place before the engine is built.
  data.Write(PreferenceStore::kFileName, "{\"level\": 3, ");
  {
    Engine engine(ConfigFor(TestDataDir(), data.Path()));
    // Installed after the engine is built, yet it sees both messages, so the file is read at the
    // first access to a preference and not at construction.
    LogCapture log = QuietWarnings();
    EXPECT_EQ(Preferences::GetInt("level", -1), -1);
    EXPECT_EQ(log.Messages().size(), 2u);  // the error, and where the file was kept
    EXPECT_EQ(AtomicFile::Read(data / "prefs.json.damaged-1"),
              std::optional<std::string>("{\"level\": 3, "));
    Preferences::SetInt("level", 4);
    const float nan = std::nanf("");
    Preferences::SetFloat("bad", nan);  // refused: JSON cannot hold it
    EXPECT_FALSE(Preferences::HasKey("bad"));
  }
  Engine engine(ConfigFor(TestDataDir(), data.Path()));
  // Getting 4 shows that the save at quit replaced the damaged file, and that the refused NaN did
  // not spoil it.
  EXPECT_EQ(Preferences::GetInt("level", -1), 4);
}

TEST_F(PreferencesTest, ADamagedFileResumesFromItsLastGoodCopy) {
  {
    Engine engine(ConfigFor(TestDataDir(), data.Path()));
    Preferences::SetInt("level", 8);
    ASSERT_TRUE(Preferences::Save());
  }
  EXPECT_TRUE(AtomicFile::Exists(data / "prefs.json.bak"));
  // The hex escape ends at g, which is not a hex digit, so this is one control byte followed by
  // the word garbage.
  data.Write(PreferenceStore::kFileName, "\x01garbage");
  Engine engine(ConfigFor(TestDataDir(), data.Path()));
  // The main file no longer holds any JSON, so 8 can come only from the copy. This access also
  // triggers the read that sets the damaged file aside, so the check for that file has to follow
  // it.
  EXPECT_EQ(Preferences::GetInt("level", -1), 8);
  EXPECT_TRUE(AtomicFile::Exists(data / "prefs.json.damaged-1"));
}

TEST_F(PreferencesTest, EachEngineHasItsOwnStore) {
  TempDir otherData;
  Engine first(ConfigFor(TestDataDir(), data.Path()));
  Preferences::SetInt("k", 1);
  {
    Engine second(ConfigFor(TestDataDir(), otherData.Path()));
    // The static calls follow the newest live engine: the key is unseen here, and is back once
    // this engine is destroyed.
    EXPECT_FALSE(Preferences::HasKey("k"));
  }
  EXPECT_EQ(Preferences::GetInt("k"), 1);
}

// Stored in JSON as its number, so On is written as 1.
enum class Mode { Off = 0, On = 1 };

struct Inner {
  // A default other than zero lets a test tell a field left alone from one that was cleared.
  int count = 5;
};
KELVO_JSON_RECORD(Inner, count)

struct Record {
  int level = 1;
  float ratio = 0.5f;
  bool sound = true;
  std::string name = "player";
  std::vector<std::string> groups;
  Inner inner;
  Mode mode = Mode::Off;
  double total = 0.0;
};
// The names stand in the order of the members, which is the order the keys are expected in.
KELVO_JSON_RECORD(Record, level, ratio, sound, name, groups, inner, mode, total)

TEST(JsonUtilityTest, WritesFieldsInDeclarationOrderWithoutWhiteSpace) {
  Record r;
  r.level = 3;
  // Widened to double this would print as 0.10000000149011612. The expected 0.1 is the shortest
  // text that still reads back as the same float.
  r.ratio = 0.1f;
  r.groups = {"b", "a"};
  r.inner.count = 2;
  r.mode = Mode::On;
  r.total = 1e20;
  EXPECT_EQ(JsonUtility::ToJson(r),
            R"({"level":3,"ratio":0.1,"sound":true,"name":"player","groups":["b","a"],)"
            R"("inner":{"count":2},"mode":1,"total":1e+20})");
  Record back;
  ASSERT_TRUE(JsonUtility::FromJson(JsonUtility::ToJson(r), back));
  EXPECT_EQ(back.ratio, 0.1f);
  EXPECT_EQ(back.groups, r.groups);
  EXPECT_EQ(back.mode, Mode::On);
  EXPECT_EQ(back.inner.count, 2);
}

TEST(JsonUtilityTest, MissingKeysKeepValuesAndUnknownKeysAreIgnored) {
  Record r;
  // The empty inner object is entered but sets nothing, so its count stays 5.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"level": 9, "extra": [1], "inner": {}})", r));
  EXPECT_EQ(r.level, 9);
  EXPECT_EQ(r.name, "player");
  EXPECT_EQ(r.ratio, 0.5f);
  EXPECT_EQ(r.inner.count, 5);
  // A non-finite number is written as null, and null reads as missing.
  r.ratio = INFINITY;
  const std::string text = JsonUtility::ToJson(r);
  EXPECT_NE(text.find("\"ratio\":null"), std::string::npos);
  // A new record is needed here because r itself holds infinity; the 0.5 below is the default that
  // null left in place.
  Record fresh;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, fresh));
  EXPECT_EQ(fresh.ratio, 0.5f);
}

TEST(JsonUtilityTest, AWrongTypeFailsTheWholeReadAndNamesTheKey) {
  struct Case {
    const char* json;
    // A slash-separated path to the offending value, with array positions counted from zero: the 2
    // in ["a", 2] is at /groups/1. It is looked for as a part of the error text.
    const char* where;
  };
  // Numbers must fit the field: 1.5 has a fraction and 3000000000 is above the int maximum of
  // 2147483647. In the row with a null name, the null counts as missing, so the error names /ratio
  // instead.
  const std::vector<Case> cases = {
      {R"({"level": "3"})", "/level"},
      {R"({"level": 1.5})", "/level"},
      {R"({"level": 3000000000})", "/level"},
      {R"({"sound": 1})", "/sound"},
      {R"({"groups": ["a", 2]})", "/groups/1"},
      {R"({"inner": {"count": false}})", "/inner/count"},
      {R"({"name": null, "ratio": "x"})", "/ratio"},
      {R"([1, 2])", "/"},
      {R"({"level": )", "malformed"},
  };
  for (const Case& c : cases) {
    Record r;
    // Neither the default of 1 nor a value from the inputs, so both a partial read and a reset to
    // defaults would show.
    r.level = 77;
    std::string error;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(c.json, r, &error)) << c.json;
    EXPECT_NE(error.find(c.where), std::string::npos) << c.json << " -> " << error;
    EXPECT_EQ(r.level, 77) << "record changed by a failed read of " << c.json;
  }
  LogCapture log = QuietWarnings();
  Record r;
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"sound": 1})", r));
  EXPECT_EQ(log.Messages().size(), 1u);  // without an error string the failure is logged
}

}  // namespace
}  // namespace kelvo
