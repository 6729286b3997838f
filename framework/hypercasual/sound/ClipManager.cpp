/*
 * Caches clips by name in a map, with a list ordered by latest request beside it. Load adds to
 * both or moves an existing entry to the front, and Unload removes from both, so they hold the
 * same clips. Reference counts and the loading state decide what may be evicted.
 */
#include "framework/hypercasual/sound/ClipManager.h"

namespace Orvik::HyperCasual {

// An empty loader falls back to the asset loader, since calling an empty std::function throws.
SoundManager::ClipManager::ClipManager(std::string rootPath_, int cacheSize_, ClipLoader loader_)
    : cacheSize(cacheSize_),
      rootPath(rootPath_.empty() ? std::string() : rootPath_ + "/"),
      loader(loader_ ? std::move(loader_) : AssetClipLoader()) {}

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name,
                                                                    bool useNativeAudio) {
  if (auto it = clips.find(name); it != clips.end()) {
    Clip& clip = *it->second;
    // Splicing moves the node itself, so the iterator kept in ListNode stays valid.
    rankedClips.splice(rankedClips.begin(), rankedClips, clip.ListNode);  // no allocation
    return it->second;
  }
  auto clip = std::make_shared<Clip>(name, loader(rootPath + name), useNativeAudio);
  clips.emplace(name, clip);
  rankedClips.push_front(clip);
  clip->ListNode = rankedClips.begin();
  return clip;
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
  auto it = clips.find(name);
  return it != clips.end() && it->second->Loading();
}

float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
  auto it = clips.find(name);
  return it != clips.end() ? it->second->Length() : 0.f;
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
  auto it = clips.find(name);
  if (it == clips.end())
    return;
  Clip& clip = *it->second;
  clip.Release();
  // A clip still loading stays cached; a later ManualUpdate or UnloadUnused can remove it.
  if (clip.referenceCount <= 0 && !clip.Loading())
    Unload(clip);
}

void SoundManager::ClipManager::UnloadUnused() {
  for (auto it = rankedClips.begin(); it != rankedClips.end();) {
    // Steps on before Unload erases the node, which would invalidate the iterator.
    Clip& clip = **it++;
    if (clip.referenceCount <= 0 && !clip.Loading())
      Unload(clip);
  }
}

void SoundManager::ClipManager::ManualUpdate(float deltaTime) {
  for (const std::shared_ptr<Clip>& clip : rankedClips)
    clip->ManualUpdate(deltaTime);
  // From the least recent end towards the front, while over size.
  auto it = rankedClips.end();
  // With size 2 and clips A, B, C, D from newest to oldest, D referenced: D is skipped, C and B
  // are unloaded, and the walk ends with A and D.
  while (it != rankedClips.begin() && static_cast<int>(clips.size()) > cacheSize) {
    --it;
    Clip& clip = **it;
    if (clip.referenceCount <= 0 && !clip.Loading()) {
      ++it;  // the node after stays valid; the walk goes on before it
      Unload(clip);
    }
  }
}

void SoundManager::ClipManager::Unload(Clip& clip) {
  // The map and the list may hold the last owners; without this copy the erasures could destroy
  // the clip while it is still in use here.
  std::shared_ptr<Clip> keep = clips.at(clip.name);  // alive until its Dispose returns
  clips.erase(clip.name);
  rankedClips.erase(clip.ListNode);
  clip.ListNode = {};
  keep->Dispose();
}

void SoundManager::ClipManager::Dispose() {
  // Ignores reference counts, so channels should have released their clips first, as
  // SoundManager::Dispose arranges.
  for (const std::shared_ptr<Clip>& clip : rankedClips)
    clip->Dispose();
  rankedClips.clear();
  clips.clear();
}

std::vector<std::string> SoundManager::ClipManager::RankedNames() const {
  std::vector<std::string> names;
  names.reserve(rankedClips.size());
  for (const std::shared_ptr<Clip>& clip : rankedClips)
    names.push_back(clip->Name());
  return names;
}

}  // namespace Orvik::HyperCasual
