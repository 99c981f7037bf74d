// The form editor, one step per key, on forms built in memory: pick lists, chained forms,
// clicks, text boxes and a form whose fields are all protected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"
#include "unit/form_editor_fixture.h"

namespace {

class PickListTest : public FormEditorTest {
 protected:
  void SetUp() override {
    FormEditorTest::SetUp();
    ScreenTable.Resize(3, 5);
    // Row 0 belongs to field 2, row 1 (" 1": leading blank) to field 1.
    const char* rows[3][5] = {
        {"2", "X", "Y", "", ""}, {" 1", "ALPHA", "BETA", "GAMMA", ""}, {"3", "ONE", "", "", ""}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) ScreenTable.Set(r, c, rows[r][c]);
    Form({Field(5, 10, 14, FieldType::List), Field(7, 10, 14, FieldType::Text)}, {"BETA ", ""});
    Start();
  }
};

TEST_F(PickListTest, EnterOpensTheFieldsListOnItsValueAndEnterPicks) {
  EXPECT_EQ(KeyStep(Key::Enter), 0);
  EXPECT_EQ(ListOpen, ListOpenCode::Open);
  Idle();  // the list is placed right of the field
  EXPECT_TRUE(ScreenHas("BETA"));
  EXPECT_TRUE(ScreenHas("GAMMA"));
  EXPECT_EQ(GetCell(5, 15).Ch, 201);  // the frame's corner one column right of the field
  EXPECT_EQ(KeyStep(Key::Down), Key::Down);
  EXPECT_EQ(ListOpen, ListOpenCode::Open);
  EXPECT_EQ(FormState.CurrentField, 1);
  EXPECT_EQ(KeyStep(Key::Enter), Key::Enter);
  EXPECT_EQ(ListOpen, ListOpenCode::Closed);
  EXPECT_EQ(FormValues.Value[1], "GAMMA");
  EXPECT_EQ(Screen(5, 10, 5), "GAMMA");
  EXPECT_EQ(GetCell(5, 15).Ch, ' ');  // the list is gone
  EXPECT_EQ(FormState.FormChanged, -1);
  Idle();
  EXPECT_EQ(FormState.CurrentField, 2);
}

TEST_F(PickListTest, EscapeClosesTheListWithTheValueUnchanged) {
  Keys({Key::Enter});
  Idle();
  Keys({Key::Down});
  EXPECT_EQ(KeyStep(Key::Escape), 0);
  EXPECT_EQ(ListOpen, ListOpenCode::Closed);
  EXPECT_EQ(FormValues.Value[1], "BETA ");
  EXPECT_EQ(FormState.FormChanged, 0);
  EXPECT_FALSE(ScreenHas("GAMMA"));
  Idle();
  EXPECT_EQ(FormState.CurrentField, 1);
}

// Enter on the entry the field already shows is no change of the form; nor is Enter on the
// highlight of a list opened over a value the list does not offer, until the highlight moved.
TEST_F(PickListTest, PickingWithoutAChoiceChangesNothing) {
  struct Case {
    const char* Name;
    const char* Value;
    std::vector<int> Moves;  // inside the open list, before Enter
    const char* After;
    bool Changed;
  };
  const Case cases[] = {
      {"the entry shown", "BETA ", {}, "BETA ", false},
      {"moved away and back to the entry shown", "BETA ", {Key::Down, Key::Up}, "BETA ", false},
      {"a value the list lacks, highlight unmoved", "ZETA ", {}, "ZETA ", false},
      {"a value the list lacks, highlight moved", "ZETA ", {Key::Down}, "BETA ", true},
      {"a value the list lacks, moved and back", "ZETA ", {Key::Down, Key::Up}, "ALPHA", true},
      {"another entry", "BETA ", {Key::Down}, "GAMMA", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetFormEditor();
    Form({Field(5, 10, 14, FieldType::List), Field(7, 10, 14, FieldType::Text)}, {c.Value, ""});
    Start();
    Keys({Key::Enter});
    Idle();
    for (int k : c.Moves) Keys({k});
    Keys({Key::Enter});
    EXPECT_EQ(ListOpen, ListOpenCode::Closed);
    EXPECT_EQ(FormValues.Value[1], c.After);
    Idle();
    EXPECT_EQ(FormState.CurrentField, 2);  // Enter goes on to the next field either way
    EXPECT_EQ(FormState.FormChanged, c.Changed ? -1 : 0);
  }
}

TEST_F(PickListTest, TypingOpensTheListWhichTakesTheKey) {
  EXPECT_EQ(KeyStep('a'), 0);
  EXPECT_EQ(ListOpen, ListOpenCode::Open);
  Idle();  // the list reads the key put back and moves to ALPHA
  Keys({Key::Enter});
  EXPECT_EQ(FormValues.Value[1], "ALPHA");
}

TEST_F(PickListTest, AClickOnTheListFieldOpensItsList) {
  Click(5, 12);
  EXPECT_EQ(ListOpen, ListOpenCode::Open);
}

TEST_F(FormEditorTest, AListFieldWithoutARowOffersNoList) {
  Form({Field(5, 10, 14, FieldType::List), Field(7, 10, 14, FieldType::Text)}, {"", ""});
  Start();
  Keys({Key::Enter});
  Idle();
  EXPECT_EQ(ListOpen, ListOpenCode::Closed);
  EXPECT_EQ(FormState.CurrentField, 2);
}

// Two chained forms: header 0 with fields 1-2, header 3 with fields 4-5.
std::vector<FieldDef> ChainedForms() {
  return {Header(2), Field(5, 10, 14, FieldType::Text), Field(6, 10, 14, FieldType::Text),
          Header(2), Field(5, 10, 14, FieldType::Text), Field(6, 10, 14, FieldType::Text)};
}

TEST_F(FormEditorTest, PagingBetweenChainedForms) {
  struct Case {
    const char* Name;
    int FormStart;
    int From;
    int Key;
    int NewStart;
    int NewField;
    bool Paged;
  };
  const Case cases[] = {
      {"Tab from the last field pages forward", 0, 2, Key::Tab, 3, 4, true},
      {"PgDn pages forward", 0, 1, Key::PgDn, 3, 4, true},
      {"Down from the last field pages forward", 0, 2, Key::Down, 3, 4, true},
      {"Shift+Tab from the first field pages back to the last", 3, 4, Key::ShiftTab, 0, 2, true},
      {"PgUp pages back", 3, 5, Key::PgUp, 0, 2, true},
      {"PgDn on the last form stays", 3, 4, Key::PgDn, 3, 5, false},
      {"PgUp on the first form stays", 0, 2, Key::PgUp, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(ChainedForms(), {"a", "b", "", "d", "e"});
    ResetFormEditor();
    FormState.FormStart = c.FormStart;
    Start(c.From);
    Keys({c.Key});
    EXPECT_EQ(FormState.FormStart, c.NewStart);
    EXPECT_EQ(FormState.CurrentField, c.NewField);
    EXPECT_EQ(EditAction, c.Paged ? EditActionCode::StartAfresh : EditActionCode::Started);
    Idle();  // the new page starts afresh
    EXPECT_EQ(EditAction, EditActionCode::Started);
    EXPECT_EQ(FormState.CurrentField, c.NewField);
    EXPECT_EQ(Screen(5, 10, 1), c.NewStart == 0 ? "a" : "d");
  }
}

TEST_F(FormEditorTest, ClicksOnFieldsAndOutside) {
  Form(MovementForm(), {"ab   ", "", "", "", "", "", ""});
  Start();
  Type("x");
  // A click on another field makes it current; the field left is checked and stored.
  Click(7, 31);
  Idle();
  EXPECT_EQ(FormState.CurrentField, 4);
  EXPECT_EQ(FormState.FormChanged, -1);
  // A click on the field being edited moves the cursor to the clicked column.
  Click(7, 33);
  Idle();
  EXPECT_EQ(Video.CursorColumn, 33);
  Keys({'z'});
  EXPECT_EQ(FormValues.Value[4], "   z ");
  // A click on a field hidden from the mouse, or outside every field, goes to the caller.
  for (auto [row, column] : {std::pair{13, 11}, std::pair{20, 70}}) {
    Click(row, column);
    EXPECT_EQ(FormState.LastKey, 0);
    EXPECT_EQ(FormState.MouseClicked, 1);
    EXPECT_EQ(FormState.MouseRow, row);
    EXPECT_EQ(FormState.MouseColumn, column);
    EXPECT_EQ(FormState.CurrentField, 4);
  }
}

TEST_F(FormEditorTest, ATextBoxFieldRoundTripsAndLeavesOnTheEdgeRows) {
  FieldDef box = Field(5, 10, 29, FieldType::TextBox);
  box.LastRowOrSubtype = 7;  // three rows
  const std::string value = "first\x14second\x14third\x14";
  Form({Field(3, 10, 14, FieldType::Text), box, Field(9, 10, 14, FieldType::Text)},
       {"", value, ""});
  Start(2);
  EXPECT_EQ(Screen(5, 10, 6), "first ");
  EXPECT_EQ(Screen(6, 10, 6), "second");
  EXPECT_EQ(Screen(7, 10, 6), "third ");
  // Down inside the box moves between its lines; Down on its last row leaves it.
  Keys({Key::Down, Key::Down});
  EXPECT_EQ(FormState.CurrentField, 2);
  Keys({Key::Down});
  Idle();
  EXPECT_EQ(FormState.CurrentField, 3);
  EXPECT_EQ(FormValues.Value[2], value);
  EXPECT_EQ(FormState.FormChanged, 0);
  // Up from the field below enters the box; Up on its first line leaves to the field above.
  Keys({Key::Up});
  Idle();
  EXPECT_EQ(FormState.CurrentField, 2);
  Keys({Key::Up});
  Idle();
  EXPECT_EQ(FormState.CurrentField, 1);
}

TEST_F(FormEditorTest, TextTypedIntoATextBoxIsJoinedWhenTheFieldIsLeft) {
  FieldDef box = Field(5, 10, 29, FieldType::TextBox);
  box.LastRowOrSubtype = 7;
  Form({box, Field(9, 10, 14, FieldType::Text)}, {"one\x14", ""});
  Start();
  Keys({Key::End});
  Type("two");
  Keys({Key::Enter});
  Type("three");
  Keys({Key::Tab});  // Tab leaves the box: no blanks are inserted
  Idle();
  EXPECT_EQ(FormState.CurrentField, 2);
  EXPECT_EQ(FormValues.Value[1], "one two\x14three\x14");
  EXPECT_EQ(FormState.FormChanged, -1);
  EXPECT_EQ(Screen(5, 10, 8), "one two ");
  EXPECT_EQ(Screen(6, 10, 6), "three ");
}

TEST_F(FormEditorTest, AllFieldsProtectedOnlyPassesKeysBack) {
  Form({Protected(Field(5, 10, 14, FieldType::Text), 1)}, {"abc"});
  Start();
  EXPECT_EQ(KeyStep('x'), 'x');
  EXPECT_EQ(FormValues.Value[1], "abc  ");
}

}  // namespace
