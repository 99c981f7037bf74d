// The form editor's test fixture: forms built in memory, and keys, typing and clicks one step
// at a time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/text_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

inline FieldDef Field(int row, int first, int last, FieldType type, double min = 0,
                      double max = 0) {
  FieldDef f;
  f.Row = static_cast<int16_t>(row);
  f.FirstColumn = static_cast<int16_t>(first);
  f.LastColumn = static_cast<int16_t>(last);
  f.Length = static_cast<int16_t>(last - first + 1);
  f.Type = type;
  f.Minimum = min;
  f.Maximum = max;
  return f;
}

inline FieldDef Protected(FieldDef f, int word) {
  f.Protected = static_cast<int16_t>(word);
  return f;
}

// A header record of a chained form with n fields.
inline FieldDef Header(int n) {
  FieldDef h;
  h.Position = static_cast<int16_t>(n);
  return h;
}

class FormEditorTest : public HeadlessServices {
 protected:
  void SetUp() override {
    HeadlessServices::SetUp();
    Terminal.HandOutAll = true;
  }

  // Loads the records (record 0 is the first header) as a form file would, with positions.
  void Load(const std::vector<FieldDef>& records, const std::vector<std::string>& values = {}) {
    FieldDefs = records;
    const int n = static_cast<int>(records.size()) - 1;
    FormValues.Resize(n);
    int position = 1;
    for (int i = 1; i <= n; ++i) {
      if (FieldDefs[i].Type == FieldType::Header) continue;
      FieldDefs[i].Position = static_cast<int16_t>(position);
      position += FieldDefs[i].Length;
      if (i - 1 < static_cast<int>(values.size())) FormValues.Value[i] = values[i - 1];
    }
    FieldDefs[0].Row = static_cast<int16_t>(position - 1);
    FormState = FormStateType{};
    FormState.CurrentField = 1;
    EditAction = EditActionCode::StartAfresh;
    ListOpen = ListOpenCode::Closed;
  }
  // A single form of these fields.
  void Form(const std::vector<FieldDef>& fields, const std::vector<std::string>& values = {}) {
    std::vector<FieldDef> records{Header(static_cast<int>(fields.size()))};
    records.insert(records.end(), fields.begin(), fields.end());
    Load(records, values);
  }
  void Start(int field = 1) {
    FormState.CurrentField = field;
    EditForm();
  }
  // One step per key, then one idle step so that a new field is entered.
  void Keys(std::initializer_list<int> codes) {
    for (int code : codes) {
      PushKey(code);
      EditForm();
    }
  }
  int KeyStep(int code) {
    PushKey(code);
    EditForm();
    return FormState.LastKey;
  }
  void Type(const std::string& text) {
    for (unsigned char c : text) Keys({c});
  }
  void Idle() { EditForm(); }
  void Click(int row, int column) {
    Terminal.Add(Clock.Now, InputEvent{InputEvent::MouseDown, 0, 0, row, column});
    Terminal.Add(Clock.Now, InputEvent{InputEvent::MouseUp, 0, 0, row, column});
    EditForm();
  }
  static std::string Screen(int row, int column, int width) {
    return ScreenRowText(row).substr(column - 1, width);
  }
};

// The layout of the movement table: two fields a row, one skipped field and one row below it.
inline std::vector<FieldDef> MovementForm() {
  return {Field(5, 10, 14, FieldType::Text),                   // 1
          Field(5, 30, 34, FieldType::Text),                   // 2
          Field(7, 10, 14, FieldType::Text),                   // 3
          Field(7, 30, 34, FieldType::Text),                   // 4
          Protected(Field(9, 20, 24, FieldType::Text), 1),     // 5: the cursor passes over it
          Field(11, 10, 14, FieldType::Text),                  // 6
          Protected(Field(13, 10, 14, FieldType::Text), -1)};  // 7: hidden from moves and clicks
}
