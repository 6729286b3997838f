/*
 * Renders one attribution in two forms, a text block for the log and a parameter list for
 * analytics, without changing it. The two differ when no referrer was converted: the text says so,
 * while the list leaves those keys out. ToEvent wraps the list under the event name, whereas
 * AdjustWrapper passes the name and the list to Analytics itself.
 */
#include "framework/hypercasual/attribution/AttributionInfo.h"

#include <sstream>

#include "framework/hypercasual/TextFormat.h"

namespace Orvik::HyperCasual {
namespace {

/// The amount as plain text ("100", "0.5").
std::string AmountText(double amount) {
  std::ostringstream out;
  // With the stream's default of six digits, 1234567.89 would print as 1.23457e+06; fifteen keep
  // it whole.
  out.precision(15);
  out << amount;
  return out.str();
}

}  // namespace

std::string AttributionInfo::ToString() const {
  std::string s = "[AttributeionInfo]\n";
  text::AppendLine(s, "AdId", AdId.value_or(""));
  text::AppendLine(s, "Network", Network);
  text::AppendLine(s, "AdGroup", AdGroup);
  text::AppendLine(s, "Campaign", Campaign);
  text::AppendLine(s, "Creative", Creative);
  text::AppendLine(s, "ClickLabel", ClickLabel);
  text::AppendLine(s, "TrackerName", TrackerName);
  text::AppendLine(s, "TrackerToken", TrackerToken);
  text::AppendLine(s, "CostType", CostType);
  // An absent cost prints as "0" here, the same as a real zero, unlike the blank in
  // AdjustWrapper's error log.
  text::AppendLine(s, "CostAmount", AmountText(CostAmount.value_or(0.0)));
  text::AppendLine(s, "CostCurrency", CostCurrency);
  text::AppendLine(s, "FbInstallReferrer", FbInstallReferrer);
  s += FbInstallReferrerParameters ? FbInstallReferrerParameters->ToString()
                                   : std::string("FbInstallReferrerParameters is null\n");
  return s;
}

std::vector<Param> AttributionInfo::ToEventParameters() const {
  // Absent values become an empty string or 0.0, so these twelve keys are present in each event.
  std::vector<Param> p{
      Param("attr_ad_id", AdId.value_or("")),
      Param("attr_network", Network),
      Param("attr_ad_group", AdGroup),
      Param("attr_campaign", Campaign),
      Param("attr_creative", Creative),
      Param("attr_click_label", ClickLabel),
      Param("attr_tracker_name", TrackerName),
      Param("attr_tracker_token", TrackerToken),
      Param("attr_cost_type", CostType),
      Param("attr_cost_amount", CostAmount.value_or(0.0)),
      Param("attr_cost_currency", CostCurrency),
      Param("attr_fb_install_referrer", FbInstallReferrer),
  };
  // Tests for the converted object, not its contents: a referrer with empty members still adds all
  // ten keys, giving 22.
  if (const auto& fb = FbInstallReferrerParameters) {
    p.emplace_back("attr_fb_ad_id", fb->AdId);
    p.emplace_back("attr_fb_ad_objective_name", fb->AdObjectiveName);
    p.emplace_back("attr_fb_adgroup_id", fb->AdgroupId);
    p.emplace_back("attr_fb_adgroup_name", fb->AdgroupName);
    p.emplace_back("attr_fb_campaign_id", fb->CampaignId);
    p.emplace_back("attr_fb_campaign_name", fb->CampaignName);
    p.emplace_back("attr_fb_campaign_group_id", fb->CampaignGroupId);
    p.emplace_back("attr_fb_campaign_group_name", fb->CampaignGroupName);
    p.emplace_back("attr_fb_account_id", fb->AccountId);
    p.emplace_back("attr_fb_publisher_platform", fb->PublisherPlatform);
  }
  return p;
}

Event AttributionInfo::ToEvent() const {
  return Event(std::string(kEventName), ToEventParameters());
}

}  // namespace Orvik::HyperCasual
