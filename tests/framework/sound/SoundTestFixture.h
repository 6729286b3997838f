#pragma once
// A headless engine with a started SoundManager whose clips come from a scripted loader.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/hypercasual/sound/Channel.h"
#include "framework/hypercasual/sound/ClipManager.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "support/LogCapture.h"

namespace Orvik::HyperCasual::sound_test {

/// What the scripted loader gives for a path.
struct FakeAsset {
  float seconds = 1.f;    // length of the audio clip
  bool missing = false;   // no asset at all
  std::string otherType;  // an asset of another type
  bool pending = false;   // stays loading until Finish()
};

class FakeRequest final : public ClipRequest {
 public:
  FakeRequest(const std::string& path, const FakeAsset& asset) : asset_(asset) {
    if (!asset.missing && asset.otherType.empty()) {
      const auto frames = static_cast<std::size_t>(asset.seconds * 48000.f);
      clip_ = std::make_shared<kelvo::audio::AudioClip>(path, std::vector<float>(frames * 2, 0.f),
                                                        48000);
    }
    done_ = !asset.pending;
  }
  bool IsDone() const override { return done_; }
  bool HasAsset() const override { return clip_ || !asset_.otherType.empty(); }
  std::shared_ptr<kelvo::audio::AudioClip> AudioClip() const override { return clip_; }
  std::string AssetTypeName() const override { return asset_.otherType; }
  void UnloadAsset() override { ++unloads; }

  void Finish() { done_ = true; }
  int unloads = 0;

 private:
  FakeAsset asset_;
  std::shared_ptr<kelvo::audio::AudioClip> clip_;
  bool done_ = false;
};

class SoundTest : public testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  void SetUp() override { Start(); }

  /// Starts a manager with `channels` effect channels.
  void Start(int channels = 4, std::string root = "Sounds", int cacheSize = 32) {
    kelvo::GameObject* go = kelvo::GameObject::Create("SoundManager");
    sm = go->AddComponent<SoundManager>();
    sm->SetSeChannelCount(channels);
    sm->SetAssetRootPath(std::move(root));
    sm->SetClipCacheSize(cacheSize);
    sm->SetClipLoader([this](const std::string& path) {
      paths.push_back(path);
      auto r = std::make_shared<FakeRequest>(path, assets[path]);
      requests[path] = r;
      return r;
    });
    sm->ManualStart();
  }

  /// One engine frame, then the manager's update, as the system service does it.
  void Frame(float dt = kDt) {
    engine.Step(dt);
    sm->ManualUpdate(dt);
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i)
      Frame();
  }

  SoundManager::Channel& Se(int i) { return *sm->SeChannels()[i]; }
  SoundManager::Channel& Bgm(int i) { return *sm->BgmChannels()[i]; }
  FakeAsset& Asset(const std::string& name) { return assets["Sounds/" + name]; }

  kelvo::Engine engine;
  SoundManager* sm = nullptr;
  std::map<std::string, FakeAsset> assets;
  std::map<std::string, std::shared_ptr<FakeRequest>> requests;
  std::vector<std::string> paths;
};

}  // namespace Orvik::HyperCasual::sound_test
