/*
 * Connects form loops to the form editor through the shared FormState and EditAction.
 */
#include "editors/single_screen.h"

#include "ui/form_editor.h"

bool ClickOnRow25(int first, int last) {
  // Both end columns count as hits.
  return FormState.MouseClicked != 0 && FormState.MouseRow == 25 &&
         FormState.MouseColumn >= first && FormState.MouseColumn <= last;
}

void RequestRedisplay() {
  EditAction = EditActionCode::StartAfresh;
}
