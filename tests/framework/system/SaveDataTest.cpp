/*
 * Pins down the JSON form of the save record and the repair of its values. Records go through
 * ToJson and back through FromJson, and hand-written texts show which input is refused and which
 * is read with defaults filled in. Reading and repairing are separate steps: FromJson rejects bad
 * syntax and wrong types, while Verify replaces unusable urpDpi and msaa values in a record
 * already read.
 */
#include "framework/hypercasual/SaveData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace Orvik::HyperCasual {
namespace {

TEST(SaveData, WritesEveryFieldInDeclarationOrder) {
  SaveData d;
  d.testGroupValues = {"", "Ex_on"};
  const std::string json = d.ToJson();
  const char* keys[] = {"totalPlayTime",
                        "vibrationEnabled",
                        "soundEnabled",
                        "testGroupAssigned",
                        "reviewRequested",
                        "testGroupValues",
                        "urpDpi",
                        "msaa",
                        "shadowCascadeEnabled",
                        "firstOpenTime",
                        "userData",
                        "prevFps",
                        "prevUrpDpi",
                        "prevMsaa",
                        "prevShadowCascadeEnabled",
                        "dFpsPerReso"};
  std::size_t last = 0;
  for (const char* key : keys) {
    // The quotes and the colon make the match a whole key rather than part of a longer name or a
    // value.
    const std::size_t at = json.find(std::string("\"") + key + "\":");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last == 0 ? 0 : last) << key << " out of order in " << json;
    last = at;
  }
  // No value set here holds a space, so this checks that the layout is compact. A firstOpenTime
  // like the one in the next test would bring in a space of its own.
  EXPECT_EQ(json.find(' '), std::string::npos);
}

TEST(SaveData, RoundTripsEveryField) {
  // The second argument sets shadowCascadeEnabled, the one field not assigned below.
  SaveData d(250.f, true);
  d.totalPlayTime = 1234.5678;
  d.vibrationEnabled = false;
  d.soundEnabled = false;
  d.testGroupAssigned = true;
  d.reviewRequested = true;
  d.testGroupValues = {"", "", "Ex_off"};
  d.urpDpi = 227.27272f;
  d.msaa = 4;
  d.firstOpenTime = "12/22/2026 21:41:29";
  // JSON held as a string inside JSON, with quotes that are already escaped, so the escaping has
  // to nest and come undone exactly.
  d.userData = R"({"a":1,"b":"\"quoted\""})";
  d.prevFps = 58.3f;
  d.prevUrpDpi = 206.6f;
  d.prevMsaa = 2;
  d.prevShadowCascadeEnabled = true;
  d.dFpsPerReso = -0.0123f;
  const std::optional<SaveData> back = SaveData::FromJson(d.ToJson());
  ASSERT_TRUE(back);
  // The comparisons are exact, so numbers such as 227.27272f must be written with enough digits to
  // read back as the same value.
  EXPECT_EQ(back->totalPlayTime, d.totalPlayTime);
  EXPECT_EQ(back->vibrationEnabled, d.vibrationEnabled);
  EXPECT_EQ(back->soundEnabled, d.soundEnabled);
  EXPECT_EQ(back->testGroupAssigned, d.testGroupAssigned);
  EXPECT_EQ(back->reviewRequested, d.reviewRequested);
  EXPECT_EQ(back->testGroupValues, d.testGroupValues);
  EXPECT_EQ(back->urpDpi, d.urpDpi);
  EXPECT_EQ(back->msaa, d.msaa);
  EXPECT_EQ(back->shadowCascadeEnabled, d.shadowCascadeEnabled);
  EXPECT_EQ(back->firstOpenTime, d.firstOpenTime);
  EXPECT_EQ(back->userData, d.userData);
  EXPECT_EQ(back->prevFps, d.prevFps);
  EXPECT_EQ(back->prevUrpDpi, d.prevUrpDpi);
  EXPECT_EQ(back->prevMsaa, d.prevMsaa);
  EXPECT_EQ(back->prevShadowCascadeEnabled, d.prevShadowCascadeEnabled);
  EXPECT_EQ(back->dFpsPerReso, d.dFpsPerReso);
}

TEST(SaveData, MissingKeysKeepTheParameterlessValuesAndUnknownKeysAreIgnored) {
  const std::optional<SaveData> d =
      SaveData::FromJson(R"({"totalPlayTime":12,"unknown":[1,2],"msaa":2})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->totalPlayTime, 12.0);
  EXPECT_EQ(d->msaa, 2);
  EXPECT_TRUE(d->vibrationEnabled);
  EXPECT_TRUE(d->soundEnabled);
  // Zero here means no dpi was given; the reader does not fill one in, and Verify replaces it
  // later.
  EXPECT_EQ(d->urpDpi, 0.f);
  EXPECT_TRUE(d->testGroupValues.empty());
}

TEST(SaveData, RefusesTextThatIsNotARecord) {
  // Covers broken syntax, valid JSON that is not an object, and wrong types. A number is not taken
  // as a bool, one bad array element refuses the whole record, and an integer too large for a
  // 32-bit int is an error rather than being cut down.
  const char* cases[] = {
      "not json",
      "{\"totalPlayTime\":",
      "[1,2,3]",
      "\"a string\"",
      R"({"msaa":"two"})",
      R"({"vibrationEnabled":1})",
      R"({"testGroupValues":["a",3]})",
      R"({"msaa":99999999999})",
  };
  for (const char* text : cases) {
    // Fresh for each case, so a message from an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(SaveData::FromJson(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SaveData, NonFiniteNumbersStillReadBack) {
  SaveData d;
  // JSON has no NaN or infinity. Such values must not make the whole record unreadable, so they
  // come back as 0.
  d.dFpsPerReso = std::numeric_limits<float>::quiet_NaN();
  d.prevFps = std::numeric_limits<float>::infinity();
  const std::optional<SaveData> back = SaveData::FromJson(d.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dFpsPerReso, 0.f);
  EXPECT_EQ(back->prevFps, 0.f);
}

TEST(SaveData, OutOfRangeNumbersAreRepairedNotRefused) {
  // 1e300 is beyond the float range of about 3.4e38 and is still accepted, and -2147483648 is the
  // lowest 32-bit int, so it fits. Both wait for Verify.
  const std::optional<SaveData> d = SaveData::FromJson(R"({"urpDpi":1e300,"msaa":-2147483648})");
  ASSERT_TRUE(d);
  SaveData repaired = *d;
  repaired.Verify(250.f);
  EXPECT_EQ(repaired.urpDpi, 250.f);
  EXPECT_EQ(repaired.msaa, 1);
}

TEST(SaveData, ConstructorsAndVerify) {
  const SaveData fresh(250.f, true);
  EXPECT_EQ(fresh.urpDpi, 250.f);
  EXPECT_EQ(fresh.msaa, 1);
  EXPECT_TRUE(fresh.shadowCascadeEnabled);
  EXPECT_TRUE(fresh.vibrationEnabled);

  struct Case {
    float urpDpi;
    int msaa;
    float wantDpi;
    int wantMsaa;
  };
  // The two fields are repaired independently: 180 dpi survives beside an msaa of 0, and an msaa
  // of 4 survives beside a dpi of 0. Zero, negative and non-finite dpi values take the fallback
  // passed to Verify, and msaa values below 1 become 1.
  const Case cases[] = {
      {0.f, 0, 250.f, 1},
      {180.f, 0, 180.f, 1},
      {0.f, 4, 250.f, 4},
      // Damaged values are repaired: the issue's INT_MIN msaa overflowed when doubled.
      {-5.f, 2, 250.f, 2},
      {std::numeric_limits<float>::infinity(), INT_MIN, 250.f, 1},
      {std::numeric_limits<float>::quiet_NaN(), -4, 250.f, 1}};
  for (const Case& c : cases) {
    SaveData d;
    d.urpDpi = c.urpDpi;
    d.msaa = c.msaa;
    d.Verify(250.f);
    EXPECT_EQ(d.urpDpi, c.wantDpi);
    EXPECT_EQ(d.msaa, c.wantMsaa);
  }
}

}  // namespace
}  // namespace Orvik::HyperCasual
