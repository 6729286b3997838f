#pragma once
// Converts the install referrer text (an outer JSON object whose referrer members hold the inner
// object as escaped JSON text) into FbInstallReferrerParameter. Never throws; a malformed
// referrer logs its collected errors as one exception.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/hypercasual/attribution/FbInstallReferrerParameter.h"

namespace Orvik::HyperCasual {

class AdjustFbInstallReferrerUtil {
 public:
  /// The outer referrer object.
  struct AdjustInstallReferrerParamter {
    std::string MetaInstallReferrer;
    std::string MetaCampaignGroupName;
    std::string MetaCampaignGroupId;
    std::string MetaCampaignName;
    std::string MetaCampaignId;
    std::string MetaAdgroupId;
    std::string MetaAdgroupName;
    std::string MetaAdId;
    std::string MetaAccountId;
    std::string MetaAdObjectiveName;
    std::string MetaPublisherPlatform;
    std::string FbInstallReferrer;
    std::string FbCampaignGroupName;
    std::string FbCampaignGroupId;
    std::string FbCampaignName;
    std::string FbCampaignId;
    std::string FbAdgroupId;
    std::string FbAdgroupName;
    std::string FbAdId;
    std::string FbAccountId;
    std::string FbAdObjectiveName;
    std::string FbPublisherPlatform;

    /// "[AdjustInstallReferrerParamter]\n" and one "\tName: value\n" line per field.
    std::string ToString() const;
  };

  /// Receives each reader error's message; parsing goes on after a wrong-typed member.
  using ErrorHandler = std::function<void(const std::string& message)>;

  /// The converted referrer, or absent (empty text, unparsable, or no nested referrer).
  [[nodiscard]] static std::optional<FbInstallReferrerParameter> TryConvertFbInstallReferrer(
      std::string_view fbInstallReferrer);

  /// Reads an object of string members (numbers read as their source text). A syntax error
  /// ends the parse with one message and no result; a member of another type is reported and
  /// skipped. Unknown members are ignored.
  [[nodiscard]] static std::optional<AdjustInstallReferrerParamter> ParseOuter(
      std::string_view json, const ErrorHandler& onError);
  [[nodiscard]] static std::optional<FbInstallReferrerParameter> ParseInner(
      std::string_view json, const ErrorHandler& onError);
  /// `text` cut into pieces of 95 characters, each followed by a line feed.
  static std::string CutLines(std::string_view text, std::size_t width = 95);
};

}  // namespace Orvik::HyperCasual
