// Radio data files (.EEP): listing, loading, saving, and the default file of each model.
#pragma once

#include <string>
#include <vector>

// Load choices: all bytes, channels, parameters, and the reload after a model change.
enum class LoadChoice { All, Channels, Parameters, DefaultReload };

// Loads a file into the file image and copies the bytes of the choice into the working image;
// true when it was loaded. fileModel receives the file's model number (0 when it has none).
// A file that has not 256 byte lines of two hex digits is refused with its name and the reason,
// and changes nothing. The name may end in ".EEP" in any case; a name not found as written is
// looked for under the other spellings of its letters. modelLine gets the file's model line.
bool LoadImageFile(const std::string& name, LoadChoice choice, int& fileModel);
bool LoadImageFile(const std::string& name, LoadChoice choice, int& fileModel,
                   std::string& modelLine);
// The directory pick list of radio data files; returns how many there are (0 when none or
// cancelled) and the chosen file's name as it is on disk ("Mix.Eep").
int ListImageFiles(std::string& chosen);
// Checks a radio data file's text without touching any image: cells gets its byte lines (at
// most 256, upper case), fileModel the model line (0 when there is none). False when a byte
// line is not two hex digits; badLine is then its 1-based number.
// The model line is read as a number rounded to an integer: 0 when it is not a number, -1 when
// it is too large to be one of a model.
bool ParseImageFile(const std::string& bytes, std::vector<std::string>& cells, int& fileModel,
                    int& badLine);
bool ParseImageFile(const std::string& bytes, std::vector<std::string>& cells, int& fileModel,
                    int& badLine, std::string& modelLine);
// The load dialog: the file, the part of it, the load and its message; true when the file was
// loaded.
bool LoadFileDialog();
// Writes the working image (atomically); false with the reason when it could not be written.
// A name without ".EEP" becomes its first 8 characters + ".EEP".
bool WriteImageFile(std::string& name, const std::string& trailer, std::string& error);
bool WriteImageFile(const std::string& name, const std::string& trailer);
// A typed base name may hold only letters, digits, "_" and "-".
bool ValidBaseName(const std::string& name);
bool SaveFileDialog();  // true when the file was written
void RefreshImageSettings();
void DeleteFileDialog();
// The widest texts of the message rows (columns 3 to 80): a message, and a key prompt with its
// ": " and the echoed key.
constexpr int MessageWidth = 78;
constexpr int PromptWidth = 75;
// A path cut from the left to at most width characters ("..." and its end).
std::string ShortPath(const std::string& path, int width);

// The one name rule of the dialogs: a radio data file is listed, loaded, deleted and asked about
// when its name is a base of 1 to 8 letters, digits, "_" or "-" and ".EEP" in any case.
bool IsImageFileName(const std::string& name);
// The names on disk of the radio data files of a directory ("" for the working directory) that
// obey that rule, sorted by name whatever the case.
std::vector<std::string> ImageFilesIn(const std::string& directory);
// The existing file for a path: the path itself, else a radio data file in the same directory
// whose name differs only in case; "" when there is none.
std::string ImageFileOnDisk(const std::string& path);
// The name of a file's model for the mismatch warning; a number that is no model is shown as
// the file has it.
std::string FileModelText(int fileModel, const std::string& modelLine);

// The path of a radio data file: DEFLT names in the working directory (or the supplied copy for
// reading), others in the data directory.
std::string ImageFilePath(const std::string& baseName, bool forWriting);
