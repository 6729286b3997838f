// SystemService: the framework record, the A/B groups and the game's user data.

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/abtest/AbTest.h"
#include "kelvo/core/Random.h"
#include "kelvo/storage/Preferences.h"

namespace Orvik::HyperCasual {

namespace {
// Slots at or above this are refused: the stored list would grow without bound.
constexpr int kMaxAbTestIndex = 100;
}  // namespace

// Writes the whole record as one JSON text under one key. After a reset it refuses, so that
// changes the running game still makes cannot replace the fresh record before the restart. Before
// ManualStart() it does nothing, and an exception from the write is logged rather than passed on.
void SystemService::Save() {
  if (onceSaveDataReseted_) {
    kelvo::Log::Error("SaveData has been reseted. REBOOT APPLICATION. Save() is ignored.");
    return;
  }
  if (!saveData_)
    return;
  try {
    kelvo::Preferences::SetString(playerPrefsSaveDataKey, saveData_->ToJson());
    // A failed write has logged why; the store stays changed, so the next save tries again.
    static_cast<void>(kelvo::Preferences::Save());
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("SystemService.Save: ") + e.what());
  }
}

bool SystemService::ResetSaveData() {
  // The entries come from ManualStart(); without them the new record could not be given its
  // groups.
  if (lastSetAbTestEntries_.empty()) {
    kelvo::Log::Error("No AB TestEntries Set. ResetSaveData() is ignored.");
    return false;
  }
  // Lifted so that the Save() inside InitializeAbTests() goes through, even on a second reset, and
  // set again once the fresh record has been handed over.
  onceSaveDataReseted_ = false;
  saveData_ = std::make_unique<SaveData>(resolutionSettings.defaultUrpDpi, false);
  InitializeAbTests(lastSetAbTestEntries_);
  kelvo::Log::Warning("SaveData has been reseted. REBOOT APPLICATION.");
  onceSaveDataReseted_ = true;
  return true;
}

void SystemService::DeleteSaveData() {
  // Only the stored text goes; the record in memory stays, and a later Save() writes it again.
  kelvo::Preferences::DeleteKey(playerPrefsSaveDataKey);
}

bool SystemService::HasUserData() const {
  return saveData_ && !saveData_->userData.empty();
}

// Keeps the game's JSON as plain text inside the framework record. True means the record took it,
// not that the write succeeded, since Save() reports nothing back.
bool SystemService::StoreUserData(std::string json) {
  if (!saveData_) {
    kelvo::Log::Error("SystemService.SaveUserData: called before ManualStart");
    return false;
  }
  saveData_->userData = std::move(json);
  Save();
  return true;
}

AbTestValueList SystemService::GetAbTestValueList() const {
  if (!saveData_)
    return AbTestValueList();
  return AbTestValueList(saveData_->testGroupValues);
}

void SystemService::DebugResetAbTestEntries(const std::vector<AbTestEntry>& abTestEntries) {
  if (!saveData_)
    return;
  // Cleared first, because a draw overwrites only the slots its entries name and old groups would
  // remain in the others.
  saveData_->testGroupValues.clear();
  InitializeAbTests(abTestEntries);
  NotifyAbTestRegistry();
}

void SystemService::InitializeAbTests(const std::vector<AbTestEntry>& entries) {
  for (const AbTestEntry& entry : entries)
    InitializeAbTest(entry);
  // Set even if some entries were refused, so the next start keeps these groups instead of drawing
  // again.
  saveData_->testGroupAssigned = true;
  Save();
}

void SystemService::InitializeAbTest(const AbTestEntry& entry) {
  if (entry.values.empty()) {
    kelvo::Log::Error("SystemService.InitializeAbTest(): Entry has no value. index=" +
                      std::to_string(entry.index) + " prefix=" + entry.prefix);
    return;
  }
  if (entry.index < 0 || entry.index >= kMaxAbTestIndex) {
    kelvo::Log::Error("SystemService.InitializeAbTest(): index out of 0.." +
                      std::to_string(kMaxAbTestIndex - 1) +
                      ". index=" + std::to_string(entry.index) + " prefix=" + entry.prefix);
    return;
  }
  std::vector<std::string>& values = saveData_->testGroupValues;
  const auto index = static_cast<std::size_t>(entry.index);
  // Empty strings fill the gap below the slot: with one value stored, index 3 adds two, and the
  // group is then appended as the fourth.
  while (values.size() < index)
    values.emplace_back();
  // With prefix "speed" and values "slow" and "fast", k = 1 stores "speed_fast".
  const int k = kelvo::Random::Range(0, static_cast<int>(entry.values.size()));
  std::string group = entry.prefix + "_" + entry.values[static_cast<std::size_t>(k)];
  if (index < values.size()) {
    values[index] = std::move(group);
  } else {
    values.push_back(std::move(group));
  }
}

void SystemService::NotifyAbTestRegistry() {
  AbTest::GroupAssigned(GetAbTestValueList());
}

}  // namespace Orvik::HyperCasual
