/*
 * Counts the live tokens and keeps the UI event systems off while that count is above zero. Block
 * raises the counters and collects the event systems it turned off; each token reports back
 * through OnTokenDisposed, which lowers them again. The token that brings the count to zero turns
 * the collected event systems on, and a second counter does the same for the loading indicator.
 */
#include "framework/hybridcasual/InputBlocker.h"

#include <algorithm>
#include <utility>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Log.h"

namespace Orvik::HybridCasual {

// Token.

InputBlocker::Token::Token(InputBlocker& blocker, bool withLoading)
    : disposed(false), inputBlocker(&blocker), withLoading(withLoading) {}

// The source is left disposed, so its destructor reports nothing and one Block call is counted
// down once.
InputBlocker::Token::Token(Token&& other) noexcept
    : disposed(std::exchange(other.disposed, true)),
      inputBlocker(std::exchange(other.inputBlocker, nullptr)),
      withLoading(std::exchange(other.withLoading, false)) {}

InputBlocker::Token& InputBlocker::Token::operator=(Token&& other) noexcept {
  if (this != &other) {
    // The old hold has to end before its fields are overwritten, or the blocker would go on
    // counting a token nobody can dispose.
    if (!disposed)
      Dispose();
    disposed = std::exchange(other.disposed, true);
    inputBlocker = std::exchange(other.inputBlocker, nullptr);
    withLoading = std::exchange(other.withLoading, false);
  }
  return *this;
}

InputBlocker::Token::~Token() {
  if (!disposed)
    Dispose();
}

void InputBlocker::Token::Dispose() {
  if (disposed) {
    kelvo::Log::Warning("already disposed");
    return;
  }
  // Set before the callback, so a nested Dispose cannot lower the counters twice.
  disposed = true;
  if (InputBlocker* blocker = inputBlocker.Get())
    blocker->OnTokenDisposed(*this);
}

// Blocker.

InputBlocker::InputBlocker(const InputBlocker& other)
    : kelvo::Component(other), loadingObject(other.loadingObject) {}

InputBlocker::Token InputBlocker::Block(bool withLoading) {
  ++blockCounter;
  // Runs on every call: a dispatcher already disabled is no longer the current one, so only a
  // dispatcher that became current meanwhile is added.
  if (kelvo::ui::EventSystem* current = kelvo::ui::EventSystem::Current()) {
    current->SetEnabled(false);
    kelvo::Ref<kelvo::ui::EventSystem> ref(current);
    // The search keeps each event system in the list once, however many tokens are taken.
    if (std::find(disabledDispatchers.begin(), disabledDispatchers.end(), ref) ==
        disabledDispatchers.end())
      disabledDispatchers.push_back(ref);
  }
  if (withLoading) {
    ++loadingCounter;
    if (kelvo::GameObject* loading = loadingObject.Get())
      loading->SetActive(true);
  }
  return Token(*this, withLoading);
}

void InputBlocker::OnTokenDisposed(const Token& token) {
  // Compares the value before the decrement: with two tokens the first disposal sees 2 and leaves
  // input off, the second sees 1 and turns it on.
  if (blockCounter-- == 1)
    EnableDisabledDispatchers();
  if (token.withLoading) {
    if (loadingCounter-- == 1) {
      if (kelvo::GameObject* loading = loadingObject.Get())
        loading->SetActive(false);
    }
  }
}

void InputBlocker::EnableDisabledDispatchers() {
  for (const auto& dispatcher : disabledDispatchers) {
    if (kelvo::ui::EventSystem* e = dispatcher.Get())
      e->SetEnabled(true);
  }
  // Emptied so that the next round enables only what it disabled itself.
  disabledDispatchers.clear();
}

void InputBlocker::OnDestroy() {
  // Live tokens can no longer reach this blocker; input must not stay off for good.
  if (blockCounter > 0)
    kelvo::Log::Warning("InputBlocker destroyed while blocked: input enabled again");
  EnableDisabledDispatchers();
}

void InputBlocker::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<InputBlocker>("InputBlocker")
      .Field("loadingObject", &InputBlocker::loadingObject);
}

}  // namespace Orvik::HybridCasual
