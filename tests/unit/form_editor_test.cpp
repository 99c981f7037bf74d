// The form editor, one step per key, on forms built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/text_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"
#include "unit/form_editor_fixture.h"

namespace {

// A step with no key waiting must leave everything alone: LastKey 0 says that no key came,
// EditAction stays Started, and the cursor stands on the first cell of the field, row 5, column
// 10.
TEST_F(FormEditorTest, NoKeyReturnsAtOnceWithNothingChanged) {
  Form({Field(5, 10, 14, FieldType::Text)}, {"abc  "});
  Start();
  Idle();
  EXPECT_EQ(FormState.LastKey, 0);
  EXPECT_EQ(FormState.FormChanged, 0);
  EXPECT_EQ(FormState.CurrentField, 1);
  EXPECT_EQ(FormValues.Value[1], "abc  ");
  EXPECT_EQ(EditAction, EditActionCode::Started);
  EXPECT_EQ(Screen(5, 10, 5), "abc  ");
  EXPECT_EQ(Video.CursorRow, 5);
  EXPECT_EQ(Video.CursorColumn, 10);
}

// With nothing it can edit the step still waits for the next key and hands it back, so a loop
// around it waits instead of spinning.
TEST_F(FormEditorTest, NothingToEditStillWaitsForAKey) {
  struct Case {
    const char* Name;
    // Runs after Form has built a sound one-field form, so each case spoils one thing and the rest
    // of the setup stays valid.
    std::function<void()> Arrange;
  };
  const Case cases[] = {
      {"no form loaded",
       [] {
         FieldDefs.clear();
         FormValues.Resize(0);
       }},
      {"first record no header", [] { FieldDefs[0].Type = FieldType::Text; }},
      {"form start past the end", [] { FormState.FormStart = 5; }},
      {"every field protected", [] { FieldDefs[1].Protected = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form({Field(5, 10, 14, FieldType::Text)}, {"abc  "});
    c.Arrange();
    // The key is due 5000000 clock units ahead. A step that returned early would leave LastKey at
    // 0 or the clock short of the due time, so the two checks at the end together prove that the
    // step waited.
    const int64_t due = Clock.Now + 5000000;
    Terminal.Add(due, InputEvent{InputEvent::KeyPress, 'x', 0, 0, 0});
    EditForm();
    if (FormState.LastKey == 0) EditForm();  // the first step over a form enters its field
    EXPECT_EQ(FormState.LastKey, 'x');
    EXPECT_GE(Clock.Now, due);
  }
}

// Values are made exactly as wide as their fields before editing starts. Columns 1 to 8 hold eight
// characters, so "much too long" is cut to "much too", while an empty masked field gets its
// punctuation. The date template also carries the century 19.
TEST_F(FormEditorTest, StartingPadsValuesAndWritesTemplates) {
  Form({Field(2, 1, 8, FieldType::Text), Field(3, 1, 10, FieldType::DateMonthFirst, 0, 40000),
        Field(4, 1, 14, FieldType::Telephone), Field(5, 1, 11, FieldType::IdNumber),
        Field(6, 1, 10, FieldType::PostalCode)},
       {"much too long", "", "", "", ""});
  Start();
  EXPECT_EQ(FormValues.Value[1], "much too");
  EXPECT_EQ(FormValues.Value[2], "  -  -19  ");
  EXPECT_EQ(FormValues.Value[3], "(   )    -    ");
  EXPECT_EQ(FormValues.Value[4], "   -  -    ");
  EXPECT_EQ(FormValues.Value[5], "     -    ");
  EXPECT_EQ(Screen(4, 1, 14), "(   )    -    ");
}

// Seven values are loaded, but field 6 is the last one the cursor can enter and field 5 is passed
// over. The cases tell keys that go round at the end (Tab, Enter, filling the field, Right) from
// those that stay there (Down, PgDn).
TEST_F(FormEditorTest, KeysThatMoveBetweenFields) {
  struct Case {
    const char* Name;
    int From;
    // Down and Up follow the cursor's column, not only the field number. From field 3, End puts
    // the cursor behind "abcd" and Down then reaches field 6. In field 1, End stands on position 3
    // of "ab   ", so three Rights go to 4, to 5 and out of the field.
    std::vector<int> Keys;
    int To;
  };
  const Case cases[] = {
      {"Tab to the next field", 1, {Key::Tab}, 2},
      {"Enter to the next field", 1, {Key::Enter}, 2},
      {"Shift+Tab to the previous field", 2, {Key::ShiftTab}, 1},
      {"Down to the field below the cursor", 2, {Key::Down}, 4},
      {"Down from the left column", 1, {Key::Down}, 3},
      {"Down with the cursor right of the field's start", 3, {Key::End, Key::Down}, 6},
      {"Up to the field above", 4, {Key::Up}, 2},
      {"Up on the top row goes to the first field", 2, {Key::Up}, 1},
      {"Up from the first field stays on it", 1, {Key::Up}, 1},
      {"Tab passes over a protected field", 4, {Key::Tab}, 6},
      {"Shift+Tab passes over it backwards", 6, {Key::ShiftTab}, 4},
      {"Ctrl+End to the last enterable field", 1, {Key::CtrlEnd}, 6},
      {"Ctrl+Home to the first field", 6, {Key::CtrlHome}, 1},
      {"PgDn on a single form stays on its last enterable field", 1, {Key::PgDn}, 6},
      {"PgUp goes to the first field", 6, {Key::PgUp}, 1},
      {"Down from the last enterable field stays", 6, {Key::Down}, 6},
      {"Tab on the last enterable field goes round to the first", 6, {Key::Tab}, 1},
      {"Enter on the last enterable field goes round to the first", 6, {Key::Enter}, 1},
      {"Filling the last enterable field goes round to the first", 6, {'1', '2', '3', '4', '5'}, 1},
      {"Right past the end of the last field goes round",
       6,
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::Right},
       1},
      {"Right past the end moves on", 1, {Key::End, Key::Right, Key::Right, Key::Right}, 2},
      {"Left before the start moves back", 2, {Key::Left}, 1},
      {"Backspace at the start moves back", 2, {Key::Backspace}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form(MovementForm(), {"ab   ", "", "abcd ", "", "", "", ""});
    ResetFormEditor();
    Start(c.From);
    for (int key : c.Keys) Keys({key});
    // The step without a key gives the editor a pass to enter the field chosen by the last key.
    // The field number and cursor row are read only after it.
    Idle();
    EXPECT_EQ(FormState.CurrentField, c.To);
    const FieldDef& to = FieldDefs[c.To];
    EXPECT_EQ(Video.CursorRow, to.Row);
  }
}

// An unhandled key has two effects that callers rely on: the field is checked and formatted as on
// any exit, and the key comes back unchanged. The current field stays 1, because the editor itself
// has nowhere to go.
TEST_F(FormEditorTest, KeysTheEditorDoesNotHandleLeaveTheFieldAndGoToTheCaller) {
  struct Case {
    const char* Name;
    int Key;
  };
  const Case cases[] = {{"Escape", Key::Escape}, {"F2", Key::F2}, {"F10", Key::F10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form({Field(5, 10, 14, FieldType::Integer, 0, 100), Field(6, 10, 14, FieldType::Text)},
         {"  100", ""});
    ResetFormEditor();
    Start();
    // The 4 blanks the old "  100" and the 2 follows it, giving "42   " during editing. The
    // expected "   42" therefore appears only if leaving the field has right-aligned the number.
    Type("42");
    EXPECT_EQ(KeyStep(c.Key), c.Key);
    EXPECT_EQ(FormState.CurrentField, 1);
    // The field was left: checked, formatted and counted as a change.
    EXPECT_EQ(FormValues.Value[1], "   42");
    EXPECT_EQ(FormState.FormChanged, -1);
  }
}

// Insert mode changes Backspace as well as typing. From position 2 of "abcde", overwrite blanks
// the a and gives " bcde", while insert closes the gap and gives "bcde ". End goes to the first
// free position after the text, column 12 for "ab   ", or stays on column 14 when the field is
// full.
TEST_F(FormEditorTest, EditingKeysOnATextField) {
  struct Case {
    const char* Name;
    std::string Value;
    bool Insert;
    std::vector<int> Keys;
    std::string Expected;
    int Column;  // cursor column afterwards (the field starts at 10)
  };
  const Case cases[] = {
      {"overwrite replaces", "12345", false, {'a', 'b'}, "ab345", 12},
      {"insert shifts right and drops the last", "123  ", true, {'a', 'b'}, "ab123", 12},
      {"Del closes up", "abcde", false, {Key::Del}, "bcde ", 10},
      {"Backspace blanks in overwrite", "abcde", false, {Key::Right, Key::Backspace}, " bcde", 10},
      {"Backspace deletes in insert", "abcde", true, {Key::Right, Key::Backspace}, "bcde ", 10},
      {"End then type", "ab   ", false, {Key::End, 'x'}, "abx  ", 13},
      {"End stops at the last position", "abcde", false, {Key::End}, "abcde", 14},
      {"Home back to the start", "abcde", false, {Key::Right, Key::Right, Key::Home}, "abcde", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form({Field(5, 10, 14, FieldType::Text), Field(6, 10, 14, FieldType::Text)}, {c.Value, ""});
    ResetFormEditor();
    // The mode flag is -1 for on and 0 for off, the same convention as FormChanged. It is set
    // after the reset and before Start, so the first key already meets the right mode.
    FormState.InsertMode = c.Insert ? -1 : 0;
    Start();
    for (int key : c.Keys) Keys({key});
    Idle();
    EXPECT_EQ(FormValues.Value[1], c.Expected);
    EXPECT_EQ(Screen(5, 10, 5), c.Expected);
    EXPECT_EQ(FormState.CurrentField, 1);
    EXPECT_EQ(Video.CursorColumn, c.Column);
  }
}

TEST_F(FormEditorTest, InsToggleChangesTheModeAndTheCursor) {
  Form({Field(5, 10, 14, FieldType::Text)}, {"abc  "});
  Start();
  const int overwriteStart = Video.CursorStart;
  EXPECT_EQ(Video.CursorEnd - Video.CursorStart, 1);
  Keys({Key::Ins});
  EXPECT_NE(FormState.InsertMode, 0);
  // A smaller start line makes the cursor reach higher in its cell, which is how insert mode is
  // shown. The overwrite cursor has start and end just one line apart.
  EXPECT_LT(Video.CursorStart, overwriteStart);
  Keys({'X'});
  EXPECT_EQ(FormValues.Value[1], "Xabc ");
}

// The field is six columns wide and no case gets more than five characters accepted, so the cursor
// never runs out of it. That is why the current field must still be 1 after typing.
TEST_F(FormEditorTest, CharactersAreFilteredByTheEditingClass) {
  struct Case {
    const char* Name;
    FieldType Type;
    std::string Typed;
    std::string Expected;
    // For upper-case text the limits also choose the alphabet. With 0 and 0 letters and blanks
    // pass, so "ab c" gives "AB C". With real limits only hex digits pass: "a-g 1f" loses the
    // dash, the g and the blank and becomes "A1F".
    double Minimum = -1e9, Maximum = 1e9;
  };
  const Case cases[] = {
      {"text as typed", FieldType::Text, "aB!", "aB!   "},
      {"upper-case text", FieldType::UpperText, "ab c", "AB C  ", 0, 0},
      {"upper-case text with limits takes hex digits", FieldType::UpperText, "a-g 1f", "A1F   "},
      {"capitalised text", FieldType::Capitalised, "ab cd", "Ab Cd "},
      {"integer refuses letters", FieldType::Integer, "1a2", "12    "},
      {"integer refuses a point", FieldType::Digits, "1.5", "15    "},
      {"real takes a point and an exponent", FieldType::Single, "1.5e3", "1.5e3 "},
      {"double takes D", FieldType::Double, "2D1", "2D1   "},
      {"money takes $ and commas", FieldType::Money, "$1,0", "$1,0  "},
      {"integer refuses $", FieldType::LongInteger, "$7", "7     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form({Field(5, 10, 15, c.Type, c.Minimum, c.Maximum), Field(6, 10, 15, FieldType::Text)});
    ResetFormEditor();
    Start();
    Type(c.Typed);
    EXPECT_EQ(FormValues.Value[1], c.Expected);
    EXPECT_EQ(FormState.CurrentField, 1);
  }
}

TEST_F(FormEditorTest, ARefusedCharacterComesBackAsTheKeyWithNothingChanged) {
  Form({Field(5, 10, 14, FieldType::Integer, 0, 1000)}, {"  100"});
  Start();
  // A refused character is handed back like a key the editor does not know, so the caller can tell
  // it from an accepted one. The value and the change flag must be untouched.
  EXPECT_EQ(KeyStep('a'), 'a');
  EXPECT_EQ(FormValues.Value[1], "  100");
  EXPECT_EQ(FormState.FormChanged, 0);
  // The refused key left the first-key flag on: the next digit still blanks the field.
  Keys({'5'});
  EXPECT_EQ(Screen(5, 10, 5), "5    ");
}

TEST_F(FormEditorTest, TheFirstKeyBlanksANumericField) {
  Form({Field(5, 10, 14, FieldType::Integer, 0, 1000), Field(6, 10, 14, FieldType::Text)},
       {"  100", ""});
  Start();
  Keys({'5'});
  EXPECT_EQ(Screen(5, 10, 5), "5    ");
  // While the field is being edited the number stays left-aligned, as typed, in the value as well
  // as on the screen. Leaving with Tab turns "5    " into "    5" in both.
  EXPECT_EQ(FormValues.Value[1], "5    ");
  Keys({Key::Tab});
  EXPECT_EQ(FormValues.Value[1], "    5");
  EXPECT_EQ(Screen(5, 10, 5), "    5");
  EXPECT_EQ(FormState.FormChanged, -1);
}

TEST_F(FormEditorTest, AfterAMoveTheFirstKeyNoLongerBlanks) {
  Form({Field(5, 10, 14, FieldType::Integer, 0, 100000), Field(6, 10, 14, FieldType::Text)},
       {"  100", ""});
  Start();
  // Right uses up the first-key state, so the 7 overwrites a single position. The cursor is then
  // on position 2 of "  100", a blank, which gives " 7100".
  Keys({Key::Right, '7'});
  EXPECT_EQ(FormValues.Value[1], " 7100");
}

// Columns 10 to 12 hold three characters. The c fills the last one and moves the cursor on without
// any Tab or Enter.
TEST_F(FormEditorTest, TypingTheLastCharacterMovesToTheNextField) {
  Form({Field(5, 10, 12, FieldType::Text), Field(6, 10, 14, FieldType::Text)});
  Start();
  Type("abc");
  Idle();
  EXPECT_EQ(FormValues.Value[1], "abc");
  EXPECT_EQ(FormState.CurrentField, 2);
  EXPECT_EQ(Video.CursorRow, 6);
}

// Positions count from 1 and the cursor may not rest on punctuation. In a date the four Rights go
// from 1 to 2, 4, 5 and 9, passing over the dashes and the century, while Left from 9 stops on 8
// and so does enter the century. In a telephone field, three Rights from 2 give 3, 4 and 7.
TEST_F(FormEditorTest, MasksStepOverFixedPositions) {
  struct Case {
    const char* Name;
    FieldType Type;
    int Width;
    std::vector<int> Keys;
    int Position;
  };
  const Case cases[] = {
      {"date: Right from 5 lands on 7 and jumps to 9",
       FieldType::DateMonthFirst,
       10,
       {Key::Right, Key::Right, Key::Right, Key::Right},
       9},
      {"date: Right from 2 skips the dash",
       FieldType::DateMonthFirst,
       10,
       {Key::Right, Key::Right},
       4},
      {"date day first: the same mask",
       FieldType::DateDayFirst,
       10,
       {Key::Right, Key::Right, Key::Right, Key::Right},
       9},
      {"date: Left from 9 comes back to 8",
       FieldType::DateMonthFirst,
       10,
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::Left},
       8},
      {"date: Left from 4 skips the dash",
       FieldType::DateMonthFirst,
       10,
       {Key::Right, Key::Right, Key::Left},
       2},
      {"telephone starts at 2", FieldType::Telephone, 14, {}, 2},
      {"telephone: Right from 4 skips ) and the blank",
       FieldType::Telephone,
       14,
       {Key::Right, Key::Right, Key::Right},
       7},
      {"identification: Right from 3 skips the dash",
       FieldType::IdNumber,
       11,
       {Key::Right, Key::Right, Key::Right},
       5},
      {"postal code: Right from 5 skips the dash",
       FieldType::PostalCode,
       10,
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::Right},
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The last column is 9 plus the width, so a ten-character date takes columns 10 to 19.
    // Position 9 is then column 18, which is what the final check computes.
    Form({Field(5, 10, 9 + c.Width, c.Type, -100000, 100000), Field(6, 10, 14, FieldType::Text)});
    ResetFormEditor();
    Start();
    for (int key : c.Keys) Keys({key});
    Idle();
    EXPECT_EQ(FormState.CurrentField, 1);
    EXPECT_EQ(Video.CursorColumn, 10 + c.Position - 1);
  }
}

TEST_F(FormEditorTest, DigitsTypedIntoATelephoneFieldFillTheTemplate) {
  Form({Field(5, 10, 23, FieldType::Telephone), Field(6, 10, 14, FieldType::Text)});
  Start();
  Type("5551234567");
  Idle();
  EXPECT_EQ(FormValues.Value[1], "(555) 123-4567");
  EXPECT_EQ(FormState.CurrentField, 2);
  // Value[0] is the data record, where a telephone number is kept without punctuation. As the
  // first field it starts at the record's first byte, so the ten digits are the first ten
  // characters.
  EXPECT_EQ(FormValues.Value[0].substr(0, 10), "5551234567");
}

TEST_F(FormEditorTest, ADateTypedWithTwoDigitYearIsStoredAndShown) {
  // Day numbers of 1993: 1 January is 4750.
  Form({Field(5, 10, 19, FieldType::DateMonthFirst, 1, 40000), Field(6, 10, 14, FieldType::Text)});
  Start();
  // 15 February is 45 days after 1 January, so the date is day 4795 and lies within 1 to 40000. A
  // refused date would have kept field 1 current and opened the help box.
  Type("021593");
  Idle();
  EXPECT_EQ(FormValues.Value[1], "02-15-1993");
  EXPECT_EQ(FormState.CurrentField, 2);
  EXPECT_EQ(FormState.FormChanged, -1);
  EXPECT_FALSE(HelpBoxShown());
}

// A date typed digit after digit: the year that follows the day is typed whole, as four digits
// or as two of the 1900s, and the date that is complete goes on to the next field. Moves with
// Right pass over the century (see the mask table).
TEST_F(FormEditorTest, ADateTypedDigitAfterDigitFillsTheField) {
  // The starting date is in 2001, so the century shows which rule applied. Typing 93 straight
  // after the day gives 1993, not 2093. Four Rights first put the cursor on position 9, behind the
  // century, and typing 45 there gives 2045. Leaving after 0704 keeps 2001.
  struct Case {
    const char* Name;
    FieldType Type;
    bool Insert;
    std::vector<int> Keys;
    std::string Value;  // once the field is left
    int Field;          // the field the cursor is on afterwards
  };
  const Case cases[] = {
      {"four-digit year",
       FieldType::DateMonthFirst,
       false,
       {'0', '7', '0', '4', '1', '9', '9', '3'},
       "07-04-1993",
       2},
      {"four-digit year of the 2000s",
       FieldType::DateMonthFirst,
       false,
       {'1', '2', '3', '1', '2', '0', '1', '9'},
       "12-31-2019",
       2},
      {"two-digit year",
       FieldType::DateMonthFirst,
       false,
       {'0', '7', '0', '4', '9', '3'},
       "07-04-1993",
       2},
      {"in insert mode",
       FieldType::DateMonthFirst,
       true,
       {'0', '7', '0', '4', '1', '9', '9', '3'},
       "07-04-1993",
       2},
      {"day first",
       FieldType::DateDayFirst,
       false,
       {'0', '4', '0', '7', '1', '9', '9', '3'},
       "04-07-1993",
       2},
      {"the year kept when only the day is typed",
       FieldType::DateMonthFirst,
       false,
       {'0', '7', '0', '4', Key::Tab},
       "07-04-2001",
       2},
      {"two digits after Right keep the century",
       FieldType::DateMonthFirst,
       false,
       {Key::Right, Key::Right, Key::Right, Key::Right, '4', '5'},
       "01-01-2045",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form({Field(5, 10, 19, c.Type, 0, 32567), Field(6, 10, 14, FieldType::Text)},
         {"01-01-2001", ""});
    ResetFormEditor();
    FormState.InsertMode = c.Insert ? -1 : 0;
    Start();
    for (int key : c.Keys) Keys({key});
    Idle();
    EXPECT_EQ(FormValues.Value[1], c.Value);
    EXPECT_EQ(FormState.CurrentField, c.Field);
    EXPECT_FALSE(HelpBoxShown());
  }
}

TEST_F(FormEditorTest, ABlankSwapsATwoChoiceField) {
  FieldDef toggle = Field(5, 10, 10, FieldType::Toggle);
  // The two choices are the first and third characters, with a separator between them. A blank
  // switches from one to the other.
  toggle.ChoicePair = {'Y', '/', 'N', 0, 0, 0, 0, 0};
  Form({toggle, Field(6, 10, 14, FieldType::Text)}, {"Y", ""});
  Start();
  Keys({' '});
  Idle();
  EXPECT_EQ(FormValues.Value[1], "N");
  EXPECT_EQ(Screen(5, 10, 1), "N");
  EXPECT_EQ(FormState.CurrentField, 1);
  // The field has a single column, yet the blank does not count as filling it. The cursor stays,
  // so another blank can swap the value back, whereas a choice typed as a letter goes on to the
  // next field.
  EXPECT_EQ(Video.CursorColumn, 10);
  Keys({' '});
  EXPECT_EQ(FormValues.Value[1], "Y");
  EXPECT_EQ(KeyStep('x'), 'x');  // not one of the two
  EXPECT_EQ(FormValues.Value[1], "Y");
  Keys({'n'});  // a choice typed (upper-cased) moves on
  Idle();
  EXPECT_EQ(FormValues.Value[1], "N");
  EXPECT_EQ(FormState.CurrentField, 2);
}

// A failed check must undo the exit completely. The field stays current with the cursor at its
// start, the text stays as typed ("11   ", not right-aligned), and no change is counted. The box
// names both the rejected value and the limits.
TEST_F(FormEditorTest, AValueOutOfRangeKeepsTheCursorInTheField) {
  Form({Field(5, 10, 14, FieldType::Integer, 1, 10), Field(6, 10, 14, FieldType::Text)},
       {"    5", ""});
  Start();
  Type("11");
  Keys({Key::Tab});
  Idle();
  EXPECT_EQ(FormState.CurrentField, 1);
  EXPECT_EQ(FormState.FormChanged, 0);
  EXPECT_TRUE(HelpBoxShown());
  EXPECT_TRUE(ScreenHas("Value out of range!  \xC4\xC4\xC4\x10(11)"));
  EXPECT_TRUE(ScreenHas("1 .. 10"));
  EXPECT_EQ(FormValues.Value[1], "11   ");
  EXPECT_EQ(Video.CursorRow, 5);
  EXPECT_EQ(Video.CursorColumn, 10);
  // The next key takes the box away and, the first key, blanks the field again; a good value
  // is accepted.
  Keys({'7'});
  EXPECT_FALSE(HelpBoxShown());
  EXPECT_FALSE(ScreenHas("Value out of range!"));
  EXPECT_EQ(FormValues.Value[1], "7    ");
  Keys({Key::Tab});
  Idle();
  EXPECT_FALSE(HelpBoxShown());
  EXPECT_FALSE(ScreenHas("Value out of range!"));
  EXPECT_EQ(FormValues.Value[1], "    7");
  EXPECT_EQ(FormState.CurrentField, 2);
  EXPECT_EQ(FormState.FormChanged, -1);
}

// Every try to leave a field with a value out of range shows the message again: the key that
// takes the box away is still handled.
TEST_F(FormEditorTest, EveryTryToLeaveAValueOutOfRangeShowsTheMessage) {
  for (int leave : {Key::Tab, Key::Enter, Key::Down, Key::ShiftTab}) {
    SCOPED_TRACE(leave);
    // The cases share one test body, so the box and editor state left by the previous exit key are
    // dropped before the form is built again.
    ForgetHelpBox();
    ResetFormEditor();
    // The field under test sits between two others, so Shift+Tab and Down both have a neighbour to
    // go to. Only the failed range check can hold the cursor in field 2.
    Form({Field(4, 10, 14, FieldType::Text), Field(5, 10, 14, FieldType::Integer, 1, 2),
          Field(6, 10, 14, FieldType::Text)},
         {"", "    1", ""});
    Start(2);
    Type("6");
    // The 6 is typed once and nothing corrects it afterwards. The second and third attempts
    // therefore begin with the box open, and the same key has to close it, try the exit and open
    // it again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      SCOPED_TRACE(attempt);
      Keys({leave});
      Idle();
      EXPECT_EQ(FormState.CurrentField, 2);
      EXPECT_TRUE(HelpBoxShown());
      EXPECT_TRUE(ScreenHas("(6)"));
      EXPECT_EQ(FormState.FormChanged, 0);
    }
  }
}

TEST_F(FormEditorTest, AnOutOfRangeDateShowsItsLimitsAsDates) {
  Form(
      {Field(5, 10, 19, FieldType::DateMonthFirst, 4750, 5114), Field(6, 10, 14, FieldType::Text)});
  Start();
  // The two-digit year makes this 01-01-1980. That is day 1, since the 13 years up to day 4750
  // have 4749 days including four leap days, so it falls below the minimum. The limits 4750 and
  // 5114 are the first and last day of 1993.
  Type("010180");
  Idle();
  EXPECT_EQ(FormState.CurrentField, 1);
  EXPECT_TRUE(ScreenHas("01-01-1993 .. 12-31-1993"));
}

// Limits wider than the dates a field can hold (a day number past 11-17-2065, the largest
// 16-bit stamp) are told as the first and last dates the field shows.
TEST_F(FormEditorTest, ARangeMessageTellsOnlyDatesTheFieldCanShow) {
  // Both limits lie outside the dates that can be shown, so both ends of the message have to be
  // replaced. The percent check catches a number or date that did not fit its width, which
  // FormatNumber marks with that sign.
  Form({Field(5, 10, 19, FieldType::DateMonthFirst, -32768, 32567),
        Field(6, 10, 14, FieldType::Text)});
  Start();
  Type("02301993");  // the 30th of February
  Idle();
  EXPECT_EQ(FormState.CurrentField, 1);
  EXPECT_TRUE(HelpBoxShown());
  EXPECT_TRUE(ScreenHas("(02-30-1993)"));
  EXPECT_TRUE(ScreenHas("01-01-1900 .. 11-17-2065"));
  EXPECT_FALSE(ScreenHas("%"));
}

TEST_F(FormEditorTest, F1ShowsTheHelpTextOrSaysThereIsNone) {
  Form({Field(5, 10, 14, FieldType::Text), Field(6, 10, 14, FieldType::Text)});
  // Help texts are indexed by field number, starting at 1. Field 2 is left without one so that the
  // second F1 has to fall back on the fixed message.
  FormValues.Help[1] = "Type the channel name.";
  Start();
  Keys({Key::F1});
  EXPECT_TRUE(HelpBoxShown());
  EXPECT_TRUE(ScreenHas("Type the channel name."));
  // One Tab does two things here: it closes the box and is still handled as Tab, so the next F1
  // asks about field 2.
  Keys({Key::Tab});
  Idle();
  EXPECT_FALSE(HelpBoxShown());
  Keys({Key::F1});
  EXPECT_TRUE(ScreenHas("No help for this field."));
}

}  // namespace
