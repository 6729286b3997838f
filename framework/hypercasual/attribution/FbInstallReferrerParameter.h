#pragma once
// The converted install referrer: the inner object of the referrer JSON.

#include <string>

namespace Orvik::HyperCasual {

struct FbInstallReferrerParameter {
  std::string AdId;               // "ad_id"
  std::string AdObjectiveName;    // "ad_objective_name"
  std::string AdgroupId;          // "adgroup_id"
  std::string AdgroupName;        // "adgroup_name"
  std::string CampaignId;         // "campaign_id"
  std::string CampaignName;       // "campaign_name"
  std::string CampaignGroupId;    // "campaign_group_id"
  std::string CampaignGroupName;  // "campaign_group_name"
  std::string AccountId;          // "account_id"
  std::string PublisherPlatform;  // "publisher_platform"

  /// "[FbInstallRefererParameter]\n" and one "\tName: value\n" line per field.
  std::string ToString() const;
};

}  // namespace Orvik::HyperCasual
