// The programmer-error tier: each kind of fault reaches the assert handler, and where the code
// has a safe way out it takes it once the handler returns. The default handler stops the program
// in a build with fatal asserts (debug, the sanitizer presets) and logs in the others (the
// default preset), so each test run covers one of the two.

#include "kelvo/core/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Ref.h"
#include "kelvo/core/Transform.h"
#include "support/LogCapture.h"

namespace kelvo {
namespace {

class Probe : public Component {
  KELVO_COMPONENT(Probe, Component)
};

struct AssertFired {
  std::string message;
};

/// Installs a handler that records each failed assertion and, when `throwing`, throws out of the
/// faulty call (for faults with no safe way out).
class AssertTest : public ::testing::Test {
 protected:
  AssertTest() {
    previous_ = SetAssertHandler([this](const char*, const char* message, const char*, int) {
      messages.emplace_back(message);
      if (throwing)
        throw AssertFired{message};
    });
  }
  ~AssertTest() override { SetAssertHandler(std::move(previous_)); }

  Engine engine_;
  std::vector<std::string> messages;
  bool throwing = false;

 private:
  AssertHandler previous_;
};

TEST_F(AssertTest, ConditionPassesThroughAndOnlyAFalseOneReachesTheHandler) {
  EXPECT_TRUE(KELVO_ASSERT(1 + 1 == 2, "arithmetic"));
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(KELVO_ASSERT(1 + 1 == 3, "arithmetic"));
  EXPECT_EQ(messages, std::vector<std::string>{"arithmetic"});
}

TEST_F(AssertTest, EmptyRefDereferenced) {
  GameObject* object = GameObject::Create("Doomed");
  const Ref<GameObject> ref(object);
  EXPECT_EQ(ref->Name(), "Doomed");
  EXPECT_TRUE(messages.empty());
  DestroyImmediate(object);
  throwing = true;
  EXPECT_THROW(static_cast<void>(ref->Name()), AssertFired);
  EXPECT_THROW(static_cast<void>((*ref).Name()), AssertFired);
  EXPECT_EQ(ref.Get(), nullptr);  // Get is the way to ask, and never asserts
  EXPECT_EQ(messages,
            (std::vector<std::string>{"empty Ref dereferenced", "empty Ref dereferenced"}));
}

TEST_F(AssertTest, ComponentAskedOfADeadObject) {
  Probe detached;  // never added to an object
  EXPECT_FALSE(detached.HasGameObject());
  throwing = true;
  EXPECT_THROW(static_cast<void>(detached.gameObject()), AssertFired);
  EXPECT_THROW(static_cast<void>(detached.transform()), AssertFired);
  EXPECT_EQ(messages, (std::vector<std::string>{"component asked of a dead object",
                                                "component asked of a dead object"}));
}

TEST_F(AssertTest, ChildIndexOutOfRangeGivesNoChild) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject::Create("Child", &parent->transform());
  EXPECT_NE(parent->transform().GetChild(0), nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(parent->transform().GetChild(1), nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{"Transform child index out of range"});
}

TEST_F(AssertTest, DestroyingATransformIsRefusedAndTheObjectStays) {
  GameObject* object = GameObject::Create("Kept");
  const Ref<GameObject> ref(object);
  Destroy(&object->transform());
  engine_.RunFrames(1);
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_TRUE(ref->transform().HasGameObject());
  EXPECT_EQ(messages, std::vector<std::string>{
                          "a Transform cannot be destroyed; destroy its object instead"});
}

// The default handler, in the tier this build was configured with (PELLORA_ASSERTS).
TEST(AssertDefaultHandlerTest, FatalBuildStopsAtTheFaultWithItsPlace) {
  if (!AssertsAreFatal())
    GTEST_SKIP() << "asserts are not fatal in this build (PELLORA_ASSERTS off); the release "
                    "tier is covered by ReleaseBuildLogsTheFaultAndRecovers";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Engine engine;
        GameObject* parent = GameObject::Create("Parent");
        static_cast<void>(parent->transform().GetChild(3));
      },
      "Assertion failed: Transform child index out of range \\(c\\) at .*Transform\\.cpp:[0-9]+");
  EXPECT_DEATH(
      {
        const Ref<GameObject> empty;
        static_cast<void>(empty->Name());
      },
      "Assertion failed: empty Ref dereferenced \\(target\\) at .*Ref\\.h:[0-9]+");
}

TEST(AssertDefaultHandlerTest, ReleaseBuildLogsTheFaultAndRecovers) {
  if (AssertsAreFatal())
    GTEST_SKIP() << "asserts are fatal in this build (PELLORA_ASSERTS on); the fatal tier is "
                    "covered by FatalBuildStopsAtTheFaultWithItsPlace";
  Engine engine;
  GameObject* parent = GameObject::Create("Parent");
  const testing_support::LogCapture log(LogLevel::Error);
  EXPECT_EQ(parent->transform().GetChild(3), nullptr);
  const std::vector<std::string> errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Assertion failed: Transform child index out of range (c) at "),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("Transform.cpp:"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace kelvo
