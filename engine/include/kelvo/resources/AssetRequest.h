#pragma once
// The handle of an asynchronous load (Resources::LoadAsync). The file is read (and, for loaders
// that allow it, decoded) on a worker; completion is published on the main thread at the start
// of a later frame, through the engine's hand-off queue. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace kelvo {

/// Shared state of one request; written only on the main thread.
struct AssetRequestState {
  std::string path;
  std::type_index type = std::type_index(typeid(void));
  bool done = false;
  std::shared_ptr<void> asset;
  std::string error;
  std::vector<std::function<void(const std::shared_ptr<void>&)>> callbacks;

  /// Marks the request done and runs its callbacks once.
  void Complete(std::shared_ptr<void> result, std::string why);
};

template <class T>
class AssetRequest {
 public:
  AssetRequest() = default;
  explicit AssetRequest(std::shared_ptr<AssetRequestState> state) : state_(std::move(state)) {}

  /// False for a default-constructed handle.
  bool Valid() const { return state_ != nullptr; }
  /// The load has finished, with an asset or an error.
  bool IsDone() const { return state_ && state_->done; }
  /// The loaded asset; nullptr while loading or when the load failed. The handle keeps it alive.
  std::shared_ptr<T> Asset() const {
    return state_ ? std::static_pointer_cast<T>(state_->asset) : nullptr;
  }
  /// Why the load failed (already logged); empty otherwise.
  const std::string& Error() const {
    static const std::string none;
    return state_ ? state_->error : none;
  }
  const std::string& Path() const {
    static const std::string none;
    return state_ ? state_->path : none;
  }
  /// Runs `callback` on the main thread when the load finishes (at once if it already has);
  /// it receives nullptr when the load failed.
  void OnCompleted(std::function<void(const std::shared_ptr<T>&)> callback) const {
    if (!state_ || !callback)
      return;
    if (state_->done) {
      callback(Asset());
      return;
    }
    state_->callbacks.push_back([cb = std::move(callback)](const std::shared_ptr<void>& a) {
      cb(std::static_pointer_cast<T>(a));
    });
  }

 private:
  std::shared_ptr<AssetRequestState> state_;
};

}  // namespace kelvo
