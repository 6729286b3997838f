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

namespace Pellora {
namespace {

class PlayDataTest : public testing::GameFixture {
 protected:
  void SetUp() override { StartEngine(/*shippedAssets=*/true); }

  std::string FileBytes() const {
    return kelvo::AtomicFile::Read(PlayData::FilePath()).value_or("");
  }
  void WriteFile(const std::string& bytes) const {
    std::ofstream(PlayData::FilePath(), std::ios::binary | std::ios::trunc) << bytes;
  }
  // The file as the game writes it: salt, then `text` masked.
  std::string Masked(const std::string& text, std::uint32_t salt) const {
    const std::vector<std::uint8_t> s = {std::uint8_t(salt), std::uint8_t(salt >> 8),
                                         std::uint8_t(salt >> 16), std::uint8_t(salt >> 24)};
    const auto body = PlayData::XOR({text.begin(), text.end()}, PlayData::XOR(PlayData::Key(), s));
    return std::string(s.begin(), s.end()) + std::string(body.begin(), body.end());
  }
  std::string Unmasked(const std::string& file) const {
    const std::vector<std::uint8_t> salt(file.begin(), file.begin() + 4);
    const std::vector<std::uint8_t> body(file.begin() + 4, file.end());
    const auto plain = PlayData::XOR(body, PlayData::XOR(PlayData::Key(), salt));
    return {plain.begin(), plain.end()};
  }
};

TEST_F(PlayDataTest, FreshRecordWithoutAFile) {
  const PlayData d = PlayData::Load(3);
  EXPECT_EQ(d.dataVersion, 3);
  EXPECT_EQ(d.levelIndex, 0);
  EXPECT_TRUE(d.seEnabled);
  EXPECT_FALSE(kelvo::AtomicFile::Exists(PlayData::FilePath()));  // not written until Save
}

TEST_F(PlayDataTest, SaveWritesSaltAndMaskedCompactJson) {
  PlayData d = PlayData::Load(1);
  d.levelIndex = 5;
  d.seEnabled = false;
  d.Save();
  const std::string first = FileBytes();
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(Unmasked(first), R"({"dataVersion":1,"levelIndex":5,"seEnabled":false})");
  EXPECT_EQ(PlayData::FilePath(), (DataDir() / "pzplaydata").string());

  d.Save();
  const std::string second = FileBytes();
  EXPECT_NE(first.substr(0, 4), second.substr(0, 4));  // a new salt every save
  EXPECT_EQ(Unmasked(first), Unmasked(second));

  const PlayData back = PlayData::Load(1);
  EXPECT_EQ(back.levelIndex, 5);
  EXPECT_FALSE(back.seEnabled);

  RestartEngine(true);
  EXPECT_EQ(PlayData::Load(1).levelIndex, 5);  // survives a restart
}

TEST_F(PlayDataTest, LenientWithMissingAndUnknownMembers) {
  WriteFile(Masked(R"({"levelIndex":9,"extra":[1,2]})", 0x12345678u));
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
      {"not JSON", Masked("garbage{", 1)},
      {"not an object", Masked("[1,2,3]", 2)},
      {"wrong type", Masked(R"({"levelIndex":"x"})", 3)},
      {"wrong key", "\x01\x02\x03\x04" + std::string(40, '\x55')},
  };
  for (const Case& c : cases) {
    WriteFile(c.bytes);
    int errors = 0;
    kelvo::LogSubscription sub([&](kelvo::LogLevel level, const std::string&, const std::string&) {
      if (level == kelvo::LogLevel::Error)
        ++errors;
    });
    const PlayData d = PlayData::Load(4);
    EXPECT_EQ(d.levelIndex, 0) << c.what;
    EXPECT_EQ(d.dataVersion, 4) << c.what;
    EXPECT_TRUE(d.seEnabled) << c.what;
    EXPECT_EQ(errors, 1) << c.what;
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
  std::vector<std::string> warnings;
  kelvo::LogSubscription sub(
      [&](kelvo::LogLevel level, const std::string& text, const std::string&) {
        if (level == kelvo::LogLevel::Warning)
          warnings.push_back(text);
      });
  const PlayData back = PlayData::Load(1);
  EXPECT_EQ(back.levelIndex, 12);
  EXPECT_EQ(kelvo::AtomicFile::Read(PlayData::FilePath() + ".damaged-1").value_or(""), damaged);
  EXPECT_FALSE(kelvo::AtomicFile::Exists(PlayData::FilePath()));
  ASSERT_EQ(warnings.size(), 2u);  // set aside, resumed from the copy
  EXPECT_NE(warnings[0].find("pzplaydata.damaged-1"), std::string::npos) << warnings[0];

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
    WriteFile(Masked(R"({"levelIndex":)" + std::to_string(c.stored) + "}", 7));
    int warnings = 0;
    kelvo::LogSubscription sub([&](kelvo::LogLevel level, const std::string&, const std::string&) {
      warnings += level == kelvo::LogLevel::Warning;
    });
    const PlayData d = PlayData::Load(1);
    EXPECT_EQ(d.levelIndex, c.want) << c.stored;
    EXPECT_EQ(d.repaired, c.repaired) << c.stored;
    EXPECT_EQ(warnings, c.repaired ? 1 : 0) << c.stored;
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
