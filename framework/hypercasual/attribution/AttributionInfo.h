#pragma once
// One install attribution as reported by the attribution SDK, with its converted referrer, and
// its conversion into the "ov_attribution" analytics event.

#include <optional>
#include <string>
#include <vector>

#include "framework/hypercasual/analytics/AnalyticsRecords.h"
#include "framework/hypercasual/attribution/FbInstallReferrerParameter.h"

namespace Orvik::HyperCasual {

struct AttributionInfo {
  /// Never filled from the SDK's record.
  std::optional<std::string> AdId;
  std::string Network;
  std::string AdGroup;
  std::string Campaign;
  std::string Creative;
  std::string ClickLabel;
  std::string TrackerName;
  std::string TrackerToken;
  std::string CostType;
  std::optional<double> CostAmount;
  std::string CostCurrency;
  std::string FbInstallReferrer;
  std::optional<FbInstallReferrerParameter> FbInstallReferrerParameters;

  /// "[AttributeionInfo]\n", one line per field, then the parameters' text form or
  /// "FbInstallReferrerParameters is null\n".
  std::string ToString() const;

  static constexpr const char* kEventName = "ov_attribution";
  /// The event's parameters: twelve, plus ten "attr_fb_..." when the referrer was converted.
  std::vector<Param> ToEventParameters() const;
  /// The custom event "ov_attribution" with ToEventParameters.
  Event ToEvent() const;
};

}  // namespace Orvik::HyperCasual
