/*
 * Checks that input stays blocked exactly as long as somebody holds a token from Block. Each test
 * takes tokens, ends them by Dispose, Release, a move or the end of a scope, and then compares the
 * counters, the state of the event system and the fate of a tap sent through the UI. Tokens that
 * ask for the loading indicator are counted a second time, on their own counter. The last tests
 * destroy an event system or the blocker itself while holds are open.
 */
#include "framework/hybridcasual/InputBlocker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/UIFixture.h"
#include "kelvo/core/Log.h"
#include "support/LogCapture.h"

namespace Orvik::HybridCasual {
namespace {

using kelvo::ui::test::DownOnly;
using kelvo::ui::test::PointerAction;

// A tappable button-sized target on the overlay canvas and a blocker; taps go through the real
// dispatch, and warnings are collected.
class InputBlockerTest : public kelvo::ui::test::UIFixture {
 protected:
  // The base set-up must come first, because the button is placed on its canvas.
  void SetUp() override {
    UIFixture::SetUp();
    MakeTarget<DownOnly>("Button", &canvas->transform(), {0.f, 0.f});
    loading = kelvo::GameObject::Create("Loading");
    // Starts hidden, so finding it active later shows that the blocker switched it on.
    loading->SetActive(false);
    blocker = kelvo::GameObject::Create("Blocker")->AddComponent<InputBlocker>();
    blocker->loadingObject = loading;
  }

  /// Whether a tap on the target reaches its handler.
  bool TapArrives() {
    // Clearing first leaves just this tap in the log. Comparing the whole list also fails when the
    // handler runs twice or another one answers.
    log.clear();
    Tap(At({0.f, 0.f}));
    return log == std::vector<std::string>{"Button.down"};
  }

  // Counts messages equal to `text`, not ones merely containing it.
  int Warnings(const std::string& text) const {
    int n = 0;
    for (const auto& w : warnings.Messages(kelvo::LogLevel::Warning))
      n += w == text ? 1 : 0;
    return n;
  }

  InputBlocker* blocker = nullptr;
  kelvo::GameObject* loading = nullptr;
  testing_support::LogCapture warnings{kelvo::LogLevel::Warning};
};

TEST_F(InputBlockerTest, NestedTokensBlockUntilTheLastIsDisposedInEitherOrder) {
  for (const bool firstDisposedFirst : {true, false}) {
    SCOPED_TRACE(firstDisposedFirst ? "first, then second" : "second, then first");
    // In the second round this also proves that the first round left nothing blocked.
    ASSERT_TRUE(TapArrives());
    InputBlocker::Token first = blocker->Block(false);
    EXPECT_FALSE(events->IsActiveAndEnabled());
    InputBlocker::Token second = blocker->Block(false);
    EXPECT_EQ(blocker->BlockCounter(), 2);
    EXPECT_FALSE(TapArrives());

    (firstDisposedFirst ? first : second).Dispose();
    EXPECT_EQ(blocker->BlockCounter(), 1);
    EXPECT_FALSE(TapArrives());

    (firstDisposedFirst ? second : first).Dispose();
    EXPECT_EQ(blocker->BlockCounter(), 0);
    EXPECT_TRUE(events->IsActiveAndEnabled());
    EXPECT_TRUE(TapArrives());
  }
  // The tokens of both rounds have been destroyed by now, so this also shows that destroying a
  // token after Dispose does not warn.
  EXPECT_EQ(warnings.Count(kelvo::LogLevel::Warning), 0);
}

TEST_F(InputBlockerTest, SecondDisposeWarnsOnceAndLeavesTheOtherHoldInPlace) {
  InputBlocker::Token a = blocker->Block(true);
  InputBlocker::Token b = blocker->Block(false);
  a.Dispose();
  // Ends the same hold a second time through the other method. The counter went from 2 to 1 with
  // the first call and must stay there; a second decrement would reach 0 and let taps through
  // while `b` still holds.
  a.Release();
  EXPECT_EQ(Warnings("already disposed"), 1);
  EXPECT_EQ(blocker->BlockCounter(), 1);
  // `a` was the one loading token, so its counter is back at zero although input is still blocked.
  EXPECT_EQ(blocker->LoadingCounter(), 0);
  EXPECT_FALSE(TapArrives());
  b.Release();
  EXPECT_TRUE(TapArrives());
}

TEST_F(InputBlockerTest, LoadingIndicatorFollowsTheLoadingTokensOnly) {
  InputBlocker::Token plain = blocker->Block(false);
  EXPECT_FALSE(loading->ActiveSelf());
  InputBlocker::Token one = blocker->Block(true);
  InputBlocker::Token two = blocker->Block(true);
  EXPECT_TRUE(loading->ActiveSelf());
  one.Dispose();
  // One loading token remains, so the indicator must not go out with the first.
  EXPECT_TRUE(loading->ActiveSelf());
  two.Dispose();
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_EQ(blocker->LoadingCounter(), 0);
  EXPECT_EQ(blocker->BlockCounter(), 1);  // the plain token still blocks
  EXPECT_FALSE(TapArrives());
}

TEST_F(InputBlockerTest, TokensAreHandlesThatEndTheirHoldWhenDropped) {
  // An optional lets the token outlive the inner scope and be dropped on demand with reset().
  std::optional<InputBlocker::Token> held;
  {
    InputBlocker::Token scoped = blocker->Block(true);
    held.emplace(std::move(scoped));  // the moved-from token holds nothing any more
  }
  // The scope has destroyed `scoped`. Had the moved-from token still ended the hold, the counter
  // would be 0.
  EXPECT_EQ(blocker->BlockCounter(), 1);
  EXPECT_TRUE(loading->ActiveSelf());

  InputBlocker::Token other = blocker->Block(false);
  other = std::move(*held);  // ends `other`'s hold, takes over the loading one
  // Two holds existed before the assignment and one is left: the plain one ended, the loading one
  // changed hands without being counted again.
  EXPECT_EQ(blocker->BlockCounter(), 1);
  EXPECT_TRUE(other.WithLoading());

  // Destroys a token that was moved from, so the counter must not change.
  held.reset();
  EXPECT_EQ(blocker->BlockCounter(), 1);
  { InputBlocker::Token last = std::move(other); }
  EXPECT_EQ(blocker->BlockCounter(), 0);
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_TRUE(TapArrives());
  EXPECT_EQ(warnings.Count(kelvo::LogLevel::Warning), 0);
}

TEST_F(InputBlockerTest, DispatchersDestroyedOrAddedWhileBlockedAreHandled) {
  InputBlocker::Token outer = blocker->Block(false);
  // A second event system becomes current while blocked: the next block disables it as well.
  auto* spare = kelvo::GameObject::Create("Spare")->AddComponent<kelvo::ui::EventSystem>();
  InputBlocker::Token inner = blocker->Block(false);
  EXPECT_FALSE(spare->IsActiveAndEnabled());
  kelvo::Destroy(&spare->gameObject());
  Frame();
  // The spare was disabled by this block but is gone now. Ending the holds must skip it and still
  // bring back the first event system.
  inner.Dispose();
  outer.Dispose();
  EXPECT_TRUE(events->IsActiveAndEnabled());
  EXPECT_TRUE(TapArrives());
}

TEST_F(InputBlockerTest, ABlockerDestroyedWhileBlockedGivesInputBack) {
  InputBlocker::Token token = blocker->Block(false);
  kelvo::Destroy(&blocker->gameObject());
  Frame();
  // Checked before the token is disposed: destroying the blocker is enough to restore input, even
  // with a hold still open.
  EXPECT_TRUE(events->IsActiveAndEnabled());
  EXPECT_TRUE(TapArrives());
  token.Dispose();  // reaches no blocker: nothing to undo
  EXPECT_TRUE(TapArrives());
}

}  // namespace
}  // namespace Orvik::HybridCasual
