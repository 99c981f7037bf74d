#include "editors/channel_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "editors/channel_signalling.h"
#include "files_reports/reports.h"
#include "forms/channel_form.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

ChannelEditorState ChannelEditor;

namespace {
constexpr int LastChannelField = channel_form::Talkaround;
constexpr int ChannelTypeRow = 0, CodeRow = 2, PqcRow = 3;
constexpr int SigModeRow = 1;
constexpr int QcDecodeEncodeMode = 12;  // the SigMode position of two QC codes
constexpr int PqcLabelCell = 63;        // cell of PQC code 443
constexpr int ShortTypeLength = 13;

// The record's flags the flag fields show, BusyLockout to Talkaround in the form's order.
constexpr std::array<RecordField, 8> FlagBits{
    {FirstFamilyImage::Record::BusyLockout, FirstFamilyImage::Record::TimeOutTimerOff,
     FirstFamilyImage::Record::Compander, FirstFamilyImage::Record::Scan,
     FirstFamilyImage::Record::LowPower, FirstFamilyImage::Record::Monitor,
     FirstFamilyImage::Record::Priority, FirstFamilyImage::Record::TalkaroundEnabled}};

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

// Makes the form tables hold fields 0..LastChannelField even before a form was loaded.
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

// Takes QC code `code` out of a QC list row, the codes after it moving up one cell.
void DropQcCode(int row, int code) {
  if (ScreenTable.At(row, code).substr(0, 2) != std::to_string(code)) return;
  int column = code;
  for (; !ScreenTable.At(row, column + 1).empty(); ++column)
    ScreenTable.Set(row, column, ScreenTable.At(row, column + 1));
  ScreenTable.Set(row, column, "");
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

bool FieldEdited(int field) {
  const std::vector<std::string>& loaded = ChannelEditor.Loaded;
  if (field >= static_cast<int>(loaded.size())) return true;
  return ShownFieldText(field, FormValues.Value[field]) != ShownFieldText(field, loaded[field]);
}

bool IsListType(int type) {
  return type == 3 || type == 4 || type == 6 || type == 8 || type == 9;
}

bool IsNormalType(int type) {
  return type == 2 || type == 5 || type == 7;
}

// The ChanType position a record reads as (as LoadChannelForm fills the type field).
int RecordType(int a) {
  const std::string byte0 = ImageByte(a + FirstFamilyImage::Record::Kind.Offset);
  if (byte0 == "FF") return 1;
  if (byte0 == "81") return 4;
  if (byte0 == "82" || byte0 == "86") return 3;
  if (byte0 == "83") return 6;
  if (byte0 == "87") return 8;
  if (byte0 == "88") return 9;
  if (ImageByte(a + FirstFamilyImage::Record::TransmitFrequency.Offset) == "11") return 5;
  return HexToBits(ImageByte(a + FirstFamilyImage::Record::CodeFlags.Offset)).substr(0, 2) == "10"
             ? 7
             : 2;
}

const std::string Arrow = {static_cast<char>(196), static_cast<char>(196), static_cast<char>(196),
                           static_cast<char>(16)};

std::string RangeMessage(const std::string& typed, const std::string& limits) {
  return "Value out of range!  " + Arrow + "(" + typed + ")\r" + limits;
}

bool Refuse(int field, const std::string& message) {
  ChannelEditor.Refusal = message;
  ChannelEditor.RefusedField = field;
  return false;
}

enum class Typed { Blank, Bad, Frequency };

// The frequency of a MHz field and the fraction field after it, in 100 Hz units. The fraction
// is the digits after the point: a short one is filled up with "0".
Typed TypedFrequency(int mhzField, long& units, std::string& typed) {
  const std::string mhz = TrimRight(TrimLeft(FormValues.Value[mhzField]));
  std::string fraction = TrimRight(FormValues.Value[mhzField + 1]);
  typed = mhz + "." + TrimLeft(fraction);
  if (mhz.empty()) return Typed::Blank;
  auto digits = [](const std::string& t) {
    return t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (mhz.size() > 3 || fraction.size() > 4 || !digits(mhz) || !digits(fraction)) return Typed::Bad;
  fraction.resize(4, '0');
  units = std::stol(mhz) * 10000 + std::stol(fraction);
  return Typed::Frequency;
}

std::string BandText() {
  long low = 0, high = 0;
  if (!BandLimits(low, high)) return "not a frequency this channel can hold";
  return FrequencyText(low) + " .. " + FrequencyText(high);
}

// Writes a typed frequency into the record when the model tunes it and the record gives it
// back as it was typed and still reads as a normal channel; else the reason.
// A refusal goes back to the field of the pair the user changed: the fraction for a step off
// the raster when it was typed, else the MHz when it was typed.
bool PutFrequency(int a, FrequencyKind which, long units, const std::string& typed, int mhzField) {
  const int fractionField = mhzField + 1;
  const int field = FieldEdited(mhzField) ? mhzField : fractionField;
  long low = 0, high = 0;
  if (BandLimits(low, high) && (units < low || units > high))
    return Refuse(field, RangeMessage(typed, BandText()));
  if (units % RasterUnits() != 0) {
    long below = 0, above = 0;
    NearestOnRaster(units, below, above);
    return Refuse(FieldEdited(fractionField) ? fractionField : mhzField,
                  RangeMessage(typed, "Off the " + RasterText() + " raster: " +
                                          FrequencyText(below) + " or " + FrequencyText(above)));
  }
  const std::string text = FrequencyText(units);
  const std::string mhz = text.substr(0, 3), fraction = text.substr(4, 4);
  WriteChannelFrequency(a, which, mhz, fraction);
  std::string readMhz, readFraction;
  ReadChannelFrequency(a, which, readMhz, readFraction);
  const int o = which == FrequencyKind::Receive ? 0 : 3;
  const std::string first = ImageByte(a + o);
  // A first receive byte of 81 to 88 or FF marks another kind of record, a first transmit
  // byte of 11 a receive-only channel.
  const bool otherKind = which == FrequencyKind::Receive
                             ? first == "FF" || (first >= "81" && first <= "88")
                             : first == "11";
  if (readMhz != mhz || readFraction != fraction || otherKind)
    return Refuse(field, RangeMessage(typed, BandText()));
  return true;
}

// Writes one frequency pair of fields; a blank one takes `fallback` when that is not negative.
bool StoreFrequency(int a, FrequencyKind which, int mhzField, long fallback) {
  long units = 0;
  std::string typed;
  switch (TypedFrequency(mhzField, units, typed)) {
    case Typed::Blank:
      if (fallback < 0)
        return Refuse(mhzField, "A normal channel needs a frequency: type it in MHz.");
      units = fallback;
      typed = FrequencyText(units);
      break;
    case Typed::Bad: {
      const std::string mhz = TrimRight(TrimLeft(FormValues.Value[mhzField]));
      const bool mhzBad =
          mhz.size() > 3 || mhz.find_first_not_of("0123456789") != std::string::npos;
      return Refuse(mhzBad ? mhzField : mhzField + 1, RangeMessage(typed, BandText()));
    }
    case Typed::Frequency:
      break;
  }
  return PutFrequency(a, which, units, typed, mhzField);
}

// The receive frequency the record holds, in 100 Hz units; -1 when it holds none.
long RecordReceiveUnits(int a) {
  std::string mhz, fraction;
  ReadChannelFrequency(a, FrequencyKind::Receive, mhz, fraction);
  if (mhz.size() != 3 || fraction.size() != 4 ||
      (mhz + fraction).find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stol(mhz) * 10000 + std::stol(fraction);
}

// The changed fields of a channel written into its record (see StoreChannelForm).
bool BuildRecord(int a, int type, const std::array<bool, LastChannelField + 1>& edited) {
  const int old = RecordType(a);
  if (type == 1) {
    for (int i = 0; i < ChannelRecordLength; ++i) ImageByte(a + i) = "FF";
    return true;
  }
  if (IsListType(type)) {
    const bool fresh = !IsListType(old);
    if (fresh)
      for (int i = 0; i < ChannelRecordLength; ++i) ImageByte(a + i) = "FF";
    // A marker the list has kept (86 reads as 82) stays while the type is not changed.
    if (fresh || edited[channel_form::ChannelType])
      ImageByte(a + FirstFamilyImage::Record::Kind.Offset) = ListMarkers[type];
    if (fresh || edited[channel_form::ListMembers]) {
      // Any character that is no hex digit ends the list as an F does; nothing after the end
      // is kept, so the record reads back as the members it names.
      std::string& members = FormValues.Value[channel_form::ListMembers];
      for (char& c : members)
        if (std::string("0123456789ABCDEF").find(c) == std::string::npos) c = 'F';
      StoreListMemberDigits(a, members);
    }
    return true;
  }
  // A normal channel, receive-only or talkaround. From an empty record or a list it is built
  // afresh and needs its frequency; otherwise only the fields changed are written.
  const bool fresh = !IsNormalType(old);
  if (fresh)
    for (int i = 0; i < ChannelRecordLength; ++i) ImageByte(a + i) = "FF";
  if (fresh || FieldEdited(channel_form::ReceiveMhz) ||
      FieldEdited(channel_form::ReceiveFraction)) {
    if (fresh && TrimRight(FormValues.Value[channel_form::ReceiveMhz]).empty()) {
      ChannelEditor.NeedsFrequency = true;
      return Refuse(channel_form::ReceiveMhz,
                    "A normal channel needs a frequency: type it in MHz.");
    }
    if (!StoreFrequency(a, FrequencyKind::Receive, channel_form::ReceiveMhz, -1)) return false;
  }
  if (type == 5) {
    if (fresh || edited[channel_form::ChannelType])
      for (int i = 0; i < FirstFamilyImage::Record::TransmitFrequency.Length; ++i)
        ImageByte(a + FirstFamilyImage::Record::TransmitFrequency.Offset + i) = "11";
  } else if (fresh || old == 5 || edited[channel_form::TransmitMhz] ||
             edited[channel_form::TransmitFraction]) {
    // A channel that had no transmit frequency takes the receive one.
    const long simplex = fresh || old == 5 ? RecordReceiveUnits(a) : -1;
    if (!StoreFrequency(a, FrequencyKind::Transmit, channel_form::TransmitMhz, simplex))
      return false;
  }
  std::string bits = HexToBits(ImageByte(a + FirstFamilyImage::Record::CodeFlags.Offset));
  if (fresh || edited[channel_form::ChannelType]) bits.replace(0, 2, type == 7 ? "10" : "11");
  if (fresh || edited[channel_form::ChannelDigit]) {
    int v = RoundedValue(FormValues.Value[channel_form::ChannelDigit]);
    if (v <= 0 || v > 15) v = 15;
    bits.replace(4, 4, HexToBits(HexDigits(v, 2)).substr(4, 4));
  }
  if (fresh || edited[channel_form::TransmitRelease]) {
    const int release = ListPosition("PttRel");
    bits.replace(2, 2, release == 2 ? "10" : release == 3 ? "01" : "11");
  }
  ImageByte(a + FirstFamilyImage::Record::CodeFlags.Offset) = HexDigits(BitsValue(bits), 2);
  if (fresh || edited[SigModeField] || edited[CodeField] || edited[SecondQcField] ||
      edited[PqcField]) {
    for (int i = 0; i < FirstFamilyImage::Record::SquelchCode.Length; ++i)
      ImageByte(a + FirstFamilyImage::Record::SquelchCode.Offset + i) = "FF";
    if (!WriteSignalling(a, ListPosition("SigMode")))
      return Refuse(SigModeField, "This radio cannot hold that signalling.");
  }
  for (int i = 0; i < 8; ++i)
    if (fresh || edited[channel_form::BusyLockout + i])
      SetFlagField(FormValues.Value[channel_form::BusyLockout + i], a + FlagBits[i].Offset,
                   FlagBits[i].FlagPosition(), FlagBits[i].Inverted);
  if (RecordType(a) != type)
    return Refuse(channel_form::ChannelType, "This channel cannot hold that type.");
  return true;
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
  FormState.CurrentField = channel_form::Channel;
  FormValues.Value[channel_form::Channel] = HexDigit(ChannelEditor.CurrentChannel);
}

// The channel field typed: moves to that channel when it is in use, else beeps and stays.
void GoToTypedChannel() {
  std::string typed = TrimRight(TrimLeft(FormValues.Value[channel_form::Channel]));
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
  EditAction = EditActionCode::StartAfresh;
}
}  // namespace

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
  if (ImageByte(FirstFamilyImage::AlertTones.At(0)) != "FF")
    ScreenTable.Set(PqcRow, PqcLabelCell,
                    "443 --- " + CodeToTone(FirstFamilyImage::AlertTones.At(0)) + " " +
                        CodeToTone(FirstFamilyImage::AlertTones.At(1)));
  // The QC lists end with the highest code a channel of this radio holds and reads back.
  const int end = HighestQcCode(Program.SystemType) + 1;
  for (int cell = end; !ScreenTable.At(CodeRow, cell).empty(); ++cell)
    ScreenTable.Set(CodeRow, cell, "");
  for (int cell = end; !ScreenTable.At(ChannelEditor.SecondQcRow, cell).empty(); ++cell)
    ScreenTable.Set(ChannelEditor.SecondQcRow, cell, "");
  // Two codes (decode one, send another) exist only on system types 1 and 2.
  if (Program.SystemType == 0) ScreenTable.Set(SigModeRow, QcDecodeEncodeMode, "");
  if (!FullChannelTypes()) {
    ScreenTable.Set(ChannelTypeRow, 8, "");
    ScreenTable.Set(ChannelTypeRow, 9, "");
    for (int cell : {3, 4})
      ScreenTable.Set(ChannelTypeRow, cell,
                      ScreenTable.At(ChannelTypeRow, cell).substr(0, ShortTypeLength));
  }
}

void LoadListMembers(int recordAddress) {
  FieldDefs[channel_form::ListMembers].Protected = 0;
  FormValues.Value[channel_form::ListMembers] = ListMemberDigits(recordAddress);
  ClearFields(channel_form::ReceiveMhz, LastChannelField, -1);
}

namespace {
void FillChannelForm(int channel) {
  FormValues.Value[channel_form::Channel] = HexDigit(channel);
  const int a = ChannelRecordAddress(channel);
  SetField(channel_form::ListMembers, std::string(10, ' '), 1);
  FormState.FormChanged = 0;
  FormState.MouseClicked = 0;
  EditAction = EditActionCode::StartAfresh;
  const std::string byte0 = ImageByte(a + FirstFamilyImage::Record::Kind.Offset);
  if (byte0 == "FF") {
    FormValues.Value[channel_form::ChannelType] = ChanTypeItem(1);
    ClearFields(channel_form::ListMembers, LastChannelField, 1);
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
    FormValues.Value[channel_form::ChannelType] = text;
    LoadListMembers(a);
    ClearFields(channel_form::ReceiveMhz, LastChannelField, 1);
    return;
  }
  // A normal channel.
  const std::string bits9 = HexToBits(ImageByte(a + FirstFamilyImage::Record::CodeFlags.Offset));
  FormValues.Value[channel_form::ChannelType] = ChanTypeItem(bits9.substr(0, 2) == "10" ? 7 : 2);
  for (int f = channel_form::ReceiveMhz; f <= LastChannelField; ++f) FieldDefs[f].Protected = 0;
  if (Program.SystemType == 0) FieldDefs[SecondQcField].Protected = -1;
  std::string mhz, fraction;
  ReadChannelFrequency(a, FrequencyKind::Receive, mhz, fraction);
  FormValues.Value[channel_form::ReceiveMhz] = mhz;
  FormValues.Value[channel_form::ReceiveFraction] = fraction;
  ReadChannelFrequency(a, FrequencyKind::Transmit, mhz, fraction);
  FormValues.Value[channel_form::TransmitMhz] = mhz;
  FormValues.Value[channel_form::TransmitFraction] = fraction;
  if (ImageByte(a + FirstFamilyImage::Record::TransmitFrequency.Offset) == "11") {
    FormValues.Value[channel_form::ChannelType] = ChanTypeItem(5);
    ClearFields(channel_form::TransmitMhz, channel_form::TransmitFraction, -1);
  } else {
    FieldDefs[channel_form::TransmitMhz].Protected =
        FieldDefs[channel_form::TransmitFraction].Protected = 0;
  }
  if (Program.SystemType == 0) {
    SetField(channel_form::TransmitRelease, SectionItem("PttRel", 1), -1);
  } else {
    const std::string release = bits9.substr(2, 2);
    const int position = release == "10" ? 2 : release == "01" ? 3 : 1;
    SetField(channel_form::TransmitRelease, SectionItem("PttRel", position), 0);
  }
  // The channel digit is shown as the decimal value the field takes, 15 (F) as 0.
  const int digit = static_cast<int>(BitsValue(bits9.substr(4, 4)));
  FormValues.Value[channel_form::ChannelDigit] = std::to_string(digit == 15 ? 0 : digit);
  SetUpChannelLists();
  ClearFields(CodeField, PqcField, -1);
  const int mode = ReadSignalling(a);
  // With a paging code QC 44 would read back as a paging-only code: it is not offered.
  if (mode == 9 || mode == 10) DropQcCode(CodeRow, 44);
  for (int i = 0; i < 8; ++i)
    GetFlagField(FormValues.Value[channel_form::BusyLockout + i], a + FlagBits[i].Offset,
                 FlagBits[i].FlagPosition(), FlagBits[i].Inverted);
}

}  // namespace

void LoadChannelForm(int channel) {
  EnsureFormSize();
  ChannelEditor.RefusalPending = false;
  FillChannelForm(channel);
  ChannelEditor.Loaded = FormValues.Value;
  ChannelEditor.Loaded.resize(LastChannelField + 1);
}

bool StoreChannelForm(int channel) {
  FormState.FormChanged = 0;
  ChannelEditor.Refusal.clear();
  ChannelEditor.RefusedField = 0;
  ChannelEditor.NeedsFrequency = false;
  // Channel 16 of a 16-channel portable radio has no record: its bytes are parameters.
  if (channel < 0 || channel > LastRecordChannel) return true;
  EnsureFormSize();
  std::array<bool, LastChannelField + 1> edited{};
  bool any = false;
  for (int f = channel_form::ChannelType; f <= LastChannelField; ++f)
    any = (edited[f] = FieldEdited(f)) || any;
  if (!any) return true;
  const int a = ChannelRecordAddress(channel);
  std::array<std::string, ChannelRecordLength> before;
  for (int i = 0; i < ChannelRecordLength; ++i) before[i] = ImageByte(a + i);
  SetUpChannelLists();
  std::string key, section = "ChanType";
  int prefix = FullChannelTypes() ? 0 : ShortTypeLength;
  const int type = edited[channel_form::ChannelType]
                       ? FindInSection(key, section, prefix, &FormValues.Value)
                       : RecordType(a);
  if (type < 1 || type > 9) StopBadChannelType();
  if (BuildRecord(a, type, edited)) return true;
  for (int i = 0; i < ChannelRecordLength; ++i) ImageByte(a + i) = before[i];
  return false;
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
  EditAction = EditActionCode::StartAfresh;
  FormState.LastKey = 0;
  FormState.MouseClicked = 0;
  ListOpen = ListOpenCode::Closed;
  // The digit 0 is stored as F, so F (15) cannot be told from it: the field takes 0 to 14.
  if (static_cast<int>(FieldDefs.size()) > channel_form::ChannelDigit) {
    FieldDefs[channel_form::ChannelDigit].Minimum = 0;
    FieldDefs[channel_form::ChannelDigit].Maximum = 14;
  }
  LoadChannelForm(ChannelEditor.CurrentChannel);
  // Two flags mean something else on these radios: their labels are written over the form's
  // own, and their help follows the label.
  if (IsNarrowBand(Program.ModelNumber)) {
    MoveCursor(20, 41);
    WriteText("Reciever Noise Blanker");
    FormValues.Help[channel_form::Priority] =
        "Y: the receiver's noise blanker is on for this channel. Space toggles Y and N.";
  }
  if (Program.SystemType == 2) {
    MoveCursor(21, 38);
    WriteText("PQC Squelch When Selected");
    FormValues.Help[channel_form::Talkaround] =
        "Y: while this channel is selected, the squelch opens only on the channel's PQC code "
        "(the paging code above). Space toggles Y and N.";
  }
}

namespace {
// The record as it is shown again after a refused store, the cursor on the field to retype
// and the reason in a box that goes with the next key.
//
// A refused frequency stays on the screen as typed (both fields of its pair), so the user
// corrects it where it is; the record keeps what it held, and leaving the field tries again.
void ShowRefusal() {
  const int field =
      ChannelEditor.RefusedField > 0 ? ChannelEditor.RefusedField : channel_form::ChannelType;
  const std::string message = ChannelEditor.Refusal;
  const std::vector<std::string> typed = FormValues.Value;
  LoadChannelForm(ChannelEditor.CurrentChannel);
  if (field >= channel_form::ReceiveMhz && field <= channel_form::TransmitFraction &&
      FieldDefs[field].Protected == 0) {
    const int mhzField = field <= channel_form::ReceiveFraction ? channel_form::ReceiveMhz
                                                                : channel_form::TransmitMhz;
    FormValues.Value[mhzField] = typed[mhzField];
    FormValues.Value[mhzField + 1] = typed[mhzField + 1];
    ChannelEditor.RefusalPending = true;
  }
  FormState.CurrentField = field;
  ShowFormNow();
  if (field < static_cast<int>(FieldDefs.size()))
    MoveCursor(FieldDefs[field].Row, FieldDefs[field].FirstColumn);
  if (!message.empty()) ShowHelpBox(message);
  Beep();
}

// A new normal channel has no frequency yet: asks for it on the message row and stores the
// channel with it. False when the user gave none (the record stays as it was).
bool AskFrequency() {
  const int current = ChannelEditor.CurrentChannel;
  std::string answer;
  Prompt(24, "Receive frequency of the channel in MHz (Enter cancels)", -1, answer);
  answer = TrimRight(TrimLeft(answer));
  const size_t dot = answer.find('.');
  const std::string mhz = answer.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : answer.substr(dot + 1);
  bool stored = false;
  if (!answer.empty()) {
    FormValues.Value[channel_form::ReceiveMhz] = mhz;
    FormValues.Value[channel_form::ReceiveFraction] = fraction;
    stored = StoreChannelForm(current);
  }
  const std::string refusal = ChannelEditor.Refusal;
  const int field = ChannelEditor.RefusedField;
  ShowChannelScreen();
  if (!answer.empty() && !stored) {
    ChannelEditor.Refusal = refusal;
    ChannelEditor.RefusedField = field;
    ShowRefusal();
  }
  return stored;
}

// Stores the user's changes of the current channel; a refused store shows why and keeps the
// channel. True when the channel may be left.
bool StoreChanges(bool markModified) {
  const int current = ChannelEditor.CurrentChannel;
  std::array<std::string, ChannelRecordLength> before;
  const bool hasRecord = current >= 0 && current <= LastRecordChannel;
  if (hasRecord)
    for (int i = 0; i < ChannelRecordLength; ++i)
      before[i] = ImageByte(ChannelRecordAddress(current) + i);
  bool stored = StoreChannelForm(current);
  if (!stored && ChannelEditor.NeedsFrequency) {
    if (!AskFrequency()) return false;
  } else if (!stored) {
    ShowRefusal();
    return false;
  }
  if (markModified && hasRecord)
    for (int i = 0; i < ChannelRecordLength; ++i)
      if (ImageByte(ChannelRecordAddress(current) + i) != before[i]) MarkImageModified();
  return true;
}
}  // namespace

void EditChannels() {
  int& current = ChannelEditor.CurrentChannel;
  const int n = ChannelCountInUse();
  if (current < 0 || current > n || (current == 0 && Program.PortableAdaptor)) current = 1;
  if (current < FirstChannelInUse() || current > LastChannelInUse()) current = FirstChannelInUse();
  FormState.CurrentField = channel_form::Channel;
  ShowChannelScreen();
  for (;;) {
    EditForm();
    // While a pick list is open its keys are the list's (F10 there must not leave the editor
    // under the list).
    const int key = ListOpen == ListOpenCode::Closed ? FormState.LastKey : 0;
    const bool exitAsked = key == Key::F10 || Clicked(23, 62, 70);
    // A refused frequency still typed on the screen is stored again (and refused again) on
    // every try to leave its field, to page to another channel or to leave the editor.
    if (ChannelEditor.RefusalPending && ListOpen == ListOpenCode::Closed &&
        (FormState.CurrentField != ChannelEditor.RefusedField || exitAsked || key == Key::PgUp ||
         key == Key::PgDn || key == Key::F4 || Clicked(24, 23, 38) || Clicked(24, 41, 61)))
      FormState.FormChanged = -1;
    if (key == Key::PgUp || Clicked(24, 23, 38)) {
      if (!FormState.FormChanged || StoreChanges(true)) {
        NextChannel();
        ChannelChanged();
      }
    }
    if (FormState.CurrentField != channel_form::Channel &&
        TrimRight(FormValues.Value[channel_form::Channel]) != HexDigit(current)) {
      // The channel field names a channel; the channel left is stored only where the user changed
      // it.
      if (!FormState.FormChanged || StoreChanges(true))
        GoToTypedChannel();
      else
        FormValues.Value[channel_form::Channel] = HexDigit(current);
    }
    if (key == Key::PgDn || Clicked(24, 41, 61)) {
      if (!FormState.FormChanged || StoreChanges(true)) {
        PreviousChannel();
        ChannelChanged();
      }
    }
    if (FormState.FormChanged) {
      if (StoreChanges(true)) LoadChannelForm(current);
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
      if (StoreChanges(false)) {
        FormState.CurrentField = channel_form::Channel;
        EditAction = EditActionCode::StartAfresh;
      }
    }
    if (key == Key::F9 || Clicked(23, 47, 59)) {
      const int field = FormState.CurrentField;
      std::string destination, selection;
      ChannelReport(destination, selection, false);
      ShowChannelScreen();
      FormState.CurrentField = field;
    }
    if (exitAsked && !ChannelEditor.RefusalPending) return;
    if (key == Key::Home) ShowChannelScreen();
    if (key == '=' && (FormState.CurrentField == channel_form::TransmitMhz ||
                       FormState.CurrentField == channel_form::TransmitFraction)) {
      FormValues.Value[channel_form::TransmitMhz] = FormValues.Value[channel_form::ReceiveMhz];
      FormValues.Value[channel_form::TransmitFraction] =
          FormValues.Value[channel_form::ReceiveFraction];
      if (StoreChanges(true)) LoadChannelForm(current);
    }
    // The form editor has already gone back one field on Shift+Tab; it stops at the first.
    if (key == Key::ShiftTab && FormState.CurrentField < channel_form::Channel)
      FormState.CurrentField = channel_form::Channel;
    if (Ui.CurrentScreenName != "CHANNEL") ShowChannelScreen();
    if (FormState.CurrentField > LastChannelField) FormState.CurrentField = channel_form::Channel;
  }
}
