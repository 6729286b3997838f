/*
 * Simulates a phone or desktop: platform and language are worked out from configured names, or the
 * language from the environment, and the vibrator keeps a record of calls instead of vibrating.
 * The vibrator's service calls take its mutex and then ThrowIfFailing, so SetFails can make them
 * throw at run time, while Pulses and Cancels can still be read.
 */
#include "sdk/device/DeviceSim.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace sdk {

using Orvik::HyperCasual::RuntimePlatform;
using Orvik::HyperCasual::SystemLanguage;

bool VibratorServiceSim::HasVibrator() {
  std::lock_guard lock(mutex_);
  ThrowIfFailing();
  return hasVibrator_;
}

void VibratorServiceSim::Vibrate(long long milliseconds) {
  std::lock_guard lock(mutex_);
  ThrowIfFailing();
  pulses_.Add(milliseconds);
}

void VibratorServiceSim::Vibrate(const std::vector<long long>& pattern, int repeat) {
  std::lock_guard lock(mutex_);
  ThrowIfFailing();
  // The cast keeps the comparison signed: otherwise a repeat of -1 would become a huge unsigned
  // number and throw. For a pattern of three entries, 2 is accepted and 3 throws.
  if (repeat >= static_cast<int>(pattern.size())) {
    throw std::out_of_range("vibrate: repeat index past the pattern");
  }
  // 0LL makes the sum run in long long; a plain 0 would add up in int.
  pulses_.Add(std::accumulate(pattern.begin(), pattern.end(), 0LL));
}

void VibratorServiceSim::Cancel() {
  std::lock_guard lock(mutex_);
  ThrowIfFailing();
  ++cancels_;
}

std::vector<long long> VibratorServiceSim::Pulses() const {
  std::lock_guard lock(mutex_);
  return pulses_.Snapshot();
}

int VibratorServiceSim::Cancels() const {
  std::lock_guard lock(mutex_);
  return cancels_;
}

void VibratorServiceSim::SetFails(bool fails) {
  std::lock_guard lock(mutex_);
  fails_ = fails;
}

// Reads fails_ under the caller's lock and must not lock mutex_ itself, as a std::mutex cannot be
// taken twice by one thread.
void VibratorServiceSim::ThrowIfFailing() const {
  if (fails_)
    throw std::runtime_error("vibrator service: the bridge call failed");
}

DeviceSim::DeviceSim(const SdkConfig::Device& config)
    : platform_(ParsePlatform(config.platform)),
      offline_(config.offline),
      language_(config.language.empty() ? LanguageFromEnvironment()
                                        : ParseLanguage(config.language)),
      vibrator_(std::make_shared<VibratorServiceSim>(config.hasVibrator, config.vibratorFails)) {}

std::shared_ptr<Orvik::HyperCasual::IVibratorService> DeviceSim::VibratorService() {
  if (platform_ == RuntimePlatform::Desktop)
    return nullptr;
  return vibrator_;
}

RuntimePlatform DeviceSim::ParsePlatform(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "android")
    return RuntimePlatform::Android;
  if (lower == "ios" || lower == "iphone")
    return RuntimePlatform::IPhone;
  return RuntimePlatform::Desktop;
}

SystemLanguage DeviceSim::ParseLanguage(const std::string& locale) {
  // "zh-Hant-TW.UTF-8" becomes "zh_hant_tw", which then splits at the first underscore into "zh"
  // and "hant_tw".
  std::string lower;
  for (char c : locale) {
    if (c == '.' || c == '@')
      break;  // encoding and modifier
    lower.push_back(c == '-' ? '_'
                             : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  const std::string language = lower.substr(0, lower.find('_'));
  const std::string rest =
      lower.find('_') == std::string::npos ? "" : lower.substr(lower.find('_') + 1);
  if (language == "ja")
    return SystemLanguage::Japanese;
  if (language == "en" || language == "c" || language == "posix")
    return SystemLanguage::English;
  if (language == "zh") {
    if (rest.empty())
      return SystemLanguage::Chinese;
    // The script is matched as a prefix because a region may follow it; regions must match whole.
    // Any other ending, such as "cn", gives simplified.
    if (rest.rfind("hant", 0) == 0 || rest == "tw" || rest == "hk" || rest == "mo") {
      return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::ChineseSimplified;
  }
  return language.empty() ? SystemLanguage::English : SystemLanguage::Other;
}

SystemLanguage DeviceSim::LanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty is passed over like one that is not set.
    if (value && *value)
      return ParseLanguage(value);
  }
  return SystemLanguage::English;
}

}  // namespace sdk
