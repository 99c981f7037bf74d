// The third-family screen on "HNW01". A family-3 radio keeps its settings in scattered bytes up
// to byte 127: two frequencies as decimal digits, up to four squelch-code groups held as bitmaps
// over 152 codes, an identification text, scaled numbers and a synthesizer choice that also
// writes the model's constants. The form is refilled from the image after every change.
#include "editors/third_family_editor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/image_flags.h"
#include "editors/screen_store.h"
#include "editors/single_screen.h"
#include "editors/third_family_shared.h"
#include "forms/hnw01_form.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/clock_device.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "ui/code_lists.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

HnwStateType HnwState;

namespace third_family {

const char* const ScreenName = "HNW01";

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

// Fields named as a screen table row names them: two decimal digits each.
std::string FieldDigits(std::initializer_list<int> fields) {
  std::string text;
  for (int f : fields) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", f);
    text += digits;
  }
  return text;
}

// A group's or the call's code text as the lists are searched: upper-cased, blanks removed on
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

std::string StoredDigits(int first) {
  return ImageByte(first) + ImageByte(first + 1) + ImageByte(first + 2);
}

// Frequency field texts from image bytes first..first+2.
void ShowFrequency(int first, int mhzField, int fractionField) {
  ReadThirdFamilyFrequency(first, FieldValue(mhzField), FieldValue(fractionField));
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
  WriteThirdFamilyFrequency(first, FrequencyDigits(mhzField, 3), FrequencyDigits(fractionField, 3));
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
  for (int a = ThirdFamilyImage::ListedCodes.Address;
       a <= ThirdFamilyImage::ListedCodes.LastAddress(); ++a)
    if (ImageByte(a) == digits) return true;
  return false;
}

void ShowGroups() {
  FieldValue(hnw01_form::Group1Mode) = ModeItem(2);
  for (int g = 2; g <= 4; ++g) FieldValue(GroupModeField(g)) = ModeItem(1);
  for (int g = 1; g <= 4; ++g) {
    FieldValue(GroupCodeField(g)).clear();
    FieldValue(GroupListedField(g)) = "N";
  }
  const int byte117 = ImageByteValue(ThirdFamilyImage::GroupModes.Address);
  int group = 0;
  bool digitalShown = false;
  for (int c = 1; c <= LastCode; ++c) {
    if (!HnwCodeBit(HnwEnabledCodes, c)) continue;
    ++group;
    if (group == 1) digitalShown = c > ToneCodes;
    // Four groups at most; with digital codes two.
    if (group > 4 || (digitalShown && group > 2)) break;
    const bool rxOnly = HnwCodeBit(HnwRxOnlyCodes, c);
    const int mode = GroupModeField(group), code = GroupCodeField(group),
              flag = GroupListedField(group);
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

// The identification text from bytes 23 to 31. Bytes that hold no character (the
// 00 of an empty text, FF, other control codes) show as blanks, so that storing the text again
// gives the same bytes.
std::string IdentificationText() {
  std::string text;
  for (int a = ThirdFamilyImage::Identification.Address;
       a <= ThirdFamilyImage::Identification.LastAddress(); ++a) {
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
  const std::string text = UpperCased(FieldValueTrimmed(hnw01_form::Identification));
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
    SetByte(ThirdFamilyImage::Identification.At() + k, v);
  }
}

// The mode position of a mode field's text in "QCMODE", 0 when it names none.
int ModeOf(int field) {
  std::string modeText = UpperCased(TrimRight(FieldValue(field)));
  std::string section = "QCMODE";
  int prefix = 0;
  return FindInSection(modeText, section, prefix);
}

bool ToneMode(int m) {
  return m == 3 || m == 7;
}

// The groups into bitmaps A and B, bytes 32-35, 115 and 117. The groups kept are
// stored in the order of their codes, the order in which the screen shows them again, so that
// the flags of a group (listed, tone in group 2 to 4, inverted digital code) stay with its code.
void StoreGroups() {
  struct Stored {
    int Code, Value, Mode;
    bool Listed;
  };
  std::vector<Stored> kept;
  bool digital = false, tone = false;
  for (int g = 1; g <= 4; ++g) {
    const int m = ModeOf(GroupModeField(g));
    if (m <= 2) continue;
    const std::string key = CodeKey(GroupCodeField(g));
    int code = 0, value = 0;
    const bool isTone = ToneMode(m);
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
    if (isTone)
      tone = true;
    else
      digital = true;
    kept.push_back({code, value, m, UpperCased(FieldValueTrimmed(GroupListedField(g))) == "Y"});
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Stored& a, const Stored& b) { return a.Code < b.Code; });

  Bitmap enabled{}, rxOnly{};
  int byte117 =
      ImageByteValue(ThirdFamilyImage::GroupModes.Address) & ~ThirdFamilyImage::GroupModes.Mask;
  int byte115 =
      ImageByteValue(ThirdFamilyImage::GroupFlags.Address) & ~ThirdFamilyImage::GroupFlags.Mask;
  for (int a = ThirdFamilyImage::ListedCodes.Address;
       a <= ThirdFamilyImage::ListedCodes.LastAddress(); ++a)
    ImageByte(a) = "FE";
  int listed = 0;
  for (int k = 0; k < static_cast<int>(kept.size()); ++k) {
    const Stored& s = kept[k];
    const int g = k + 1;
    if (ToneMode(s.Mode) && g >= 2) byte115 |= 1 << (2 + g);
    SetCode(enabled, s.Code);
    if (s.Listed && listed < ThirdFamilyImage::ListedCodes.Length)
      ImageByte(ThirdFamilyImage::ListedCodes.Address + listed++) = HexDigits(s.Value, 2);
    if (s.Mode == 5) byte117 |= 1 << (2 * g - 1);
    if (s.Mode == 6) byte117 |= 1 << (2 * g - 2);
    if (s.Mode == 9) byte117 |= 3 << (2 * g - 2);
    if (s.Mode == 7 || s.Mode == 8) SetCode(rxOnly, s.Code);
  }
  WriteBitmap(HnwEnabledCodes, enabled);
  WriteBitmap(HnwRxOnlyCodes, rxOnly);
  SetByte(ThirdFamilyImage::GroupFlags.Address, byte115);
  SetByte(ThirdFamilyImage::GroupModes.Address, byte117);
}

// The synthesizer choice and the model's constants from the model table: the model code and
// the grid bit of byte 116, bytes 6 to 9.
void StoreSynthesizer() {
  std::string key;
  std::string section = "Hnsynths";
  int prefix = 0;
  int s = FindInSection(key, section, prefix, &FormValues.Value);
  if (s == 1 && !FieldValue(hnw01_form::TransmitMhz).empty() &&
      FieldValue(hnw01_form::TransmitMhz)[0] > '2')
    s = 2;
  const int modelCode = ThirdFamilyModelCodeOf(Program.ModelNumber);
  for (const SynthesizerRow& k : ThirdFamilySynthesizers(Program.ModelNumber)) {
    if (k.Choice != 0 && k.Choice != s) continue;
    static_assert(ThirdFamilyImage::ModelCode.Address == ThirdFamilyImage::FineStep.Address);
    SetByte(ThirdFamilyImage::ModelCode.Address,
            (ImageByteValue(ThirdFamilyImage::ModelCode.Address) &
             ~JoinedMask({ThirdFamilyImage::ModelCode, ThirdFamilyImage::FineStep})) |
                modelCode << ThirdFamilyImage::ModelCode.Shift() | k.Grid);
    for (int b = 0; b < 4; ++b)
      SetByte(ThirdFamilyImage::SynthesizerConstants.At() + b, k.Bytes[b]);
    return;
  }
}

void WriteFirmwareLine() {
  const int row = Video.CursorRow, column = Video.CursorColumn;
  std::string line = "Firmware Version: " + Program.FirmwareCode + Program.RadioSubCode +
                     ImageByte(ThirdFamilyImage::FirmwareByte.Address);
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

void DecodeHnwFields();

}  // namespace third_family

using namespace third_family;

bool HnwCodeBit(int first, int code) {
  if (code < 1 || code > LastCode) return false;
  return Bit(first + (code - 1) / 8, (code - 1) % 8);
}

void DecodeHnwImage() {
  DecodeHnwFields();
  OfferStorableChoices();
}

namespace third_family {

void DecodeHnwFields() {
  FieldValue(HnwFields);
  SetFieldProtected(hnw01_form::SerialNumber, Program.UserLevel == 0 ? -1 : 0);
  SetFieldProtected(hnw01_form::SynthesizerStep,
                    HasSynthesizerChoice(Program.ModelNumber) ? 0 : -1);
  WriteFirmwareLine();

  ShowFrequency(ThirdFamilyImage::ReceiveFrequency.Address, hnw01_form::ReceiveMhz,
                hnw01_form::ReceiveFraction);
  ShowFrequency(ThirdFamilyImage::TransmitFrequency.Address, hnw01_form::TransmitMhz,
                hnw01_form::TransmitFraction);
  ShowGroups();

  const int alert = ImageByteValue(ThirdFamilyImage::CallCode.Address);
  FieldValue(hnw01_form::CallCode) =
      alert < 128 ? QcCodeText(alert) : SectionItem("DPLS", alert - 127);

  // A count of 0 has no value; it shows as the blank count FFFF does.
  const int count = WordValue(ThirdFamilyImage::CallTone.Address);
  FieldValue(hnw01_form::CallTone) =
      Masked(count == 0xFFFF || count == 0 ? 150.0 : 500000.0 / (count * 6.0), 6, 1);
  FieldValue(hnw01_form::Identification) = IdentificationText();
  FieldValue(hnw01_form::HangTime) =
      Masked(WordValue(ThirdFamilyImage::HangTime.Address) / 1920.0, 5, 1);
  FieldValue(hnw01_form::TimeOutTimer) =
      Masked(WordValue(ThirdFamilyImage::TimeOut.Address) / 1920.0, 5, 1);
  FieldValue(hnw01_form::TransmitAudio) =
      Masked(ImageByteValue(ThirdFamilyImage::TransmitAudio.Address) / 32.0, 6, 3);
  FieldValue(hnw01_form::ReceiveAudio) =
      Masked(ImageByteValue(ThirdFamilyImage::ReceiveAudio.Address) / 32.0, 6, 3);
  FieldValue(hnw01_form::Fan) =
      SectionItem("FANMODE", ImageByte(ThirdFamilyImage::FanMode.At()) == "FF" &&
                                     ImageByte(ThirdFamilyImage::FanMode.At() + 1) == "FF"
                                 ? 2
                                 : 1);
  FieldValue(hnw01_form::NotAvailable1) = "* n/a";
  FieldValue(hnw01_form::NotAvailable2) = "* n/a";

  std::string text;
  for (int a = ThirdFamilyImage::FreeText.Address; a <= ThirdFamilyImage::FreeText.LastAddress();
       ++a) {
    const int v = ImageByteValue(a);
    if (v < 128) text += static_cast<char>(v);
  }
  FieldValue(hnw01_form::FreeText) = text;
  FieldValue(hnw01_form::SerialNumber) = ImageByte(ThirdFamilyImage::SerialNumber.At()) +
                                         ImageByte(ThirdFamilyImage::SerialNumber.At() + 1) +
                                         ImageByte(ThirdFamilyImage::SerialNumber.At() + 2);

  ShowFlag(FieldValue(hnw01_form::Talkaround), ThirdFamilyImage::Talkaround);
  ShowFlag(FieldValue(hnw01_form::BusyLockout), ThirdFamilyImage::BusyLockout);
  ShowFlag(FieldValue(hnw01_form::LowPower), ThirdFamilyImage::LowPower);
  FieldValue(hnw01_form::SynthesizerStep) = SectionItem(
      "HNSYNTHS",
      Bit(ThirdFamilyImage::FineStep.Address, ThirdFamilyImage::FineStep.Shift()) ? 2 : 1);
}

}  // namespace third_family

void EncodeHnwForm() {
  FieldValue(HnwFields);
  std::string before[ThirdFamilyImage::ImageLength];
  for (int a = 0; a < ThirdFamilyImage::ImageLength; ++a) before[a] = ImageByte(a);

  StoreFrequency(ThirdFamilyImage::ReceiveFrequency.Address, hnw01_form::ReceiveMhz,
                 hnw01_form::ReceiveFraction);
  StoreFrequency(ThirdFamilyImage::TransmitFrequency.Address, hnw01_form::TransmitMhz,
                 hnw01_form::TransmitFraction);
  StoreGroups();

  const std::string key = CodeKey(hnw01_form::CallCode);
  int p = ListPosition(key, "QCCodes");
  if (p == 52) p = 44;
  if (p == 0) {
    const int d = ListPosition(key, "DPLS");
    p = d > 0 ? d + 127 : 0;
  }
  SetByte(ThirdFamilyImage::CallCode.Address, p);

  // The call tone divides: it is held to 2 and above, so that the count fits 16 bits, and to what
  // byte 18 can hold.
  const long long l =
      std::clamp<long long>(RoundHalfEven(NumericValue(FieldValue(hnw01_form::CallTone))), 2, 1360);
  SetWord(ThirdFamilyImage::CallTone.Address, RoundHalfEven(500000.0 / static_cast<double>(l * 6)));
  SetByte(ThirdFamilyImage::CallToneScale.Address,
          RoundHalfEven(static_cast<double>(l * 6) / 32.0));

  SetWord(ThirdFamilyImage::TimeOut.Address, Scaled(hnw01_form::TimeOutTimer, 1920.0));
  SetByte(ThirdFamilyImage::TransmitAudio.Address, Scaled(hnw01_form::TransmitAudio, 32.0));
  SetByte(ThirdFamilyImage::ReceiveAudio.Address, Scaled(hnw01_form::ReceiveAudio, 32.0));
  StoreIdentification();
  SetWord(ThirdFamilyImage::HangTime.Address, Scaled(hnw01_form::HangTime, 1920.0));

  {
    std::string fanKey;
    std::string section = "FANMODE";
    int prefix = 0;
    const bool always = FindInSection(fanKey, section, prefix, &FormValues.Value) == 2;
    ImageByte(ThirdFamilyImage::FanMode.At()) = ImageByte(ThirdFamilyImage::FanMode.At() + 1) =
        always ? "FF" : "00";
  }
  StoreSynthesizer();

  std::string text = FieldValue(hnw01_form::FreeText);
  text.resize(ThirdFamilyImage::FreeText.Length, ' ');
  for (int k = 0; k < ThirdFamilyImage::FreeText.Length; ++k)
    SetByte(ThirdFamilyImage::FreeText.At() + k, static_cast<unsigned char>(text[k]));

  std::string id = UpperCased(FieldValue(hnw01_form::SerialNumber));
  bool hex = id.size() >= 6;
  for (size_t k = 0; hex && k < 6; ++k) hex = std::isxdigit(static_cast<unsigned char>(id[k]));
  for (int k = 0; k < ThirdFamilyImage::SerialNumber.Length; ++k)
    ImageByte(ThirdFamilyImage::SerialNumber.At() + k) = hex ? id.substr(2 * k, 2) : "00";

  StoreFlag(UpperCased(FieldValueTrimmed(hnw01_form::BusyLockout)), ThirdFamilyImage::BusyLockout);
  StoreFlag(UpperCased(FieldValueTrimmed(hnw01_form::LowPower)), ThirdFamilyImage::LowPower);
  StoreFlag(UpperCased(FieldValueTrimmed(hnw01_form::Talkaround)), ThirdFamilyImage::Talkaround);

  for (int a = 0; a < ThirdFamilyImage::ImageLength; ++a)
    if (ImageByte(a) != before[a]) MarkImageModified();
}

void CopyReceiveToTransmit() {
  for (int k = 0; k < ThirdFamilyImage::TransmitFrequency.Length; ++k)
    ImageByte(ThirdFamilyImage::TransmitFrequency.At() + k) =
        ImageByte(ThirdFamilyImage::ReceiveFrequency.At() + k);
  const std::string byte1 = ImageByte(ThirdFamilyImage::ReceiveFrequency.At() + 1);
  const char first = byte1.empty() ? '0' : byte1[0];
  const int digit = std::isdigit(static_cast<unsigned char>(first)) ? first - '0' : 0;
  const std::string second = byte1.size() > 1 ? byte1.substr(1, 1) : "0";
  ImageByte(ThirdFamilyImage::TransmitFrequency.At() + 1) =
      std::string(1, static_cast<char>('0' + (digit + 5) % 10)) + second;
  MarkImageModified();
}

void RestoreHnwImage() {
  const int from = Program.ImageOrigin == 2 ? FileImage : ReceivedImage;
  // Nothing read or loaded there (F3 before any read): the image stays as it is.
  if (!ImageRangeHoldsBytes(from, 0, ThirdFamilyImage::ImageLength - 1)) {
    Sound(1000, 2);
    return;
  }
  for (int a = 0; a < ThirdFamilyImage::ImageLength; ++a)
    ImageStore[a][WorkingImage] = ImageStore[a][from];
}

void ShowHnwScreen() {
  Ui.CurrentScreenName = ScreenName;
  ShowScreen();
  int row = 0, column = 0, item = 0;
  std::string section = "HnwScr";
  LoadScreenTable(1, row, column, item, section);
  LoadCodeLists(FieldDigits({GroupCodeField(1), GroupCodeField(2), GroupCodeField(3),
                             GroupCodeField(4), hnw01_form::CallCode}),
                row);
  // The pick lists of the mode fields of groups 2 to 4: copies of the QCMode row (group 1's).
  std::string modes = "QCMode";
  int modeIndex = 0, number = 0;
  bool found = false;
  FindSection(modes, modeIndex, number, found);
  for (int g : {2, 3, 4}) {
    if (!found) break;
    ++row;
    column = -1;
    item = modeIndex;
    LoadScreenTable(3, row, column, item, modes);
    ScreenTable.Set(row, 0, FieldDigits({GroupModeField(g)}));
  }
  FormState.FormStart = 0;
  FormState.CurrentField = hnw01_form::ReceiveMhz;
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
      FormState.FormChanged = 0;
      if (StoreHnwEdit(field)) {
        HnwState.Modified = true;
        RequestRedisplay();
      }
    }
    // While a pick list is open its keys are the list's (F10 there must not leave the editor
    // under the list).
    const int key = ListOpen == ListOpenCode::Closed ? FormState.LastKey : 0;
    if (key != Key::NumLock) {
      if (key == '=') {
        if (field == hnw01_form::TransmitMhz || field == hnw01_form::TransmitFraction) {
          CopyReceiveToTransmit();
          Ui.CurrentScreenName.clear();
        }
      } else if (key == Key::F2 || ClickOnRow25(19, 30)) {
        ShowHelp();
        Ui.CurrentScreenName.clear();
      } else if (key == Key::F3 || ClickOnRow25(32, 38)) {
        RestoreHnwImage();
        Ui.CurrentScreenName.clear();
      } else if (key == Key::F9 || ClickOnRow25(59, 67)) {
        ShowMessage(25, PrintedText());
        PrintScreen(Program.PrinterPort);
        Ui.CurrentScreenName.clear();
      } else if (key == Key::F10 || ClickOnRow25(69, 76)) {
        // Every accepted change is in the image already; storing the form again would rewrite
        // what it cannot show (a 100 Hz digit off the grid, a code it does not list).
        return;
      }
    }
    if (Ui.CurrentScreenName != ScreenName) ShowHnwScreen();
  }
}
