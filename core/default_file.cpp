#include "core/default_file.h"

#include <string>

#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "ui/console.h"
#include "ui/screen_display.h"

void LoadDefaultFile(LoadChoice choice) {
  int fileModel = 0;
  if (LoadImageFile(ImageFilePath(DefaultFileName(), false), choice, fileModel)) return;
  const std::string message = Program.ModelName + Choice(36);
  ShowMessage(23, message);
  std::string answer;
  Prompt(24, Choice(17), 0, answer);
  // The screen is cleared; the reason stays on it so that it is still in the terminal after
  // the program has ended.
  ClearScreen();
  WriteTextAttr(10, 1, message, 0x07);
  MoveCursor(12, 1);
  throw ProgramEnd{1};
}
