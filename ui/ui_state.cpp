#include "ui/ui_state.h"

#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_editor.h"
#include "ui/vertical_menu.h"

UiState Ui;

void ResetUiState() {
  Ui = UiState{};
  Console = ConsoleSeams{};
  ScreenTable = ScreenTableType{};
  ScreenLibrary.clear();
  LoadedLibraryName.clear();
  FormValues = FormValuesType{};
  FieldDefs.clear();
  FormState = FormStateType{};
  EditAction = EditActionCode::NotStarted;
  ListOpen = ListOpenCode::Closed;
  ResetFormEditor();
  ResetTextEditor();
  ForgetHelpBox();
  ResetVertMenu();
}
