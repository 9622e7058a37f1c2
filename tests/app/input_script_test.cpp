/*
 * Checks the reader of input scripts: the text of a script goes in, and either a list of parsed
 * lines or one error message comes out. One test feeds a script with all nine actions and looks at
 * the fields each one fills. Another looks up key names directly. The refusals are a table of bad
 * scripts, each run as its own test against the exact message, so rewording an error in the parser
 * means changing the table too.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

namespace {

using app::ScriptAction;

TEST(InputScriptTest, ReadsEveryActionWithCommentsAndBlankLines) {
  // The odd spacing is deliberate: a tab as separator, a carriage return before the newline, an
  // exponent in a number, two lines on the same frame, and a last line with no newline at its end.
  const std::string text =
      "# a whole-line comment\n"
      "\n"
      "1 down 10 20.5   # the rest of a line\n"
      "1 move -3 4e2\n"
      "2\tup\r\n"
      "3 tap 540 960\n"
      "3 key-down LeftShift\n"
      "4 key-up Alpha7\n"
      "5 joystick 0.6 -0.8\n"
      "6 click Canvas/Panel/Play\n"
      "7 call Shark MoveForward Boost";
  std::vector<app::ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(app::ParseInputScript(text, "s.txt", lines, error)) << error;
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].action, ScriptAction::Down);
  EXPECT_EQ(lines[0].point, engine::Vector2(10.0f, 20.5f));
  EXPECT_EQ(lines[0].line, 3);
  EXPECT_EQ(lines[1].point, engine::Vector2(-3.0f, 400.0f));
  EXPECT_EQ(lines[2].action, ScriptAction::Up);
  EXPECT_EQ(lines[2].frame, 2);
  EXPECT_EQ(lines[3].action, ScriptAction::Tap);
  EXPECT_EQ(lines[4].key, engine::KeyCode::LeftShift);
  EXPECT_EQ(lines[5].action, ScriptAction::KeyUp);
  EXPECT_EQ(lines[5].key, engine::KeyCode::Alpha7);
  // The length of (0.6, -0.8) is 1, the longest direction accepted; the refused 0.8 0.8 is about
  // 1.13 long.
  EXPECT_EQ(lines[6].point, engine::Vector2(0.6f, -0.8f));
  EXPECT_EQ(lines[7].path, "Canvas/Panel/Play");
  EXPECT_EQ(lines[8].path, "Shark");
  EXPECT_EQ(lines[8].component, "MoveForward");
  EXPECT_EQ(lines[8].operation, "Boost");
  EXPECT_EQ(lines[8].line, 11);
}

TEST(InputScriptTest, KeysAreNamedAsTheEngineNamesThem) {
  EXPECT_EQ(app::KeyNamed("Space"), engine::KeyCode::Space);
  EXPECT_EQ(app::KeyNamed("LeftAlt"), engine::KeyCode::LeftAlt);
  EXPECT_EQ(app::KeyNamed("RightArrow"), engine::KeyCode::RightArrow);
  EXPECT_EQ(app::KeyNamed("Z"), engine::KeyCode::Z);
  EXPECT_EQ(app::KeyNamed("Alpha9"), engine::KeyCode::Alpha9);
  // None is also the answer for an unknown name, as for the lower-case "space" below, so the
  // result alone can't tell the two apart.
  EXPECT_EQ(app::KeyNamed("None"), engine::KeyCode::None);
  EXPECT_EQ(app::KeyNamed("space"), engine::KeyCode::None);
}

struct Refusal {
  // Ends up in the test's name, so it must be unique and hold only letters, digits or underscores.
  const char* name;
  const char* text;
  const char* message;  // the whole message
};

class InputScriptRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(InputScriptRefusal, NamesTheFileLineAndReason) {
  // Starts with one entry so that both clearing the list and appending to it would show;
  // FrameBackwards has two good lines before its bad one.
  std::vector<app::ScriptLine> lines{app::ScriptLine{}};
  std::string error;
  EXPECT_FALSE(app::ParseInputScript(GetParam().text, "run.txt", lines, error));
  EXPECT_EQ(error, GetParam().message);
  EXPECT_EQ(lines.size(), 1u) << "a refused script changes nothing";
}

const Refusal kRefusals[] = {
    {"UnknownAction", "5 jump 1 2",
     "run.txt:1: unknown action 'jump' (down, move, up, tap, key-down, key-up, joystick, click or call)"},
    {"NoAction", "5 # nothing", "run.txt:1: frame 5 names no action"},
    {"TooFewArguments", "5 down 1", "run.txt:1: down takes X Y, not 1 word"},
    {"TooManyArguments", "5 up now", "run.txt:1: up takes nothing, not 1 word"},
    {"ClickWithoutPath", "5 click", "run.txt:1: click takes PATH, not 0 words"},
    {"CallShort", "5 call Shark MoveForward", "run.txt:1: call takes PATH COMPONENT OPERATION, not 2 words"},
    {"NotANumber", "5 move 1 x", "run.txt:1: 'x' is not a number"},
    {"TrailingLetters", "5 move 1 2px", "run.txt:1: '2px' is not a number"},
    {"Infinite", "5 tap inf 2", "run.txt:1: 'inf' is not a finite number"},
    {"NotANumberAtAll", "5 tap 1 nan", "run.txt:1: 'nan' is not a finite number"},
    {"NegativeFrame", "-1 up", "run.txt:1: the frame '-1' is not a whole number from 1 to 100000000"},
    {"FrameZero", "0 up", "run.txt:1: the frame '0' is not a whole number from 1 to 100000000"},
    {"FrameWords", "soon up", "run.txt:1: the frame 'soon' is not a whole number from 1 to 100000000"},
    {"FrameTooLarge", "100000001 up", "run.txt:1: the frame '100000001' is not a whole number from 1 to 100000000"},
    {"FrameBackwards", "9 up\n9 up\n5 up", "run.txt:3: frame 5 comes after frame 9 of line 2; lines go in frame order"},
    {"UnknownKey", "5 key-down Hyper", "run.txt:1: unknown key 'Hyper' (keys are named as LeftAlt, Space, A, Alpha1)"},
    {"JoystickPastItsRim", "5 joystick 0.8 0.8", "run.txt:1: the joystick direction 0.8 0.8 is longer than 1"},
    {"UnknownComponentType", "5 call Shark Flipper Flap", "run.txt:1: unknown component type 'Flipper'"},
    {"CountsCommentsAndBlankLines", "# start\n\n  \n3 up\n4 tap 1", "run.txt:5: tap takes X Y, not 1 word"},
};

INSTANTIATE_TEST_SUITE_P(Lines, InputScriptRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
