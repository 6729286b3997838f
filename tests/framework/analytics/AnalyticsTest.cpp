/*
 * Checks the path an analytics event takes from Analytics to the backend and to attribution.
 * Parameters are trimmed and named, events wait in a queue until the backend is ready, unsent ones
 * can be kept in a file for the next start, and a dead backend drops them. The AnalyticsTest
 * fixture builds Analytics on an AdjustWrapper component, and a test then connects either the real
 * FirebaseWrapper or a RecordingAnalytics that exposes the events it receives. With the real
 * wrapper the order of calls matters: connect, wait until the backend is idle, then run a frame,
 * because its readiness reaches the wrapper on the main thread.
 */
#include "framework/hypercasual/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "framework/hypercasual/analytics/FirebaseWrapper.h"
#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "kelvo/core/GameObject.h"
#include "support/RecordingAnalytics.h"
#include "support/ServicesFixture.h"

namespace {

using namespace Orvik::HyperCasual;
using testing_support::RecordingAnalytics;
using testing_support::ServicesFixture;

// One input for the string limit. The name serves both as the failure message and, once cleaned
// up, as the suffix of the generated test name.
struct TrimCase {
  const char* name;
  std::string input;
  // Counted in UTF-16 units, not bytes: 99 kana are 99 units although they take 297 bytes in the
  // std::string.
  std::size_t expectedUnits;
  std::string expected;  // empty: only the unit count is checked
};

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += piece;
  return s;
}

class ParamTrimTest : public ::testing::TestWithParam<TrimCase> {};

// Trimming happens in the Param constructor, so the test reads the stored value straight back
// without any Analytics object.
TEST_P(ParamTrimTest, StringValuesKeepAtMost99Utf16Units) {
  const TrimCase& c = GetParam();
  // The same text goes through the typed and the custom constructor, since both have to apply the
  // limit.
  const std::vector<Param> params{Param(Orvik::HyperCasual::ParamType::LevelName, c.input),
                                  Param("custom", c.input)};
  for (const Param& p : params) {
    EXPECT_EQ(p.ValueType, ValueType::String);
    EXPECT_EQ(Param::Utf16Length(p.StringValue), c.expectedUnits) << c.name;
    if (!c.expected.empty()) {
      EXPECT_EQ(p.StringValue, c.expected) << c.name;
    }
    // rfind with position 0 can match at index 0 alone, so the result is 0 exactly when the stored
    // value is a prefix of the input. An empty value passes as well.
    EXPECT_EQ(c.input.rfind(p.StringValue, 0), 0u) << c.name << ": not a prefix";
  }
}

// The two emoji cases sit on either side of the limit. After 98 letters the pair would need units
// 99 and 100, so the value stops at 98 units. After 97 letters it takes units 98 and 99, so it
// stays and the trailing "ef" is cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamTrimTest,
    ::testing::Values(
        TrimCase{"98 kept", std::string(98, 'a'), 98, std::string(98, 'a')},
        TrimCase{"99 kept", std::string(99, 'b'), 99, std::string(99, 'b')},
        TrimCase{"150 cut", std::string(150, 'c'), 99, std::string(99, 'c')},
        TrimCase{"empty", "", 0, ""},
        // Japanese: one unit, three bytes each.
        TrimCase{"kana", Repeat("あ", 120), 99, Repeat("あ", 99)},
        // A pair that would straddle unit 99 is left out whole.
        TrimCase{"pair at the limit", std::string(98, 'd') + "😀" + "e", 98, std::string(98, 'd')},
        TrimCase{"pair inside", std::string(97, 'd') + "😀" + "ef", 99, std::string(97, 'd') + "😀"},
        // A stray byte counts as one unit and is kept as it is.
        TrimCase{"invalid bytes", std::string(120, '\xff'), 99, std::string(99, '\xff')}),
    [](const auto& caseInfo) {
      // gtest accepts only letters, digits and underscores in these suffixes, so "98 kept" becomes
      // "98_kept". The cast to unsigned char is needed because std::isalnum is undefined for
      // negative char values, and the names must stay distinct after the replacement.
      std::string n = caseInfo.param.name;
      for (char& ch : n)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(ParamTest, ConstructorsSetTypeValueAndName) {
  // An absent optional still gives a String parameter with empty text, so callers can pass
  // optional fields without testing them first.
  const std::optional<std::string> absent;
  const Param fromAbsent("x", absent);
  EXPECT_EQ(fromAbsent.StringValue, "");
  EXPECT_EQ(fromAbsent.ValueType, ValueType::String);
  const Param i(ParamType::Index, 7);
  EXPECT_EQ(i.ValueType, ValueType::Int);
  EXPECT_EQ(i.IntValue, 7);
  EXPECT_TRUE(i.CustomName.empty());
  const Param f("revenue", 0.5);
  EXPECT_EQ(f.Type, ParamType::Custom);
  EXPECT_EQ(f.ValueType, ValueType::Float);
  EXPECT_EQ(f.CustomName, "revenue");
  // The value members that don't match ValueType stay at their defaults, so a reader must look at
  // ValueType before choosing one.
  EXPECT_EQ(f.IntValue, 0);
  EXPECT_TRUE(f.StringValue.empty());
  // A typed event loses its custom name; a custom one keeps it.
  EXPECT_TRUE(Event(EventType::LevelStart, "named", {}).CustomName.empty());
  EXPECT_EQ(Event(EventType::Custom, "named", {}).CustomName, "named");
}

// Typed parameters get their backend name from a table, custom ones use CustomName. A custom
// parameter with an empty name converts to nothing, so callers have to handle an empty optional.
TEST(FirebaseParameterTest, NamesComeFromTheTableOrTheCustomName) {
  EXPECT_EQ(FirebaseWrapper::CreateFirebaseParameter(Param(ParamType::AdUnitName, "u"))->name,
            "ad_unit_name");
  EXPECT_EQ(FirebaseWrapper::CreateFirebaseParameter(Param("my_param", 3))->name, "my_param");
  EXPECT_FALSE(FirebaseWrapper::CreateFirebaseParameter(Param(std::string(), 3)).has_value());
  const auto v = FirebaseWrapper::CreateFirebaseParameter(Param(ParamType::Value, 1.25));
  // Stops the test here on a wrong type, as std::get would throw on the next line.
  ASSERT_TRUE(std::holds_alternative<double>(v->value));
  EXPECT_DOUBLE_EQ(std::get<double>(v->value), 1.25);
}

// Holds one Analytics and the wrapper it reports to. No backend is connected at first, so each
// test decides when SetFirebase happens and what it connects.
class AnalyticsTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    MakeAnalytics();
  }
  // Can be called again within a test to act out a new start: it replaces Analytics, and with it
  // the queue, and points wrapper at a component on a new object.
  void MakeAnalytics() {
    kelvo::GameObject* kit = kelvo::GameObject::Create("Kit");
    wrapper = kit->AddComponent<AdjustWrapper>();
    analytics = std::make_unique<Analytics>(kelvo::Ref<AdjustWrapper>(wrapper));
  }

  /// The real wrapper on the backend stand-in, after its check has come back to the main thread.
  std::shared_ptr<FirebaseWrapper> ConnectBackend() {
    // The argument is the flag DeadCase calls dummy; with false the wrapper runs its dependency
    // check and can become ready.
    auto firebase = std::make_shared<FirebaseWrapper>(false);
    analytics->SetFirebase(firebase);
    // Waits for the backend's own work only. The wrapper still reports Initializing afterwards,
    // and the caller has to run Frames() before events can go out.
    Backend().WaitIdle();
    return firebase;
  }

  // Names in the order the backend received them, which is what the ordering tests compare.
  std::vector<std::string> BackendNames() const {
    std::vector<std::string> names;
    for (const auto& e : Backend().Events())
      names.push_back(e.name);
    return names;
  }

  AdjustWrapper* wrapper = nullptr;
  std::unique_ptr<Analytics> analytics;
};

// Walks through the three states of the queue: no backend, backend initializing, backend ready.
// ManualUpdate is called in each, and the first two must leave the queue as it is.
TEST_F(AnalyticsTest, EventsQueuedBeforeTheBackendAreSentInOrderOnceItIsAvailable) {
  analytics->AddEvent(EventType::LevelStart, {Param(ParamType::LevelName, "1")});
  // The value does not fit in 32 bits, so it is passed explicitly as std::int64_t.
  analytics->AddEvent("ov_first_open", {Param("install_time", std::int64_t{1700000000000000})});
  analytics->ManualUpdate();
  EXPECT_EQ(analytics->QueuedCount(), 2u);
  auto firebase = ConnectBackend();
  EXPECT_TRUE(firebase->Initializing());
  analytics->AddEvent("ov_level_fail");
  analytics->ManualUpdate();
  EXPECT_EQ(analytics->QueuedCount(), 3u);  // the continuation has not run yet
  Frames();                                 // the hand-off runs at the start of the frame
  EXPECT_FALSE(firebase->Initializing());
  EXPECT_TRUE(firebase->Ready());
  EXPECT_TRUE(
      logs.Contains(kelvo::LogLevel::Info, "FirebaseApp.CheckAndFixDependenciesAsync End: time="));
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "Status=Available"));
  analytics->ManualUpdate();
  // The event added during initialization comes after the two added before SetFirebase, so
  // connecting a backend doesn't reorder the queue.
  EXPECT_EQ(BackendNames(),
            (std::vector<std::string>{"level_start", "ov_first_open", "ov_level_fail"}));
  // Draining: a new event goes out in the same call.
  analytics->AddEvent("ov_error", {Param("arg", "x")});
  // Three queued events plus this one make four, with no further ManualUpdate call.
  EXPECT_EQ(Backend().Events().size(), 4u);
  EXPECT_EQ(analytics->QueuedCount(), 0u);
}

// Acts out two runs with one file between them: KeepQueue writes what is left, and a new Analytics
// reads it back with RestoreQueue.
TEST_F(AnalyticsTest, EventsUnsentAtQuitAreKeptAndSentFirstAfterTheNextStart) {
  const std::string kept = (env.Dir() / "analytics-queue.json").string();
  analytics->AddEvent(EventType::LevelStart,
                      {Param(ParamType::LevelName, "1"), Param(ParamType::Index, 3)});
  analytics->AddEvent("ov_revenue", {Param("revenue", 0.015), Param("placement", "あ")});
  analytics->KeepQueue(kept);  // the backend never became ready this run

  MakeAnalytics();  // the next start
  auto firebase = std::make_shared<RecordingAnalytics>();
  // Added before the restore on purpose. The restored events must still come out first, so
  // RestoreQueue has to put them ahead of what is already queued.
  analytics->AddEvent("ov_first_open");
  analytics->RestoreQueue(kept);
  // Restoring removes the file; if it stayed, the same events could be sent again after another
  // start.
  EXPECT_FALSE(std::filesystem::exists(kept));
  analytics->SetFirebase(firebase);
  analytics->ManualUpdate();
  // An assertion rather than an expectation, because the lines below index into events.
  ASSERT_EQ(firebase->Names(),
            (std::vector<std::string>{"level_start", "ov_revenue", "ov_first_open"}));
  const Event& start = firebase->events[0];
  ASSERT_EQ(start.Parameters.size(), 2u);
  EXPECT_EQ(start.Parameters[0].Type, ParamType::LevelName);
  EXPECT_EQ(start.Parameters[0].StringValue, "1");
  EXPECT_EQ(start.Parameters[1].IntValue, 3);
  const Event& revenue = firebase->events[1];
  EXPECT_EQ(revenue.Parameters[0].CustomName, "revenue");
  // Compared exactly: a double has to survive being written to the file and read back without
  // losing digits.
  EXPECT_EQ(revenue.Parameters[0].FloatValue, 0.015);
  EXPECT_EQ(revenue.Parameters[1].StringValue, "あ");

  // Nothing waiting: no file. A damaged file is dropped with a warning, not sent half.
  analytics->KeepQueue(kept);
  EXPECT_FALSE(std::filesystem::exists(kept));
  // Well-formed JSON, but with a parameter type the reader rejects. One bad parameter is enough
  // for the whole event to go, and the file goes with it, so it can't fail again at the next
  // start.
  std::ofstream(kept) << R"([{"type":4,"name":"x","params":[{"type":99}]}])";
  MakeAnalytics();
  analytics->RestoreQueue(kept);
  EXPECT_EQ(analytics->QueuedCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Warning, "are damaged and dropped"));
}

// The backend is ready before the first AddEvent, so both events are sent without ManualUpdate. An
// empty parameter list must reach the backend as an empty list.
TEST_F(AnalyticsTest, AnEventWithoutParametersIsLoggedWithTheNameAlone) {
  ConnectBackend();
  Frames();
  analytics->AddEvent("ov_store_review");
  analytics->AddEvent(EventType::AdImpression, {Param(ParamType::Value, 0.01)});
  const auto events = Backend().Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].parameters.empty());
  ASSERT_EQ(events[1].parameters.size(), 1u);
  EXPECT_EQ(events[1].name, "ad_impression");
  EXPECT_EQ(events[1].parameters[0]->name, "value");
}

// Two ways for a backend to be unusable: the wrapper is told to be a dummy, or the dependency
// check returns a bad status. The dummy case keeps the status "Available" to show that the flag
// alone decides.
struct DeadCase {
  const char* name;
  bool dummy;
  std::string status;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which the fixture
// already brings. TestWithParam would make that base ambiguous.
class DeadBackendTest : public AnalyticsTest, public ::testing::WithParamInterface<DeadCase> {};

TEST_P(DeadBackendTest, EveryEventIsDroppedAndNothingIsSent) {
  // The status has to be in the config before Restart, and MakeAnalytics follows so that the
  // object under test is built after the restart.
  sdk::SdkConfig config = testing_support::QuietSdks();
  config.analytics.dependencyStatus = GetParam().status;
  Restart(config);
  MakeAnalytics();
  auto firebase = std::make_shared<FirebaseWrapper>(GetParam().dummy);
  analytics->SetFirebase(firebase);
  // Set while the outcome is still open, to check further down that a pending user property is
  // discarded too.
  analytics->SetUserProperty({{"start_version", "1.0"}});
  Backend().WaitIdle();
  Frames();
  analytics->AddEvent("ov_first_open");
  analytics->ManualUpdate();
  // Nothing was sent, yet the queue is empty: with a dead backend events are dropped, so they
  // can't pile up for the rest of the run.
  EXPECT_EQ(analytics->QueuedCount(), 0u);
  EXPECT_TRUE(Backend().Events().empty());
  EXPECT_TRUE(Backend().UserProperties().empty());
  EXPECT_FALSE(firebase->Ready());
  EXPECT_FALSE(firebase->Initializing());
  // Compares two booleans: the error must be logged in the missing case and must not be in the
  // dummy case.
  EXPECT_EQ(
      logs.Contains(kelvo::LogLevel::Error, "Firebase Dependencies error: UnavailableMissing"),
      !GetParam().dummy);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeadBackendTest,
                         ::testing::Values(DeadCase{"dummy", true, "Available"},
                                           DeadCase{"missing", false, "UnavailableMissing"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Properties are not queued like events. The second call replaces the first pending list, so
// start_version is lost, and once a list has been sent later calls have no effect, so "late"
// doesn't arrive either.
TEST_F(AnalyticsTest, OnlyTheUserPropertyPendingWhenTheBackendStartsIsSent) {
  analytics->SetUserProperty({{"start_version", "1.0"}});
  analytics->SetUserProperty({{"test_group_0", "A"}, {"test_group_1", "B"}});
  ConnectBackend();
  Frames();
  analytics->ManualUpdate();
  EXPECT_TRUE(analytics->UserPropertySent());
  analytics->SetUserProperty({{"late", "x"}});
  analytics->ManualUpdate();
  EXPECT_EQ(Backend().UserProperties(), (std::vector<std::pair<std::string, std::string>>{
                                            {"test_group_0", "A"}, {"test_group_1", "B"}}));
}

// One call feeds two receivers: the analytics backend gets two events, attribution gets one ad
// revenue record. Nothing is waiting in the queue, so the events arrive during the call.
TEST_F(AnalyticsTest, RevenueQueuesTwoEventsAndOneAttributionRecord) {
  auto firebase = std::make_shared<RecordingAnalytics>();
  analytics->SetFirebase(firebase);
  analytics->AddRevenueEvent("rewarded", 0.02, "Mintegral", "3333cccc4444dddd", "add_slot_4",
                             "REWARDED");
  EXPECT_EQ(firebase->Names(), (std::vector<std::string>{"ov_revenue", "ad_impression"}));
  EXPECT_EQ(firebase->events[1].Parameters.size(), 7u);
  ASSERT_EQ(Attribution().AdRevenues().size(), 1u);
  const AdRevenueRecord r = Attribution().AdRevenues()[0];
  // The third, fourth and fifth arguments of AddRevenueEvent become network, ad unit and placement
  // of the record.
  EXPECT_EQ(r.network, "Mintegral");
  EXPECT_EQ(r.adUnit, "3333cccc4444dddd");
  EXPECT_EQ(r.placement, "add_slot_4");
  EXPECT_DOUBLE_EQ(r.revenue, 0.02);
}

// Queue slots and the wrapper's buffers are refilled in place: what reaches the backend must be
// what fresh records give, whatever a slot held before (longer lists, other value types).
TEST_F(AnalyticsTest, RefilledSlotsSendWhatFreshRecordsWould) {
  ConnectBackend();
  Frames();
  // Longer than the limit, so the slots hold trimmed strings of 99 units before shorter text and
  // numbers take their place.
  const std::string longText(120, 'x');
  const std::vector<std::pair<std::string, std::vector<Param>>> sent{
      {"ov_wide",
       {Param("a", longText), Param("b", 2), Param("c", 3.5), Param("d", longText),
        Param(ParamType::Index, 5), Param("f", "short"), Param("g", 7), Param("h", longText),
        Param("i", 9)}},
      {"ov_revenue", {}},  // through AddRevenueEvent below, with its own parameters
      {"ov_next", {Param("a", 1), Param(ParamType::LevelName, "12")}},
  };
  // Each round sends lists of 9, 3, 7 and 2 parameters. Leftovers from a longer list would show up
  // in the next shorter one, and the second round meets whatever the first left behind.
  for (int round = 0; round < 2; ++round) {
    analytics->AddEvent(sent[0].first, sent[0].second);
    // The revenue is 0.5 in the first round and 1.5 in the second, and the network name changes
    // length, so a value kept from round one would be noticed.
    analytics->AddRevenueEvent("banner", 0.5 + round, round ? "Meta Audience Network" : "Unity",
                               "6d0c5e9b2a7f4183", "", "BANNER");
    analytics->AddEvent(sent[2].first, sent[2].second);
  }
  const std::vector<Param> revenue[2] = {
      {Param("placement", "banner"), Param("revenue", 0.5), Param("ad_placement", "")},
      {Param("placement", "banner"), Param("revenue", 1.5), Param("ad_placement", "")}};
  const std::vector<Param> impression[2] = {
      {Param(ParamType::AdPlatform, "AppLovin"), Param(ParamType::AdSource, "Unity"),
       Param(ParamType::AdUnitName, "6d0c5e9b2a7f4183"), Param(ParamType::AdFormat, "BANNER"),
       Param(ParamType::Value, 0.5), Param(ParamType::Currency, "USD"), Param("ad_placement", "")},
      {Param(ParamType::AdPlatform, "AppLovin"),
       Param(ParamType::AdSource, "Meta Audience Network"),
       Param(ParamType::AdUnitName, "6d0c5e9b2a7f4183"), Param(ParamType::AdFormat, "BANNER"),
       Param(ParamType::Value, 1.5), Param(ParamType::Currency, "USD"), Param("ad_placement", "")}};
  // Holds pointers into sent, revenue and impression, which must therefore outlive this list and
  // stay unchanged.
  std::vector<std::pair<std::string, const std::vector<Param>*>> expected;
  for (int round = 0; round < 2; ++round) {
    expected.emplace_back("ov_wide", &sent[0].second);
    expected.emplace_back("ov_revenue", &revenue[round]);
    expected.emplace_back("ad_impression", &impression[round]);
    expected.emplace_back("ov_next", &sent[2].second);
  }
  const auto events = Backend().Events();
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].name, expected[i].first) << i;
    ASSERT_EQ(events[i].parameters.size(), expected[i].second->size()) << i;
    for (std::size_t k = 0; k < events[i].parameters.size(); ++k) {
      // The expected side is a new Param put through the same conversion, so the comparison tests
      // how slots are reused, not how a parameter is converted.
      const auto want = FirebaseWrapper::CreateFirebaseParameter((*expected[i].second)[k]);
      ASSERT_TRUE(events[i].parameters[k].has_value());
      EXPECT_EQ(events[i].parameters[k]->name, want->name) << i << "/" << k;
      EXPECT_EQ(events[i].parameters[k]->value, want->value) << i << "/" << k;
    }
  }
}

// A purchase takes three ways out: an analytics event, an attribution event with price and
// currency, and a log line.
TEST_F(AnalyticsTest, PurchaseIsQueuedForwardedAndLogged) {
  auto firebase = std::make_shared<RecordingAnalytics>();
  analytics->SetFirebase(firebase);
  wrapper->ManualStart();
  analytics->AddPurchaseEvent(Item{"remove_ads", "¥370", 370.0, "JPY"});
  ASSERT_EQ(firebase->Count("ov_purchase"), 1);
  EXPECT_EQ(firebase->events[0].Parameters[1].FloatValue, 370.0);
  const auto events = Attribution().TrackedEvents();
  ASSERT_FALSE(events.empty());
  // Looks at the last tracked event, so events sent earlier, for instance at the wrapper's start,
  // don't matter.
  EXPECT_EQ(events.back().revenue, 370.0);
  EXPECT_EQ(events.back().currency, "JPY");
  // The price 370.0 is printed without decimals, followed by the currency code and the localized
  // price text.
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "PurchaseEvent: remove_ads 370 JPY ¥370"));
}

TEST_F(AnalyticsTest, BackendWritesEachEventAsOneJsonLineEvenWithNaN) {
  ConnectBackend();
  Frames();
  // Both values are awkward for JSON: it has no NaN, and the two bytes are not valid UTF-8. The
  // line must still be written and parse again.
  analytics->AddEvent("ov_resolution", {Param("avg_ms", std::nan("")), Param("name", "\xff\xfe")});
  analytics->SetUserProperty({{"k", "v"}});
  std::ifstream in(env.Dir() / "analytics.jsonl");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line))
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);  // none was pending before, so this first list is sent
  EXPECT_EQ(nlohmann::json::parse(lines[1])["kind"], "user_property");
  const auto json = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(json["name"], "ov_resolution");
  // NaN becomes null, so the separate type member is what still tells a reader that the parameter
  // was a double.
  EXPECT_TRUE(json["params"][0]["value"].is_null());
  EXPECT_EQ(json["params"][0]["type"], "double");
  EXPECT_EQ(json["params"][1]["type"], "string");
}

}  // namespace
