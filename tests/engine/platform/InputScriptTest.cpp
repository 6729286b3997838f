#include <gtest/gtest.h>

#include "kelvo/platform/InputScript.h"

namespace kelvo::test {
namespace {

using platform::InputScript;
using platform::PointerAction;
using platform::ScriptedEvent;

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
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].frame, 3);
  EXPECT_EQ(e[0].pointer.action, PointerAction::Down);
  EXPECT_EQ(e[0].pointer.position, (Vector2{100, 200}));
  EXPECT_EQ(e[0].pointer.pointerId, -1);
  EXPECT_EQ(e[1].frame, 4);  // sorted by frame
  EXPECT_EQ(e[1].pointer.action, PointerAction::Move);
  EXPECT_EQ(e[1].pointer.pointerId, 2);
  EXPECT_EQ(e[1].pointer.position, (Vector2{110, -25}));
  EXPECT_EQ(e[2].pointer.position.x, 100.5f);
  EXPECT_EQ(e[3].kind, ScriptedEvent::Kind::Key);
  EXPECT_EQ(e[3].key, KeyCode::Escape);
  EXPECT_TRUE(e[3].keyDown);
  EXPECT_EQ(e[4].key, KeyCode::F3);
  EXPECT_FALSE(e[4].keyDown);
  EXPECT_EQ(e[5].kind, ScriptedEvent::Kind::Quit);
  EXPECT_EQ(s->LastFrame(), 9);
  EXPECT_EQ(s->EventsAt(5).size(), 1u);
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
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().text), std::string::npos) << error;  // quotes the line
}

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
                                           BadLine{"at frame 2: down nan 3", "must be numbers"}));

TEST(InputScript, AMissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/input.txt", &error));
  EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::test
