#include "game/loop/PlayData.h"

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
    const PlayData d = PlayData::Load(1);
    EXPECT_GE(d.dataVersion, std::numeric_limits<std::int32_t>::min());  // loaded, no crash
  }
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Info);
}

}  // namespace
}  // namespace Pellora
