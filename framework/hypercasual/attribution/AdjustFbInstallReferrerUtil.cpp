/*
 * Extracts ad campaign fields from an install referrer given as JSON text.
 * TryConvertFbInstallReferrer first parses an outer object, whose members may themselves hold JSON
 * text, then parses that inner text from FbInstallReferrer or, failing that, from
 * MetaInstallReferrer. Both passes go through ReadFlat, which runs a SAX reader over a table
 * binding keys to string fields. Parsing problems go to an error handler, which collects them for
 * one joined log entry, so a member of the wrong type costs only that member.
 */
#include "framework/hypercasual/attribution/AdjustFbInstallReferrerUtil.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "framework/hypercasual/TextFormat.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {
namespace {

using Json = nlohmann::json;

/// Reads one JSON object whose members of interest are strings. Members are bound by key to a
/// string slot; numbers become their text, null leaves the slot as it is, anything else is
/// reported and skipped. A syntax error or a value other than an object at the top ends the
/// read without a result.
class FlatObjectReader final : public nlohmann::json_sax<Json> {
 public:
  using Slots = std::vector<std::pair<const char*, std::string*>>;

  FlatObjectReader(const Slots& slots, const AdjustFbInstallReferrerUtil::ErrorHandler& onError)
      : slots_(slots), onError_(onError) {}

  // Skipped members do not count as failure; a syntax error or a top-level value that is not an
  // object does.
  bool Succeeded() const { return !failed_ && sawObject_; }

  // Each callback returns true to continue and false to stop the parse. A null text marks a value
  // with no string form, and the second argument names it in error messages.
  bool null() override { return Scalar(nullptr, "null"); }
  bool boolean(bool value) override { return Scalar(nullptr, value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override {
    const std::string text = std::to_string(value);
    return Scalar(&text, "a number");
  }
  bool number_unsigned(number_unsigned_t value) override {
    const std::string text = std::to_string(value);
    return Scalar(&text, "a number");
  }
  // Uses the number's source text, not the double, so "1.50" stays "1.50". Integers too long for
  // 64 bits also arrive here and keep all their digits.
  bool number_float(number_float_t, const string_t& source) override {
    return Scalar(&source, "a number");
  }
  bool string(string_t& value) override { return Scalar(&value, "a string"); }
  bool binary(binary_t&) override { return Scalar(nullptr, "binary data"); }

  // Depth is 0 outside, 1 among the top object's members and more inside nested values. For
  // {"a":{"b":"x"}} with "a" bound, the inner brace reports "a", then depth 2 makes the reader
  // pass over "b" and "x".
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      sawObject_ = true;
    } else if (depth_ == 1) {
      WrongType("an object");
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  // An array at the top ends the parse at once; one held by a member is reported if that key is
  // bound, then walked without storing its contents.
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      Fail("Unexpected JSON array: an object was expected.");
      return false;
    }
    if (depth_ == 1)
      WrongType("an array");
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& key) override {
    if (depth_ == 1) {
      // Cleared first so that an unknown key cannot write into the previous member's slot. A
      // repeated key binds the same slot again: the later value wins, except that a later null
      // leaves the earlier text.
      current_ = nullptr;
      currentKey_ = key;
      for (const auto& [name, slot] : slots_) {
        if (key == name)
          current_ = slot;
      }
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    Fail(ex.what());
    return false;
  }

 private:
  /// A scalar value: a member of the object when at depth 1.
  bool Scalar(const std::string* text, const char* what) {
    if (depth_ == 0) {
      Fail(std::string("Unexpected ") + what + ": an object was expected.");
      return false;
    }
    // Values inside nested containers and values of unbound keys are accepted and ignored.
    if (depth_ != 1 || !current_)
      return true;
    if (text) {
      *current_ = *text;
    } else if (std::string(what) != "null") {
      WrongType(what);
    }
    return true;
  }
  // Says nothing for unbound keys, so members that nobody asked for may have any type.
  void WrongType(const char* what) {
    if (!current_)
      return;
    onError_("Error converting value (" + std::string(what) + ") to a string at '" + currentKey_ +
             "'; the member is skipped.");
    current_ = nullptr;
  }
  void Fail(const std::string& message) {
    failed_ = true;
    onError_(message);
  }

  // Both references must outlive the reader. The state below is not reset, so a reader serves a
  // single parse, as in ReadFlat.
  const Slots& slots_;
  const AdjustFbInstallReferrerUtil::ErrorHandler& onError_;
  std::string* current_ = nullptr;
  std::string currentKey_;
  int depth_ = 0;
  bool sawObject_ = false;
  bool failed_ = false;
};

bool ReadFlat(std::string_view json, const FlatObjectReader::Slots& slots,
              const AdjustFbInstallReferrerUtil::ErrorHandler& onError) {
  FlatObjectReader reader(slots, onError);
  try {
    // The last argument asks for strict parsing: text after the closing brace is a syntax error.
    // Slots may already be filled by then, so callers must discard them when this function returns
    // false.
    Json::sax_parse(json.begin(), json.end(), &reader, nlohmann::detail::input_format_t::json,
                    true);
  } catch (const std::exception& e) {
    onError(e.what());
    return false;
  }
  return reader.Succeeded();
}

/// Length of the UTF-8 sequence led by `c` (1 for a stray byte).
std::size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4)
    return 4;
  // Bytes from 0xF5 up also get this far, having missed the four-byte test, and count as stray;
  // hence the second check.
  if (c >= 0xE0)
    return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2)
    return 2;
  return 1;
}

}  // namespace

// Not tied to the key table in ParseOuter: a field added there shows in the log only once it has a
// line here too.
std::string AdjustFbInstallReferrerUtil::AdjustInstallReferrerParamter::ToString() const {
  std::string s = "[AdjustInstallReferrerParamter]\n";
  text::AppendLine(s, "MetaInstallReferrer", MetaInstallReferrer);
  text::AppendLine(s, "MetaCampaignGroupName", MetaCampaignGroupName);
  text::AppendLine(s, "MetaCampaignGroupId", MetaCampaignGroupId);
  text::AppendLine(s, "MetaCampaignName", MetaCampaignName);
  text::AppendLine(s, "MetaCampaignId", MetaCampaignId);
  text::AppendLine(s, "MetaAdgroupId", MetaAdgroupId);
  text::AppendLine(s, "MetaAdgroupName", MetaAdgroupName);
  text::AppendLine(s, "MetaAdId", MetaAdId);
  text::AppendLine(s, "MetaAccountId", MetaAccountId);
  text::AppendLine(s, "MetaAdObjectiveName", MetaAdObjectiveName);
  text::AppendLine(s, "MetaPublisherPlatform", MetaPublisherPlatform);
  text::AppendLine(s, "FbInstallReferrer", FbInstallReferrer);
  text::AppendLine(s, "FbCampaignGroupName", FbCampaignGroupName);
  text::AppendLine(s, "FbCampaignGroupId", FbCampaignGroupId);
  text::AppendLine(s, "FbCampaignName", FbCampaignName);
  text::AppendLine(s, "FbCampaignId", FbCampaignId);
  text::AppendLine(s, "FbAdgroupId", FbAdgroupId);
  text::AppendLine(s, "FbAdgroupName", FbAdgroupName);
  text::AppendLine(s, "FbAdId", FbAdId);
  text::AppendLine(s, "FbAccountId", FbAccountId);
  text::AppendLine(s, "FbAdObjectiveName", FbAdObjectiveName);
  text::AppendLine(s, "FbPublisherPlatform", FbPublisherPlatform);
  return s;
}

std::optional<AdjustFbInstallReferrerUtil::AdjustInstallReferrerParamter>
AdjustFbInstallReferrerUtil::ParseOuter(std::string_view json, const ErrorHandler& onError) {
  AdjustInstallReferrerParamter p;
  // The table points into `p`, so `p` must stay in place until ReadFlat returns. A member that is
  // absent or null leaves its field at the initial value.
  const FlatObjectReader::Slots slots{
      {"meta_install_referrer", &p.MetaInstallReferrer},
      {"meta_install_referrer_campaign_group_name", &p.MetaCampaignGroupName},
      {"meta_install_referrer_campaign_group_id", &p.MetaCampaignGroupId},
      {"meta_install_referrer_campaign_name", &p.MetaCampaignName},
      {"meta_install_referrer_campaign_id", &p.MetaCampaignId},
      {"meta_install_referrer_adgroup_id", &p.MetaAdgroupId},
      {"meta_install_referrer_adgroup_name", &p.MetaAdgroupName},
      {"meta_install_referrer_ad_id", &p.MetaAdId},
      {"meta_install_referrer_account_id", &p.MetaAccountId},
      {"meta_install_referrer_ad_objective_name", &p.MetaAdObjectiveName},
      {"meta_install_referrer_publisher_platform", &p.MetaPublisherPlatform},
      {"fb_install_referrer", &p.FbInstallReferrer},
      {"fb_install_referrer_campaign_group_name", &p.FbCampaignGroupName},
      {"fb_install_referrer_campaign_group_id", &p.FbCampaignGroupId},
      {"fb_install_referrer_campaign_name", &p.FbCampaignName},
      {"fb_install_referrer_campaign_id", &p.FbCampaignId},
      {"fb_install_referrer_adgroup_id", &p.FbAdgroupId},
      {"fb_install_referrer_adgroup_name", &p.FbAdgroupName},
      {"fb_install_referrer_ad_id", &p.FbAdId},
      {"fb_install_referrer_account_id", &p.FbAccountId},
      {"fb_install_referrer_ad_objective_name", &p.FbAdObjectiveName},
      {"fb_install_referrer_publisher_platform", &p.FbPublisherPlatform},
  };
  if (!ReadFlat(json, slots, onError))
    return std::nullopt;
  return p;
}

// Works as ParseOuter does, with unprefixed keys. An object with none of these keys, even {},
// still succeeds and returns a parameter with its fields untouched.
std::optional<FbInstallReferrerParameter> AdjustFbInstallReferrerUtil::ParseInner(
    std::string_view json, const ErrorHandler& onError) {
  FbInstallReferrerParameter p;
  const FlatObjectReader::Slots slots{
      {"ad_id", &p.AdId},
      {"ad_objective_name", &p.AdObjectiveName},
      {"adgroup_id", &p.AdgroupId},
      {"adgroup_name", &p.AdgroupName},
      {"campaign_id", &p.CampaignId},
      {"campaign_name", &p.CampaignName},
      {"campaign_group_id", &p.CampaignGroupId},
      {"campaign_group_name", &p.CampaignGroupName},
      {"account_id", &p.AccountId},
      {"publisher_platform", &p.PublisherPlatform},
  };
  if (!ReadFlat(json, slots, onError))
    return std::nullopt;
  return p;
}

// With width 4, "abcdef" becomes "abcd\nef\n": at "e", 4 + 1 > 4 starts a new line. Non-empty text
// ends with a newline and empty text stays empty. A width below a character's cost still makes
// progress, since the character is appended after the break.
std::string AdjustFbInstallReferrerUtil::CutLines(std::string_view text, std::size_t width) {
  // Pieces of `width` UTF-16 units, never splitting a character.
  std::string out;
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = SequenceLength(static_cast<unsigned char>(text[i]));
    // A sequence cut off by the end of the text goes out byte by byte, one unit each, so no bytes
    // are lost.
    if (i + len > text.size())
      len = 1;
    // Four-byte characters lie outside the basic plane and take a surrogate pair in UTF-16.
    const std::size_t cost = len == 4 ? 2 : 1;
    if (units + cost > width) {
      out += '\n';
      units = 0;
    }
    out.append(text.substr(i, len));
    units += cost;
    i += len;
  }
  if (!text.empty())
    out += '\n';
  return out;
}

std::optional<FbInstallReferrerParameter> AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(
    std::string_view fbInstallReferrer) {
  if (fbInstallReferrer.empty())
    return std::nullopt;
  std::vector<std::string> errors;
  // Both passes add to the same list, so it must stay alive as long as this handler is used.
  const ErrorHandler collect = [&errors](const std::string& message) { errors.push_back(message); };
  std::optional<FbInstallReferrerParameter> result;
  try {
    const auto outer = ParseOuter(fbInstallReferrer, collect);
    if (!outer) {
      // Makes sure the joined report below is written even if the parse failed without a message.
      if (errors.empty())
        errors.emplace_back("なぜかfb_install_referrerをパースできなかった");
      kelvo::Log::Info("Cannot parse fb_install_referrer");
    } else {
      kelvo::Log::Info(outer->ToString());
      std::optional<FbInstallReferrerParameter> inner;
      // The assignment inside the condition lets an empty or unparsable FbInstallReferrer fall
      // through to the Meta text. An inner object that parses ends the search, even if its fields
      // are empty.
      if (!outer->FbInstallReferrer.empty() &&
          (inner = ParseInner(outer->FbInstallReferrer, collect))) {
        kelvo::Log::Info("[adjustIrParams.FbInstallReferrer]" + inner->ToString());
        result = inner;
      } else if (!outer->MetaInstallReferrer.empty() &&
                 (inner = ParseInner(outer->MetaInstallReferrer, collect))) {
        kelvo::Log::Info("[adjustIrParams.MetaInstallReferrer]" + inner->ToString());
        result = inner;
      } else if (!outer->FbAdgroupName.empty()) {
        // An ad group name found directly in the outer object does not make a result. The throw
        // leads to the catch below, which logs this message in place of the joined report.
        kelvo::Log::Info("FbAdgroupName is not null");
        throw std::runtime_error("FbAdgroupName is not null");
      } else if (!outer->MetaAdgroupName.empty()) {
        kelvo::Log::Info("MetaAdgroupName is not null");
        throw std::runtime_error("MetaAdgroupName is not null");
      } else {
        errors.emplace_back("AdjustInstallReferrerParamterのFbAdgroupNameとMetaAdgroupNameが空");
        kelvo::Log::Info(errors.back());
      }
    }
    // Also runs after a success: if FbInstallReferrer fails and MetaInstallReferrer parses, the
    // result is returned and the first failure is still logged.
    if (!errors.empty()) {
      std::string joined;
      for (std::size_t i = 0; i < errors.size(); ++i) {
        if (i > 0)
          joined += '\n';
        joined += errors[i];
      }
      kelvo::Log::Exception("Failed to convert fbInstallReferrer: \n" + joined + "\n" +
                            CutLines(fbInstallReferrer));
    }
  } catch (const std::exception& e) {
    // `result` lives outside the try block, so a value already found is still returned if a later
    // step throws.
    kelvo::Log::Exception(e.what());
  }
  return result;
}

}  // namespace Orvik::HyperCasual
