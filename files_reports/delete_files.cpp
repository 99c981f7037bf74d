// Deleting a radio data file after the user picked it and confirmed; default files are kept.
#include <cctype>
#include <string>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/platform.h"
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
  std::string prefix = chosen.substr(0, 5);
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (prefix == "DEFLT") {
    Sound(400, 10);
    Prompt(Ui.LastMessageRow != 0 ? 0 : 24, "You cannot delete these default files." + pressSpace,
           0, answer);
    return;
  }
  std::string path = ImageFilePath(chosen, true);
  ShowMessage(23, "Are you sure you want to delete: " + path);
  Prompt(24, "D)elete, R)eturn", 0, answer);
  ShowMessage(23, "");
  if (answer != "D" && answer != "d") return;
  std::string error;
  // The listing may show a name whose extension is in lower case on disk.
  bool removed = RemoveFile(path, error);
  if (!removed) {
    std::string lower = path.substr(0, path.size() - 4) + ".eep";
    std::string second;
    removed = RemoveFile(lower, second);
  }
  if (removed) {
    Prompt(24, " File Deleted." + pressSpace, 0, answer);
  } else {
    Sound(400, 10);
    Prompt(24, " Not deleted: " + error + "." + pressSpace, 0, answer);
  }
}
