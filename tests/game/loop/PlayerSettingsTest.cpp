/*
 * Checks that player settings are saved to and loaded from a JSON file of their own, next to the
 * play data. The first test saves both records, restarts the engine and expects each to come back;
 * the second loads from missing, broken and partial files. Both use a fixture helper that wraps
 * the load in a log capture, so a test can check the values, their source and the number of
 * messages together.
 */
#include "game/loop/PlayerSettings.h"

#include <fstream>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/loop/PlayData.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

class PlayerSettingsTest : public testing::GameFixture {
 protected:
  void SetUp() override { StartEngine(/*shippedAssets=*/true); }

  // Loads the settings, counting the warnings and errors logged meanwhile.
  PlayerSettings Load(int& warnings, int& errors) {
    const testing_support::LogCapture log(kelvo::LogLevel::Warning);
    PlayerSettings loaded = PlayerSettings::Load(&fromFile);
    warnings = log.Count(kelvo::LogLevel::Warning);
    // The capture is opened at warning level, so whatever it holds beyond the warnings is taken as
    // an error.
    errors = static_cast<int>(log.Lines().size()) - warnings;
    return loaded;
  }
  // Load passes its address on, so it describes the latest load only.
  bool fromFile = false;
};

TEST_F(PlayerSettingsTest, SavedSettingsSurviveARestartBesideThePlayData) {
  PlayData progress;
  progress.levelIndex = 4;
  progress.Save();
  const std::string playDataBefore = kelvo::AtomicFile::Read(PlayData::FilePath()).value_or("");

  PlayerSettings changed;
  // Music is on by default, as the partial record in the next test shows, so a load that fell back
  // to the defaults would not compare equal.
  changed.music = false;
  changed.vibration = false;
  changed.colorPatterns = true;
  changed.Save();
  EXPECT_EQ(PlayerSettings::FilePath(), (DataDir() / "settings.json").string());
  EXPECT_EQ(kelvo::AtomicFile::Read(PlayerSettings::FilePath()).value_or(""),
            R"({"music":false,"vibration":false,"colorPatterns":true})");
  // The play-data file is its own: untouched by the settings.
  EXPECT_EQ(kelvo::AtomicFile::Read(PlayData::FilePath()).value_or(""), playDataBefore);

  RestartEngine(true);
  int warnings = 0, errors = 0;
  EXPECT_EQ(Load(warnings, errors), changed);
  EXPECT_TRUE(fromFile);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(PlayData::Load(1).levelIndex, 4);
}

TEST_F(PlayerSettingsTest, MissingOrDamagedFilesGiveTheDefaultsAndOneWarning) {
  struct Case {
    const char* what;
    const char* bytes;  // nullptr: no file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"not JSON", "{\"music\":fal"},
      {"not an object", "[true]"},
      {"wrong type", R"({"music":"off"})"},
  };
  for (const Case& c : cases) {
    // Each case starts without a file: nullptr leaves it so, while an empty string still creates
    // one of zero bytes.
    kelvo::AtomicFile::Remove(PlayerSettings::FilePath());
    if (c.bytes)
      std::ofstream(PlayerSettings::FilePath(), std::ios::binary | std::ios::trunc) << c.bytes;
    int warnings = 0, errors = 0;
    EXPECT_EQ(Load(warnings, errors), PlayerSettings{}) << c.what;
    EXPECT_FALSE(fromFile) << c.what;
    EXPECT_EQ(warnings, 1) << c.what;
    EXPECT_EQ(errors, 0) << c.what;
  }
  // Members missing from a valid record keep their defaults; unknown ones are ignored.
  std::ofstream(PlayerSettings::FilePath(), std::ios::binary | std::ios::trunc)
      << R"({"colorPatterns":true,"later":1})";
  int warnings = 0, errors = 0;
  const PlayerSettings partial = Load(warnings, errors);
  EXPECT_TRUE(partial.colorPatterns);
  EXPECT_TRUE(partial.music);
  EXPECT_EQ(warnings, 0);
}

}  // namespace
}  // namespace Pellora
