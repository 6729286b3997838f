#include "sdk/SdkConfig.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "kelvo/core/Log.h"

namespace sdk {
namespace {

using Json = nlohmann::json;

/// Reads members of one group, warning once per member whose value does not fit.
class Reader {
 public:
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
  void Get(const char* key, int& out) {
    if (const Json* v = Find(key)) {
      if (v->is_number_integer()) {
        out = v->get<int>();
      } else {
        Warn(key, "an integer");
      }
    }
  }
  void Get(const char* key, float& out) {
    double d = out;
    Get(key, d);
    out = static_cast<float>(d);
  }
  void Get(const char* key, double& out) {
    if (const Json* v = Find(key)) {
      if (v->is_number()) {
        out = v->get<double>();
      } else {
        Warn(key, "a number");
      }
    }
  }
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

bool ParseFloat(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

SdkConfig SdkConfig::FromJson(const std::string& text, const std::string& origin) {
  SdkConfig config;
  Json root;
  try {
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
  text << in.rdbuf();
  if (in.bad()) {
    kelvo::Log::Warning(path + " cannot be read; using the defaults");
    return SdkConfig{};
  }
  return FromJson(text.str(), path);
}

void SdkConfig::ApplyFlags(const std::vector<std::string>& args) {
  auto bad = [](const std::string& flag, const std::string& value) {
    kelvo::Log::Warning("sdk: bad value \"" + value + "\" for " + flag + "; ignored");
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    const bool hasValue = i + 1 < args.size();
    auto value = [&]() -> std::string { return hasValue ? args[++i] : std::string(); };
    auto number = [&](float& out) {
      const std::string v = value();
      float parsed = 0.f;
      if (ParseFloat(v, parsed)) {
        out = parsed;
      } else {
        bad(flag, v);
      }
    };
    if (flag == "--offline") {
      device.offline = true;
    } else if (flag == "--no-vibrator") {
      device.hasVibrator = false;
    } else if (flag == "--ad-reward-after-hidden") {
      ads.rewardAfterHidden = true;
    } else if (!hasValue) {
      continue;
    } else if (flag == "--sdk-seed") {
      const std::string v = value();
      if (!ParseInt(v, seed))
        bad(flag, v);
    } else if (flag == "--platform") {
      device.platform = value();
    } else if (flag == "--language") {
      device.language = value();
    } else if (flag == "--country") {
      ads.countryCode = value();
    } else if (flag == "--ad-init-delay") {
      number(ads.initDelay);
    } else if (flag == "--ad-load-latency") {
      number(ads.loadLatency);
    } else if (flag == "--ad-fail-rate") {
      number(ads.loadFailRate);
    } else if (flag == "--ad-display-fail-rate") {
      number(ads.displayFailRate);
    } else if (flag == "--ad-duration") {
      number(ads.adDuration);
    } else if (flag == "--ad-never-hidden-rate") {
      number(ads.neverHiddenRate);
    } else if (flag == "--ad-click-rate") {
      number(ads.clickRate);
    } else if (flag == "--analytics-status") {
      analytics.dependencyStatus = value();
    } else if (flag == "--attribution-network") {
      attribution.network = value();
    } else if (flag == "--attribution-campaign") {
      attribution.campaign = value();
    } else if (flag == "--attribution-referrer") {
      attribution.installReferrer = value();
    } else if (flag == "--review-error") {
      review.launchError = value();
    }
  }
}

SdkConfig SdkConfig::Load(const std::string& dataFolder, const std::vector<std::string>& args) {
  std::string path = dataFolder.empty() ? std::string() : dataFolder + "/sdk.json";
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--sdk-config")
      path = args[i + 1];
  }
  SdkConfig config = path.empty() ? SdkConfig{} : FromFile(path);
  config.ApplyFlags(args);
  config.dataFolder = dataFolder;
  return config;
}

}  // namespace sdk
