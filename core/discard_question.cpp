#include "core/discard_question.h"

#include <string>

#include "core/core_state.h"
#include "model/program_state.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/ui_state.h"

bool DiscardAllowed() {
  if (!UnsavedChanges()) return true;
  // Whatever screen is up comes back as it was when the changes are kept.
  const TextScreen screen = Video;
  const std::string pick = Program.Pick;
  const int lastRow = Ui.LastMessageRow;
  Sound(400, 2);
  ShowMessage(24, "");
  std::string answer;
  // Seen even where the window is too small for the screen, before a second Ctrl+C ends all.
  struct QuestionShown {
    QuestionShown() { SetPendingQuestion(DiscardQuestion); }
    ~QuestionShown() { SetPendingQuestion(""); }
  } shown;
  Prompt(23, DiscardQuestion, 0, answer);
  if (answer == "Y" || answer == "y") return true;
  Video = screen;
  Program.Pick = pick;
  Ui.LastMessageRow = lastRow;
  return false;
}
