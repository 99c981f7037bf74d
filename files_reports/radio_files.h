// Radio data files (.EEP): listing, loading, saving, and the default file of each model.
#pragma once

#include <string>
#include <vector>

// Load choices: all bytes, channels, parameters, and the reload after a model change.
enum class LoadChoice { All, Channels, Parameters, DefaultReload };

// Loads a file into the file image and copies the bytes of the choice into the working image;
// sets Program.RadioStatus. fileModel receives the file's model number (0 when it has none).
void LoadImageFile(const std::string& name, LoadChoice choice, int& fileModel);
// The directory pick list of radio data files; returns how many there are (0 when none or
// cancelled) and the chosen base name.
int ListImageFiles(std::string& chosen);
// Checks a radio data file's text without touching any image: cells gets its byte lines (at
// most 256, upper case), fileModel the model line (0 when there is none). False when a byte
// line is not two hex digits; badLine is then its 1-based number.
bool ParseImageFile(const std::string& bytes, std::vector<std::string>& cells, int& fileModel,
                    int& badLine);
void LoadFileDialog();
// Writes the working image (atomically); false with the reason when it could not be written.
// A name without ".EEP" becomes its first 8 characters + ".EEP".
bool WriteImageFile(std::string& name, const std::string& trailer, std::string& error);
bool WriteImageFile(const std::string& name, const std::string& trailer);
// A typed base name may hold only letters, digits, "_" and "-".
bool ValidBaseName(const std::string& name);
void SaveFileDialog();  // Program.RadioStatus: true when the file was written
void RefreshImageSettings();
void DeleteFileDialog();
// The path of a radio data file: DEFLT names in the working directory (or the supplied copy for
// reading), others in the data directory.
std::string ImageFilePath(const std::string& baseName, bool forWriting);
