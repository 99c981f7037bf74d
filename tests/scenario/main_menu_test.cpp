// The main menu of the whole program: its keys, its clicks, the status texts, the hint and the
// ways out.
#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "core/program_main.h"
#include "model/choices.h"
#include "model/program_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "scenario/core_session.h"
#include "ui/ui_state.h"

namespace {

// Drives the program from its start with scripted keys and clicks, then judges it by the screen
// rows, the current screen's name and the exit code left behind. A test sets model and user level
// with Configure, queues input and calls Run, which gives 0 once the program has ended and -1 when
// the script ran out while it was still waiting. The first key is a Y for the opening form, which
// stands before the menu. The fixture's helpers recognise a state by text at fixed rows, and the
// tables derive from it to run one body over many inputs.
class MainMenu : public core_session::Session {
 protected:
  // The label is 15 characters long and starts at offset 51 of row 19, so a text moved by one
  // column no longer counts as the menu.
  bool OnMenu() { return RowText(19).substr(51, 15) == "Current Model: "; }
  bool HelpShown() { return RowText(24).find("Page ") != std::string::npos; }
  // The question's words come from the loaded choice list, so an edited text 2 does not break the
  // tests.
  bool QuitAsked() { return RowText(23).find(Choice(2)) != std::string::npos; }
  // Virtual milliseconds the run took.
  int64_t TimedRun(int& exitCode) {
    // The difference is taken on the program's own clock, so it covers the whole run: start,
    // opening form and keys. The exit code goes out through the parameter because the return value
    // is the time.
    const int64_t start = NowMs();
    exitCode = Run();
    return NowMs() - start;
  }
};

// ---------------------------------------------------------------------------------------------
// Ending the program.

struct QuitCase {
  const char* Name;
  // Typed after the Y that passes the opening form.
  const char* Keys;
  bool Quits;
};

class QuitTable : public MainMenu, public ::testing::WithParamInterface<QuitCase> {};

// The star ends the program at once, while Q needs a Y in either case after it. N and a second Q
// both decline, and the run is then left waiting at the menu with -1.
TEST_P(QuitTable, EndsOnlyWhenConfirmed) {
  Configure(1);
  Keys(std::string("Y") + GetParam().Keys);
  if (GetParam().Quits) {
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(RowText(10).substr(0, 30), "Program ended by user request.");
    EXPECT_EQ(RowText(12).substr(0, 33), "Thanks for using Bexlan products.");
  } else {
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(OnMenu()) << RowText(19);
    EXPECT_EQ(Ui.CurrentScreenName, "MENU");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitTable,
    ::testing::Values(QuitCase{"StarAtOnce", "*", true}, QuitCase{"QThenY", "QY", true},
                      QuitCase{"LowerQThenLowerY", "qy", true}, QuitCase{"QThenN", "QN", false},
                      QuitCase{"QThenLowerN", "Qn", false}, QuitCase{"QThenQ", "QQ", false}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(MainMenu, QuitQuestionIsAskedOnRow23) {
  Configure(1);
  // The script stops right after Q, so the unanswered question is still on the screen when it is
  // examined.
  Keys("YQ");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(QuitAsked()) << RowText(23);
}

// ---------------------------------------------------------------------------------------------
// Clicks: menu rows, and the buttons on row 23.

struct ClickCase {
  const char* Name;
  int Row, Column;
  enum Effect { Nothing, Help, OpeningForm, QuitQuestion } Expect;
};

class ClickTable : public MainMenu, public ::testing::WithParamInterface<ClickCase> {};

// The cases sit on both sides of an area's edges: the help button takes columns 14 to 26 of row
// 23, so 13 and 27 must do nothing, and the quit entry takes columns 5 to 45 of row 18, so 4 and
// 46 must do nothing.
TEST_P(ClickTable, ActsOnlyInsideItsArea) {
  const ClickCase& c = GetParam();
  Configure(1);
  Keys("Y");
  Click(c.Row, c.Column);
  EXPECT_EQ(Run(), -1);
  // All three effects are compared in each case, not just the expected one, so a click that sets
  // off a neighbour's action fails too.
  EXPECT_EQ(HelpShown(), c.Expect == ClickCase::Help) << RowText(24);
  EXPECT_EQ(Ui.CurrentScreenName == "VXPHELLO", c.Expect == ClickCase::OpeningForm);
  EXPECT_EQ(QuitAsked(), c.Expect == ClickCase::QuitQuestion) << RowText(23);
  if (c.Expect == ClickCase::Nothing) {
    EXPECT_TRUE(OnMenu());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTable,
    ::testing::Values(ClickCase{"LeftOfHelpButton", 23, 13, ClickCase::Nothing},
                      ClickCase{"HelpButtonFirstColumn", 23, 14, ClickCase::Help},
                      ClickCase{"HelpButtonLastColumn", 23, 26, ClickCase::Help},
                      ClickCase{"RightOfHelpButton", 23, 27, ClickCase::Nothing},
                      ClickCase{"ModelButtonFirstColumn", 23, 30, ClickCase::OpeningForm},
                      ClickCase{"ModelButtonLastColumn", 23, 52, ClickCase::OpeningForm},
                      ClickCase{"LeftOfModelButton", 23, 29, ClickCase::Nothing},
                      ClickCase{"QuitRow", 18, 5, ClickCase::QuitQuestion},
                      ClickCase{"QuitRowLastColumn", 18, 45, ClickCase::QuitQuestion},
                      ClickCase{"QuitRowPastTheMenu", 18, 46, ClickCase::Nothing},
                      ClickCase{"QuitRowBeforeTheMenu", 18, 4, ClickCase::Nothing}),
    [](const auto& test) { return std::string(test.param.Name); });

// ---------------------------------------------------------------------------------------------
// Keys.

TEST_F(MainMenu, F2ShowsTheHelpAndTheMenuComesBack) {
  Configure(1);
  Keys("Y");
  Key(Key::F2);
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(HelpShown());
}

TEST_F(MainMenu, HelpThenQuitReturnsToTheMenu) {
  Configure(1);
  Keys("Y");
  Key(Key::F2);
  // This Q is taken by the help and closes it; the menu does not get it as a request to quit.
  Keys("Q");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu()) << RowText(19);
}

TEST_F(MainMenu, F3RunsTheOpeningFormAgain) {
  Configure(1);
  Keys("Y");
  Key(Key::F3);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Ui.CurrentScreenName, "VXPHELLO");
}

TEST_F(MainMenu, HintIsShownOnceAfterEachOpeningForm) {
  Configure(1);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(
      RowText(24).find("Pick a number or letter, or click an entry.  F2 help, F3 model and port."),
      std::string::npos)
      << RowText(24);
}

TEST_F(MainMenu, HintIsNotShownOnALaterRedraw) {
  Configure(1);
  // Q and the declining N make the menu draw again without the opening form in between, which must
  // leave row 24 without the hint.
  Keys("YQN");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu());
  EXPECT_EQ(
      RowText(24).find("Pick a number or letter, or click an entry.  F2 help, F3 model and port."),
      std::string::npos)
      << RowText(24);
}

TEST_F(MainMenu, HintReturnsAfterTheOpeningFormRanAgain) {
  Configure(1);
  Keys("YQN");
  // F3 brings the form back in the same run and the second Y passes it, so the hint depends on the
  // form having run, not on the program having just started.
  Key(Key::F3);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu());
  EXPECT_NE(
      RowText(24).find("Pick a number or letter, or click an entry.  F2 help, F3 model and port."),
      std::string::npos)
      << RowText(24);
}

// The list stays with a question under it until a key is pressed; then the menu is back.
TEST_F(MainMenu, BarListsTheFirstTenTextsUntilAKey) {
  Configure(1);
  Keys("Y|");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(RowText(1).substr(0, 3 + Choice(1).size()), " 1 " + Choice(1));
  // The numbers are not aligned: one space stands before each, so the text begins at offset 3 for
  // entry 1 and at offset 4 for entry 10.
  EXPECT_EQ(RowText(10).substr(0, 4 + Choice(10).size()), " 10 " + Choice(10));
  EXPECT_EQ(RowText(12).substr(2, 28), "Press spacebar to continue: ");
  // A second Run starts the program afresh, so the script needs its Y again; the added space
  // answers the question under the list.
  Keys("Y| ");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu());
  EXPECT_EQ(RowText(1).find(Choice(1)), std::string::npos);
}

// "D" at user level 0 asks the challenge on the legend's row: a wrong answer is told, the level
// stays and the legend is back.
TEST_F(MainMenu, AWrongChallengeAnswerIsToldAndTheLegendComesBack) {
  Configure(1);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  const std::string legend = RowText(23);
  // Makes sure the row kept for the later comparison really is the legend; two equal rows of
  // something else would prove nothing.
  ASSERT_NE(legend.find("F2 Help"), std::string::npos) << legend;
  Keys("YDXYZ\r");  // never a hexadecimal response
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu());
  EXPECT_EQ(Program.UserLevel, 0);
  EXPECT_EQ(RowText(23), legend);
  EXPECT_EQ(RowText(24).substr(2, 42), "Wrong response: the user level stays at 0.");
}

TEST_F(MainMenu, BackslashRunsTheShellAndRedrawsTheMenu) {
  Configure(1);
  Keys("Y\\");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Shell.Calls, 1);
  EXPECT_TRUE(OnMenu());
}

TEST_F(MainMenu, StatusTextsShowModelFileAndAdaptor) {
  // The second argument is the user level, which the menu shows as the first character of row 1.
  Configure(22, 3);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(RowText(19).substr(51, 15 + Program.ModelName.size()),
            "Current Model: " + Program.ModelName);
  EXPECT_EQ(RowText(20).substr(52, 21), "Default File: DEFLT22");
  EXPECT_EQ(RowText(21).substr(52, 22), "Adaptor Type: Portable");
  EXPECT_EQ(RowText(1).substr(0, 1), "3");
  EXPECT_EQ(RowText(2).substr(51, Program.VersionText.size()), Program.VersionText);
}

// ---------------------------------------------------------------------------------------------
// Keys that only wait: every key the menu does not know waits 1250 ms, and so do "8" outside
// family 1 and "T" below user level 1.

struct WaitCase {
  const char* Name;
  int Model;
  int Level;
  const char* Keys;
  bool Waits;
  int Leave = 0;  // an extended key that leaves the screen the keys opened (0: none)
};

class WaitTable : public MainMenu, public ::testing::WithParamInterface<WaitCase> {};

// The closing star ends the program, so exit code 0 also proves that the keys before it left the
// menu in charge. Had another screen taken the star, the script would have run out with -1.
TEST_P(WaitTable, WaitsTheSecondAndAQuarter) {
  const WaitCase& c = GetParam();
  Configure(c.Model, c.Level);
  Keys("Y");
  Keys(c.Keys);
  if (c.Leave != 0) Key(c.Leave);
  Keys("*");
  int exitCode = -1;
  const int64_t elapsed = TimedRun(exitCode);
  EXPECT_EQ(exitCode, 0);
  if (c.Waits) {
    // Only a lower bound, since the time of the whole run is measured; in the cases without a wait
    // that whole run must stay below 1250 ms.
    EXPECT_GE(elapsed, 1250);
  } else {
    EXPECT_LT(elapsed, 1250);
  }
}

// In the family 1 report case the X answers the report's question. If the menu got it, it would be
// an unknown key and cost the 1250 ms. The space after the bar likewise answers the list's
// question.
INSTANTIATE_TEST_SUITE_P(Cases, WaitTable,
                         ::testing::Values(WaitCase{"ReportsKeyOutsideFamilyOne", 17, 0, "8", true},
                                           WaitCase{"ReportsKeyInFamilyOneAsksForTheReport", 1, 0,
                                                    "8X", false},
                                           WaitCase{"UnknownKey", 1, 0, "X", true},
                                           WaitCase{"TerminalKeyAtLevelZero", 1, 0, "T", true},
                                           WaitCase{"TerminalKeyAtLevelOne", 1, 1, "T", false, -16},
                                           WaitCase{"BarDoesNotWait", 1, 0, "| ", false}),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
