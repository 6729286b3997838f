/*
 * Feeds script text to the parser and checks the events, the error messages and the text that
 * formatting gives back. A failed parse returns an empty optional and fills the error string, so
 * the tests that expect success assert on the optional first and print the error. Accepted events
 * come out sorted by frame, and the lookups by frame work on that list. One parameterised test
 * runs the table of bad lines, and the round trip joins formatting and parsing.
 */
#include <gtest/gtest.h>

#include "kelvo/platform/InputScript.h"

namespace kelvo::test {
namespace {

using platform::InputScript;
using platform::PointerAction;
using platform::ScriptedEvent;

// The text mixes what the parser has to tolerate: a comment, a blank line, a CRLF ending, a space
// before the colon, upper-case keywords, an exponent and a line out of frame order.
TEST(InputScript, ParsesEveryEventKindInFrameOrder) {
  const char* text =
      "# a tap, a drag and a key\n"
      "at frame 3: down 100 200\n"
      "\n"
      "at frame 5: up 100.5 200\r\n"
      "at frame 4 : move 110 -2.5e1 id 2\n"
      "AT FRAME 6: key down Escape\n"
      "at frame 7: key up f3\n"
      "at frame 9: quit\n";
  std::string error;
  const std::optional<InputScript> s = InputScript::Parse(text, &error);
  ASSERT_TRUE(s) << error;
  const auto& e = s->Events();
  // Eight lines give six events, as the comment and the blank line add none. The size is asserted
  // because the indexing below would otherwise run past the end.
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].frame, 3);
  EXPECT_EQ(e[0].pointer.action, PointerAction::Down);
  EXPECT_EQ(e[0].pointer.position, (Vector2{100, 200}));
  // With no id written the pointer id is -1, which no script can write itself, since ids outside 0
  // to 15 are refused.
  EXPECT_EQ(e[0].pointer.pointerId, -1);
  EXPECT_EQ(e[1].frame, 4);  // sorted by frame
  EXPECT_EQ(e[1].pointer.action, PointerAction::Move);
  EXPECT_EQ(e[1].pointer.pointerId, 2);
  EXPECT_EQ(e[1].pointer.position, (Vector2{110, -25}));
  // The frame 5 line stands before the frame 4 line in the text but comes third here, after frames
  // 3 and 4.
  EXPECT_EQ(e[2].pointer.position.x, 100.5f);
  EXPECT_EQ(e[3].kind, ScriptedEvent::Kind::Key);
  EXPECT_EQ(e[3].key, KeyCode::Escape);
  EXPECT_TRUE(e[3].keyDown);
  EXPECT_EQ(e[4].key, KeyCode::F3);
  EXPECT_FALSE(e[4].keyDown);
  EXPECT_EQ(e[5].kind, ScriptedEvent::Kind::Quit);
  EXPECT_EQ(s->LastFrame(), 9);
  EXPECT_EQ(s->EventsAt(5).size(), 1u);
  // A frame without events gives an empty result, so a caller can ask for every frame without
  // checking first.
  EXPECT_TRUE(s->EventsAt(8).empty());
}

struct BadLine {
  const char* text;
  const char* message;  // part of the error
};

class MalformedScript : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedScript, NamesTheLineAndWhatIsWrong) {
  const std::string text =
      std::string("at frame 1: down 1 1\n# fine so far\n") + GetParam().text + "\n";
  std::string error;
  EXPECT_FALSE(InputScript::Parse(text, &error));
  // rfind with position 0 can match only at the very start, so this is a prefix test: the line
  // number has to come first in the message.
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().text), std::string::npos) << error;  // quotes the line
}

// Several rows sit one past a limit: frame 10000001, position 100001, id 16 and button 8. The next
// test accepts the limits themselves, so a changed range needs both places updated.
INSTANTIATE_TEST_SUITE_P(Lines, MalformedScript,
                         ::testing::Values(BadLine{"down 1 2", "expected \"at frame N: <event>\""},
                                           BadLine{"at frame x: down 1 2", "whole number"},
                                           BadLine{"at frame 0: down 1 2", "whole number from 1"},
                                           BadLine{"at frame 2 down 1 2", "':'"},
                                           BadLine{"at frame 2:", "missing event"},
                                           BadLine{"at frame 2: down 1", "expected \"down X Y\""},
                                           BadLine{"at frame 2: move 1 two", "must be numbers"},
                                           BadLine{"at frame 2: up 1 2 id -1", "\"id K\""},
                                           BadLine{"at frame 2: tap 1 2", "unknown event \"tap\""},
                                           BadLine{"at frame 2: key press a", "\"down\" or \"up\""},
                                           BadLine{"at frame 2: key down hyper",
                                                   "unknown key \"hyper\""},
                                           BadLine{"at frame 2: quit now", "no arguments"},
                                           BadLine{"at frame 2: down nan 3", "must be numbers"},
                                           // The stated ranges: no frame count overflows and
                                           // no pointer id sizes a table beyond reason.
                                           BadLine{"at frame 2147483647: quit", "1 to 10000000"},
                                           BadLine{"at frame 10000001: quit", "1 to 10000000"},
                                           BadLine{"at frame 99999999999: quit", "whole number"},
                                           BadLine{"at frame 2: down 100001 3", "-100000 to"},
                                           BadLine{"at frame 2: down 3 -1e9", "-100000 to"},
                                           BadLine{"at frame 2: down 1 2 id 16", "0 to 15"},
                                           BadLine{"at frame 2: down 1 2 button 8", "0 to 7"},
                                           BadLine{"at frame 2: down 1 2 id", "\"id K\""},
                                           BadLine{"at frame 2: down 1 2 size 3", "\"id K\""},
                                           BadLine{"at frame 2: step -0.1", "from 0 to 3600"},
                                           BadLine{"at frame 2: step 4000", "from 0 to 3600"},
                                           BadLine{"at frame 2: step", "\"step S\""}));

TEST(InputScript, TheLargestStatedValuesAreAccepted) {
  std::string error;
  // The step for frame 1 stands after the event for frame 10000000, so the lookups below also
  // depend on the sorting.
  const auto s = InputScript::Parse(
      "at frame 10000000: down -100000 100000 id 15 button 7\nat frame 1: step 3600\n", &error);
  ASSERT_TRUE(s) << error;
  // Ties the constant to the 10000000 in the text and in the error messages; they have to change
  // together.
  EXPECT_EQ(s->LastFrame(), InputScript::kMaxFrame);
  // The second argument is the fallback. Frame 1 has a step of its own, so 3600 wins over 0.5.
  EXPECT_EQ(s->StepAt(1, 0.5f), 3600.f);
  EXPECT_EQ(s->StepAt(2, 0.5f), 0.5f);  // the fixed step where none is given
}

TEST(InputScript, FormattedEventsReadBackEqual) {
  // What a recording writes: every kind, odd positions and a measured window step.
  const char* text =
      "at frame 1: step 0.016712345\n"
      "at frame 2: down 337.99997 1199.0001\n"
      "at frame 2: move 0.1 -3 id 4\n"
      "at frame 3: up 1e-7 5 button 2\n"
      "at frame 3: cancel 9 9 id 0\n"
      "at frame 4: key down leftshift\n"
      "at frame 4: key up f11\n"
      "at frame 5: key down 7\n"
      "at frame 6: quit\n";
  std::string error;
  const auto first = InputScript::Parse(text, &error);
  ASSERT_TRUE(first) << error;
  std::string again;
  // Format leaves out the line end, and without one the events would run together on a single
  // line.
  for (const ScriptedEvent& e : first->Events())
    again += InputScript::Format(e) + "\n";
  const auto second = InputScript::Parse(again, &error);
  ASSERT_TRUE(second) << error << "\n" << again;
  // The loop indexes both lists with one counter, so unequal sizes have to stop the test here.
  ASSERT_EQ(second->Events().size(), first->Events().size());
  for (std::size_t i = 0; i < first->Events().size(); ++i) {
    const ScriptedEvent& a = first->Events()[i];
    const ScriptedEvent& b = second->Events()[i];
    // Equal texts alone prove too little: if 337.99997 were written as 338, both texts would still
    // match. The fields are therefore compared as well, the floats exactly.
    EXPECT_EQ(InputScript::Format(a), InputScript::Format(b));
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.pointer.action, b.pointer.action);
    EXPECT_EQ(a.pointer.pointerId, b.pointer.pointerId);
    EXPECT_EQ(a.pointer.button, b.pointer.button);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.keyDown, b.keyDown);
    EXPECT_EQ(a.step, b.step);
  }
}

TEST(InputScript, AMissingFileIsAnError) {
  std::string error;
  // The path has to be absent on the machine that runs the test, and the error has to repeat it so
  // that a user can tell which file was meant.
  EXPECT_FALSE(InputScript::Load("/nonexistent/input.txt", &error));
  EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::test
