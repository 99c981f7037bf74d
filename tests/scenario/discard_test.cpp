// Work that would be lost: F3, Q then Y, "*", a read, a load and Ctrl+C over changes that were
// neither saved nor programmed ask first, default N; nothing is asked when there is nothing to
// lose. F3 asks before the opening form is shown, so nothing chosen on it is dropped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/program_main.h"
#include "model/image.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "scenario/core_session.h"
#include "ui/ui_state.h"

namespace {

// A key code no keyboard gives: where it stands in the script, the user edits the working
// image (as an editor would) instead of pressing a key.
constexpr int EditMark = 0x7FFF;

class EditingTerminal : public core_session::SequencedTerminal {
 public:
  using SequencedTerminal::SequencedTerminal;
  std::function<void()> Edit;
  void PollUntil(std::deque<InputEvent>& events, int64_t deadlineMicros) override {
    const size_t before = events.size();
    SequencedTerminal::PollUntil(events, deadlineMicros);
    if (events.size() > before && events.back().Code == EditMark) {
      events.pop_back();
      if (Edit) Edit();
    }
  }
};

class Discard : public core_session::Session {
 protected:
  EditingTerminal Editing{Clock};
  void SetUp() override {
    Session::SetUp();
    Platform.Terminal = &Editing;
    Editing.Edit = [] { ImageStore[100][WorkingImage] = "5A"; };
  }
  void Keys(const std::string& text) {
    for (unsigned char c : text) Key(c);
  }
  void Key(int code) {
    InputEvent e;
    e.Type = InputEvent::KeyPress;
    e.Code = code;
    Editing.Push(e);
  }
  bool OnMenu() { return RowText(19).substr(51, 15) == "Current Model: "; }
  bool Asked() { return RowText(23).find(DiscardQuestion) != std::string::npos; }
};

struct DiscardCase {
  const char* Name;
  std::vector<int> Keys;  // after the opening form's "Y"
  int ExitCode;           // -1: still running when the script ran out
  bool Asking;            // the question is on the screen at the end
  bool EditKept;          // the working image still holds the edit
};

class DiscardTable : public Discard, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardTable, AsksOnlyOverUnsavedChanges) {
  const DiscardCase& c = GetParam();
  Configure(1);
  Keys("Y");
  for (int k : c.Keys) Key(k);
  EXPECT_EQ(Run(), c.ExitCode);
  EXPECT_EQ(Asked(), c.Asking) << RowText(23);
  if (c.ExitCode == -1 && !c.Asking) {
    EXPECT_TRUE(OnMenu()) << RowText(19);
  }
  EXPECT_EQ(ImageStore[100][WorkingImage] == "5A", c.EditKept);
}

const int F3 = Key::F3;

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscardTable,
    ::testing::Values(
        DiscardCase{"QuitWithNothingToLose", {'Q', 'Y'}, 0, false, false},
        DiscardCase{"QuitOverAnEditAsks", {EditMark, 'Q', 'Y'}, -1, true, true},
        DiscardCase{"QuitOverAnEditAnswerY", {EditMark, 'Q', 'Y', 'Y'}, 0, false, true},
        DiscardCase{"QuitOverAnEditAnswerN", {EditMark, 'Q', 'Y', 'N'}, -1, false, true},
        DiscardCase{"QuitOverAnEditEnterKeeps", {EditMark, 'Q', 'Y', '\r'}, -1, false, true},
        DiscardCase{"OpeningFormWithNothingToLose", {F3, 'Y'}, -1, false, false},
        DiscardCase{"OpeningFormOverAnEditAsksFirst", {EditMark, F3}, -1, true, true},
        DiscardCase{"OpeningFormOverAnEditAnswerN", {EditMark, F3, 'N'}, -1, false, true},
        DiscardCase{"OpeningFormOverAnEditEnterKeeps", {EditMark, F3, '\r'}, -1, false, true},
        // Y: the opening form, whose Y loads the default file and whose N ends the program,
        // neither asking again.
        DiscardCase{"OpeningFormOverAnEditAnswerY", {EditMark, F3, 'Y', 'Y'}, -1, false, false},
        DiscardCase{"OpeningFormQuitOverAnEditAnswerY", {EditMark, F3, 'Y', 'N'}, 0, false, true},
        // A read or a load replaces the working image; "*" ends the program.
        DiscardCase{"ReadOverAnEditAsks", {EditMark, '1'}, -1, true, true},
        DiscardCase{"ReadOverAnEditAnswerN", {EditMark, '1', 'N'}, -1, false, true},
        DiscardCase{"ReadOverAnEditEnterKeeps", {EditMark, '1', '\r'}, -1, false, true},
        DiscardCase{"LoadOverAnEditAsks", {EditMark, '5'}, -1, true, true},
        DiscardCase{"LoadOverAnEditAnswerN", {EditMark, '5', 'N'}, -1, false, true},
        DiscardCase{"StarWithNothingToLose", {'*'}, 0, false, false},
        DiscardCase{"StarOverAnEditAsks", {EditMark, '*'}, -1, true, true},
        DiscardCase{"StarOverAnEditAnswerY", {EditMark, '*', 'Y'}, 0, false, true},
        DiscardCase{"StarOverAnEditAnswerN", {EditMark, '*', 'N'}, -1, false, true},
        DiscardCase{"SavedEditIsNothingToLose",
                    {EditMark, '6', 'K', 'E', 'P', 'T', '\r', 'Q', 'Y'},
                    0,
                    false,
                    true}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Discard, KeptChangesLeaveTheMenuAsItWas) {
  // F3 over changes, kept: no opening form, the menu and its model as they were.
  Configure(1);
  Keys("Y");
  Key(EditMark);
  Key(F3);
  Keys("N");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu());
  EXPECT_FALSE(Asked());
  EXPECT_EQ(Program.ModelNumber, 1);
  EXPECT_EQ(RowText(20).substr(52, 21), "Default File: DEFLT01");
  EXPECT_EQ(ImageStore[100][WorkingImage], "5A");
}

TEST_F(Discard, AModelChosenAfterF3IsApplied) {
  // F3 over changes, given up; another model chosen and confirmed on the opening form: it is
  // the model, with its default file, and nothing more is asked.
  Configure(1);
  Keys("Y");
  Key(EditMark);
  Key(F3);
  Keys("Y");
  // Up to the model field, its list open on the detect entry, up to the 17th model.
  Key(Key::ShiftTab);
  Key(Key::Enter);
  for (int i = 0; i < 13; ++i) Key(Key::Up);
  Key(Key::Enter);
  Keys("Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(OnMenu());
  EXPECT_FALSE(Asked());
  EXPECT_EQ(Program.ModelNumber, 17);
  EXPECT_EQ(RowText(20).substr(52, 21), "Default File: DEFLT17");
  EXPECT_NE(ImageStore[100][WorkingImage], "5A");
}

TEST_F(Discard, TheQuestionFitsBetweenTheFrames) {
  // Asked over the main menu: from column 3, the frame's cells on row 23 untouched and the
  // cursor inside.
  Configure(1);
  Keys("Y");
  Key(EditMark);
  Keys("QY");
  EXPECT_EQ(Run(), -1);
  ASSERT_TRUE(Asked());
  EXPECT_EQ(RowText(23).find(DiscardQuestion), 2u);
  const Cell left = GetCell(23, 1), right = GetCell(23, 80);
  EXPECT_NE(left.Ch, ' ');
  EXPECT_NE(right.Ch, ' ');
  EXPECT_EQ(right.Ch, GetCell(24, 80).Ch);
  EXPECT_LT(Video.CursorColumn, 80);
}

// Y to the question lets the read go ahead: the radio's image replaces the edit.
TEST_F(Discard, ReadOverAnEditAnsweredYTakesTheRadiosImage) {
  Configure(1);
  SimSerialDevice& port = InstallTestRadio(1);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(SuppliedFilePath("DEFLT01.EEP"), text));
  ASSERT_TRUE(LoadSimRadioImage(port.Radio, text));
  port.Radio.Memory[100] = 0x77;
  Keys("Y");
  Key(EditMark);
  Keys("1Y");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(port.Radio.ReceivedCount > 0, true);
  EXPECT_EQ(ImageStore[100][WorkingImage], "77");
}

// Ctrl+C: the question comes over the screen that is up and leaves it as it was when the
// changes are kept.
TEST_F(Discard, InterruptAsksOverChangesAndPutsTheScreenBack) {
  ImageStore[100][WorkingImage] = "11";
  KeepWorkingImageSafe();
  EXPECT_TRUE(InterruptMayEnd());  // nothing to lose: no key taken
  ImageStore[100][WorkingImage] = "22";
  ClearScreen();
  WriteTextAttr(23, 1, "a row of the screen that was up", 0x07);
  const std::string before = RowText(23);
  Keys("n");
  EXPECT_FALSE(InterruptMayEnd());
  EXPECT_EQ(RowText(23), before);
  Keys("y");
  EXPECT_TRUE(InterruptMayEnd());
}

}  // namespace
