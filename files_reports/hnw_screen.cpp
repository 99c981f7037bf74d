// The third-family screen on "HNW01". A family-3 radio keeps its settings in scattered bytes up
// to byte 127: two frequencies as decimal digits, up to four squelch-code groups held as bitmaps
// over 152 codes, an identification text, scaled numbers and a synthesizer choice that also
// writes the model's constants. The form is refilled from the image after every change.
#include "files_reports/hnw_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "editors/code_lists.h"
#include "files_reports/text_viewer.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/platform.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/ui_state.h"

HnwStateType HnwState;

namespace {

constexpr int HnwFields = 32;
const char* const ScreenName = "HNW01";
constexpr int BitmapBytes = 19;
constexpr int ToneCodes = 56;  // codes 1..56 are tones, 57..152 digital codes
constexpr int LastCode = 152;

// One byte, held to 0..255.
void SetByte(int address, long long value) {
  ImageByte(address) = HexDigits(std::clamp<long long>(value, 0, 255), 2);
}

int WordValue(int address) {
  return ImageByteValue(address) << 8 | ImageByteValue(address + 1);
}

// A 16-bit value, high byte first, held to 0..65535.
void SetWord(int address, long long value) {
  const std::string digits = HexDigits(std::clamp<long long>(value, 0, 65535), 4);
  ImageByte(address) = digits.substr(0, 2);
  ImageByte(address + 1) = digits.substr(2, 2);
}

bool Bit(int address, int bit) {
  return (ImageByteValue(address) >> bit & 1) != 0;
}

// A number shown with `decimals` places, right-justified in `width` characters.
std::string Masked(double value, int width, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

// A field's number × scale, rounded half to even.
long long Scaled(int i, double scale) {
  return RoundHalfEven(NumericValue(FieldValue(i)) * scale);
}

std::string ModeItem(int m) {
  return SectionItem("QCMODE", m);
}

// The position of a text in a list section, the whole item matched; 0 when none matches.
int ListPosition(const std::string& text, const char* list) {
  std::string key = text;
  std::string section = list;
  int prefix = 0;
  return FindInSection(key, section, prefix);
}

// A group's or field 17's code text as the lists are searched: upper-cased, blanks removed on
// both sides; an empty text becomes one that matches no item.
std::string CodeKey(int i) {
  std::string key = UpperCased(FieldValueTrimmed(i));
  if (key.empty()) key = "\x01";
  return key;
}

// The stored value of code c: the tone number itself, or the digital item number plus 127.
int CodeValue(int code) {
  return code <= ToneCodes ? code : code - ToneCodes + 127;
}

// Frequency field texts from image bytes first..first+2.
void ShowFrequency(int first, int mhzField, int fractionField) {
  const std::string digits = ImageByte(first) + ImageByte(first + 1) + ImageByte(first + 2);
  FieldValue(mhzField) = digits.substr(0, 3);
  const std::string d = digits.substr(3, 3);
  std::string fraction;
  if (Bit(116, 0)) {
    // Steps of 6.25 kHz: the 100 Hz digit follows from the two digits above it.
    const std::string last = d.substr(1, 2);
    if (last == "00" || last == "25" || last == "50" || last == "75")
      fraction = d + "0";
    else if (last == "12" || last == "37" || last == "62" || last == "87")
      fraction = d + "5";
    else
      fraction = "0000";
  } else {
    const long long value = static_cast<long long>(NumericValue(d + "0"));
    fraction = std::to_string(value / 50 * 50);
  }
  if (fraction.size() < 4) fraction.insert(0, 4 - fraction.size(), '0');
  FieldValue(fractionField) = fraction;
}

// The digit characters of a frequency field; anything but a decimal digit counts as 0, so the
// image never receives a character that is not a hex digit.
std::string FrequencyDigits(int i, size_t count) {
  std::string text = FieldValue(i);
  text.resize(std::max(text.size(), count), ' ');
  std::string out;
  for (size_t k = 0; k < count; ++k)
    out += std::isdigit(static_cast<unsigned char>(text[k])) ? text[k] : '0';
  return out;
}

void StoreFrequency(int first, int mhzField, int fractionField) {
  const std::string mhz = FrequencyDigits(mhzField, 3);
  const std::string fraction = FrequencyDigits(fractionField, 3);
  ImageByte(first) = mhz.substr(0, 2);
  ImageByte(first + 1) = mhz.substr(2, 1) + fraction.substr(0, 1);
  ImageByte(first + 2) = fraction.substr(1, 2);
}

using Bitmap = std::array<int, BitmapBytes>;

void SetCode(Bitmap& map, int code) {
  if (code < 1 || code > LastCode) return;
  map[(code - 1) / 8] |= 1 << ((code - 1) % 8);
}

void WriteBitmap(int first, const Bitmap& map) {
  for (int k = 0; k < BitmapBytes; ++k) SetByte(first + k, map[k]);
}

// Whether one of bytes 32 to 35 lists the value.
bool ListedInFlags(int value) {
  const std::string digits = HexDigits(value, 2);
  for (int a = 32; a <= 35; ++a)
    if (ImageByte(a) == digits) return true;
  return false;
}

void ShowGroups() {
  FieldValue(5) = ModeItem(2);
  for (int g = 2; g <= 4; ++g) FieldValue(3 * g + 2) = ModeItem(1);
  for (int g = 1; g <= 4; ++g) {
    FieldValue(3 * g + 3).clear();
    FieldValue(3 * g + 4) = "N";
  }
  const int byte117 = ImageByteValue(117);
  int group = 0;
  bool digitalShown = false;
  for (int c = 1; c <= LastCode; ++c) {
    if (!HnwCodeBit(HnwEnabledCodes, c)) continue;
    ++group;
    if (group == 1) digitalShown = c > ToneCodes;
    // Four groups at most; with digital codes two.
    if (group > 4 || (digitalShown && group > 2)) break;
    const bool rxOnly = HnwCodeBit(HnwRxOnlyCodes, c);
    const int mode = 3 * group + 2, code = 3 * group + 3, flag = 3 * group + 4;
    if (c <= ToneCodes) {
      FieldValue(mode) = ModeItem(rxOnly ? 7 : 3);
      FieldValue(code) = QcCodeText(c);
    } else if (digitalShown) {
      int m = rxOnly ? 8 : 4;
      const bool lower = (byte117 >> (2 * (group - 1)) & 1) != 0;
      const bool upper = (byte117 >> (2 * (group - 1) + 1) & 1) != 0;
      if (lower) m = 6;
      if (upper) m = 5;
      if (lower && upper) m = 9;
      FieldValue(mode) = ModeItem(m);
      FieldValue(code) = SectionItem("DPLS", c - ToneCodes);
    }
    if (ListedInFlags(CodeValue(c))) FieldValue(flag) = "Y";
  }
}

// The identification text (field 21) from bytes 23 to 31. Bytes that hold no character (the
// 00 of an empty text, FF, other control codes) show as blanks, so that storing the text again
// gives the same bytes.
std::string IdentificationText() {
  std::string text;
  for (int a = 23; a <= 31; ++a) {
    const int v = ImageByteValue(a);
    if (v == 91)
      text += '/';
    else if (v == 92)
      text += '-';
    else if (v < 32 || v == 255)
      text += ' ';
    else
      text += static_cast<char>(v);
  }
  return text;
}

void StoreIdentification() {
  const std::string text = UpperCased(FieldValueTrimmed(21));
  for (int k = 0; k < 9; ++k) {
    int v = 255;
    if (k < static_cast<int>(text.size())) {
      const char c = text[k];
      if (c == '/')
        v = 91;
      else if (c == '-')
        v = 92;
      else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        v = static_cast<unsigned char>(c);
    } else if (k == 0) {
      v = 0;
    }
    SetByte(23 + k, v);
  }
}

// The groups (fields 5-16) into bitmaps A and B, bytes 32-35, 115 and 117.
void StoreGroups() {
  Bitmap enabled{}, rxOnly{};
  int byte117 = ImageByteValue(117) & ~0x0F;
  int byte115 = ImageByteValue(115) & ~0x78;
  for (int a = 32; a <= 35; ++a) ImageByte(a) = "FE";
  int listed = 0;
  bool digital = false, tone = false;
  for (int g = 1; g <= 4; ++g) {
    std::string modeText = UpperCased(TrimRight(FieldValue(3 * g + 2)));
    std::string section = "QCMODE";
    int prefix = 0;
    const int m = FindInSection(modeText, section, prefix);
    if (m <= 2) continue;
    const std::string key = CodeKey(3 * g + 3);
    int code = 0, value = 0;
    const bool isTone = m == 3 || m == 7;
    if (isTone) {
      int p = ListPosition(key, "QCCodes");
      if (p == 0 || p == 44 || p == 52) p = 53;
      code = p;
      value = p;
    } else {
      int p = ListPosition(key, "DPLS");
      if (p == 0) p = 83;
      code = p + ToneCodes;
      value = p + 127;
    }
    // Digital codes only in groups 1 and 2, and never together with a tone: the screen could
    // not show such a group again.
    if (isTone && digital) continue;
    if (!isTone && (g > 2 || tone)) continue;
    if (isTone) {
      tone = true;
      if (g >= 2) byte115 |= 1 << (2 + g);
    } else {
      digital = true;
    }
    SetCode(enabled, code);
    if (UpperCased(FieldValueTrimmed(3 * g + 4)) == "Y" && listed < 4)
      ImageByte(32 + listed++) = HexDigits(value, 2);
    if (m == 5) byte117 |= 1 << (2 * g - 1);
    if (m == 6) byte117 |= 1 << (2 * g - 2);
    if (m == 9) byte117 |= 3 << (2 * g - 2);
    if (m == 7 || m == 8) SetCode(rxOnly, code);
  }
  WriteBitmap(HnwEnabledCodes, enabled);
  WriteBitmap(HnwRxOnlyCodes, rxOnly);
  SetByte(115, byte115);
  SetByte(117, byte117);
}

// The synthesizer choice (field 32) and the model's constants: byte 116 bits 6-4 and bit 0,
// bytes 6 to 9.
struct SynthConstants {
  int Model;
  int Choice;  // 0: any
  int ModelCode;
  int Grid;
  int Bytes[4];
};
constexpr SynthConstants Synthesizers[] = {
    {27, 1, 3, 0, {0x08, 0x5C, 0x19, 0x01}}, {27, 2, 3, 1, {0x03, 0x58, 0x0A, 0x01}},
    {25, 0, 4, 1, {0x06, 0xB0, 0x09, 0x01}}, {26, 0, 2, 1, {0x06, 0xB0, 0x09, 0x01}},
    {22, 0, 1, 1, {0x06, 0xB0, 0x0A, 0x03}}, {28, 0, 5, 1, {0x06, 0xB0, 0x09, 0x01}},
};

void StoreSynthesizer() {
  std::string key;
  std::string section = "Hnsynths";
  int prefix = 0;
  int s = FindInSection(key, section, prefix, &FormValues.Value);
  if (s == 1 && !FieldValue(3).empty() && FieldValue(3)[0] > '2') s = 2;
  for (const SynthConstants& k : Synthesizers) {
    if (k.Model != Program.ModelNumber || (k.Choice != 0 && k.Choice != s)) continue;
    SetByte(116, (ImageByteValue(116) & ~0x71) | k.ModelCode << 4 | k.Grid);
    for (int b = 0; b < 4; ++b) SetByte(6 + b, k.Bytes[b]);
    return;
  }
}

void WriteFirmwareLine() {
  const int row = Video.CursorRow, column = Video.CursorColumn;
  std::string line =
      "Firmware Version: " + Program.FirmwareCode + Program.RadioSubCode + ImageByte(127);
  if (line.size() < 76) line.resize(76, ' ');  // the rest of the row cleared up to column 79
  MoveCursor(22, 4);
  WriteText(line);
  MoveCursor(row, column);
}

// "PRINTED: MM-DD-YYYY HH:MM:SS"
std::string PrintedText() {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (Platform.Clock) Platform.Clock->Today(year, month, day, hour, minute, second);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
  return "PRINTED: " + TodayText() + " " + time;
}

bool ClickOnRow25(int first, int last) {
  return FormState.MouseClicked != 0 && FormState.MouseRow == 25 &&
         FormState.MouseColumn >= first && FormState.MouseColumn <= last;
}

void RequestRedisplay() {
  EditAction = 1;
}

}  // namespace

bool HnwCodeBit(int first, int code) {
  if (code < 1 || code > LastCode) return false;
  return Bit(first + (code - 1) / 8, (code - 1) % 8);
}

void DecodeHnwImage() {
  FieldValue(HnwFields);
  SetFieldProtected(31, Program.UserLevel == 0 ? -1 : 0);
  SetFieldProtected(32, Program.ModelNumber == 27 ? 0 : -1);
  WriteFirmwareLine();

  ShowFrequency(0, 1, 2);
  ShowFrequency(3, 3, 4);
  ShowGroups();

  const int alert = ImageByteValue(126);
  FieldValue(17) = alert < 128 ? QcCodeText(alert) : SectionItem("DPLS", alert - 127);

  // A count of 0 has no value; it shows as the blank count FFFF does.
  const int count = WordValue(19);
  FieldValue(18) = Masked(count == 0xFFFF || count == 0 ? 150.0 : 500000.0 / (count * 6.0), 6, 1);
  FieldValue(21) = IdentificationText();
  FieldValue(22) = Masked(WordValue(21) / 1920.0, 5, 1);
  FieldValue(24) = Masked(WordValue(11) / 1920.0, 5, 1);
  FieldValue(25) = Masked(ImageByteValue(16) / 32.0, 6, 3);
  FieldValue(26) = Masked(ImageByteValue(17) / 32.0, 6, 3);
  FieldValue(27) = SectionItem("FANMODE", ImageByte(13) == "FF" && ImageByte(14) == "FF" ? 2 : 1);
  FieldValue(28) = "* n/a";
  FieldValue(29) = "* n/a";

  std::string text;
  for (int a = 75; a <= 84; ++a) {
    const int v = ImageByteValue(a);
    if (v < 128) text += static_cast<char>(v);
  }
  FieldValue(30) = text;
  FieldValue(31) = ImageByte(72) + ImageByte(73) + ImageByte(74);

  GetFlagField(FieldValue(20), 115, 8 - 2, false);
  GetFlagField(FieldValue(19), 116, 8 - 3, true);
  GetFlagField(FieldValue(23), 116, 8 - 2, true);
  FieldValue(32) = SectionItem("HNSYNTHS", Bit(116, 0) ? 2 : 1);
}

void EncodeHnwForm() {
  FieldValue(HnwFields);
  std::string before[128];
  for (int a = 0; a < 128; ++a) before[a] = ImageByte(a);

  StoreFrequency(0, 1, 2);
  StoreFrequency(3, 3, 4);
  StoreGroups();

  const std::string key = CodeKey(17);
  int p = ListPosition(key, "QCCodes");
  if (p == 52) p = 44;
  if (p == 0) {
    const int d = ListPosition(key, "DPLS");
    p = d > 0 ? d + 127 : 0;
  }
  SetByte(126, p);

  // Field 18 divides: it is held to 2 and above, so that the count fits 16 bits, and to what
  // byte 18 can hold.
  const long long l = std::clamp<long long>(RoundHalfEven(NumericValue(FieldValue(18))), 2, 1360);
  SetWord(19, RoundHalfEven(500000.0 / static_cast<double>(l * 6)));
  SetByte(18, RoundHalfEven(static_cast<double>(l * 6) / 32.0));

  SetWord(11, Scaled(24, 1920.0));
  SetByte(16, Scaled(25, 32.0));
  SetByte(17, Scaled(26, 32.0));
  StoreIdentification();
  SetWord(21, Scaled(22, 1920.0));

  {
    std::string fanKey;
    std::string section = "FANMODE";
    int prefix = 0;
    const bool always = FindInSection(fanKey, section, prefix, &FormValues.Value) == 2;
    ImageByte(13) = ImageByte(14) = always ? "FF" : "00";
  }
  StoreSynthesizer();

  std::string text = FieldValue(30);
  text.resize(10, ' ');
  for (int k = 0; k < 10; ++k) SetByte(75 + k, static_cast<unsigned char>(text[k]));

  std::string id = UpperCased(FieldValue(31));
  bool hex = id.size() >= 6;
  for (size_t k = 0; hex && k < 6; ++k) hex = std::isxdigit(static_cast<unsigned char>(id[k]));
  for (int k = 0; k < 3; ++k) ImageByte(72 + k) = hex ? id.substr(2 * k, 2) : "00";

  SetFlagField(UpperCased(FieldValueTrimmed(19)), 116, 8 - 3, true);
  SetFlagField(UpperCased(FieldValueTrimmed(23)), 116, 8 - 2, true);
  SetFlagField(UpperCased(FieldValueTrimmed(20)), 115, 8 - 2, false);

  for (int a = 0; a < 128; ++a)
    if (ImageByte(a) != before[a]) Program.ImageModified = true;
}

void CopyReceiveToTransmit() {
  for (int k = 0; k < 3; ++k) ImageByte(3 + k) = ImageByte(k);
  const std::string byte1 = ImageByte(1);
  const char first = byte1.empty() ? '0' : byte1[0];
  const int digit = std::isdigit(static_cast<unsigned char>(first)) ? first - '0' : 0;
  const std::string second = byte1.size() > 1 ? byte1.substr(1, 1) : "0";
  ImageByte(4) = std::string(1, static_cast<char>('0' + (digit + 5) % 10)) + second;
  Program.ImageModified = true;
}

void RestoreHnwImage() {
  const int from = Program.ImageOrigin == 2 ? FileImage : ReceivedImage;
  // Nothing read or loaded there (F3 before any read): the image stays as it is.
  if (!ImageRangeHoldsBytes(from, 0, 127)) {
    Sound(1000, 2);
    return;
  }
  for (int a = 0; a < 128; ++a) ImageStore[a][WorkingImage] = ImageStore[a][from];
}

void ShowHnwScreen() {
  Ui.CurrentScreenName = ScreenName;
  ShowScreen();
  int row = 0, column = 0, item = 0;
  std::string section = "HnwScr";
  LoadScreenTable(1, row, column, item, section);
  LoadCodeLists("0609121517", row);
  // The pick lists of the mode fields 8, 11 and 14: copies of the QCMode row (field 5's).
  std::string modes = "QCMode";
  int modeIndex = 0, number = 0;
  bool found = false;
  FindSection(modes, modeIndex, number, found);
  for (const char* f : {"08", "11", "14"}) {
    if (!found) break;
    ++row;
    column = -1;
    item = modeIndex;
    LoadScreenTable(3, row, column, item, modes);
    ScreenTable.Set(row, 0, f);
  }
  FormState.FormStart = 0;
  FormState.CurrentField = 1;
  FormState.LastKey = 0;
  FormState.MouseClicked = 0;
  FormState.FormChanged = 0;
  FormState.InsertMode = 0;
  RequestRedisplay();
  DecodeHnwImage();
}

void HnwEditor() {
  ShowHnwScreen();
  HnwState.Modified = false;
  for (;;) {
    const int field = FormState.CurrentField;
    FormState.MouseClicked = 0;
    EditForm();
    if (FormState.FormChanged != 0) {
      HnwState.Modified = true;
      EncodeHnwForm();
      DecodeHnwImage();
      RequestRedisplay();
      FormState.FormChanged = 0;
    }
    // While a pick list is open its keys are the list's (F10 there must not leave the editor
    // under the list).
    const int key = ListOpen == 0 ? FormState.LastKey : 0;
    if (key != -69) {
      if (key == '=') {
        if (field == 3 || field == 4) {
          CopyReceiveToTransmit();
          Ui.CurrentScreenName.clear();
        }
      } else if (key == -60 || ClickOnRow25(19, 30)) {
        ShowHelp();
        Ui.CurrentScreenName.clear();
      } else if (key == -61 || ClickOnRow25(32, 38)) {
        RestoreHnwImage();
        Ui.CurrentScreenName.clear();
      } else if (key == -67 || ClickOnRow25(59, 67)) {
        ShowMessage(25, PrintedText());
        PrintScreen(Program.PrinterPort);
        Ui.CurrentScreenName.clear();
      } else if (key == -68 || ClickOnRow25(69, 76)) {
        if (!HnwState.Modified) EncodeHnwForm();
        return;
      }
    }
    if (Ui.CurrentScreenName != ScreenName) ShowHnwScreen();
  }
}
