// Deleting a radio data file after the user picked it and confirmed; default files are kept.
#include <cctype>
#include <string>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/ui_state.h"

void DeleteFileDialog() {
  const std::string pressSpace = " Press spacebar to continue";
  ClearScreen();
  WriteTextAttr(1, 1, Choice(71), 0x07);
  WriteTextAttr(2, 1, Choice(25), 0x07);
  WriteTextAttr(3, 1, Choice(24), 0x07);
  std::string chosen;
  if (ListImageFiles(chosen) == 0) return;
  std::string answer;
  if (IsDefaultFileName(chosen)) {
    Sound(400, 10);
    Prompt(Ui.LastMessageRow != 0 ? 0 : 24, "You cannot delete these default files." + pressSpace,
           0, answer);
    return;
  }
  // The chosen name is the file's name on disk, so the file deleted is the file listed.
  const std::string path = ImageFilePath(chosen, true);
  const std::string question = "Are you sure you want to delete: ";
  ShowMessage(23, question + ShortPath(path, MessageWidth - static_cast<int>(question.size())));
  Prompt(24, "D)elete, R)eturn", 0, answer);
  ShowMessage(23, "");
  if (answer != "D" && answer != "d") return;
  std::string error;
  if (RemoveFile(path, error)) {
    Prompt(24, " File Deleted." + pressSpace, 0, answer);
  } else {
    Sound(400, 10);
    const std::string text = " Not deleted: " + error + ".";
    Prompt(24, text.substr(0, PromptWidth - pressSpace.size()) + pressSpace, 0, answer);
  }
}
