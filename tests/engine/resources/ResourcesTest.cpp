/*
 * Exercises the static Resources calls against a live Engine: asynchronous loads, sharing of one
 * asset between callers, unloading, and a loader added from outside. An asynchronous load
 * completes in two stages, first the work on the engine's workers and then a Step on the main
 * thread that publishes it, so the tests look at the state on both sides of that pair. Ownership
 * is observed through equality of shared pointers and expiry of weak ones.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/resources/TestTypes.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/TextAsset.h"

namespace kelvo {
namespace {

using namespace kelvo::test;

class ResourcesTest : public ::testing::Test {
 protected:
  // Runs after the fixture's members are built, so the engine already exists, and before the test
  // body loads assets that name these types.
  void SetUp() override { RegisterTestTypes(); }

  /// Lets the workers finish, then runs a frame so their results are published.
  void Settle() {
    // The wait has to come first: a Step taken while a worker is still busy could miss its result,
    // and the checks would then depend on timing.
    engine.Workers().WaitIdle();
    engine.Step(0.1f);
  }

  // Declared before the engine, so the folder exists when the engine is built and is removed only
  // after the engine is destroyed.
  TempDir data;
  Engine engine{ConfigFor(TestDataDir(), data.Path())};
};

TEST_F(ResourcesTest, LoadAsyncCompletesOnTheMainThreadInALaterFrame) {
  const auto mainId = std::this_thread::get_id();
  // The callback captures these locals by reference, so it must run before the test body returns;
  // Settle sees to that.
  std::thread::id calledOn;
  std::shared_ptr<TextAsset> received;
  auto request =
      Resources::LoadAsync<TextAsset>("Texts/Hello", [&](const std::shared_ptr<TextAsset>& a) {
        calledOn = std::this_thread::get_id();
        received = a;
      });
  EXPECT_FALSE(request.IsDone());
  EXPECT_EQ(received, nullptr);
  EXPECT_EQ(Resources::PendingLoads(), 1);
  Settle();
  EXPECT_EQ(Resources::PendingLoads(), 0);
  ASSERT_TRUE(request.IsDone());
  EXPECT_EQ(calledOn, mainId);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->Text(), "hello, world\n");
  EXPECT_EQ(request.Asset(), received);
  EXPECT_EQ(Resources::Load<TextAsset>("Texts/Hello"), received);  // now cached
}

TEST_F(ResourcesTest, LoadAsyncOfAPrefabBuildsItOnTheMainThreadAndShares) {
  auto request = Resources::LoadAsync<Prefab>("Levels/Level");
  // Gets in before the request has been published. The equality below then requires the request to
  // resolve to this very object and not to a second copy.
  auto sync = Resources::Load<Prefab>("Levels/Level");  // the same asset, asked for meanwhile
  ASSERT_NE(sync, nullptr);
  Settle();
  ASSERT_TRUE(request.IsDone());
  EXPECT_EQ(request.Asset(), sync);
  bool late = false;
  request.OnCompleted([&](const std::shared_ptr<Prefab>& p) { late = p == sync; });
  EXPECT_TRUE(late);  // a callback added after completion runs at once
}

TEST_F(ResourcesTest, LoadAsyncOfACachedOrMissingAssetStillCompletesNextFrame) {
  LogCapture log = QuietWarnings();
  auto cached = Resources::Load<TextAsset>("Texts/version");
  auto again = Resources::LoadAsync<TextAsset>("Texts/version");
  auto missing = Resources::LoadAsync<TextAsset>("Texts/none");
  bool missingCalled = false;
  missing.OnCompleted([&](const std::shared_ptr<TextAsset>& a) { missingCalled = a == nullptr; });
  EXPECT_FALSE(again.IsDone());
  EXPECT_EQ(Resources::PendingLoads(), 2);  // neither has completed, though both are known now
  Settle();
  EXPECT_EQ(Resources::PendingLoads(), 0);
  EXPECT_EQ(again.Asset(), cached);
  EXPECT_TRUE(missing.IsDone());
  EXPECT_TRUE(missingCalled);
  EXPECT_NE(missing.Error().find("Texts/none"), std::string::npos);
  // The log names the file with its extension, while the request's error is checked for the asset
  // path alone. The cached load adds no message.
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_NE(log.Messages()[0].find("Texts/none.txt"), std::string::npos);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatIsStillReferenced) {
  auto prefab = Resources::Load<Prefab>("Levels/Level");
  GameObject* live = Instantiate(prefab);
  ASSERT_NE(live, nullptr);
  // The pointer returned by Load is a temporary that dies with the statement, so the weak pointers
  // watch these assets without keeping them loaded.
  std::weak_ptr<ColorSet> red = Resources::Load<ColorSet>("Colors/Red");
  std::weak_ptr<TextAsset> text = Resources::Load<TextAsset>("Texts/Hello");
  std::weak_ptr<Prefab> level = prefab;
  // Drops the test's own hold while the instance lives on. The prefab is still expected to expire,
  // so an instance does not keep its prefab loaded.
  prefab.reset();

  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(text.expired());  // held by nothing
  EXPECT_TRUE(level.expired());
  ASSERT_FALSE(red.expired());  // the live copy's tapes hold it
  EXPECT_TRUE(Resources::IsLoaded<ColorSet>("Colors/Red"));
  EXPECT_EQ(Resources::Load<ColorSet>("Colors/Red"), red.lock());

  DestroyImmediate(live);
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(red.expired());
  EXPECT_EQ(Resources::LoadedCount(), 0u);
}

TEST_F(ResourcesTest, AStaticHoldKeepsAnAssetAcrossUnloads) {
  static std::shared_ptr<ColorSet> held;  // as a game's static accessor would keep it
  held = Resources::Load<ColorSet>("Colors/Blue");
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load<ColorSet>("Colors/Blue"), held);
  // A static outlives the fixture's engine, so without this the asset would stay alive into later
  // tests.
  held.reset();
}

TEST_F(ResourcesTest, UnloadReleasesThePathOnceNobodyHoldsIt) {
  auto blue = Resources::Load<ColorSet>("Colors/Blue");
  std::weak_ptr<ColorSet> weak = blue;
  // Succeeds even while blue holds the asset, and the next Load finds the same object again. That
  // is why a second Unload also returns true, and only the last one, with the asset gone, returns
  // false.
  EXPECT_TRUE(Resources::Unload("Colors/Blue"));
  EXPECT_EQ(Resources::Load<ColorSet>("Colors/Blue"), blue);  // still held: still the one
  EXPECT_TRUE(Resources::Unload("Colors/Blue"));
  blue.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(Resources::IsLoaded<ColorSet>("Colors/Blue"));
  EXPECT_FALSE(Resources::Unload("Colors/Blue"));
}

TEST_F(ResourcesTest, ALoaderRegisteredByAnotherModuleDecodesOnAWorker) {
  struct Blob {
    std::size_t size;
    std::thread::id decodedOn;
  };
  TempDir assets;
  assets.Write("Sounds/beep.blob", "12345");
  // Built while the fixture's engine is still alive. The Resources calls below have to reach this
  // one, because its assets folder is where the file was written; Settle would drive the other
  // engine, so the wait and the Step are spelled out.
  Engine other(ConfigFor(assets.Path(), data.Path()));
  Resources::RegisterLoader<Blob>(
      {".blob"}, [](std::span<const std::uint8_t> bytes, const std::string&, std::string&) {
        return std::make_shared<Blob>(Blob{bytes.size(), std::this_thread::get_id()});
      });
  auto request = Resources::LoadAsync<Blob>("Sounds/beep");
  other.Workers().WaitIdle();
  other.Step(0.1f);
  ASSERT_NE(request.Asset(), nullptr);
  EXPECT_EQ(request.Asset()->size, 5u);
  EXPECT_NE(request.Asset()->decodedOn, std::this_thread::get_id());
  EXPECT_EQ(Resources::Load<Blob>("Sounds/beep"), request.Asset());
}

}  // namespace
}  // namespace kelvo
