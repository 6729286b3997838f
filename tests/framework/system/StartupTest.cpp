/*
 * Runs the start up of the system service and checks what it leaves in the stored record, the
 * analytics queue, the canvas and the application settings. Start reads, repairs or creates the
 * save record, and events queued meanwhile are delivered when Record attaches a backend. Restart
 * acts as a second launch on the same data folder, so text stored between it and Start is what the
 * new run reads. The test of the start routine itself asks for ready SDKs, since the routine
 * otherwise keeps waiting for the ad SDK.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/hypercasual/abtest/AbTest.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "framework/system/ServiceFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/storage/AtomicFile.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"

namespace Orvik::HyperCasual::test {
namespace {

using kelvo::LogLevel;

class StartupTest : public ServiceFixture {};

TEST_F(StartupTest, FirstRunOpensOnceAndPersistsBeforeReturning) {
  int assigned = 0;
  Start({}, [&] { ++assigned; });
  // Saved by the A/B assignment inside ManualStart.
  const auto stored = SaveData::FromJson(Stored());
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->testGroupAssigned);
  EXPECT_FALSE(stored->firstOpenTime.empty());
  EXPECT_EQ(assigned, 1);

  // No backend existed during Start, so its events are still queued and arrive here.
  RecordingWrapper& rec = Record();
  const auto opens = rec.Named("ov_first_open");
  ASSERT_EQ(opens.size(), 1u);
  ASSERT_EQ(opens[0]->Parameters.size(), 1u);
  const Param& installTime = opens[0]->Parameters[0];
  EXPECT_EQ(installTime.CustomName, "install_time");
  EXPECT_EQ(installTime.ValueType, ValueType::Int);
  EXPECT_GT(installTime.IntValue, 0);
  // The time is in microseconds but has whole-second precision, so the last six digits are zero.
  EXPECT_EQ(installTime.IntValue % 1000000, 0);
  ASSERT_EQ(rec.properties.size(), 1u);
  EXPECT_EQ(rec.properties[0].Pairs, (std::vector<std::pair<std::string, std::string>>{
                                         {"start_version", kelvo::Application::Version()}}));

  // Second run: no open event, no draw, no callback.
  Restart();
  Start({}, [&] { ++assigned; });
  // Restart has released the earlier recorder, so rec must not be used from here on.
  RecordingWrapper& again = Record();
  EXPECT_TRUE(again.Named("ov_first_open").empty());
  EXPECT_TRUE(again.properties.empty());
  EXPECT_EQ(assigned, 1);
  EXPECT_EQ(Service().GetSaveData()->firstOpenTime, stored->firstOpenTime);
}

TEST_F(StartupTest, SecondRunRepairsTheStoredRecord) {
  Store(R"({"totalPlayTime":42.5,"testGroupAssigned":true,"urpDpi":0,"msaa":0})");
  Start();
  const SaveData& d = *Service().GetSaveData();
  // Zero dpi and zero msaa count as unset and are filled in, while the play time beside them is
  // kept.
  EXPECT_EQ(d.urpDpi, 250.f);
  EXPECT_EQ(d.msaa, 1);
  EXPECT_EQ(d.totalPlayTime, 42.5);
  EXPECT_TRUE(d.vibrationEnabled);
  EXPECT_TRUE(d.soundEnabled);
  // The stored text has no firstOpenTime either, so a readable record is enough to make this a
  // later run.
  EXPECT_TRUE(Record().Named("ov_first_open").empty());

  // Out of range (INT_MIN msaa overflowed when stepped up): repaired, the record kept.
  Restart();
  // Stored after Restart and before Start, so that the new service reads it.
  Store(R"({"totalPlayTime":7.0,"testGroupAssigned":true,"urpDpi":1e300,"msaa":-2147483648})");
  Start();
  EXPECT_EQ(Service().GetSaveData()->urpDpi, 250.f);
  EXPECT_EQ(Service().GetSaveData()->msaa, 1);
  EXPECT_EQ(Service().GetSaveData()->totalPlayTime, 7.0);
  EXPECT_TRUE(Record().Named("ov_first_open").empty());
}

TEST_F(StartupTest, UnreadableRecordIsAFirstOpenAndIsOverwritten) {
  // Broken syntax, a value that is not an object, and a field of the wrong type: each refuses the
  // whole record.
  const char* cases[] = {"{not json", "[1,2]", R"({"msaa":"four"})"};
  // Counts across the restarts: the data folder stays the same, so the copies are numbered 1, 2
  // and 3.
  int damaged = 0;
  for (const char* text : cases) {
    Restart();
    Store(text);
    // Created before Start, because it holds only lines logged during its lifetime.
    LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "SaveData")) << text;
    // Kept beside the preferences before the fresh record replaces it.
    const auto kept = env.Dir() / ("SaveData.damaged-" + std::to_string(++damaged));
    EXPECT_EQ(kelvo::AtomicFile::Read(kept.string()).value_or(""), text);
    EXPECT_EQ(Record().Named("ov_first_open").size(), 1u) << text;
    const auto rewritten = SaveData::FromJson(Stored());
    ASSERT_TRUE(rewritten) << text;
    EXPECT_TRUE(rewritten->testGroupAssigned);
  }
}

TEST_F(StartupTest, WithoutQualityTiersStartUpStillFinishes) {
  // Must happen before Start, which is where the tiers are looked up.
  Service().resolutionSettings.urpAssets.clear();
  LogCapture log;
  Start();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "解像度がありえない: "));
  // The sound manager being in place shows that start up went on after the error instead of
  // stopping there.
  EXPECT_EQ(SoundManager::Instance(), scene.soundManager.Get());
  EXPECT_EQ(Service().GetSaveData()->urpDpi, 250.f);
  EXPECT_TRUE(SaveData::FromJson(Stored()));
}

TEST_F(StartupTest, FrameRateFollowsTheDisplay) {
  LogCapture log;
  Start();
  EXPECT_EQ(kelvo::Application::TargetFrameRate(), 60);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "SystemService.ManualStart: refreshRate=60"));
  EXPECT_EQ(Service().PhysicalWidth(), 1080);
  EXPECT_EQ(Service().PhysicalHeight(), 2400);
}

TEST_F(StartupTest, StartRoutineReportsGroupsAndReadsTheBuildNumber) {
  Restart(ReadySdks());
  // The first value is the slot in the group list. Slot 2 makes the list three long, and the
  // unused slots 0 and 1 hold empty strings.
  Start({SystemService::AbTestEntry{2, "Ex", {"a", "b", "c"}}});
  const SaveData& d = *Service().GetSaveData();
  ASSERT_EQ(d.testGroupValues.size(), 3u);
  EXPECT_EQ(d.testGroupValues[0], "");
  EXPECT_EQ(d.testGroupValues[1], "");
  EXPECT_EQ(d.testGroupValues[2].rfind("Ex_", 0), 0u);

  ASSERT_TRUE(FramesUntil([&] {
    // Lets the backend finish what it was handed before its properties are read. Started() alone
    // is not enough, as the properties may arrive later.
    Backend().WaitIdle();
    return Service().Started() && !Backend().UserProperties().empty();
  }));
  // The group list replaced the first open's "start_version" list.
  EXPECT_EQ(
      Backend().UserProperties(),
      (std::vector<std::pair<std::string, std::string>>{
          {"test_group_0", ""}, {"test_group_1", ""}, {"test_group_2", d.testGroupValues[2]}}));
  EXPECT_EQ(Service().BuildVersion(), 1);
  bool firstOpenSent = false;
  // The first open was queued before the backend was ready and must still be delivered to it.
  for (const auto& e : Backend().Events())
    firstOpenSent |= e.name == "ov_first_open";
  EXPECT_TRUE(firstOpenSent);
}

TEST_F(StartupTest, SaveIsRefusedAfterAReset) {
  const std::vector<SystemService::AbTestEntry> entries{
      SystemService::AbTestEntry::CreateBool(0, "Example")};
  {
    // The inner scope ends this capture before the restart, and the later one counts only its own
    // lines.
    LogCapture log;
    Start();
    EXPECT_FALSE(Service().ResetSaveData());  // no entries were given
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "No AB TestEntries Set. ResetSaveData() is ignored."));
  }
  Restart();
  Start(entries);
  // Moves the record away from its default, so the check after the reset can tell a new record
  // from the old one.
  Service().SetEnableVibration(false);
  ASSERT_TRUE(Service().ResetSaveData());
  const std::string afterReset = Stored();
  const auto reset = SaveData::FromJson(afterReset);
  ASSERT_TRUE(reset);
  EXPECT_TRUE(reset->vibrationEnabled);  // a new record
  EXPECT_TRUE(reset->firstOpenTime.empty());
  // One entry at slot 0, so the reset has already drawn a group for the new record.
  ASSERT_EQ(reset->testGroupValues.size(), 1u);

  LogCapture log;
  // Both this call and OnLevelStart try to save, which gives the two refusals counted below.
  // Writing the old record from memory would undo the reset.
  Service().SetEnableVibration(false);
  Service().OnLevelStart(0, 3, true, false);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "SaveData has been reseted. REBOOT APPLICATION. Save() is ignored."),
            2);
  EXPECT_EQ(Stored(), afterReset);
  EXPECT_FALSE(Service().VibrationEnabled());  // the record in memory still changes
}

TEST_F(StartupTest, DeletedRecordIsWrittenAgainByTheNextSave) {
  Start();
  Service().DeleteSaveData();
  EXPECT_FALSE(kelvo::Preferences::HasKey(SystemService::playerPrefsSaveDataKey));
  // Deleting removes only the stored key. The record in memory lives on, and this setter saves it
  // again.
  Service().SetEnableVibration(false);
  const auto back = SaveData::FromJson(Stored());
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->vibrationEnabled);
}

TEST_F(StartupTest, UserDataBlob) {
  Start();
  EXPECT_FALSE(Service().HasUserData());
  // With nothing saved, loading gives a default record instead of failing.
  EXPECT_EQ(Service().LoadUserData<SaveData>().msaa, 1);
  SaveData blob;
  blob.totalPlayTime = 7;
  EXPECT_TRUE(Service().SaveUserData(blob));
  EXPECT_TRUE(Service().HasUserData());
  EXPECT_EQ(Service().LoadUserData<SaveData>().totalPlayTime, 7.0);
  // The blob is kept as JSON text in the userData string of the service's own record, so saving it
  // writes the whole record.
  EXPECT_EQ(SaveData::FromJson(Stored())->userData, blob.ToJson());
}

TEST_F(StartupTest, CanvasIsEnabledOnlyWhileSomethingOnItShows) {
  Start();
  // The canvas is switched during a frame, so each change below needs one before it can be seen.
  Frames(1);
  EXPECT_FALSE(scene.canvas->Enabled());
  Service().SetEnableFpsView(false);  // never made: nothing happens
  EXPECT_EQ(Service().GetFpsView(), nullptr);
  Service().SetEnableLevelMoveDebug(true);
  Frames(1);
  EXPECT_TRUE(scene.canvas->Enabled());
  Service().SetEnableLevelMoveDebug(false);
  Frames(1);
  EXPECT_FALSE(scene.canvas->Enabled());
}

TEST_F(StartupTest, LevelMoveButtonsCallTheGame) {
  Start();
  EXPECT_FALSE(scene.levelButtonsRoot->ActiveSelf());
  int prev = 0, next = 0;
  scene.prevLevelButton->OnClick().Invoke();  // no callback set yet: nothing
  // Assigned after Start and still called, so the buttons look up the callbacks at the moment of
  // the click.
  Service().OnPrevLevelButton = [&] { ++prev; };
  Service().OnNextLevelButton = [&] { ++next; };
  // Invoking the click event directly works although the buttons' root is inactive.
  scene.prevLevelButton->OnClick().Invoke();
  scene.nextLevelButton->OnClick().Invoke();
  scene.nextLevelButton->OnClick().Invoke();
  EXPECT_EQ(prev, 1);
  EXPECT_EQ(next, 2);
}

TEST_F(StartupTest, InstallTimeFromFolderTimes) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Dividing by 1000000 gives seconds: a folder made at second 1700000000 reads as
  // 1700000000000000. The 60-second tolerance allows for the time since the fixture made the
  // folder.
  const std::int64_t made = SystemService::GetDirectoryCreateTimestamp(env.Dir().string());
  EXPECT_EQ(made % 1000000, 0);
  EXPECT_NEAR(static_cast<double>(made / 1000000), static_cast<double>(now), 60.0);
  // A folder that does not exist gives 0 rather than an error, so callers can tell that no time
  // was found.
  EXPECT_EQ(SystemService::GetDirectoryCreateTimestamp((env.Dir() / "missing").string()), 0);
  const std::int64_t install = SystemService::GetInstallTimestamp();
  EXPECT_GT(install, 0);
  EXPECT_LE(install / 1000000, now);
}

}  // namespace
}  // namespace Orvik::HyperCasual::test
