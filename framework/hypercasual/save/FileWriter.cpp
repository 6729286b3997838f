/*
 * Serialises file writes through a queue whose front item is the one in progress. SaveAsync
 * appends and starts the chain only if the queue was empty; after that each completion removes the
 * front and calls ProcessNext for the following item. With an engine, the bytes go to a worker and
 * the result returns through the engine's queue, so the item queue is not touched by the worker.
 * Loads do not use the item queue.
 */
#include "framework/hypercasual/save/FileWriter.h"

#include <string_view>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"

namespace Orvik::HyperCasual {

// Shared with the work in flight, so a writer destroyed mid-write leaves nothing dangling.
struct FileWriter::State {
  std::deque<Item> queue;
};

namespace {

std::optional<std::string> WriteFile(const std::string& path,
                                     const std::vector<std::uint8_t>& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (kelvo::AtomicFile::Write(path, view))
    return std::nullopt;
  return "cannot write " + path;
}

}  // namespace

FileWriter::FileWriter() : state_(std::make_shared<State>()) {}
FileWriter::~FileWriter() = default;

void FileWriter::SaveAsync(const std::string& path, const std::string& text,
                           OnComplete onComplete) {
  SaveAsync(path, std::vector<std::uint8_t>(text.begin(), text.end()), std::move(onComplete));
}

void FileWriter::SaveAsync(const std::string& path, std::vector<std::uint8_t> bytes,
                           OnComplete onComplete) {
  state_->queue.push_back(Item{path, std::move(bytes), std::move(onComplete)});
  // A size above 1 means an item is already in progress, and its completion will reach this one;
  // starting here as well would run two writes at once.
  if (state_->queue.size() == 1)
    ProcessNext(state_);
}

std::size_t FileWriter::Pending() const {
  return state_->queue.size();
}

void FileWriter::ProcessNext(const std::shared_ptr<State>& state) {
  while (!state->queue.empty()) {
    kelvo::Engine* engine = kelvo::Engine::Current();
    if (!engine) {
      // No frames to continue on: write in the call.
      Item item = std::move(state->queue.front());
      const std::optional<std::string> error = WriteFile(item.path, item.bytes);
      if (item.onComplete)
        item.onComplete(error);
      // Removed only after the callback, so a save made inside it sees a non-empty queue and is
      // picked up by this loop instead of recursing.
      state->queue.pop_front();
      continue;
    }
    // The worker reads the oldest item, which stays in the queue until its completion runs.
    const Item& item = state->queue.front();
    // Path and bytes are captured as copies, so the worker needs no access to the queued item; the
    // callback stays behind in the queue.
    engine->Workers().Post([engine, state, path = item.path, bytes = item.bytes] {
      std::optional<std::string> error = WriteFile(path, bytes);
      engine->Queue().Post([state, error = std::move(error)] {
        if (state->queue.empty())
          return;
        OnComplete done = std::move(state->queue.front().onComplete);
        if (done)
          done(error);
        // Popping after the callback keeps the item counted by Pending while the callback runs,
        // and makes a save requested there wait for the ProcessNext call below.
        state->queue.pop_front();
        ProcessNext(state);
      });
    });
    // One write is in flight now; the loop repeats only when there is no engine.
    return;
  }
}

// Loads are not ordered against queued saves: reading a path whose save is still pending can
// return the old content.
void FileWriter::LoadBinaryAsync(const std::string& path, OnLoaded onComplete) {
  auto read = [path]() -> std::pair<std::vector<std::uint8_t>, std::optional<std::string>> {
    std::optional<std::string> text = kelvo::AtomicFile::Read(path);
    if (!text)
      return {{}, "cannot read " + path};
    return {std::vector<std::uint8_t>(text->begin(), text->end()), std::nullopt};
  };
  kelvo::Engine* engine = kelvo::Engine::Current();
  if (!engine) {
    auto [bytes, error] = read();
    if (onComplete)
      onComplete(std::move(bytes), error);
    return;
  }
  // Both lambdas are mutable because they move the callback, and the inner one the bytes, out of
  // their captures.
  engine->Workers().Post([engine, read, onComplete = std::move(onComplete)]() mutable {
    auto result = read();
    engine->Queue().Post(
        [onComplete = std::move(onComplete), result = std::move(result)]() mutable {
          if (onComplete)
            onComplete(std::move(result.first), result.second);
        });
  });
}

}  // namespace Orvik::HyperCasual
