/*
 * Checks the form of the keys AdKeysPellora returns, and that registering the game's types makes
 * it the key set AdKeys instantiates. The first test calls base-class getters on one AdKeysPellora
 * through a table. The second goes through AdKeys' static registration, so it clears that before
 * registering.
 */
#include "game/loop/AdKeysPellora.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "game/GameTypes.h"

namespace Pellora {
namespace {

using Getter = std::function<std::optional<std::string>(const Orvik::HyperCasual::AdKeys&)>;

// An empty pattern differs from nullptr: the key must then be present and hold an empty string.
struct KeyCase {
  const char* name;
  Getter get;
  /// nullptr: the key is absent.
  const char* pattern;
};

TEST(AdKeysPelloraTest, KeysHaveTheirConfiguredForms) {
  using K = Orvik::HyperCasual::AdKeys;
  const std::vector<KeyCase> cases = {
      {"MaxInterstitialAdUnitId", &K::MaxInterstitialAdUnitId, "[0-9a-f]{16}"},
      {"MaxRewardedAdUnitId", &K::MaxRewardedAdUnitId, "[0-9a-f]{16}"},
      {"MaxBannerAdUnitId", &K::MaxBannerAdUnitId, "[0-9a-f]{16}"},
      {"AdjustAppToken", &K::AdjustAppToken, "[0-9a-z]{12}"},
      {"AdjustEngagementEventToken", &K::AdjustEngagementEventToken, ""},
      {"AdjustLevelEndEventToken", &K::AdjustLevelEndEventToken, ""},
      {"AdjustLevelLoopEventToken", &K::AdjustLevelLoopEventToken, ""},
      {"AdjustSessionStartEventToken", &K::AdjustSessionStartEventToken, ""},
      {"AdjustLevelStartEventToken", &K::AdjustLevelStartEventToken, nullptr},
      {"AdjustPurchaseEventToken", &K::AdjustPurchaseEventToken, nullptr},
      {"FbAppId", &K::FbAppId, nullptr},
  };
  const AdKeysPellora keys;
  for (const KeyCase& c : cases) {
    const std::optional<std::string> value = c.get(keys);
    // Leaves before the regex is built, since std::regex must not be given a null pointer.
    if (!c.pattern) {
      EXPECT_FALSE(value.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(value.has_value()) << c.name;
    // regex_match must cover the whole value, so 17 hex digits fail a {16} pattern.
    EXPECT_TRUE(std::regex_match(*value, std::regex(c.pattern))) << c.name << ": " << *value;
  }
}

TEST(AdKeysPelloraTest, TheGameRegistersItsKeySet) {
  // Without this, a name left from an earlier registration could satisfy the checks.
  Orvik::HyperCasual::AdKeys::ClearRegistration();
  RegisterGameTypes();
  EXPECT_EQ(Orvik::HyperCasual::AdKeys::RegisteredName(), "AdKeysPellora");
  const auto keys = Orvik::HyperCasual::AdKeys::Instantiate();
  EXPECT_NE(dynamic_cast<AdKeysPellora*>(keys.get()), nullptr);
}

}  // namespace
}  // namespace Pellora
