/*
 * Formats a converted referrer as readable text, which AttributionInfo::ToString appends to its
 * own and AdjustWrapper::TestConvert logs alone.
 */
#include "framework/hypercasual/attribution/FbInstallReferrerParameter.h"

#include "framework/hypercasual/TextFormat.h"

namespace Orvik::HyperCasual {

// Fields are passed on without a check for empty text, so a member the referrer lacked is not
// marked as missing.
std::string FbInstallReferrerParameter::ToString() const {
  std::string s = "[FbInstallRefererParameter]\n";
  text::AppendLine(s, "AdId", AdId);
  text::AppendLine(s, "AdObjectiveName", AdObjectiveName);
  text::AppendLine(s, "AdgroupId", AdgroupId);
  text::AppendLine(s, "AdgroupName", AdgroupName);
  text::AppendLine(s, "CampaignId", CampaignId);
  text::AppendLine(s, "CampaignName", CampaignName);
  text::AppendLine(s, "CampaignGroupId", CampaignGroupId);
  text::AppendLine(s, "CampaignGroupName", CampaignGroupName);
  text::AppendLine(s, "AccountId", AccountId);
  text::AppendLine(s, "PublisherPlatform", PublisherPlatform);
  return s;
}

}  // namespace Orvik::HyperCasual
