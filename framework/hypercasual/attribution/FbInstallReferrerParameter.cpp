#include "framework/hypercasual/attribution/FbInstallReferrerParameter.h"

namespace Orvik::HyperCasual {

std::string FbInstallReferrerParameter::ToString() const {
  std::string s = "[FbInstallRefererParameter]\n";
  auto line = [&s](const char* name, const std::string& value) {
    s += "\t";
    s += name;
    s += ": ";
    s += value;
    s += "\n";
  };
  line("AdId", AdId);
  line("AdObjectiveName", AdObjectiveName);
  line("AdgroupId", AdgroupId);
  line("AdgroupName", AdgroupName);
  line("CampaignId", CampaignId);
  line("CampaignName", CampaignName);
  line("CampaignGroupId", CampaignGroupId);
  line("CampaignGroupName", CampaignGroupName);
  line("AccountId", AccountId);
  line("PublisherPlatform", PublisherPlatform);
  return s;
}

}  // namespace Orvik::HyperCasual
