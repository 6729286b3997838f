#pragma once
// Switches every pointer input off for a while. Block() hands out a Token; while any token lives,
// the UI event systems this blocker disabled stay disabled, so no pointer event reaches any
// handler (board taps and UI buttons alike). Tokens created with `withLoading` also keep the
// loading indicator shown.
//
// A Token is a move-only handle: Dispose() (or Release()) ends it once, and a token that goes
// out of scope while live ends itself, so a routine stopped at a wait still lets input go.

#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Ref.h"
#include "kelvo/ui/EventSystem.h"

namespace Orvik::HybridCasual {

class InputBlocker : public kelvo::Component {
  KELVO_COMPONENT(InputBlocker, kelvo::Component)

  class Token {
   public:
    /// An empty token: already disposed, bound to no blocker.
    Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    /// Takes over `other`'s hold; `other` is left disposed.
    Token(Token&& other) noexcept;
    /// Ends this token's hold (if live), then takes over `other`'s.
    Token& operator=(Token&& other) noexcept;
    /// Ends a live token's hold without a warning.
    ~Token();

    /// Ends the hold once; a second call logs the warning "already disposed" and does nothing.
    void Dispose();
    /// Same as Dispose.
    void Release() { Dispose(); }
    bool Disposed() const { return disposed; }
    bool WithLoading() const { return withLoading; }

   private:
    friend class InputBlocker;
    Token(InputBlocker& blocker, bool withLoading);

    bool disposed = true;
    kelvo::Ref<InputBlocker> inputBlocker;
    bool withLoading = false;
  };

  InputBlocker() = default;
  /// Copies the authored field; a copy starts open, with no tokens.
  InputBlocker(const InputBlocker& other);

  /// Blocks input until the returned token is disposed; `withLoading` also shows the indicator.
  [[nodiscard]] Token Block(bool withLoading);

  /// Live tokens.
  int BlockCounter() const { return blockCounter; }
  /// Live tokens created with `withLoading`.
  int LoadingCounter() const { return loadingCounter; }
  bool Blocked() const { return blockCounter > 0; }

  static void RegisterType();

  // Authored.
  /// The "loading" indicator, shown while a loading token lives; may be unassigned.
  kelvo::Ref<kelvo::GameObject> loadingObject;

 protected:
  /// A blocker that goes away while blocked gives its dispatchers back.
  void OnDestroy() override;

 private:
  void OnTokenDisposed(const Token& token);
  void EnableDisabledDispatchers();

  int blockCounter = 0;
  int loadingCounter = 0;
  std::vector<kelvo::Ref<kelvo::ui::EventSystem>> disabledDispatchers;
};

}  // namespace Orvik::HybridCasual
