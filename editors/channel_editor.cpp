#include "editors/channel_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "editors/channel_signalling.h"
#include "files_reports/reports.h"
#include "files_reports/text_viewer.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/platform.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

ChannelEditorState ChannelEditor;

namespace {
constexpr int LastChannelField = 21;
constexpr int ChannelTypeRow = 0, CodeRow = 2, PqcRow = 3;
constexpr int QcListEnd = 39;     // cell of QC code 39: emptied where the radio stops at 38
constexpr int PqcLabelCell = 63;  // cell of PQC code 443
constexpr int ShortTypeLength = 13;

// Fields 14 to 21: bit position of record byte 10, and whether "Y" is stored as 0.
struct FlagBit {
  int Position;
  bool Inverted;
};
constexpr std::array<FlagBit, 8> FlagBits{
    {{5, true}, {7, true}, {3, false}, {4, true}, {2, true}, {6, false}, {1, true}, {8, false}}};

// List-record markers of ChanType positions 1..9 ("" for the other kinds).
constexpr std::array<const char*, 10> ListMarkers{"", "", "", "82", "81", "", "83", "", "87", "88"};

std::string HexDigit(int n) {
  return HexDigits(n, 1);
}

void SetField(int field, const std::string& text, int protectedWord) {
  FormValues.Value[field] = text;
  FieldDefs[field].Protected = static_cast<int16_t>(protectedWord);
}

void ClearFields(int from, int to, int protectedWord) {
  for (int f = from; f <= to; ++f) SetField(f, "", protectedWord);
}

// Makes the form tables hold fields 0..21 even before a form was loaded.
void EnsureFormSize() {
  if (static_cast<int>(FormValues.Value.size()) <= LastChannelField) {
    FormValues.Value.resize(LastChannelField + 1);
    FormValues.Help.resize(LastChannelField + 1);
    FormValues.Formula.resize(LastChannelField + 1);
  }
  if (static_cast<int>(FieldDefs.size()) <= LastChannelField)
    FieldDefs.resize(LastChannelField + 1);
}

std::string ChanTypeItem(int position) {
  return SectionItem("ChanType", position);
}

int ListPosition(const char* section, std::string key = "") {
  std::string name = section;
  int prefix = 0;
  return FindInSection(key, name, prefix, &FormValues.Value);
}

void Beep() {
  Sound(1000, 2);
}

[[noreturn]] void StopBadChannelType() {
  ClearScreen();
  WriteTextAttr(10, 1, "Bad Channel Type.", 0x07);
  MoveCursor(12, 1);
  throw ProgramEnd{1};
}

bool IsHexCell(const std::string& cell) {
  if (cell.size() != 2) return false;
  for (char c : cell)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool Clicked(int row, int firstColumn, int lastColumn) {
  return FormState.MouseClicked != 0 && FormState.MouseRow == row &&
         FormState.MouseColumn >= firstColumn && FormState.MouseColumn <= lastColumn;
}

// Every character of a frequency field that is not a digit becomes "0"; a field shorter than
// its width is filled up with "0" so that the record always gets six digits.
std::string FrequencyDigits(std::string& text, size_t width) {
  for (char& c : text)
    if (c < '0' || c > '9') c = '0';
  if (text.size() < width) text.append(width - text.size(), '0');
  return text.substr(0, width);
}

// F3: the record as it was read from the radio, or as it was loaded from the file.
void RestoreChannel(int channel) {
  if (channel < 0 || channel > LastRecordChannel) return;
  const int source = Program.ImageOrigin == 2 ? FileImage : ReceivedImage;
  const int a = ChannelRecordAddress(channel);
  for (int i = 0; i < ChannelRecordLength; ++i)
    if (!IsHexCell(ImageStore[a + i][source])) {
      Beep();  // nothing was read or loaded there: the record is left as it is
      return;
    }
  for (int i = 0; i < ChannelRecordLength; ++i)
    ImageStore[a + i][WorkingImage] = ImageStore[a + i][source];
}

void ChannelChanged() {
  LoadChannelForm(ChannelEditor.CurrentChannel);
  FormState.CurrentField = 1;
  FormValues.Value[1] = HexDigit(ChannelEditor.CurrentChannel);
}

// Field 1 typed: moves to that channel when it is in use, else beeps and stays.
void GoToTypedChannel() {
  std::string typed = TrimRight(TrimLeft(FormValues.Value[1]));
  if (typed.empty()) {
    NextChannel();
  } else {
    UpperCase(typed);
    bool ok = false;
    CheckHex(typed, ok);
    if (!ok) {
      Beep();
    } else {
      const int v = HexValue(typed);
      const int n = ChannelCountInUse();
      bool refused;
      if (Program.PortableAdaptor)
        refused = v > n || (v == 0 && n < 15);
      else
        refused = v >= n;
      if (refused || v > LastRecordChannel)
        Beep();
      else
        ChannelEditor.CurrentChannel = v;
    }
  }
  ChannelChanged();
  EditAction = 1;
}
}  // namespace

int ChannelRecordAddress(int channel) {
  return FirstRecordAddress + ChannelRecordLength * channel;
}

int ChannelCountInUse() {
  std::string count = ImageByte(62);
  return std::clamp(HexValue(count), 1, 16);
}

int FirstChannelInUse() {
  return Program.PortableAdaptor && ChannelCountInUse() < 15 ? 1 : 0;
}

int LastChannelInUse() {
  const int n = ChannelCountInUse();
  if (!Program.PortableAdaptor) return n - 1;
  return std::min(n, LastRecordChannel);
}

bool FullChannelTypes() {
  return Program.SystemType == 2 && HexToBits(ImageByte(20))[3] == '1';
}

void SetUpChannelLists() {
  int row = 0, column = 0, item = 0;
  std::string section = "ChanScr";
  LoadScreenTable(1, row, column, item, section);
  std::string qc = "QCCodes";
  int index = 0, number = 0;
  bool found = false;
  FindSection(qc, index, number, found);
  ChannelEditor.SecondQcRow = -1;
  if (found) {
    row += 1;
    column = -1;
    item = index;
    LoadScreenTable(3, row, column, item, qc);
    if (ScreenTable.Set(row, 0, "10")) ChannelEditor.SecondQcRow = row;
  }
  if (ImageByte(52) != "FF")
    ScreenTable.Set(PqcRow, PqcLabelCell, "443 --- " + CodeToTone(52) + " " + CodeToTone(54));
  if (Program.SystemType < 2) {
    ScreenTable.Set(CodeRow, QcListEnd, "");
    ScreenTable.Set(ChannelEditor.SecondQcRow, QcListEnd, "");
  }
  if (!FullChannelTypes()) {
    ScreenTable.Set(ChannelTypeRow, 8, "");
    ScreenTable.Set(ChannelTypeRow, 9, "");
    for (int cell : {3, 4})
      ScreenTable.Set(ChannelTypeRow, cell,
                      ScreenTable.At(ChannelTypeRow, cell).substr(0, ShortTypeLength));
  }
}

void LoadListMembers(int recordAddress) {
  FieldDefs[3].Protected = 0;
  std::string members(15, ' ');
  for (int k = 1; k <= 8; ++k) {
    const std::string& cell = ImageByte(recordAddress + k);
    for (size_t i = 0; i < 2 && i < cell.size(); ++i) {
      const size_t at = static_cast<size_t>(2 * (k - 1)) + i;
      if (at < members.size()) members[at] = cell[i];
    }
  }
  // A record with no "F" names 15 members and ends at the record's end.
  const size_t end = members.find('F');
  if (end != std::string::npos) members.resize(end);
  FormValues.Value[3] = members;
  ClearFields(4, LastChannelField, -1);
}

void LoadChannelForm(int channel) {
  EnsureFormSize();
  FormValues.Value[1] = HexDigit(channel);
  const int a = ChannelRecordAddress(channel);
  SetField(3, std::string(10, ' '), 1);
  FormState.FormChanged = 0;
  FormState.MouseClicked = 0;
  EditAction = 1;
  const std::string byte0 = ImageByte(a);
  if (byte0 == "FF") {
    FormValues.Value[2] = ChanTypeItem(1);
    ClearFields(3, LastChannelField, 1);
    return;
  }
  int listType = 0;
  if (byte0 == "81") listType = 4;
  if (byte0 == "82" || byte0 == "86") listType = 3;
  if (byte0 == "83") listType = 6;
  if (byte0 == "87") listType = 8;
  if (byte0 == "88") listType = 9;
  if (listType != 0) {
    std::string text = ChanTypeItem(listType);
    if ((listType == 3 || listType == 4) && !FullChannelTypes())
      text = text.substr(0, ShortTypeLength + 1);
    FormValues.Value[2] = text;
    LoadListMembers(a);
    ClearFields(4, LastChannelField, 1);
    return;
  }
  // A normal channel.
  const std::string bits9 = HexToBits(ImageByte(a + 9));
  FormValues.Value[2] = ChanTypeItem(bits9.substr(0, 2) == "10" ? 7 : 2);
  for (int f = 4; f <= LastChannelField; ++f) FieldDefs[f].Protected = 0;
  if (Program.SystemType == 0) FieldDefs[SecondQcField].Protected = -1;
  std::string mhz, fraction;
  ReadChannelFrequency(a, FrequencyKind::Receive, mhz, fraction);
  FormValues.Value[4] = mhz;
  FormValues.Value[5] = fraction;
  ReadChannelFrequency(a, FrequencyKind::Transmit, mhz, fraction);
  FormValues.Value[6] = mhz;
  FormValues.Value[7] = fraction;
  if (ImageByte(a + 3) == "11") {
    FormValues.Value[2] = ChanTypeItem(5);
    ClearFields(6, 7, -1);
  } else {
    FieldDefs[6].Protected = FieldDefs[7].Protected = 0;
  }
  if (Program.SystemType == 0) {
    SetField(13, SectionItem("PttRel", 1), -1);
  } else {
    const std::string release = bits9.substr(2, 2);
    const int position = release == "10" ? 2 : release == "01" ? 3 : 1;
    SetField(13, SectionItem("PttRel", position), 0);
  }
  // The channel digit is shown as the decimal value the field takes, 15 (F) as 0.
  const int digit = static_cast<int>(BitsValue(bits9.substr(4, 4)));
  FormValues.Value[12] = std::to_string(digit == 15 ? 0 : digit);
  SetUpChannelLists();
  ClearFields(CodeField, PqcField, -1);
  ReadSignalling(a);
  for (int i = 0; i < 8; ++i)
    GetFlagField(FormValues.Value[14 + i], a + 10, FlagBits[i].Position, FlagBits[i].Inverted);
}

void StoreChannelForm(int channel) {
  FormState.FormChanged = 0;
  // Channel 16 of a 16-channel portable radio has no record: its bytes are parameters.
  if (channel < 0 || channel > LastRecordChannel) return;
  EnsureFormSize();
  const int a = ChannelRecordAddress(channel);
  for (int i = 0; i < ChannelRecordLength; ++i) ImageByte(a + i) = "FF";
  SetUpChannelLists();
  std::string key, section = "ChanType";
  int prefix = FullChannelTypes() ? 0 : ShortTypeLength;
  const int type = FindInSection(key, section, prefix, &FormValues.Value);
  switch (type) {
    case 1:
      return;
    case 3:
    case 4:
    case 6:
    case 8:
    case 9: {
      ImageByte(a) = ListMarkers[type];
      std::string& members = FormValues.Value[3];
      for (char& c : members)
        if (std::string("0123456789ABCDEF").find(c) == std::string::npos) c = 'F';
      for (int k = 1; k <= 8; ++k) {
        const size_t from = static_cast<size_t>(2 * k - 2);
        std::string cell = from < members.size() ? members.substr(from, 2) : "";
        while (cell.size() < 2) cell += 'F';
        ImageByte(a + k) = cell;
      }
      return;
    }
    case 2:
    case 5:
    case 7:
      break;
    default:
      StopBadChannelType();
  }
  const std::string rxMhz = FrequencyDigits(FormValues.Value[4], 3);
  const std::string rxFraction = FrequencyDigits(FormValues.Value[5], 4);
  const std::string txMhz = FrequencyDigits(FormValues.Value[6], 3);
  const std::string txFraction = FrequencyDigits(FormValues.Value[7], 4);
  WriteChannelFrequency(a, FrequencyKind::Receive, rxMhz, rxFraction);
  if (type == 5) {
    for (int i = 3; i <= 5; ++i) ImageByte(a + i) = "11";
  } else {
    WriteChannelFrequency(a, FrequencyKind::Transmit, txMhz, txFraction);
  }
  int v = RoundedValue(FormValues.Value[12]);
  if (v <= 0 || v > 15) v = 15;
  std::string bits = HexToBits("F" + HexDigits(v, 1));
  if (type == 7) bits.replace(0, 2, "10");
  const int release = ListPosition("PttRel");
  bits.replace(2, 2, release == 2 ? "10" : release == 3 ? "01" : "11");
  ImageByte(a + 9) = HexDigits(BitsValue(bits), 2);
  WriteSignalling(a, ListPosition("SigMode"));
  for (int i = 0; i < 8; ++i)
    SetFlagField(FormValues.Value[14 + i], a + 10, FlagBits[i].Position, FlagBits[i].Inverted);
}

void NextChannel() {
  int& c = ChannelEditor.CurrentChannel;
  const int n = ChannelCountInUse();
  c += 1;
  if (Program.PortableAdaptor && n < 15 && c > n)
    c = 1;
  else if ((!Program.PortableAdaptor && c >= n) || c > n)
    c = 0;
  if (c > LastRecordChannel) c = 0;
}

void PreviousChannel() {
  int& c = ChannelEditor.CurrentChannel;
  const int n = ChannelCountInUse();
  c -= 1;
  if (c < 0) c = n - 1;
  if (Program.PortableAdaptor && n < 15 && c < 1) c = n;
  if (c > LastRecordChannel) c = LastRecordChannel;
}

void ShowChannelScreen() {
  Ui.CurrentScreenName = "CHANNEL";
  ShowScreen();
  EnsureFormSize();
  SetUpChannelLists();
  FormState.FormStart = 0;
  FormState.InsertMode = 0;
  EditAction = 1;
  FormState.LastKey = 0;
  FormState.MouseClicked = 0;
  ListOpen = 0;
  LoadChannelForm(ChannelEditor.CurrentChannel);
  if (Program.ModelNumber == 14 || Program.ModelNumber == 15) {
    MoveCursor(20, 41);
    WriteText("Reciever Noise Blanker");
  }
  if (Program.SystemType == 2) {
    MoveCursor(21, 38);
    WriteText("PQC Squelch When Selected");
  }
}

void EditChannels() {
  int& current = ChannelEditor.CurrentChannel;
  const int n = ChannelCountInUse();
  if (current < 0 || current > n || (current == 0 && Program.PortableAdaptor)) current = 1;
  if (current < FirstChannelInUse() || current > LastChannelInUse()) current = FirstChannelInUse();
  FormState.CurrentField = 1;
  ShowChannelScreen();
  for (;;) {
    EditForm();
    // While a pick list is open its keys are the list's (F10 there must not leave the editor
    // under the list).
    const int key = ListOpen == 0 ? FormState.LastKey : 0;
    if (key == Key::PgUp || Clicked(24, 23, 38)) {
      if (FormState.FormChanged) StoreChannelForm(current);
      NextChannel();
      ChannelChanged();
    }
    if (FormState.CurrentField != 1 && TrimRight(FormValues.Value[1]) != HexDigit(current)) {
      if (FormState.FormChanged) StoreChannelForm(current);
      GoToTypedChannel();
    }
    if (key == Key::PgDn || Clicked(24, 41, 61)) {
      if (FormState.FormChanged) StoreChannelForm(current);
      PreviousChannel();
      ChannelChanged();
    }
    if (FormState.FormChanged) {
      Program.ImageModified = true;
      StoreChannelForm(current);
      LoadChannelForm(current);
    }
    if (key == Key::F2 || Clicked(23, 21, 33)) {
      ShowHelp();
      ShowChannelScreen();
    }
    if (key == Key::F3 || Clicked(23, 35, 44)) {
      RestoreChannel(current);
      ShowChannelScreen();
    }
    if (key == Key::F4) {
      StoreChannelForm(current);
      FormState.CurrentField = 1;
      EditAction = 1;
    }
    if (key == Key::F9 || Clicked(23, 47, 59)) {
      const int field = FormState.CurrentField;
      std::string destination, selection;
      ChannelReport(destination, selection, false);
      ShowChannelScreen();
      FormState.CurrentField = field;
    }
    if (key == Key::F10 || Clicked(23, 62, 70)) return;
    if (key == Key::Home) ShowChannelScreen();
    if (key == '=' && (FormState.CurrentField == 6 || FormState.CurrentField == 7)) {
      FormValues.Value[6] = FormValues.Value[4];
      FormValues.Value[7] = FormValues.Value[5];
      Program.ImageModified = true;
      StoreChannelForm(current);
      LoadChannelForm(current);
    }
    // The form editor has already gone back one field on Shift+Tab; it stops at field 1.
    if (key == Key::ShiftTab && FormState.CurrentField < 1) FormState.CurrentField = 1;
    if (Ui.CurrentScreenName != "CHANNEL") ShowChannelScreen();
    if (FormState.CurrentField > LastChannelField) FormState.CurrentField = 1;
  }
}
