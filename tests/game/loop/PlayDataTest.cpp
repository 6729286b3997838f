#include "game/loop/PlayData.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/GameFixture.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Random.h"
#include "kelvo/storage/AtomicFile.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

using namespace std::string_literals;

class PlayDataTest : public testing::GameFixture {
 protected:
  void SetUp() override { StartEngine(/*shippedAssets=*/true); }

  std::string FileBytes() const {
    return kelvo::AtomicFile::Read(PlayData::FilePath()).value_or("");
  }
  void WriteFile(const std::string& bytes) const {
    std::ofstream(PlayData::FilePath(), std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST_F(PlayDataTest, FreshRecordWithoutAFile) {
  const PlayData d = PlayData::Load(3);
  EXPECT_EQ(d.dataVersion, 3);
  EXPECT_EQ(d.levelIndex, 0);
  EXPECT_TRUE(d.seEnabled);
  EXPECT_FALSE(kelvo::AtomicFile::Exists(PlayData::FilePath()));  // not written until Save
}

// Files kept byte for byte as the game writes them with the shipped key, so that a change of the
// key, the mask or the record's members fails. This one holds
// {"dataVersion":1,"levelIndex":5,"seEnabled":false} under the first salt of the generator
// seeded with 2026.
const std::string kSavedLevel5NoSound =
    "\xae\x26\xa8\xee\xa5\x5e\xfb\xe4\x8b\x75\x93\xdd\xa4\x6c\x8d\xf3\xf4\x70\xc5\xbd\xf2\x5e"
    "\xf3\xe0\x89\x71\xa9\xf1\xb8\x7b\x81\xe4\xb8\x68\xca\xa0\xfc\x0f\xfa\xc0\x91\x75\xa7\xd4"
    "\xb3\x7b\xc6\xa6\xfc\x33\x93\xff\xbb\x01"s;

TEST_F(PlayDataTest, SaveWritesSaltAndMaskedCompactJson) {
  PlayData d = PlayData::Load(1);
  d.levelIndex = 5;
  d.seEnabled = false;
  kelvo::Random::InitState(2026);
  ASSERT_TRUE(d.Save());
  const std::string first = FileBytes();
  EXPECT_EQ(first, kSavedLevel5NoSound);
  EXPECT_EQ(PlayData::FilePath(), (DataDir() / "pzplaydata").string());

  ASSERT_TRUE(d.Save());
  const std::string second = FileBytes();
  ASSERT_EQ(second.size(), first.size());
  EXPECT_NE(first.substr(0, 4), second.substr(0, 4));  // a new salt every save
  EXPECT_NE(first.substr(4), second.substr(4));        // which masks the whole record anew

  const PlayData back = PlayData::Load(1);
  EXPECT_EQ(back.levelIndex, 5);
  EXPECT_FALSE(back.seEnabled);

  RestartEngine(true);
  EXPECT_EQ(PlayData::Load(1).levelIndex, 5);  // survives a restart
}

TEST_F(PlayDataTest, LenientWithMissingAndUnknownMembers) {
  // {"levelIndex":9,"extra":[1,2]} under the salt 0x12345678.
  WriteFile(
      "\x78\x56\x34\x12\x73\x2e\x6f\x1c\x5f\x01\x35\x0d\x6e\x0b\x1d\x18\x6e\x18\x5a\x5c\x2a\x69\x7b\x0d\x5b\x05\x7b\x7e\x5b\x5e\x54\x52\x11\x5f"s);
  const PlayData d = PlayData::Load(2);
  EXPECT_EQ(d.levelIndex, 9);
  EXPECT_EQ(d.dataVersion, 2);  // missing: the initial value
  EXPECT_TRUE(d.seEnabled);
}

TEST_F(PlayDataTest, DamagedFilesGiveFreshDataAndOneError) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"shorter than the salt", "ab"},
      {"salt only", "abcd"},
      {"not JSON (garbage{)", "\x01\x00\x00\x00\x16\x3b\x45\x09\x31\x55\x08\x2d"s},
      {"not an object ([1,2,3])", "\x02\x00\x00\x00\x29\x6b\x1b\x59\x7f\x01\x30"s},
      {"wrong type ({\"levelIndex\":\"x\"})",
       "\x03\x00\x00\x00\x08\x78\x5b\x0e\x24\x57\x01\x1f\x15\x5d\x29\x0a\x15\x4e\x75\x1a\x51\x27"s},
      {"wrong key", "\x01\x02\x03\x04" + std::string(40, '\x55')},
  };
  for (const Case& c : cases) {
    WriteFile(c.bytes);
    testing_support::LogCapture errors(kelvo::LogLevel::Error);
    const PlayData d = PlayData::Load(4);
    EXPECT_EQ(d.levelIndex, 0) << c.what;
    EXPECT_EQ(d.dataVersion, 4) << c.what;
    EXPECT_TRUE(d.seEnabled) << c.what;
    EXPECT_EQ(errors.Count(kelvo::LogLevel::Error), 1) << c.what;
  }
}

TEST_F(PlayDataTest, SurvivesRandomAndMutatedFiles) {
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Exception);
  PlayData good;
  good.levelIndex = 17;
  good.Save();
  const std::string valid = FileBytes();
  kelvo::Random::InitState(99);
  for (int i = 0; i < 600; ++i) {
    std::string bytes;
    if (i % 2 == 0) {
      bytes.resize(static_cast<std::size_t>(kelvo::Random::Range(0, 64)));
      for (char& ch : bytes)
        ch = static_cast<char>(kelvo::Random::NextUInt());
    } else {
      bytes = valid;
      const int flips = kelvo::Random::Range(1, 4);
      for (int f = 0; f < flips; ++f) {
        bytes[static_cast<std::size_t>(kelvo::Random::Range(0, int(bytes.size())))] ^=
            static_cast<char>(1 + kelvo::Random::Range(0, 255));
      }
      if (i % 3 == 0)
        bytes.resize(static_cast<std::size_t>(kelvo::Random::Range(0, int(bytes.size()))));
    }
    WriteFile(bytes);
    // Whatever a damaged file gives is a whole record: it saves and reads back the same.
    const PlayData d = PlayData::Load(1);
    ASSERT_TRUE(d.Save());
    const PlayData again = PlayData::Load(1);
    EXPECT_EQ(again.levelIndex, d.levelIndex);
    EXPECT_EQ(again.dataVersion, d.dataVersion);
    EXPECT_EQ(again.seEnabled, d.seEnabled);
  }
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Info);
}

// A damaged file used to give fresh data that the next save wrote over the real progress. Now
// it is set aside (one warning), and the last good copy resumes the game.
TEST_F(PlayDataTest, DamagedFileIsSetAsideAndTheLastGoodCopyResumes) {
  PlayData d;
  d.levelIndex = 12;
  ASSERT_TRUE(d.Save());
  const std::string backup = PlayData::FilePath() + ".bak";
  ASSERT_TRUE(kelvo::AtomicFile::Exists(backup));
  const std::string damaged = FileBytes().substr(0, 9);  // truncated mid-record
  WriteFile(damaged);
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  const PlayData back = PlayData::Load(1);
  EXPECT_EQ(back.levelIndex, 12);
  EXPECT_EQ(kelvo::AtomicFile::Read(PlayData::FilePath() + ".damaged-1").value_or(""), damaged);
  EXPECT_FALSE(kelvo::AtomicFile::Exists(PlayData::FilePath()));
  ASSERT_EQ(warnings.Messages(kelvo::LogLevel::Warning).size(),
            2u);  // set aside, resumed from the copy
  EXPECT_NE(warnings.Messages(kelvo::LogLevel::Warning)[0].find("pzplaydata.damaged-1"),
            std::string::npos)
      << warnings.Messages(kelvo::LogLevel::Warning)[0];

  // Both damaged: each is kept, and play starts afresh.
  WriteFile("xy");
  std::ofstream(backup, std::ios::binary | std::ios::trunc) << "zz";
  EXPECT_EQ(PlayData::Load(1).levelIndex, 0);
  EXPECT_TRUE(kelvo::AtomicFile::Exists(PlayData::FilePath() + ".damaged-2"));
  EXPECT_TRUE(kelvo::AtomicFile::Exists(backup + ".damaged-1"));
}

TEST_F(PlayDataTest, OutOfRangeLevelIndexIsRepairedWithAWarning) {
  struct Case {
    std::int64_t stored;
    int want;
    bool repaired;
  };
  const Case cases[] = {{5, 5, false},
                        {0, 0, false},
                        {-1, 0, true},
                        {INT32_MIN, 0, true},
                        {INT32_MAX, PlayData::kMaxLevelIndex, true},
                        {PlayData::kMaxLevelIndex, PlayData::kMaxLevelIndex, false}};
  for (const Case& c : cases) {
    PlayData stored;
    stored.levelIndex = static_cast<std::int32_t>(c.stored);
    ASSERT_TRUE(stored.Save());
    testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
    const PlayData d = PlayData::Load(1);
    EXPECT_EQ(d.levelIndex, c.want) << c.stored;
    EXPECT_EQ(d.repaired, c.repaired) << c.stored;
    EXPECT_EQ(warnings.Count(kelvo::LogLevel::Warning), c.repaired ? 1 : 0) << c.stored;
  }
}

TEST_F(PlayDataTest, StaleTemporariesOfInterruptedSavesAreRemovedAtLoad) {
  const auto folder = DataDir();
  // A writer long gone (no such process), and this process's own (a save in progress).
  const auto stale = folder / ".pzplaydata.999999999-3.tmp";
  const auto live = folder / (".pzplaydata." + std::to_string(::getpid()) + "-0.tmp");
  const auto other = folder / ".notes.txt";
  for (const auto& p : {stale, live, other})
    std::ofstream(p) << "x";
  PlayData::Load(1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(PlayDataTest, AFailedSaveReturnsFalseAndKeepsTheRecord) {
  std::filesystem::create_directories(std::filesystem::path(PlayData::FilePath()) / "blocked");
  PlayData d;
  d.levelIndex = 3;
  EXPECT_FALSE(d.Save());
  EXPECT_EQ(d.levelIndex, 3);
}

}  // namespace
}  // namespace Pellora
