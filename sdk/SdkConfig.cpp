/*
 * Builds one SdkConfig from a JSON text and command-line arguments, starting from the struct's
 * defaults so that whatever is absent or refused leaves the earlier value in place. Load chooses
 * the path, FromFile reads it and FromJson fills the groups through Reader; ApplyFlags runs last,
 * so a flag wins over the file. JSON values are matched by type, flag values by range or by name.
 * The flag names stand both in FlagValues and in the branches of ApplyFlags, so a new flag has to
 * be added in both.
 */
#include "sdk/SdkConfig.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "framework/hypercasual/analytics/IAnalyticsBackend.h"
#include "framework/hypercasual/device/IDevice.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/OptionValue.h"

namespace sdk {
namespace {

using Json = nlohmann::json;

/// Reads members of one group, warning once per member whose value does not fit.
class Reader {
 public:
  // Holds a reference to `group`, so the JSON must outlive the reader; in FromJson that is `root`
  // or the static empty object. `where` is the prefix put before a key in warnings, such as
  // "ads.".
  Reader(const Json& group, std::string where) : group_(group), where_(std::move(where)) {}

  void Get(const char* key, std::string& out) {
    if (const Json* v = Find(key)) {
      if (v->is_string()) {
        out = v->get<std::string>();
      } else {
        Warn(key, "a string");
      }
    }
  }
  void Get(const char* key, bool& out) {
    if (const Json* v = Find(key)) {
      if (v->is_boolean()) {
        out = v->get<bool>();
      } else {
        Warn(key, "true or false");
      }
    }
  }
  // A number written 3.0 is parsed as floating point and is refused here; 3 is taken.
  void Get(const char* key, int& out) {
    if (const Json* v = Find(key)) {
      if (v->is_number_integer()) {
        out = v->get<int>();
      } else {
        Warn(key, "an integer");
      }
    }
  }
  // Goes through the double overload. `d` starts at the current value, so when the key is missing
  // or refused the same float is written back.
  void Get(const char* key, float& out) {
    double d = out;
    Get(key, d);
    out = static_cast<float>(d);
  }
  // Whole numbers pass is_number too, so "adDuration": 3 is as good as 3.0.
  void Get(const char* key, double& out) {
    if (const Json* v = Find(key)) {
      if (v->is_number()) {
        out = v->get<double>();
      } else {
        Warn(key, "a number");
      }
    }
  }
  // Here null is a value of its own: it clears the optional, while a missing key leaves it as it
  // was.
  void Get(const char* key, std::optional<double>& out) {
    if (const Json* v = Find(key)) {
      if (v->is_null()) {
        out.reset();
      } else if (v->is_number()) {
        out = v->get<double>();
      } else {
        Warn(key, "a number or null");
      }
    }
  }

 private:
  const Json* Find(const char* key) const {
    if (!group_.is_object())
      return nullptr;
    auto it = group_.find(key);
    return it == group_.end() ? nullptr : &*it;
  }
  void Warn(const char* key, const char* expected) const {
    kelvo::Log::Warning("sdk.json: " + where_ + key + " should be " + expected +
                        "; keeping the default");
  }

  const Json& group_;
  std::string where_;
};

// Returns a reference, so the empty object is static: a local one would be gone by the time Reader
// used it. A missing group is silent, one of the wrong type is warned about, and both make every
// later Get find nothing.
const Json& Group(const Json& root, const char* name, const std::string& origin) {
  static const Json empty = Json::object();
  auto it = root.find(name);
  if (it == root.end())
    return empty;
  if (!it->is_object()) {
    kelvo::Log::Warning(origin + ": \"" + name + "\" should be an object; keeping its defaults");
    return empty;
  }
  return *it;
}

// Longest a simulated delay may be, in seconds (an hour: longer only looks like a hang).
constexpr double kMaxSeconds = 3600.0;

// Ignores case by lowering its own copy: "Android" passes. The unsigned char parameter matters
// because std::tolower is undefined for negative values other than EOF.
bool KnownPlatform(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == "desktop" || name == "android" || name == "ios";
}

// Tries the enum values from 0 up to `last` by their text, case included. This needs the values to
// be contiguous from 0 with `last` as the highest; a value added after it would be refused until
// the callers pass the new one.
template <class Enum>
bool KnownName(const std::string& name, Enum last) {
  for (int i = 0; i <= static_cast<int>(last); ++i) {
    if (name == Orvik::HyperCasual::ToString(static_cast<Enum>(i)))
      return true;
  }
  return false;
}

template <class Enum>
std::string Names(Enum last) {
  std::string out;
  for (int i = 0; i <= static_cast<int>(last); ++i)
    out +=
        std::string(out.empty() ? "" : ", ") + Orvik::HyperCasual::ToString(static_cast<Enum>(i));
  return out;
}

}  // namespace

// Lets a caller step over arguments without applying them: "--platform" gives 1, "--offline" 0,
// "--foo" -1. The match is exact. --sdk-config is listed although ApplyFlags has no branch for it,
// because Load reads it.
int SdkConfig::FlagValues(std::string_view flag) {
  static constexpr std::string_view withValue[] = {"--sdk-config",
                                                   "--sdk-seed",
                                                   "--platform",
                                                   "--language",
                                                   "--country",
                                                   "--ad-init-delay",
                                                   "--ad-load-latency",
                                                   "--ad-fail-rate",
                                                   "--ad-display-fail-rate",
                                                   "--ad-duration",
                                                   "--ad-never-hidden-rate",
                                                   "--ad-click-rate",
                                                   "--analytics-status",
                                                   "--attribution-network",
                                                   "--attribution-campaign",
                                                   "--attribution-referrer",
                                                   "--review-error"};
  static constexpr std::string_view switches[] = {"--offline", "--no-vibrator",
                                                  "--ad-reward-after-hidden"};
  if (std::find(std::begin(withValue), std::end(withValue), flag) != std::end(withValue))
    return 1;
  if (std::find(std::begin(switches), std::end(switches), flag) != std::end(switches))
    return 0;
  return -1;
}

SdkConfig SdkConfig::FromJson(const std::string& text, const std::string& origin) {
  SdkConfig config;
  Json root;
  try {
    // parse throws on malformed text; nothing has been stored in `config` yet, so the catch
    // returns untouched defaults.
    root = Json::parse(text);
  } catch (const std::exception& e) {
    kelvo::Log::Warning(origin + " is not valid JSON (" + e.what() + "); using the defaults");
    return config;
  }
  if (!root.is_object()) {
    kelvo::Log::Warning(origin + " should hold a JSON object; using the defaults");
    return config;
  }
  Reader top(root, "");
  top.Get("seed", config.seed);

  Reader device(Group(root, "device", origin), "device.");
  device.Get("platform", config.device.platform);
  device.Get("offline", config.device.offline);
  device.Get("language", config.device.language);
  device.Get("hasVibrator", config.device.hasVibrator);
  device.Get("vibratorFails", config.device.vibratorFails);

  Reader ads(Group(root, "ads", origin), "ads.");
  ads.Get("initDelay", config.ads.initDelay);
  ads.Get("countryCode", config.ads.countryCode);
  ads.Get("loadLatency", config.ads.loadLatency);
  ads.Get("loadFailRate", config.ads.loadFailRate);
  ads.Get("displayFailRate", config.ads.displayFailRate);
  ads.Get("adDuration", config.ads.adDuration);
  ads.Get("neverHiddenRate", config.ads.neverHiddenRate);
  ads.Get("clickRate", config.ads.clickRate);
  ads.Get("rewardAfterHidden", config.ads.rewardAfterHidden);
  // These two, bannerLoadLatency and zeroRevenueRate have no branch in ApplyFlags, so the JSON is
  // where they are set.
  ads.Get("revenueMin", config.ads.revenueMin);
  ads.Get("revenueMax", config.ads.revenueMax);
  ads.Get("bannerLoadLatency", config.ads.bannerLoadLatency);
  ads.Get("zeroRevenueRate", config.ads.zeroRevenueRate);

  Reader analytics(Group(root, "analytics", origin), "analytics.");
  analytics.Get("dependencyStatus", config.analytics.dependencyStatus);
  analytics.Get("dependencyDelay", config.analytics.dependencyDelay);

  Reader attribution(Group(root, "attribution", origin), "attribution.");
  attribution.Get("attributionDelay", config.attribution.attributionDelay);
  attribution.Get("network", config.attribution.network);
  attribution.Get("campaign", config.attribution.campaign);
  attribution.Get("adgroup", config.attribution.adgroup);
  attribution.Get("creative", config.attribution.creative);
  attribution.Get("clickLabel", config.attribution.clickLabel);
  attribution.Get("trackerName", config.attribution.trackerName);
  attribution.Get("trackerToken", config.attribution.trackerToken);
  attribution.Get("costType", config.attribution.costType);
  attribution.Get("costAmount", config.attribution.costAmount);
  attribution.Get("costCurrency", config.attribution.costCurrency);
  attribution.Get("installReferrer", config.attribution.installReferrer);

  Reader review(Group(root, "review", origin), "review.");
  review.Get("requestFrames", config.review.requestFrames);
  review.Get("launchFrames", config.review.launchFrames);
  review.Get("requestError", config.review.requestError);
  review.Get("launchError", config.review.launchError);
  return config;
}

SdkConfig SdkConfig::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return SdkConfig{};  // no file: the defaults, silently
  std::stringstream text;
  // An empty file yields an empty string, which FromJson reports as invalid JSON, unlike a missing
  // file.
  text << in.rdbuf();
  if (in.bad()) {
    kelvo::Log::Warning(path + " cannot be read; using the defaults");
    return SdkConfig{};
  }
  return FromJson(text.str(), path);
}

// Walks the arguments from left to right, so a repeated flag ends with its last good value.
// Arguments matching no branch are passed over one at a time.
bool SdkConfig::ApplyFlags(const std::vector<std::string>& args, std::string* error) {
  bool ok = true;
  // With `error`, the first bad value is reported there; else each one is warned about.
  auto bad = [&](const std::string& flag, const std::string& value, const std::string& expected) {
    const std::string message = flag + " takes " + expected + ", not \"" + value + "\"";
    if (error) {
      // `ok` is still true only at the first bad value, which keeps later ones from replacing the
      // message.
      if (ok)
        *error = message;
    } else {
      kelvo::Log::Warning("sdk: " + message + "; ignored");
    }
    ok = false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    const bool hasValue = i + 1 < args.size();
    // Consumes the next argument by moving `i`, so a branch must call it once at most. `flag`
    // still refers to the flag itself, as it was bound before the move.
    auto value = [&]() -> std::string { return hasValue ? args[++i] : std::string(); };
    auto number = [&](float& out, double hi) {
      const std::string v = value();
      // For example, "--ad-fail-rate 1.5" is out of 0..1 and goes to `bad`, while the loop carries
      // on with the argument after 1.5.
      if (!kelvo::ParseOptionNumber(v, 0.0, hi, out))
        bad(flag, v, kelvo::OptionRangeText(0.0, hi));
    };
    auto seconds = [&](float& out) { number(out, kMaxSeconds); };
    auto rate = [&](float& out) { number(out, 1.0); };
    if (flag == "--offline") {
      device.offline = true;
    } else if (flag == "--no-vibrator") {
      device.hasVibrator = false;
    } else if (flag == "--ad-reward-after-hidden") {
      ads.rewardAfterHidden = true;
    } else if (!hasValue) {
      // The switches above need no value and so work as the last argument; the branches below read
      // one, so a flag with nothing after it is passed over here.
      continue;
    } else if (flag == "--sdk-seed") {
      const std::string v = value();
      if (!kelvo::ParseOptionInt(v, INT_MIN, INT_MAX, seed))
        bad(flag, v, kelvo::OptionRangeText(INT_MIN, INT_MAX));
    } else if (flag == "--platform") {
      const std::string v = value();
      if (KnownPlatform(v)) {
        device.platform = v;
      } else {
        bad(flag, v, "desktop, android or ios");
      }
    } else if (flag == "--language") {
      device.language = value();
    } else if (flag == "--country") {
      ads.countryCode = value();
    } else if (flag == "--ad-init-delay") {
      seconds(ads.initDelay);
    } else if (flag == "--ad-load-latency") {
      seconds(ads.loadLatency);
    } else if (flag == "--ad-fail-rate") {
      rate(ads.loadFailRate);
    } else if (flag == "--ad-display-fail-rate") {
      rate(ads.displayFailRate);
    } else if (flag == "--ad-duration") {
      seconds(ads.adDuration);
    } else if (flag == "--ad-never-hidden-rate") {
      rate(ads.neverHiddenRate);
    } else if (flag == "--ad-click-rate") {
      rate(ads.clickRate);
    } else if (flag == "--analytics-status") {
      using Orvik::HyperCasual::DependencyStatus;
      const std::string v = value();
      if (KnownName(v, DependencyStatus::UnavailableOther)) {
        analytics.dependencyStatus = v;
      } else {
        bad(flag, v, "one of " + Names(DependencyStatus::UnavailableOther));
      }
    } else if (flag == "--attribution-network") {
      attribution.network = value();
    } else if (flag == "--attribution-campaign") {
      attribution.campaign = value();
    } else if (flag == "--attribution-referrer") {
      attribution.installReferrer = value();
    } else if (flag == "--review-error") {
      using Orvik::HyperCasual::ReviewErrorCode;
      const std::string v = value();
      if (KnownName(v, ReviewErrorCode::NetworkError)) {
        review.launchError = v;
      } else {
        bad(flag, v, "one of " + Names(ReviewErrorCode::NetworkError));
      }
    }
  }
  return ok;
}

SdkConfig SdkConfig::Load(const std::string& dataFolder, const std::vector<std::string>& args,
                          std::string* error) {
  std::string path = dataFolder.empty() ? std::string() : dataFolder + "/sdk.json";
  bool named = false;
  // The bound keeps args[i + 1] in range, also for an empty list. When the option is repeated, the
  // last path wins.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--sdk-config") {
      path = args[i + 1];
      named = true;
    }
  }
  SdkConfig config;
  std::error_code ec;
  // The error_code overload reports trouble by returning false instead of throwing; a directory
  // counts as no file as well.
  if (named && !std::filesystem::is_regular_file(path, ec)) {
    // A file asked for by name must be there: silently running on the defaults would hide a typo.
    const std::string message = "--sdk-config: no file " + path;
    if (error && error->empty())
      *error = message;
    else if (!error)
      kelvo::Log::Warning("sdk: " + message + "; using the defaults");
  } else if (!path.empty()) {
    config = FromFile(path);
  }
  // Collected apart because ApplyFlags overwrites its `error`; this way a missing --sdk-config
  // file stays the reported problem. Without `error`, null is passed so that ApplyFlags warns
  // instead.
  std::string flagError;
  if (!config.ApplyFlags(args, error ? &flagError : nullptr) && error && error->empty())
    *error = flagError;
  // Set after FromFile, whose result replaces the whole struct.
  config.dataFolder = dataFolder;
  return config;
}

}  // namespace sdk
