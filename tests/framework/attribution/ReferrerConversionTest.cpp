/*
 * Checks how an install referrer is turned into ten text fields. The input is a JSON object in
 * which one member holds a second JSON object as text, so there are two layers to parse and two
 * places to fail. TryConvertFbInstallReferrer gathers the problems it meets and logs them as one
 * exception, while ParseOuter reads the outer layer alone and hands errors to a callback. The
 * calls are static and need no fixture; tests that look at the log create a LogCapture before
 * converting.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "framework/hypercasual/attribution/AdjustFbInstallReferrerUtil.h"
#include "support/RecordingAnalytics.h"
#include "support/ServicesFixture.h"

namespace {

using namespace Orvik::HyperCasual;
using testing_support::LogCapture;

// The ad_id is a number on purpose: it is odd and larger than 2^54, so a double can't hold it
// exactly, and reading it as one would change the last digits.
const char* const kInner =
    R"({"ad_id":23851234567890123,"ad_objective_name":"APP_INSTALLS","adgroup_id":"238512",)"
    R"("adgroup_name":"set A","campaign_id":"2385","campaign_name":"launch",)"
    R"("campaign_group_id":"9","campaign_group_name":"group","account_id":"1234",)"
    R"("publisher_platform":"instagram"})";

/// An outer referrer object whose `key` holds the inner object as JSON text.
std::string Outer(const std::string& key, const std::string& inner = kInner) {
  // Assigning the inner text as a string makes dump() escape its quotes, which gives the nested
  // form the conversion expects.
  nlohmann::json outer;
  outer[key] = inner;
  return outer.dump();
}

// Counts the captured lines of level Exception; adding the comparison adds 1 for a match and 0
// otherwise.
int Exceptions(const LogCapture& logs) {
  int n = 0;
  for (const auto& l : logs.Lines())
    n += l.level == kelvo::LogLevel::Exception;
  return n;
}

TEST(ReferrerConversionTest, NestedReferrerGivesTheTenFieldsWithTheNumericIdAsText) {
  LogCapture logs;
  for (const char* key : {"fb_install_referrer", "meta_install_referrer"}) {
    // Without this, lines from the first key would also satisfy or spoil the checks for the
    // second.
    logs.Clear();
    const auto p = AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(Outer(key));
    ASSERT_TRUE(p.has_value()) << key;
    EXPECT_EQ(p->AdId, "23851234567890123");
    EXPECT_EQ(p->AdObjectiveName, "APP_INSTALLS");
    EXPECT_EQ(p->AdgroupId, "238512");
    EXPECT_EQ(p->AdgroupName, "set A");
    EXPECT_EQ(p->CampaignId, "2385");
    EXPECT_EQ(p->CampaignName, "launch");
    EXPECT_EQ(p->CampaignGroupId, "9");
    EXPECT_EQ(p->CampaignGroupName, "group");
    EXPECT_EQ(p->AccountId, "1234");
    EXPECT_EQ(p->PublisherPlatform, "instagram");
    EXPECT_EQ(Exceptions(logs), 0) << key;
    EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "[AdjustInstallReferrerParamter]\n"));
    // The info line names the member that was used, which is the way to see from a log where the
    // fields came from.
    EXPECT_TRUE(
        logs.Contains(kelvo::LogLevel::Info,
                      std::string(key) == "fb_install_referrer"
                          ? "[adjustIrParams.FbInstallReferrer][FbInstallRefererParameter]\n"
                          : "[adjustIrParams.MetaInstallReferrer][FbInstallRefererParameter]\n"));
  }
}

// Numbers are taken over as they were written: 1.50e3 stays "1.50e3" and doesn't become 1500. With
// both members present, the meta one gives way although it is first in the code here.
TEST(ReferrerConversionTest, FloatsKeepTheirSourceTextAndTheFbReferrerWins) {
  nlohmann::json outer;
  outer["meta_install_referrer"] = R"({"ad_id":"meta"})";
  outer["fb_install_referrer"] = R"({"ad_id":1.50e3,"account_id":-42})";
  const auto p = AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(outer.dump());
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->AdId, "1.50e3");
  EXPECT_EQ(p->AccountId, "-42");
}

struct FailureCase {
  const char* name;
  std::string input;
  /// Texts expected in the one conversion exception; empty: no such exception.
  std::vector<std::string> inException;
  // Text expected in an info line, next to the exception; when empty, the info lines are not
  // checked.
  std::string infoLine;
};

class ReferrerFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReferrerFailureTest, FailuresAreCollectedAndLoggedOnce) {
  const FailureCase& c = GetParam();
  LogCapture logs;
  const auto p = AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(c.input);
  EXPECT_FALSE(p.has_value());
  // Holds for all the cases, also those with several problems, so the texts below must all be
  // found in that one message.
  EXPECT_EQ(Exceptions(logs), 1) << c.name;
  if (!c.infoLine.empty()) {
    EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, c.infoLine)) << c.name;
  }
  for (const auto& l : logs.Lines()) {
    if (l.level != kelvo::LogLevel::Exception)
      continue;
    for (const std::string& text : c.inException) {
      EXPECT_NE(l.message.find(text), std::string::npos) << c.name << ": " << text;
    }
  }
}

// The flat cases carry just an ad group name outside the nested object: that is reported but gives
// no result. In inner_broken the first member is cut short and the second is valid JSON but not an
// object; both errors and the note about the empty names must appear together, which shows that
// the second member is tried after the first fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferrerFailureTest,
    ::testing::Values(
        FailureCase{"no_referrer_no_names",
                    R"({"fb_install_referrer_campaign_name":"x"})",
                    {"Failed to convert fbInstallReferrer: \n",
                     "AdjustInstallReferrerParamterのFbAdgroupNameとMetaAdgroupNameが空"},
                    "AdjustInstallReferrerParamterのFbAdgroupNameとMetaAdgroupNameが空"},
        FailureCase{"not_json",
                    "this is not json at all",
                    {"Failed to convert fbInstallReferrer: \n", "parse error"},
                    "Cannot parse fb_install_referrer"},
        FailureCase{"top_level_array",
                    "[1,2]",
                    {"an object was expected"},
                    "Cannot parse fb_install_referrer"},
        FailureCase{"flat_fb_adgroup_name",
                    R"({"fb_install_referrer_adgroup_name":"set"})",
                    {"FbAdgroupName is not null"},
                    "FbAdgroupName is not null"},
        FailureCase{"flat_meta_adgroup_name",
                    R"({"meta_install_referrer_adgroup_name":"set"})",
                    {"MetaAdgroupName is not null"},
                    "MetaAdgroupName is not null"},
        FailureCase{"inner_broken",
                    R"({"fb_install_referrer":"{\"ad_id\":","meta_install_referrer":"7"})",
                    {"parse error", "an object was expected", "FbAdgroupNameとMetaAdgroupNameが空"},
                    ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The input is repeated at the end of the message in pieces of 95 characters: 200 gives 95, 95 and
// 10, and the last piece ends with a line break too.
TEST(ReferrerConversionTest, TheConversionExceptionCutsTheInputInto95CharacterLines) {
  LogCapture logs;
  const std::string input(200, 'x');  // not JSON
  EXPECT_FALSE(AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(input));
  std::string message;
  for (const auto& l : logs.Lines()) {
    if (l.level == kelvo::LogLevel::Exception)
      message = l.message;
  }
  const std::string cut =
      std::string(95, 'x') + "\n" + std::string(95, 'x') + "\n" + std::string(10, 'x') + "\n";
  // Guards the subtraction below, which would wrap around for a message shorter than the expected
  // end.
  ASSERT_GE(message.size(), cut.size());
  EXPECT_EQ(message.substr(message.size() - cut.size()), cut);
  EXPECT_EQ(message.rfind("Failed to convert fbInstallReferrer: \n", 0), 0u);
  // Multi-byte text is cut by characters, never inside one.
  EXPECT_EQ(AdjustFbInstallReferrerUtil::CutLines("ああああ", 3), "あああ\nあ\n");
}

TEST(ReferrerConversionTest, AWrongTypedMemberIsSkippedAndReportedAfterASuccess) {
  LogCapture logs;
  nlohmann::json inner = nlohmann::json::parse(kInner);
  // An object and a boolean stand where text is expected, and an array sits under a key the
  // conversion doesn't know. None of them may cost the other fields.
  inner["adgroup_name"] = {{"nested", true}};
  inner["campaign_name"] = true;
  inner["unknown"] = {1, 2, 3};
  const auto p = AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(
      Outer("fb_install_referrer", inner.dump()));
  ASSERT_TRUE(p.has_value());
  // A skipped member reads as empty text here, just as an empty value would; the difference shows
  // only in the log.
  EXPECT_EQ(p->AdgroupName, "");
  EXPECT_EQ(p->CampaignName, "");
  EXPECT_EQ(p->AccountId, "1234");
  // An exception line and a result can come together, so the log line alone doesn't mean that the
  // conversion failed.
  ASSERT_EQ(Exceptions(logs), 1);
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Exception, "'adgroup_name'"));
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Exception, "'campaign_name'"));
}

// No referrer is an ordinary state, unlike unreadable text, so it must not leave a line in the
// log.
TEST(ReferrerConversionTest, EmptyTextIsAbsentWithoutALog) {
  LogCapture logs;
  EXPECT_FALSE(AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(""));
  EXPECT_TRUE(logs.Lines().empty());
}

/// Random and mutated referrers: the conversion never throws or crashes, a result always comes
/// with the nested text it was read from, and an unparsable outer text never gives a result.
TEST(ReferrerConversionTest, SurvivesRandomAndMutatedInput) {
  // Thousands of failing conversions would flood the output, so the lower levels are not printed
  // during the loop.
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Exception);
  // A fixed seed repeats the same inputs with the same standard library, so a failure can be
  // reproduced.
  std::mt19937 random(20261222);
  // Starting points of different depth: two complete referrers, one with a flat name, the inner
  // object without its outer layer, and valid JSON that has nothing to do with referrers.
  const std::string seeds[] = {Outer("fb_install_referrer"), Outer("meta_install_referrer"),
                               R"({"fb_install_referrer_adgroup_name":"a"})", kInner,
                               R"({"a":[{"b":{"c":[1,2,{"d":null}]}}]})"};
  // Characters are picked byte by byte, so the bytes of the kana can end up alone and, like \xff
  // and \xc3, give invalid UTF-8.
  const std::string alphabet = "{}[]\":,\\0123456789.eE+-truefalsnl \t\nabcあ\xff\xc3";
  int converted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    // One input in four is built from nothing and may be empty; the others are a seed with one to
    // six edits.
    if (i % 4 == 0) {
      const int length = std::uniform_int_distribution<int>(0, 80)(random);
      for (int k = 0; k < length; ++k) {
        text +=
            alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      }
    } else {
      text = seeds[std::uniform_int_distribution<int>(0, 4)(random)];
      const int edits = std::uniform_int_distribution<int>(1, 6)(random);
      // An edit can empty the text, and size() - 1 would then wrap around, so the loop stops
      // there.
      for (int k = 0; k < edits && !text.empty(); ++k) {
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        const char ch =
            alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        // Four kinds of damage with equal chances: a byte removed, inserted or overwritten, or the
        // text cut off at this position.
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
          case 0:
            text.erase(at, 1);
            break;
          case 1:
            text.insert(at, 1, ch);
            break;
          case 2:
            text[at] = ch;
            break;
          default:
            text = text.substr(0, at);
            break;
        }
      }
    }
    // Replaces the text built above in 31 of the 3000 rounds, starting with round 0. Five thousand
    // unclosed brackets test that depth alone can't bring the parser down.
    if (i % 97 == 0)
      text = std::string(5000, '[');  // deep nesting
    std::vector<std::string> errors;
    // Parses the outer layer separately to learn what the full conversion is allowed to return for
    // the same text.
    const bool outerParsed =
        AdjustFbInstallReferrerUtil::ParseOuter(text, [&](const std::string& e) {
          errors.push_back(e);
        }).has_value();
    std::optional<FbInstallReferrerParameter> result;
    ASSERT_NO_THROW(result = AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(text))
        << text;
    // Works in one direction only: a readable outer layer may still give no result, for example
    // when the inner text is broken.
    if (!outerParsed) {
      EXPECT_FALSE(result.has_value()) << text;
      // Empty text is exempt, as it counts as absent and not as an error.
      if (!text.empty()) {
        EXPECT_FALSE(errors.empty()) << text;
      }
    }
    converted += result.has_value();
  }
  EXPECT_GT(converted, 0);  // the mutations leave some referrers readable
  // The print level is static and would otherwise stay in force for tests that run later in the
  // same process.
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Info);
}

}  // namespace
