#pragma once
// Stand-in of the device: a simulated platform (desktop by default, where there is no vibrator
// service), internet reachability, the system language and a vibrator service that records its
// pulses.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/hypercasual/device/IDevice.h"
#include "sdk/RecentRecords.h"
#include "sdk/SdkConfig.h"

namespace sdk {

class VibratorServiceSim final : public Orvik::HyperCasual::IVibratorService {
 public:
  VibratorServiceSim(bool hasVibrator, bool fails) : hasVibrator_(hasVibrator), fails_(fails) {}

  bool HasVibrator() override;
  void Vibrate(long long milliseconds) override;
  void Vibrate(const std::vector<long long>& pattern, int repeat) override;
  void Cancel() override;

  /// Durations of the most recent pulses asked for, in order (a pattern counts as its total).
  std::vector<long long> Pulses() const;
  int Cancels() const;
  void SetFails(bool fails);

 private:
  void ThrowIfFailing() const;

  mutable std::mutex mutex_;
  bool hasVibrator_;
  bool fails_;
  RecentRecords<long long> pulses_;
  int cancels_ = 0;
};

class DeviceSim final : public Orvik::HyperCasual::IDevice {
 public:
  explicit DeviceSim(const SdkConfig::Device& config);

  Orvik::HyperCasual::RuntimePlatform Platform() const override { return platform_; }
  bool IsInternetReachable() const override { return !offline_; }
  Orvik::HyperCasual::SystemLanguage Language() const override { return language_; }
  std::shared_ptr<Orvik::HyperCasual::IVibratorService> VibratorService() override;
  void HandheldVibrate() override { ++handheldVibrations_; }

  void SetOffline(bool offline) { offline_ = offline; }
  void SetLanguage(Orvik::HyperCasual::SystemLanguage language) { language_ = language; }
  void SetPlatform(Orvik::HyperCasual::RuntimePlatform platform) { platform_ = platform; }
  int HandheldVibrations() const { return handheldVibrations_; }
  /// The phone's vibrator service (exists on every platform; only phones hand it out).
  const std::shared_ptr<VibratorServiceSim>& Vibrator() const { return vibrator_; }

  /// "android", "ios", anything else desktop.
  static Orvik::HyperCasual::RuntimePlatform ParsePlatform(const std::string& name);
  /// A locale such as "ja_JP.UTF-8", "zh_TW", "zh-Hans"; traditional for TW, HK, MO and Hant.
  static Orvik::HyperCasual::SystemLanguage ParseLanguage(const std::string& locale);
  /// The language of $LC_ALL, $LC_MESSAGES or $LANG (the first set), English when none.
  static Orvik::HyperCasual::SystemLanguage LanguageFromEnvironment();

 private:
  Orvik::HyperCasual::RuntimePlatform platform_;
  bool offline_;
  Orvik::HyperCasual::SystemLanguage language_;
  std::shared_ptr<VibratorServiceSim> vibrator_;
  int handheldVibrations_ = 0;
};

}  // namespace sdk
