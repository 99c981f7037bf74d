// Radio data files: the directory pick list, loading (whole or in part), saving, and the
// family-1 settings derived from a freshly loaded image.
#include "files_reports/radio_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"

namespace {

const std::string PressSpace = " Press spacebar to continue";

bool EndsWithEep(const std::string& name) {
  return name.size() >= 4 && LocaleUpperCased(name.substr(name.size() - 4)) == ".EEP";
}

// Waits for one key; ReadKey sleeps in poll() while nothing is waiting.
int WaitKey() {
  for (;;) {
    int key = ReadKey();
    if (key != 0) return key;
  }
}

// Bits of `fileByte` selected by `mask` replace those bits of `workByte`.
int MergeBits(int workByte, int fileByte, int mask) {
  return (workByte & ~mask) | (fileByte & mask);
}

void MergeFamilyTwo(LoadChoice choice) {
  auto value = [](int address, int buffer) {
    std::string cell = ImageStore[address][buffer];
    return HexValue(cell) & 0xFF;
  };
  auto store = [](int address, int v) { ImageStore[address][WorkingImage] = HexDigits(v, 2); };
  // The file's bits of `mask` in byte `address`, the rest the working image's.
  auto merge = [&](int address, int mask) {
    return MergeBits(value(address, WorkingImage), value(address, FileImage), mask);
  };
  namespace F = SecondFamilyImage;
  // The radio's own trims stay; the settings that share their bytes come from the file.
  for (const ImageField& trim : {F::PowerTrim, F::DeviationTrim, F::ReferenceTrim})
    store(trim.Address, merge(trim.Address, ~trim.Mask & 0xFF));
  const int codesEnd = F::Codes.LastAddress();
  for (int a = F::Frequencies.Address; a <= codesEnd; ++a)
    ImageStore[a][WorkingImage] = ImageStore[a][FileImage];
  const ImageField& cleared = F::LoadClearedBits;
  store(cleared.Address, value(cleared.Address, WorkingImage) & ~cleared.Mask);
  store(F::ChannelType.Address,
        merge(F::ChannelType.Address, JoinedMask({F::BusyLockout, F::ChannelType})));
  if (choice != LoadChoice::Parameters) return;
  store(F::PowerLevel.Address,
        merge(F::PowerLevel.Address, JoinedMask({F::PowerLevel, F::SpareSetting, F::RogerBeep})));
  store(F::ModelBitA.Address, merge(F::ModelBitA.Address, ~F::ModelBitA.Mask & 0xFF));
  store(cleared.Address,
        merge(cleared.Address, JoinedMask({F::LowPower, F::Compander, F::Scan})) & ~cleared.Mask);
  store(F::ChannelType.Address,
        merge(F::ChannelType.Address,
              JoinedMask({F::BusyLockout, F::BatterySaver, F::SquelchTailCut, F::ChannelType})));
}

// Copies the bytes a load choice reaches from the file image into the working image.
void CopyLoadedBytes(int family, LoadChoice choice) {
  auto copy = [](int from, int to) {
    for (int a = from; a <= to; ++a) ImageStore[a][WorkingImage] = ImageStore[a][FileImage];
  };
  if (choice == LoadChoice::DefaultReload) return;
  if (choice == LoadChoice::All) {
    copy(0, 255);
    return;
  }
  switch (family) {
    case FirstFamily: {
      namespace F = FirstFamilyImage;
      const int recordsEnd = F::ChannelRecords.LastAddress();
      if (choice == LoadChoice::Channels) copy(F::ChannelRecords.Address, recordsEnd);
      if (choice == LoadChoice::Parameters) {
        copy(1, recordsEnd);  // every byte but the radio's byte 0, up to the last record
        if (Program.SystemType != 0) copy(F::SystemSettings.Address, F::SystemSettings.Address);
      }
      break;
    }
    case SecondFamily:
      MergeFamilyTwo(choice);
      break;
    case ThirdFamily: {
      namespace F = ThirdFamilyImage;
      if (choice == LoadChoice::Channels)
        copy(F::ReceiveFrequency.Address,
             F::TransmitFrequency.Address + F::TransmitFrequency.Length - 1);
      if (choice == LoadChoice::Parameters) {
        // The serial number's middle byte stays the working image's.
        const int kept = F::SerialNumber.Address + 1;
        copy(0, kept - 1);
        copy(kept + 1, 255);
      }
      break;
    }
    default:
      break;
  }
}

// The file model number of a model line: its value rounded, 0 when it does not begin with a
// number, -1 for a number no 16-bit model number can hold (it is then no model at all).
int ModelLineNumber(const std::string& text) {
  const std::string trimmed = TrimOf(text, " \t");
  const char* start = trimmed.c_str();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  if (end == start) return 0;
  if (!std::isfinite(v) || std::fabs(v) >= 32767.5) return -1;
  return static_cast<int>(std::nearbyint(v));
}

// A refusal of a file: the file and the reason on row 24, or the file on row 23 when both do not
// fit in one row; waits for a key.
void RefuseFile(const std::string& path, const std::string& reason) {
  Sound(400, 10);
  std::string answer;
  const std::string oneRow = path + " " + reason + PressSpace;
  if (static_cast<int>(oneRow.size()) <= PromptWidth) {
    Prompt(24, oneRow, 0, answer);
    return;
  }
  ShowMessage(23, "File " + ShortPath(path, MessageWidth - 5));
  Prompt(24, "This file " + reason + PressSpace, 0, answer);
  ShowMessage(23, "");
}

void DrawPickList(const std::vector<std::string>& names, int selected, int firstColumn) {
  for (int col = 0; col < 7; ++col) {
    for (int row = 0; row < 17; ++row) {
      size_t index = static_cast<size_t>((firstColumn + col) * 17 + row);
      std::string text = index < names.size() ? names[index] : std::string(8, ' ');
      uint8_t attr = static_cast<int>(index) == selected ? 0x07 : 0x70;
      if (index >= names.size()) attr = 0x07;
      WriteTextAttr(6 + row, 5 + col * 10, text, attr);
    }
  }
}

}  // namespace

std::string ShortPath(const std::string& path, int width) {
  if (width < 4) width = 4;
  if (static_cast<int>(path.size()) <= width) return path;
  return "..." + path.substr(path.size() - static_cast<size_t>(width - 3));
}

bool IsImageFileName(const std::string& name) {
  if (!EndsWithEep(name)) return false;
  const std::string base = name.substr(0, name.size() - 4);
  return base.size() <= 8 && ValidBaseName(base);
}

std::vector<std::string> ImageFilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const std::string& name : ListRegularFiles(directory.empty() ? "." : directory)) {
    if (IsImageFileName(name)) names.push_back(name);
  }
  // By name whatever its case; names that differ only in case keep a fixed order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = LocaleUpperCased(a), ub = LocaleUpperCased(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

std::string ImageFileOnDisk(const std::string& path) {
  if (FileExists(path)) return path;
  const size_t start = FileNameStart(path);
  const std::string dir = path.substr(0, start);
  const std::string file = path.substr(start);
  // Upper case first, as the program writes them; then the first of the other spellings.
  for (const std::string& name : ImageFilesIn(dir)) {
    if (LocaleUpperCased(name) == LocaleUpperCased(file)) return dir + name;
  }
  return "";
}

std::string FileModelText(int fileModel, const std::string& modelLine) {
  const std::string name = ModelNameOf(fileModel);
  if (!name.empty()) return name;
  return ShortPath(TrimOf(modelLine, " \t"), 20) + " (no such radio model)";
}

std::string ImageFilePath(const std::string& baseName, bool forWriting) {
  std::string file = EndsWithEep(baseName) ? baseName : baseName + ".EEP";
  if (IsDefaultFileName(file)) return forWriting ? file : SuppliedFilePath(file);
  return Program.DataDirectory + file;
}

int ListImageFiles(std::string& chosen) {
  chosen.clear();
  MoveCursor(4, 1);
  WriteText(ShortPath("   Current Directory: " + Program.DataDirectory, 80));
  MoveCursor(5, 1);
  // Each entry is shown by its base name and carries the name on disk, so that loading and
  // deleting reach the very file listed whatever the case of its letters.
  const std::vector<std::string> files = ImageFilesIn(Program.DataDirectory);
  std::vector<std::string> names;
  for (const std::string& file : files) {
    std::string base = file.substr(0, file.size() - 4);
    base.resize(8, ' ');
    names.push_back(base);
  }
  if (names.empty()) {
    std::string answer;
    Prompt(24, "Files not found." + PressSpace, 0, answer);
    return 0;
  }
  int count = static_cast<int>(names.size());
  int selected = 0;
  int firstColumn = 0;
  for (;;) {
    int column = selected / 17;
    if (column < firstColumn) firstColumn = column;
    if (column > firstColumn + 6) firstColumn = column - 6;
    DrawPickList(names, selected, firstColumn);
    MoveCursor(6 + selected % 17, 5 + (column - firstColumn) * 10);
    int key = WaitKey();
    if (key == Key::Escape) return 0;
    if (key == Key::Down) {
      selected = std::min(selected + 1, count - 1);
    } else if (key == Key::Up) {
      selected = std::max(selected - 1, 0);
    } else if (key == Key::Right) {
      selected = std::min(selected + 17, count - 1);
    } else if (key == Key::Left) {
      selected = std::max(selected - 17, 0);
    } else {
      chosen = files[static_cast<size_t>(selected)];
      return count;
    }
  }
}

bool ParseImageFile(const std::string& bytes, std::vector<std::string>& cells, int& fileModel,
                    int& badLine) {
  std::string modelLine;
  return ParseImageFile(bytes, cells, fileModel, badLine, modelLine);
}

bool ParseImageFile(const std::string& bytes, std::vector<std::string>& cells, int& fileModel,
                    int& badLine, std::string& modelLine) {
  modelLine.clear();
  std::vector<std::string> lines = SplitLines(bytes);
  const size_t byteLines = std::min<size_t>(lines.size(), 256);
  cells.assign(byteLines, "");
  fileModel = 0;
  badLine = 0;
  // Every byte line must be two hex digits before anything reaches an image: unchecked bytes
  // would otherwise be programmed into a radio.
  for (size_t i = 0; i < byteLines; ++i) {
    std::string cell = LocaleUpperCased(TrimOf(lines[i], " \t"));
    bool ok = cell.size() == 2 && std::isxdigit(static_cast<unsigned char>(cell[0])) &&
              std::isxdigit(static_cast<unsigned char>(cell[1]));
    if (!ok) {
      cells.clear();
      badLine = static_cast<int>(i) + 1;
      return false;
    }
    cells[i] = cell;
  }
  if (byteLines == 256 && lines.size() > 256) {
    modelLine = lines[256];
    fileModel = ModelLineNumber(modelLine);
  }
  return true;
}

bool LoadImageFile(const std::string& name, LoadChoice choice, int& fileModel) {
  std::string modelLine;
  return LoadImageFile(name, choice, fileModel, modelLine);
}

bool LoadImageFile(const std::string& name, LoadChoice choice, int& fileModel,
                   std::string& modelLine) {
  const std::string file = EndsWithEep(name) ? name : name + ".EEP";
  const std::string path = ImageFileOnDisk(file);
  std::string answer;
  fileModel = 0;
  modelLine.clear();
  if (path.empty()) {
    Sound(400, 10);
    Prompt(24, Choice(48) + PressSpace, 0, answer);
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    RefuseFile(path, "cannot be read.");
    return false;
  }
  // The whole file is checked before any image changes: a damaged or short file leaves every
  // buffer as it was.
  std::vector<std::string> cells;
  int badLine = 0;
  if (!ParseImageFile(bytes, cells, fileModel, badLine, modelLine)) {
    fileModel = 0;
    RefuseFile(path, "line " + std::to_string(badLine) + " is not a byte: not loaded.");
    return false;
  }
  if (cells.size() < 256) {
    const size_t count = cells.size();  // every line of a short file is a byte line
    RefuseFile(path, count == 0 ? "is empty: not loaded."
                                : "has " + std::to_string(count) +
                                      (count == 1 ? " line" : " lines") + ", not 256: not loaded.");
    return false;
  }
  Program.Family = FamilyOf(Program.ModelNumber);
  for (int i = 0; i < 256; ++i) ImageStore[i][FileImage] = cells[static_cast<size_t>(i)];
  CopyLoadedBytes(Program.Family, choice);
  // A whole file makes the image its model's; a part of another model's file makes the image
  // that model's too (it is no longer the current model's alone). A reload copies nothing.
  if (choice == LoadChoice::All)
    Program.ImageModel = fileModel;
  else if (choice != LoadChoice::DefaultReload && fileModel != 0 &&
           fileModel != Program.ModelNumber)
    Program.ImageModel = fileModel;
  Program.ImageOrigin = 2;
  MarkImageModified(false);
  if (Program.Family == 1 && (choice == LoadChoice::All || choice == LoadChoice::Parameters))
    RefreshImageSettings();
  return true;
}

bool LoadFileDialog() {
  ClearScreen();
  WriteTextAttr(1, 1, Choice(19), 0x07);
  WriteTextAttr(2, 1, Choice(20), 0x07);
  std::string chosen;
  if (ListImageFiles(chosen) == 0) {
    return false;
  }
  std::string path = Program.DataDirectory + chosen;
  LoadChoice choice = LoadChoice::All;
  for (;;) {
    std::string prompt = Choice(21) + (Program.UserLevel >= 1 ? "A)ll, " : "") + "Q)uit";
    std::string answer;
    Prompt(24, prompt, 0, answer);
    std::string key = LocaleUpperCased(answer);
    if (key == "A" && Program.UserLevel >= 1) {
      choice = LoadChoice::All;
      break;
    }
    if (key == "C") {
      choice = LoadChoice::Channels;
      break;
    }
    if (key == "P") {
      choice = LoadChoice::Parameters;
      break;
    }
    if (key == "Q") {
      return false;
    }
    Sound(800, 1);
  }
  int fileModel = 0;
  std::string modelLine;
  const bool loaded = LoadImageFile(path, choice, fileModel, modelLine);
  std::string answer;
  if (loaded && choice == LoadChoice::Parameters && Program.SystemType == 2 &&
      (ImageStore[FirstFamilyImage::FirmwareMark.Address][FileImage] == "CB" ||
       ImageStore[FirstFamilyImage::FirmwareMark.Address][FileImage] == "BC")) {
    ShowMessage(24, Choice(68));
    Sound(2000, 10);
    Sound(1000, 10);
    Prompt(25, PressSpace, 0, answer);
  }
  if (!loaded) return false;
  if (fileModel != 0 && fileModel != Program.ModelNumber) {
    ClearScreen();
    Sound(1000, 10);
    Sound(500, 15);
    WriteTextAttr(10, 1, "WARNING: File Model Does Not Match Current Radio Model!", 0x07);
    WriteTextAttr(12, 1, "File Model is  " + FileModelText(fileModel, modelLine), 0x07);
    WriteTextAttr(13, 1, "Radio Model is " + ModelNameOf(Program.ModelNumber), 0x07);
    WriteTextAttr(15, 1, "DATA IS PROBABLY CORRUPT!", 0x07);
    Prompt(17, "CHANGE RADIO MODEL AND RELOAD DATA! " + PressSpace, 0, answer);
    return true;
  }
  ShowMessage(24, "File Loaded OK..");
  Sound(2000, 10);
  Delay(900);
  return true;
}

bool WriteImageFile(std::string& name, const std::string& trailer, std::string& error) {
  if (!EndsWithEep(name)) name = name.substr(0, 8) + ".EEP";
  std::string path = IsDefaultFileName(name) ? name : Program.DataDirectory + name;
  std::string text;
  for (int i = 0; i < 256; ++i) text += ImageStore[i][WorkingImage] + "\r\n";
  text += (Program.ModelNumber < 0 ? "" : " ") + std::to_string(Program.ModelNumber) + " \r\n";
  text += trailer + "\r\n";
  return WriteFileAtomically(path, text, error);
}

bool WriteImageFile(const std::string& name, const std::string& trailer) {
  std::string copy = name;
  std::string error;
  return WriteImageFile(copy, trailer, error);
}

bool ValidBaseName(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-';
  });
}

bool SaveFileDialog() {
  bool saved = false;
  ShowMessage(23, "Current Directory: " + ShortPath(Program.DataDirectory, MessageWidth - 19));
  std::string answer;
  Prompt(24, Choice(4), -1, answer);
  if (answer.empty()) return false;
  if (!ValidBaseName(answer)) {
    Sound(400, 10);
    std::string ignored;
    // Kept short: the prompt and its answer must fit on the message row.
    Prompt(24, "Use only letters, digits, _ and - in a name." + PressSpace, 0, ignored);
    return false;
  }
  std::string base = LocaleUpperCased(answer.substr(0, 8));
  bool write = true;
  // The file asked about is the one written: "low.eep" on disk is replaced as itself, never
  // beside it as a second "LOW.EEP".
  const std::string directory = IsDefaultFileName(base) ? "" : Program.DataDirectory;
  std::string name = base + ".EEP";
  const std::string existing = ImageFileOnDisk(directory + name);
  if (!existing.empty()) {
    name = existing.substr(directory.size());
    write = false;
    Sound(400, 10);
    std::string key;
    Prompt(0, Choice(23), 0, key);
    if (LocaleUpperCased(key) == "Y") write = true;
  }
  if (IsDefaultFileName(base)) {
    // A default file saved here takes the place of the supplied one at every later load, so
    // it is written only when the user answers Y, whether or not a copy is here already.
    Sound(400, 10);
    std::string key;
    Prompt(0, Choice(22), 0, key);
    write = LocaleUpperCased(key) == "Y";
  }
  if (write) {
    std::string error;
    if (WriteImageFile(name, "", error)) {
      saved = true;
      ShowMessage(0, Choice(69));
      Sound(2000, 2);
    } else {
      const std::string text =
          "Not saved: " + error + (existing.empty() ? "." : ". The old file is unchanged.");
      ShowMessage(0, text.substr(0, MessageWidth));
      Sound(400, 10);
    }
  } else {
    ShowMessage(0, Choice(70));
    Sound(400, 10);
  }
  Delay(1250);
  return saved;
}

void RefreshImageSettings() {
  if (FamilyOf(Program.ModelNumber) != 1) return;
  std::string count = ImageStore[FirstFamilyImage::ChannelCount.Address][WorkingImage];
  Program.ChannelCount = std::min(HexValue(count), FirstFamilyImage::ChannelRecords.Count);
  std::string step = ImageStore[FirstFamilyImage::ChannelStep.Address][WorkingImage];
  Program.ChannelStepCode = HexValue(step) & FirstFamilyImage::ChannelStep.Mask;
  MapSystemType();
}
