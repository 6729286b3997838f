#pragma once
// Settings of the SDK stand-ins: read from "sdk.json" in the data folder, then overridden by
// command-line flags. An unreadable file or value gives one warning naming the problem, and the
// defaults stay. Keys of sdk.json are the member names below, grouped as
// {"device": {...}, "ads": {...}, "analytics": {...}, "attribution": {...}, "review": {...},
// "seed": N}.
//
// Flags:
//   --sdk-config PATH            read this file (it must exist) instead of <data folder>/sdk.json
//   --sdk-seed N                 seed of the stand-ins' own random generator (loads, revenues)
//   --platform desktop|android|ios   simulated platform (desktop: no vibrator service)
//   --offline                    no internet connection
//   --language CODE              system language (ja, zh_CN, zh_TW, en, ...); else $LC_ALL/$LANG
//   --no-vibrator                the phone has no vibrator
//   --country CODE               the ad configuration's country code (default "us")
//   --ad-init-delay S            seconds until the ad SDK reports initialised, 0..3600
//   --ad-load-latency S          seconds a load takes, 0..3600
//   --ad-fail-rate X             share of loads that fail, 0..1
//   --ad-display-fail-rate X     share of shows that fail to display, 0..1
//   --ad-duration S              seconds a headless full-screen ad plays (window: countdown),
//                                0..3600
//   --ad-never-hidden-rate X     share of full-screen ads that never report "hidden", 0..1
//   --ad-click-rate X            share of headless full-screen ads that report a click, 0..1
//   --ad-reward-after-hidden     report "reward received" after "hidden" instead of before
//   --analytics-status NAME      dependency check result (Available, UnavailableMissing, ...)
//   --attribution-network NAME   network of the simulated attribution
//   --attribution-campaign NAME  campaign of the simulated attribution
//   --attribution-referrer TEXT  install referrer text of the simulated attribution
//   --review-error NAME          error code of the review launch (NoError, InternalError, ...)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct SdkConfig {
  struct Device {
    std::string platform = "desktop";
    bool offline = false;
    /// Empty: from the environment.
    std::string language;
    bool hasVibrator = true;
    /// Every vibrator call fails (a broken bridge).
    bool vibratorFails = false;
  };
  struct Ads {
    float initDelay = 0.5f;
    std::string countryCode = "us";
    float loadLatency = 1.0f;
    float loadFailRate = 0.1f;
    float displayFailRate = 0.f;
    float adDuration = 3.f;
    float neverHiddenRate = 0.f;
    float clickRate = 0.f;
    bool rewardAfterHidden = false;
    double revenueMin = 0.0005;
    double revenueMax = 0.02;
    float bannerLoadLatency = 0.5f;
    /// Share of paid impressions whose network reports no price (revenue 0).
    float zeroRevenueRate = 0.f;
  };
  struct Analytics {
    std::string dependencyStatus = "Available";
    /// Seconds the dependency check takes on its worker.
    float dependencyDelay = 0.05f;
  };
  struct Attribution {
    /// Seconds between a request (or the end of the first-session delay) and the callback.
    float attributionDelay = 0.2f;
    std::string network = "Organic";
    std::string campaign;
    std::string adgroup;
    std::string creative;
    std::string clickLabel;
    std::string trackerName = "Organic";
    std::string trackerToken = "abc123";
    std::string costType;
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string installReferrer;
  };
  struct Review {
    int requestFrames = 3;
    int launchFrames = 3;
    std::string requestError = "NoError";
    std::string launchError = "NoError";
  };

  int seed = 1;
  Device device;
  Ads ads;
  Analytics analytics;
  Attribution attribution;
  Review review;
  /// Where the stand-ins write analytics.jsonl, crashes.log and attribution.jsonl; empty: no files.
  std::string dataFolder;
  /// No window: full-screen ads complete on a timer, prompts answer by themselves.
  bool headless = true;

  /// How many values the flag `flag` takes (0 or 1), or -1 when it is not one of the flags
  /// above.
  static int FlagValues(std::string_view flag);
  /// Reads a JSON text; problems are warned about and leave the defaults.
  static SdkConfig FromJson(const std::string& text, const std::string& origin);
  /// Reads a file; a missing file is not a problem, an unreadable one is warned about.
  static SdkConfig FromFile(const std::string& path);
  /// Applies the flags above; unknown arguments are left alone. A bad value (a rate outside
  /// 0..1, seconds outside 0..3600, an unknown platform or name) is not applied: it goes to
  /// `error` when given (the first one), else it is warned about. False when any was bad.
  bool ApplyFlags(const std::vector<std::string>& args, std::string* error = nullptr);
  /// The data folder's sdk.json (or --sdk-config, which must name an existing file) and the
  /// flags, data folder set. Problems with the flags go to `error` when given (see ApplyFlags).
  static SdkConfig Load(const std::string& dataFolder, const std::vector<std::string>& args,
                        std::string* error = nullptr);
};

}  // namespace sdk
