// The one place that knows every module of the screen side holding state, so that the modules
// themselves (which read Ui) need not know each other.
#include "ui/ui_reset.h"

#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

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
