/*
 * Checks the clip cache by itself: ranking by latest request, eviction down to its size,
 * unloading, and resource paths. The cache starts its loads through a function it is given; Make
 * passes one that builds a fake request from the asset table and records it. Tests therefore
 * describe assets before Load and then read the ranking, the paths and the unload counts. Load may
 * take the cache over its size; ManualUpdate brings it back.
 */
#include "framework/hypercasual/sound/ClipManager.h"

#include <gtest/gtest.h>

#include "framework/sound/SoundTestFixture.h"

namespace Orvik::HyperCasual::sound_test {
namespace {

class ClipCache : public testing::Test {
 protected:
  // The loader captures the fixture, so a cache must not outlive it. A path with no entry in the
  // asset table gets a default FakeAsset, and a repeated load of a path replaces its earlier entry
  // in requests.
  std::unique_ptr<SoundManager::ClipManager> Make(std::string root = "Sounds", int size = 32) {
    return std::make_unique<SoundManager::ClipManager>(
        std::move(root), size, [this](const std::string& path) {
          paths.push_back(path);
          auto r = std::make_shared<FakeRequest>(path, assets[path]);
          requests[path] = r;
          return r;
        });
  }
  bool Has(const SoundManager::ClipManager& cache, const std::string& name) {
    const auto names = cache.RankedNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  std::map<std::string, FakeAsset> assets;
  std::map<std::string, std::shared_ptr<FakeRequest>> requests;
  std::vector<std::string> paths;
};

TEST_F(ClipCache, EvictsTheLeastRecentUnreferencedFinishedClip) {
  struct Case {
    const char* name;
    std::vector<int> referenced;
    std::vector<int> pending;
    std::vector<std::string> gone;
  };
  // With 33 clips in a cache of 32, one has to go. Clips in use or still loading are passed over:
  // with c0 and c1 held and c2 loading, c3 is the oldest one that can be evicted.
  const std::vector<Case> cases = {
      {"none in use", {}, {}, {"c0"}},
      {"least recent still playing", {0}, {}, {"c1"}},
      {"two held, one still loading", {0, 1}, {2}, {"c3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assets.clear();
    // Set before Load, because the request is made from the asset entry at that moment.
    for (int i : c.pending)
      assets["Sounds/c" + std::to_string(i)].pending = true;
    auto fresh = Make();
    std::vector<std::shared_ptr<SoundManager::Clip>> clips;
    for (int i = 0; i < 33; ++i)
      clips.push_back(fresh->Load("c" + std::to_string(i), false));
    for (int i : c.referenced)
      clips[i]->Refer();  // as a playing channel does
    fresh->ManualUpdate(0);
    EXPECT_EQ(fresh->Count(), 32);
    for (const std::string& name : c.gone)
      EXPECT_FALSE(Has(*fresh, name)) << name;
    for (int i : c.referenced)
      EXPECT_TRUE(Has(*fresh, "c" + std::to_string(i)));
    for (int i : c.pending)
      EXPECT_TRUE(Has(*fresh, "c" + std::to_string(i)));
    fresh->ManualUpdate(0);  // within its size now: nothing more goes
    EXPECT_EQ(fresh->Count(), 32);
  }
}

TEST_F(ClipCache, RequestingAgainMakesAClipMostRecent) {
  auto cache = Make("Sounds", 2);
  cache->Load("a", false);
  cache->Load("b", false);
  cache->Load("a", false);
  cache->Load("c", false);
  // The second request for a moved it ahead of b. All three are still listed because nothing is
  // evicted until the update.
  EXPECT_EQ(cache->RankedNames(), (std::vector<std::string>{"c", "a", "b"}));
  cache->ManualUpdate(0);
  EXPECT_EQ(cache->RankedNames(), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(requests["Sounds/b"]->unloads, 1);
  cache->Load("b", false);  // removed earlier: a new load
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "Sounds/b"), 2);
}

TEST_F(ClipCache, ResourcePathsAreRootSlashNameOrBareNames) {
  Make("Audio/Se")->Load("click", false);
  Make("")->Load("click", false);
  EXPECT_EQ(paths, (std::vector<std::string>{"Audio/Se/click", "click"}));
}

TEST_F(ClipCache, UnloadingSkipsClipsInUseOrLoading) {
  assets["Sounds/slow"].pending = true;
  auto cache = Make();
  auto held = cache->Load("held", false);
  cache->Load("idle", false);
  cache->Load("slow", false);
  cache->ManualUpdate(0);
  // Two references, so the first TryUnload below only gives one back and the second removes the
  // clip.
  held->Refer();
  held->Refer();
  EXPECT_FLOAT_EQ(cache->GetClipLength("held"), 1.f);
  EXPECT_TRUE(cache->IsLoading("slow"));
  EXPECT_FALSE(cache->IsLoading("unknown"));
  cache->UnloadUnused();
  EXPECT_EQ(cache->RankedNames(), (std::vector<std::string>{"slow", "held"}));
  EXPECT_EQ(requests["Sounds/idle"]->unloads, 1);
  cache->TryUnload("held");
  EXPECT_EQ(cache->Count(), 2);
  cache->TryUnload("held");
  EXPECT_EQ(cache->Count(), 1);
  cache->TryUnload("slow");  // loading: stays
  EXPECT_EQ(cache->Count(), 1);
  // Dispose empties the cache even of the clip that is still loading, which TryUnload left alone.
  cache->Dispose();
  EXPECT_EQ(cache->Count(), 0);
  EXPECT_EQ(requests["Sounds/slow"]->unloads, 0);  // it never produced an asset
}

}  // namespace
}  // namespace Orvik::HyperCasual::sound_test
