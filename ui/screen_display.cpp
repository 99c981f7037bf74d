// The screen library: loading VXPROG.QSL, finding a screen by name and drawing it.
#include "ui/screen_display.h"

#include <algorithm>

#include "forms/vxphello_form.h"
#include "model/choices.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/ui_state.h"
#include "ui/vertical_menu.h"

// Word 0 holds the number of screens and entry i starts at word 7 * i, so the first entry is at
// word 7. An entry's first word is the word index of its picture block, its third word has the
// design rows in the high byte, and its name follows in the next eight bytes.
std::vector<uint16_t> ScreenLibrary;
// Holds the name as set in Ui, before any extension is added, so that ShowScreen can compare the
// two directly and reload only on a change.
std::string LoadedLibraryName;

namespace {

// Directory entries and blocks address the image with 16-bit word indexes, so a larger
// library could not be reached.
constexpr int MaxLibraryWords = 65536;
// A cell with this character code is not drawn: its high byte is the repeat count less one and the
// next word is the cell to repeat.
constexpr int RunMarker = 7;

// Byte b of the image (low byte of a word first); false past the end.
bool LibraryByte(size_t b, uint8_t& out) {
  if (b / 2 >= ScreenLibrary.size()) return false;
  uint16_t word = ScreenLibrary[b / 2];
  out = (b % 2 == 0) ? static_cast<uint8_t>(word & 0xFF) : static_cast<uint8_t>(word >> 8);
  return true;
}

int ScreenCount() {
  return ScreenLibrary.empty() ? 0 : ScreenLibrary[0];
}

// Reduces a colour attribute to normal (0x07) or reverse (0x70), keeping bits 0x88. For 0x1E the
// kept part is 0x08 and the foreground 6, so modes 1 and 3 give 0x0F and modes 2 and 4 give 0x78.
// Any other mode leaves the colours as stored.
uint8_t ModeAttribute(uint8_t attr, int mode) {
  const uint8_t kept = attr & 0x88;  // blink and intensity
  const int foreground = attr & 0x07;
  switch (mode) {
    case 1:
      return kept | 0x07;
    case 2:
      return kept | 0x70;
    case 3:
      return kept | (foreground == 0 ? 0x70 : 0x07);
    case 4:
      return kept | (foreground == 7 ? 0x07 : 0x70);
    default:
      return attr;
  }
}

// The design's rows, capped by what the monitor type can show; the default case gives 25 whatever
// the design asks for.
int UsableRows(int designRows) {
  switch (Ui.MonitorType) {
    case 6:
    case 7:
    case 11:
      return std::min(designRows, 50);
    case 4:
    case 5:
      return std::min(designRows, 43);
    default:
      return 25;
  }
}

// The text mode that holds `rows` rows: 25, 43 or 50.
int TextModeFor(int rows) {
  if (rows <= 25) return 25;
  if (rows <= 43) return 43;
  return 50;
}

// Works in place, and DisplayScreen hands it the caller's string, so after ShowScreen the name in
// Ui is itself trimmed and upper-cased. An all-blank name becomes empty.
void UpperTrim(std::string& name) {
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) {
    name.clear();
    return;
  }
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  name = LocaleUpperCased(name);
}

// Expands the run-length cells of a block into `cells` (count cells wanted); false when the
// cells run past the image.
bool ExpandCells(size_t word, size_t count, std::vector<uint16_t>& cells) {
  cells.clear();
  cells.reserve(count);
  while (cells.size() < count) {
    if (word >= ScreenLibrary.size()) return false;
    uint16_t cell = ScreenLibrary[word++];
    size_t repeat = 1;
    if ((cell & 0xFF) == RunMarker) {
      // The word 0x0407 gives 4 + 1 = 5 copies of the word after it. That word is taken as it is,
      // even if its own low byte is the marker.
      repeat = (cell >> 8) + 1;
      if (word >= ScreenLibrary.size()) return false;
      cell = ScreenLibrary[word++];
    }
    // A run longer than the cells still wanted is cut off at the count.
    for (size_t k = 0; k < repeat && cells.size() < count; ++k) cells.push_back(cell);
  }
  return true;
}

}  // namespace

void MissingFilesStop() {
  MissingFilesStop("");
}

// Leaves by throwing ProgramEnd, so callers need no return after it and may rely on the condition
// they tested from there on.
void MissingFilesStop(const std::string& detail) {
  ClearScreen();
  MoveCursor(10, 1);
  for (int item = 85; item <= 87; ++item) {
    WriteText(Choice(item));
    MoveCursor(Video.CursorRow + 2, 1);
  }
  if (!detail.empty()) WriteText(detail.substr(0, ScreenColumns));
  MoveCursor(21, 1);
  throw ProgramEnd{1};
}

void LoadScreenLibrary() {
  LoadedLibraryName = Ui.ScreenLibraryName;
  std::string fileName = Ui.ScreenLibraryName;
  if (fileName.find('.') == std::string::npos) fileName += ".QSL";
  std::string path = SuppliedFilePath(fileName);
  std::string bytes;
  bool exists = FileExists(path) && ReadWholeFile(path, bytes);
  // The image starts at byte 7 of the file and the last byte is left out, hence 8 bytes less. The
  // signed type keeps a file shorter than that from wrapping round to a huge count.
  long long words = exists ? (static_cast<long long>(bytes.size()) - 8) / 2 : 0;
  if (words < 0) words = 0;
  ScreenLibrary.clear();
  if (!exists) MissingFilesStop(fileName + " is missing or cannot be read.");
  // Two words mean at least 12 bytes, which makes the reads of bytes 9 and 10 below valid.
  if (words < 2 || words > MaxLibraryWords) MissingFilesStop(fileName + " is damaged.");
  auto byteAt = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  if ((byteAt(9) | (byteAt(10) << 8)) != 26) MissingFilesStop(fileName + " is damaged.");
  ScreenLibrary.assign(words + 1, 0);
  for (long long w = 0; w < words; ++w)
    ScreenLibrary[w] = static_cast<uint16_t>(byteAt(7 + 2 * w) | (byteAt(8 + 2 * w) << 8));
}

int FindScreen(const std::string& name) {
  const int count = ScreenCount();
  for (int i = 1; i <= count; ++i) {
    // Entry i starts at byte 14 * i and its name 6 bytes later: bytes 20 to 27 for entry 1.
    const size_t nameByte = 14 * static_cast<size_t>(i) + 6;
    uint8_t probe = 0;
    // Probing the last byte of the name proves all eight are in the image, so the results of the
    // reads below need no check.
    if (!LibraryByte(nameByte + 7, probe)) break;  // a directory running past the image
    bool match = true;
    for (size_t k = 0; k < 8; ++k) {
      uint8_t stored = 0;
      LibraryByte(nameByte + k, stored);
      // A wanted name shorter than eight characters counts as padded with zero bytes; characters
      // past the eighth are not compared.
      uint8_t wanted = k < name.size() ? static_cast<uint8_t>(name[k]) : 0;
      if (stored == 0 && wanted == ' ') break;
      if (stored != wanted) {
        match = false;
        break;
      }
    }
    if (match) return i;
  }
  return 0;
}

// Every check, including the expansion of the cells, comes before the first change to the screen,
// so on an error the old picture and the caller's option are left as they were.
void DisplayScreen(std::string& name, int mode, int& option, int& error) {
  error = 0;
  UpperTrim(name);
  const int entry = FindScreen(name);
  if (entry == 0) {
    error = 1;
    return;
  }
  const size_t entryWord = 7 * static_cast<size_t>(entry);
  const uint16_t blockWord = ScreenLibrary[entryWord];
  const uint16_t thirdWord = ScreenLibrary[entryWord + 2];
  const int designRows = thirdWord >> 8;
  uint8_t top = 0, left = 0, bottom = 0, right = 0;
  const size_t blockByte = 2 * static_cast<size_t>(blockWord);
  // A block that points outside the image, or a picture that does not fit the screen, is a
  // damaged library: the screen counts as missing.
  if (!LibraryByte(blockByte, top) || !LibraryByte(blockByte + 1, left) ||
      !LibraryByte(blockByte + 2, bottom) || !LibraryByte(blockByte + 3, right) || top < 1 ||
      left < 1 || bottom < top || right < left || right > ScreenColumns || bottom > MaxScreenRows) {
    error = 1;
    return;
  }
  const int usable = UsableRows(designRows);
  if (usable < bottom) {
    error = 2;
    return;
  }
  const int width = right - left + 1, height = bottom - top + 1;
  std::vector<uint16_t> cells;
  if (!ExpandCells(blockWord + 2, static_cast<size_t>(width) * height, cells)) {
    error = 1;
    return;
  }
  const int currentRows = Video.Rows;
  // A mode with more rows than needed is kept unless forced: a 25-row design shown while 50 rows
  // are set stays in the 50-row mode with option 0.
  if (currentRows < usable || option == -1 || option == -3) SetTextRows(TextModeFor(usable));
  ForgetHelpBox();  // the screen under a help box is about to go
  // So is the screen under an open pick list: restoring it later would paint the old screen
  // over the new one.
  ResetVertMenu();
  ListOpen = ListOpenCode::Closed;
  ClearScreen();
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      uint16_t cell = cells[static_cast<size_t>(r) * width + c];
      PutCell(top + r, left + c,
              Cell{static_cast<uint8_t>(cell & 0xFF), ModeAttribute(cell >> 8, mode)});
    }
  // The shadow keeps the characters and changes only their attribute. A picture in rows 5-10,
  // columns 20-40 shades columns 41-42 of rows 6-11 and columns 22-40 of row 11.
  if (option > -2) {
    auto shade = [](int row, int column) {
      Cell cell = GetCell(row, column);
      cell.Attr = 0x08;
      PutCell(row, column, cell);
    };
    if (right < 79)
      for (int row = top + 1; row <= std::min(bottom + 1, currentRows); ++row) {
        shade(row, right + 1);
        shade(row, right + 2);
      }
    if (currentRows > bottom)
      for (int column = left + 2; column <= right; ++column) shade(bottom + 1, column);
  }
  // Overwrites the request, so a caller must set option again before another call.
  option = thirdWord;
}

void ShowScreen() {
  if (LoadedLibraryName != Ui.ScreenLibraryName) LoadScreenLibrary();
  int option = 0, error = 0;
  DisplayScreen(Ui.CurrentScreenName, Ui.DisplayMode, option, error);
  std::string library = Ui.ScreenLibraryName;
  if (library.find('.') == std::string::npos) library += ".QSL";
  if (error == 1) MissingFilesStop(library + " has no usable screen " + Ui.CurrentScreenName + ".");
  if (error == 2) {
    WriteText(Ui.CurrentScreenName + " cannot be displayed on this monitor.");
    MoveCursor(Video.CursorRow + 1, 1);
    throw ProgramEnd{1};
  }
  const std::string form = Ui.CurrentScreenName + ".Frm";
  const int fields = CountFormFields(Ui.CurrentScreenName);
  if (fields <= 0) MissingFilesStop("The form " + form + " is missing or has no fields.");
  // Fields are numbered from 1 and index 0 is kept for the header and data record, so both tables
  // get fields + 1 entries; the previous form's values are dropped.
  FormValues.Resize(fields);
  FieldDefs.assign(fields + 1, FieldDef{});
  if (!LoadForm(Ui.CurrentScreenName, 0)) MissingFilesStop("The form " + form + " is damaged.");
}

void StartForm(const std::string& screen, int field) {
  Ui.CurrentScreenName = screen;
  ShowScreen();
  // With FormStart 0, HandleKey takes field 1 as the first field.
  FormState.FormStart = 0;
  FormState.CurrentField = field;
  FormState.InsertMode = 0;
  FormState.FormChanged = 0;
  FormState.MouseClicked = 0;
  EditAction = EditActionCode::StartAfresh;
}

void ShowOpeningScreen() {
  StartForm("VXPHELLO", 3);
  int row = 0, column = 0, item = 0;
  std::string section = "HelloScr";
  LoadScreenTable(1, row, column, item, section);
  MoveCursor(2, 47);
  WriteText(Program.VersionText);
  // Needs the table loaded just above, whose row is picked by the model number.
  NameModel(ScreenTable.At(Program.ModelNumber, 0));
  const int fields = static_cast<int>(FormValues.Value.size()) - 1;
  // The values go in after StartForm, which empties the table; a form with fewer fields skips
  // those it lacks.
  if (fields >= vxphello_form::SerialPort)
    FormValues.Value[vxphello_form::SerialPort] = Program.CommPort;
  if (fields >= vxphello_form::Model) FormValues.Value[vxphello_form::Model] = Choice(18);
  if (fields >= vxphello_form::Confirm) FormValues.Value[vxphello_form::Confirm] = "";
}
