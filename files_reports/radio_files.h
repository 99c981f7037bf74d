// Radio data files (.EEP): listing, loading, saving, and the default file of each model.
#pragma once

#include <string>

// Load choices: all bytes, channels, parameters, and the reload after a model change.
enum class LoadChoice { All, Channels, Parameters, DefaultReload };

// Loads a file into the file image and copies the bytes of the choice into the working image;
// sets Program.RadioStatus. fileModel receives the file's model number (0 when it has none).
void LoadImageFile(const std::string& name, LoadChoice choice, int& fileModel);
void LoadFileDialog();
bool WriteImageFile(const std::string& name, const std::string& trailer);
void SaveFileDialog();
void RefreshImageSettings();
void DeleteFileDialog();
// The path of a radio data file: DEFLT names in the working directory (or the supplied copy for
// reading), others in the data directory.
std::string ImageFilePath(const std::string& baseName, bool forWriting);
