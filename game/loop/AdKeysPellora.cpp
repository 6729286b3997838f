/*
 * Answers the ad and attribution key queries from one constant table, so the getters share no
 * changing state and each instance gives the same answers. Register enters the class with the
 * AdKeys base under kRegisteredName.
 */
#include "game/loop/AdKeysPellora.h"

namespace Pellora {
namespace {

// The shipped build settings. Empty strings are deliberate: those events are sent untracked.
struct Keys {
  const char* maxInterstitialAdUnitId = "3f9a1c7e5b2d8046";
  const char* maxRewardedAdUnitId = "a84e2b6d1c9f3075";
  const char* maxBannerAdUnitId = "6d0c5e9b2a7f4183";
  const char* adjustAppToken = "k7p2m9x4q1vz";
  const char* adjustEngagementEventToken = "";
  const char* adjustLevelEndEventToken = "";
  const char* adjustLevelLoopEventToken = "";
  const char* adjustSessionStartEventToken = "";
};

// The empty braces pick up the default values written in the struct, so the table is complete at
// compile time and needs no start-up order.
constexpr Keys kKeys{};

}  // namespace

// Like the other getters, copies the literal into a new string and returns a filled optional
// whatever the text. A table entry must not be null, since std::string cannot be built from a null
// pointer.
std::optional<std::string> AdKeysPellora::MaxInterstitialAdUnitId() const {
  return kKeys.maxInterstitialAdUnitId;
}
std::optional<std::string> AdKeysPellora::MaxRewardedAdUnitId() const {
  return kKeys.maxRewardedAdUnitId;
}
std::optional<std::string> AdKeysPellora::MaxBannerAdUnitId() const {
  return kKeys.maxBannerAdUnitId;
}
std::optional<std::string> AdKeysPellora::AdjustAppToken() const {
  return kKeys.adjustAppToken;
}
std::optional<std::string> AdKeysPellora::AdjustEngagementEventToken() const {
  return kKeys.adjustEngagementEventToken;
}
std::optional<std::string> AdKeysPellora::AdjustLevelEndEventToken() const {
  return kKeys.adjustLevelEndEventToken;
}
std::optional<std::string> AdKeysPellora::AdjustLevelLoopEventToken() const {
  return kKeys.adjustLevelLoopEventToken;
}
std::optional<std::string> AdKeysPellora::AdjustSessionStartEventToken() const {
  return kKeys.adjustSessionStartEventToken;
}
void AdKeysPellora::Register() {
  Orvik::HyperCasual::AdKeys::Register<AdKeysPellora>(kRegisteredName);
}

}  // namespace Pellora
