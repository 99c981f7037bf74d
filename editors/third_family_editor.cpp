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

#include "editors/screen_store.h"
#include "editors/single_screen.h"
#include "forms/hnw01_form.h"
#include "model/choices.h"
#include "model/image.h"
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

namespace {

constexpr int HnwFields = hnw01_form::SynthesizerStep;  // the last field

// The three fields of squelch-code group g (1 to 4), one group after the other: its mode, its
// code and its listed flag.
constexpr int GroupStride = hnw01_form::Group2Mode - hnw01_form::Group1Mode;
static_assert(hnw01_form::Group4Listed == hnw01_form::Group1Listed + 3 * GroupStride &&
              hnw01_form::Group1Code == hnw01_form::Group1Mode + 1 &&
              hnw01_form::Group1Listed == hnw01_form::Group1Mode + 2);
constexpr int GroupModeField(int g) {
  return hnw01_form::Group1Mode + GroupStride * (g - 1);
}
constexpr int GroupCodeField(int g) {
  return hnw01_form::Group1Code + GroupStride * (g - 1);
}
constexpr int GroupListedField(int g) {
  return hnw01_form::Group1Listed + GroupStride * (g - 1);
}
// Whether a field is one of the groups' fields.
constexpr bool GroupField(int f) {
  return f >= hnw01_form::Group1Mode && f <= hnw01_form::Group4Listed;
}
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

// The fraction field's text (four digits) of the last three stored digits of a frequency, on
// the fine synthesizer grid (steps of 6.25 kHz) or the coarse one (5 kHz).
std::string FractionShown(const std::string& d, bool fine) {
  std::string fraction;
  if (fine) {
    // The 100 Hz digit follows from the two digits above it.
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
  return fraction;
}

std::string StoredDigits(int first) {
  return ImageByte(first) + ImageByte(first + 1) + ImageByte(first + 2);
}

// Frequency field texts from image bytes first..first+2.
void ShowFrequency(int first, int mhzField, int fractionField) {
  const std::string digits = StoredDigits(first);
  FieldValue(mhzField) = digits.substr(0, 3);
  FieldValue(fractionField) = FractionShown(digits.substr(3, 3), Bit(116, 0));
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
  FieldValue(hnw01_form::Group1Mode) = ModeItem(2);
  for (int g = 2; g <= 4; ++g) FieldValue(GroupModeField(g)) = ModeItem(1);
  for (int g = 1; g <= 4; ++g) {
    FieldValue(GroupCodeField(g)).clear();
    FieldValue(GroupListedField(g)) = "N";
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
    SetByte(23 + k, v);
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
  int byte117 = ImageByteValue(117) & ~0x0F;
  int byte115 = ImageByteValue(115) & ~0x78;
  for (int a = 32; a <= 35; ++a) ImageByte(a) = "FE";
  int listed = 0;
  for (int k = 0; k < static_cast<int>(kept.size()); ++k) {
    const Stored& s = kept[k];
    const int g = k + 1;
    if (ToneMode(s.Mode) && g >= 2) byte115 |= 1 << (2 + g);
    SetCode(enabled, s.Code);
    if (s.Listed && listed < 4) ImageByte(32 + listed++) = HexDigits(s.Value, 2);
    if (s.Mode == 5) byte117 |= 1 << (2 * g - 1);
    if (s.Mode == 6) byte117 |= 1 << (2 * g - 2);
    if (s.Mode == 9) byte117 |= 3 << (2 * g - 2);
    if (s.Mode == 7 || s.Mode == 8) SetCode(rxOnly, s.Code);
  }
  WriteBitmap(HnwEnabledCodes, enabled);
  WriteBitmap(HnwRxOnlyCodes, rxOnly);
  SetByte(115, byte115);
  SetByte(117, byte117);
}

// The synthesizer choice and the model's constants: byte 116 bits 6-4 and bit 0,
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
  if (s == 1 && !FieldValue(hnw01_form::TransmitMhz).empty() &&
      FieldValue(hnw01_form::TransmitMhz)[0] > '2')
    s = 2;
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

// The kinds of code group g may hold beside the other groups: tones unless another group holds
// a digital code; digital codes in groups 1 and 2 unless another group holds a tone.
void AllowedKinds(int g, bool& tones, bool& digital) {
  bool otherTone = false, otherDigital = false;
  for (int h = 1; h <= 4; ++h) {
    if (h == g) continue;
    const int m = ModeOf(GroupModeField(h));
    if (m <= 2) continue;
    (ToneMode(m) ? otherTone : otherDigital) = true;
  }
  tones = !otherDigital;
  digital = g <= 2 && !otherTone;
}

// The code number (1..152) a group's code field names for its mode, 0 when none.
int GroupCode(int g) {
  const int m = ModeOf(GroupModeField(g));
  if (m <= 2) return 0;
  const std::string key = CodeKey(GroupCodeField(g));
  if (ToneMode(m)) {
    const int p = ListPosition(key, "QCCodes");
    return p == 0 || p == 44 || p == 52 ? 0 : p;
  }
  const int p = ListPosition(key, "DPLS");
  return p >= 1 && p <= LastCode - ToneCodes ? p + ToneCodes : 0;
}

// Replaces the pick list of a list field (the ScreenTable row whose cell 0 names it).
void SetPickList(int field, const std::vector<std::string>& items) {
  for (int row = 0; row < ScreenTable.Rows(); ++row) {
    if (ChoiceNumber(ScreenTable.At(row, 0)) != field) continue;
    for (int c = 1; c < ScreenTable.Columns(); ++c)
      ScreenTable.Set(row, c, c - 1 < static_cast<int>(items.size()) ? items[c - 1] : "");
    return;
  }
}

// The items of a list section, item p at position p (position 0 empty), as SectionItem gives
// them one by one.
std::vector<std::string> SectionItems(const std::string& section) {
  std::vector<std::string> items(1);
  std::string name = section;
  int index = 0, number = 0;
  bool found = false;
  FindSection(name, index, number, found);
  for (int i = index + 1; found && i <= ChoiceCount; ++i) {
    const std::string& item = Choice(i);
    if (item == "x" || item == "Y") break;
    items.push_back(item);
  }
  return items;
}

// The pick lists offer only what the image can hold and show again: the modes a group can take
// beside the others; the tones of the bitmaps (not 44, "no tone", nor 52, both stored as 53)
// or their 96 digital codes, less the codes other groups hold; for the call code every code but
// tone 52, which it stores as 44. The code and flag of a group without a code are closed.
void OfferStorableChoices() {
  std::vector<std::string> toneItems = SectionItems("QCCodes"), codeItems = SectionItems("DPLS");
  toneItems.resize(std::max<size_t>(toneItems.size(), ToneCodes + 1));
  auto codeItem = [&](int p) {
    return p < static_cast<int>(codeItems.size()) ? codeItems[p] : std::string();
  };
  for (int g = 1; g <= 4; ++g) {
    bool tones = false, digital = false;
    AllowedKinds(g, tones, digital);
    std::vector<std::string> modes = {ModeItem(g == 1 ? 2 : 1)};
    for (int m = 3; m <= 9; ++m)
      if (ToneMode(m) ? tones : digital) modes.push_back(ModeItem(m));
    SetPickList(GroupModeField(g), modes);

    const int m = ModeOf(GroupModeField(g));
    SetFieldProtected(GroupCodeField(g), m <= 2 ? -1 : 0);
    SetFieldProtected(GroupListedField(g), m <= 2 ? -1 : 0);
    std::vector<int> taken;
    for (int h = 1; h <= 4; ++h)
      if (h != g) taken.push_back(GroupCode(h));
    auto free = [&](int code) {
      return std::find(taken.begin(), taken.end(), code) == taken.end();
    };
    std::vector<std::string> codes;
    if (m > 2 && ToneMode(m)) {
      for (int c = 1; c <= ToneCodes; ++c)
        if (c != 44 && c != 52 && free(c)) codes.push_back(toneItems[c]);
    } else if (m > 2) {
      for (int c = ToneCodes + 1; c <= LastCode; ++c)
        if (free(c)) codes.push_back(codeItem(c - ToneCodes));
    }
    SetPickList(GroupCodeField(g), codes);
  }
  std::vector<std::string> alert;
  for (int c = 1; c <= ToneCodes; ++c)
    if (c != 52) alert.push_back(toneItems[c]);
  for (int p = 1; p < static_cast<int>(codeItems.size()) && p + 127 <= 255; ++p)
    alert.push_back(codeItems[p]);
  SetPickList(hnw01_form::CallCode, alert);

  // The synthesizer grid decides how the frequencies show: a choice is offered when it is kept
  // (not turned into the fine grid by a transmit frequency from 300 MHz up) and shows both
  // frequencies as they are shown now.
  std::vector<std::string> synths;
  for (int choice = 1; choice <= 2; ++choice) {
    const bool fine = choice == 2;
    bool keeps = fine || FieldValue(hnw01_form::TransmitMhz).empty() ||
                 FieldValue(hnw01_form::TransmitMhz)[0] <= '2';
    for (int first : {0, 3}) {
      const std::string d = StoredDigits(first);
      if (d.size() == 6 &&
          FractionShown(d.substr(3, 3), fine) != FractionShown(d.substr(3, 3), Bit(116, 0)))
        keeps = false;
    }
    if (keeps || Program.ModelNumber != 27) synths.push_back(SectionItem("Hnsynths", choice));
  }
  SetPickList(hnw01_form::SynthesizerStep, synths);
}

// The image bits each setting owns, with the fields that show it. The transmit frequency also
// chooses the synthesizer (from 300 MHz up), so the transmit MHz may change the synthesizer step
// shown.
std::vector<StoreUnit> HnwUnits() {
  return [] {
    std::vector<StoreUnit> u = {
        {{hnw01_form::ReceiveMhz, hnw01_form::ReceiveFraction}, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}}},
        {{hnw01_form::TransmitMhz, hnw01_form::TransmitFraction},
         {{3, 0xFF}, {4, 0xFF}, {5, 0xFF}}},
        {{hnw01_form::CallCode}, {{126, 0xFF}}},
        {{hnw01_form::CallTone}, {{18, 0xFF}, {19, 0xFF}, {20, 0xFF}}},
        {{hnw01_form::TimeOutTimer}, {{11, 0xFF}, {12, 0xFF}}},
        {{hnw01_form::TransmitAudio}, {{16, 0xFF}}},
        {{hnw01_form::ReceiveAudio}, {{17, 0xFF}}},
        {{hnw01_form::Identification}, {}},
        {{hnw01_form::HangTime}, {{21, 0xFF}, {22, 0xFF}}},
        {{hnw01_form::Fan}, {{13, 0xFF}, {14, 0xFF}}},
        {{hnw01_form::SynthesizerStep}, {{116, 0x71}, {6, 0xFF}, {7, 0xFF}, {8, 0xFF}, {9, 0xFF}}},
        {{hnw01_form::FreeText}, {}},
        {{hnw01_form::SerialNumber}, {{72, 0xFF}, {73, 0xFF}, {74, 0xFF}}},
        {{hnw01_form::BusyLockout}, {{116, 0x08}}},
        {{hnw01_form::LowPower}, {{116, 0x04}}},
        {{hnw01_form::Talkaround}, {{115, 0x04}}},
    };
    for (int a = 23; a <= 31; ++a) u[7].Bits.push_back({a, 0xFF});
    for (int a = 75; a <= 84; ++a) u[11].Bits.push_back({a, 0xFF});
    StoreUnit groups;
    for (int f = hnw01_form::Group1Mode; f <= hnw01_form::Group4Listed; ++f)
      groups.Fields.push_back(f);
    for (int a = 32; a <= 35; ++a) groups.Bits.push_back({a, 0xFF});
    for (int a = 0; a < BitmapBytes; ++a) {
      groups.Bits.push_back({HnwEnabledCodes + a, 0xFF});
      groups.Bits.push_back({HnwRxOnlyCodes + a, 0xFF});
    }
    groups.Bits.push_back({115, 0x78});
    groups.Bits.push_back({117, 0x0F});
    u.push_back(groups);
    return u;
  }();
}

// A used group as the screen shows it: mode, code (empty when the code field names none of the
// mode's codes: the store then picks the default) and listed flag.
struct GroupShown {
  int Mode;
  int Code;
  bool Listed;
};
std::vector<GroupShown> UsedGroups() {
  std::vector<GroupShown> groups;
  for (int g = 1; g <= 4; ++g) {
    const int m = ModeOf(GroupModeField(g));
    if (m <= 2) continue;
    groups.push_back({m, GroupCode(g), UpperCased(FieldValueTrimmed(GroupListedField(g))) == "Y"});
  }
  return groups;
}

// Whether the groups shown hold the groups typed, in any order (the image keeps them in the
// order of their codes). A typed group without a code matches a shown one of its mode.
bool SameGroups(std::vector<GroupShown> typed, std::vector<GroupShown> shown) {
  if (typed.size() != shown.size()) return false;
  for (int pass = 0; pass < 2; ++pass) {
    for (auto t = typed.begin(); t != typed.end();) {
      if ((pass == 0) != (t->Code != 0)) {
        ++t;
        continue;
      }
      auto s = std::find_if(shown.begin(), shown.end(), [&](const GroupShown& g) {
        return g.Mode == t->Mode && g.Listed == t->Listed && (t->Code == 0 || g.Code == t->Code);
      });
      if (s == shown.end()) return false;
      shown.erase(s);
      t = typed.erase(t);
    }
  }
  return shown.empty();
}

// Why a typed frequency cannot be stored as itself, "" when it can: digits only, and a fraction
// the screen shows again (on the image's synthesizer grid).
std::string FrequencyRefusal(int mhzField, int fractionField) {
  const std::string mhz = FieldValue(mhzField), fraction = FieldValue(fractionField);
  if (!PlainDigits(mhz) || !PlainDigits(fraction))
    return "Digits only: (" + TrimRight(mhz) + "." + TrimRight(fraction) + ")";
  const long long f = static_cast<long long>(NumericValue(fraction));
  const long long step = Bit(116, 0) ? 125 : 50;
  if (f % step == 0) return "";
  char text[96];
  const long long m = static_cast<long long>(NumericValue(mhz));
  const long long below = f / step * step, above = below + step;
  std::snprintf(text, sizeof text,
                "Not on the channel raster: (%03lld.%04lld)\rnearest %03lld.%04lld", m, f, m,
                below);
  std::string out = text;
  if (above <= 9999) {
    std::snprintf(text, sizeof text, " or %03lld.%04lld", m, above);
    out += text;
  }
  return out;
}

void DecodeHnwFields();

}  // namespace

bool HnwCodeBit(int first, int code) {
  if (code < 1 || code > LastCode) return false;
  return Bit(first + (code - 1) / 8, (code - 1) % 8);
}

void DecodeHnwImage() {
  DecodeHnwFields();
  OfferStorableChoices();
}

namespace {

void DecodeHnwFields() {
  FieldValue(HnwFields);
  SetFieldProtected(hnw01_form::SerialNumber, Program.UserLevel == 0 ? -1 : 0);
  SetFieldProtected(hnw01_form::SynthesizerStep, Program.ModelNumber == 27 ? 0 : -1);
  WriteFirmwareLine();

  ShowFrequency(0, hnw01_form::ReceiveMhz, hnw01_form::ReceiveFraction);
  ShowFrequency(3, hnw01_form::TransmitMhz, hnw01_form::TransmitFraction);
  ShowGroups();

  const int alert = ImageByteValue(126);
  FieldValue(hnw01_form::CallCode) =
      alert < 128 ? QcCodeText(alert) : SectionItem("DPLS", alert - 127);

  // A count of 0 has no value; it shows as the blank count FFFF does.
  const int count = WordValue(19);
  FieldValue(hnw01_form::CallTone) =
      Masked(count == 0xFFFF || count == 0 ? 150.0 : 500000.0 / (count * 6.0), 6, 1);
  FieldValue(hnw01_form::Identification) = IdentificationText();
  FieldValue(hnw01_form::HangTime) = Masked(WordValue(21) / 1920.0, 5, 1);
  FieldValue(hnw01_form::TimeOutTimer) = Masked(WordValue(11) / 1920.0, 5, 1);
  FieldValue(hnw01_form::TransmitAudio) = Masked(ImageByteValue(16) / 32.0, 6, 3);
  FieldValue(hnw01_form::ReceiveAudio) = Masked(ImageByteValue(17) / 32.0, 6, 3);
  FieldValue(hnw01_form::Fan) =
      SectionItem("FANMODE", ImageByte(13) == "FF" && ImageByte(14) == "FF" ? 2 : 1);
  FieldValue(hnw01_form::NotAvailable1) = "* n/a";
  FieldValue(hnw01_form::NotAvailable2) = "* n/a";

  std::string text;
  for (int a = 75; a <= 84; ++a) {
    const int v = ImageByteValue(a);
    if (v < 128) text += static_cast<char>(v);
  }
  FieldValue(hnw01_form::FreeText) = text;
  FieldValue(hnw01_form::SerialNumber) = ImageByte(72) + ImageByte(73) + ImageByte(74);

  GetFlagField(FieldValue(hnw01_form::Talkaround), 115, 8 - 2, false);
  GetFlagField(FieldValue(hnw01_form::BusyLockout), 116, 8 - 3, true);
  GetFlagField(FieldValue(hnw01_form::LowPower), 116, 8 - 2, true);
  FieldValue(hnw01_form::SynthesizerStep) = SectionItem("HNSYNTHS", Bit(116, 0) ? 2 : 1);
}

}  // namespace

void EncodeHnwForm() {
  FieldValue(HnwFields);
  std::string before[128];
  for (int a = 0; a < 128; ++a) before[a] = ImageByte(a);

  StoreFrequency(0, hnw01_form::ReceiveMhz, hnw01_form::ReceiveFraction);
  StoreFrequency(3, hnw01_form::TransmitMhz, hnw01_form::TransmitFraction);
  StoreGroups();

  const std::string key = CodeKey(hnw01_form::CallCode);
  int p = ListPosition(key, "QCCodes");
  if (p == 52) p = 44;
  if (p == 0) {
    const int d = ListPosition(key, "DPLS");
    p = d > 0 ? d + 127 : 0;
  }
  SetByte(126, p);

  // The call tone divides: it is held to 2 and above, so that the count fits 16 bits, and to what
  // byte 18 can hold.
  const long long l =
      std::clamp<long long>(RoundHalfEven(NumericValue(FieldValue(hnw01_form::CallTone))), 2, 1360);
  SetWord(19, RoundHalfEven(500000.0 / static_cast<double>(l * 6)));
  SetByte(18, RoundHalfEven(static_cast<double>(l * 6) / 32.0));

  SetWord(11, Scaled(hnw01_form::TimeOutTimer, 1920.0));
  SetByte(16, Scaled(hnw01_form::TransmitAudio, 32.0));
  SetByte(17, Scaled(hnw01_form::ReceiveAudio, 32.0));
  StoreIdentification();
  SetWord(21, Scaled(hnw01_form::HangTime, 1920.0));

  {
    std::string fanKey;
    std::string section = "FANMODE";
    int prefix = 0;
    const bool always = FindInSection(fanKey, section, prefix, &FormValues.Value) == 2;
    ImageByte(13) = ImageByte(14) = always ? "FF" : "00";
  }
  StoreSynthesizer();

  std::string text = FieldValue(hnw01_form::FreeText);
  text.resize(10, ' ');
  for (int k = 0; k < 10; ++k) SetByte(75 + k, static_cast<unsigned char>(text[k]));

  std::string id = UpperCased(FieldValue(hnw01_form::SerialNumber));
  bool hex = id.size() >= 6;
  for (size_t k = 0; hex && k < 6; ++k) hex = std::isxdigit(static_cast<unsigned char>(id[k]));
  for (int k = 0; k < 3; ++k) ImageByte(72 + k) = hex ? id.substr(2 * k, 2) : "00";

  SetFlagField(UpperCased(FieldValueTrimmed(hnw01_form::BusyLockout)), 116, 8 - 3, true);
  SetFlagField(UpperCased(FieldValueTrimmed(hnw01_form::LowPower)), 116, 8 - 2, true);
  SetFlagField(UpperCased(FieldValueTrimmed(hnw01_form::Talkaround)), 115, 8 - 2, false);

  for (int a = 0; a < 128; ++a)
    if (ImageByte(a) != before[a]) MarkImageModified();
}

namespace {

// StoreHnwEdit without its refusal on the screen: why the change was refused, "" when stored.
std::string StoreHnwChange(int field) {
  FieldValue(HnwFields);
  const std::vector<StoreUnit> units = HnwUnits();
  const bool modified = Program.ImageModified;
  const ImageSnapshot before = SnapshotImage(127);
  const std::vector<std::string> typed = FormValues.Value;
  const std::vector<GroupShown> typedGroups = UsedGroups();

  DecodeHnwFields();
  const std::vector<std::string> asWasForm = FormValues.Value;
  auto refuse = [&](const std::string& why) {
    RestoreImage(before);
    FormValues.Value = asWasForm;
    DecodeHnwFields();
    MarkImageModified(modified);
    return why;
  };

  FormValues.Value = typed;
  if (field >= hnw01_form::ReceiveMhz && field <= hnw01_form::TransmitFraction) {
    const int mhz =
        field <= hnw01_form::ReceiveFraction ? hnw01_form::ReceiveMhz : hnw01_form::TransmitMhz;
    const std::string why = FrequencyRefusal(mhz, mhz + 1);
    if (!why.empty()) return refuse(why);
  }
  FormValues.Value = asWasForm;
  EncodeHnwForm();
  const ImageSnapshot asWas = SnapshotImage(127);
  RestoreImage(before);
  FormValues.Value = typed;
  EncodeHnwForm();
  const ImageSnapshot edited = SnapshotImage(127);
  const int unit = UnitOfField(units, field);
  MergeChangedUnits(before, asWas, edited, units, unit);
  DecodeHnwFields();

  // The change must read back as typed and leave every other setting as it was shown.
  const bool groups = GroupField(field);
  if (groups && !SameGroups(typedGroups, UsedGroups()))
    return refuse("These code groups cannot be stored together: (" +
                  TrimLeft(TrimRight(typed[field])) + ")");
  for (int i = 1; i <= HnwFields; ++i) {
    if (GroupField(i)) {
      if (!groups && !SameFieldValue(i, asWasForm[i], FormValues.Value[i]))
        return refuse("This change would alter another setting.");
      continue;
    }
    if (field == hnw01_form::TransmitMhz && i == hnw01_form::SynthesizerStep)
      continue;  // from 300 MHz up the finer synthesizer grid
    const bool inUnit = unit >= 0 && UnitOfField(units, i) == unit;
    if (SameFieldValue(i, inUnit ? typed[i] : asWasForm[i], FormValues.Value[i])) continue;
    if (inUnit)
      return refuse("This value cannot be stored: (" + TrimLeft(TrimRight(typed[i])) + ")");
    return refuse("This change would alter another setting.");
  }
  MarkImageModified(modified || SnapshotImage(127) != before);
  return "";
}

// The accepted values nearest to a refused number, found by trying the values of the field's
// display steps on either side within its limits; "" when there are none near.
std::string NearestAccepted(int field, const std::string& typed) {
  if (field < 1 || field >= static_cast<int>(FieldDefs.size())) return "";
  const FieldDef& def = FieldDefs[field];
  if (def.Type != FieldType::Single || def.Decimals < 0) return "";
  const ImageSnapshot image = SnapshotImage(127);
  const std::vector<std::string> form = FormValues.Value;
  const bool modified = Program.ImageModified;
  double step = 1;
  for (int k = 0; k < def.Decimals; ++k) step /= 10;
  const double value = NumericValue(typed);
  std::string found[2];
  for (int side = 0; side < 2; ++side) {
    for (int k = 1; k <= 200; ++k) {
      const double v = value + (side == 0 ? -k : k) * step;
      if (v < def.Minimum - step / 2 || v > def.Maximum + step / 2) break;
      const std::string text = Masked(v, 0, def.Decimals);
      FormValues.Value = form;
      FormValues.Value[field] = text;
      const bool accepted = StoreHnwChange(field).empty();
      RestoreImage(image);
      if (accepted) {
        found[side] = text;
        break;
      }
    }
  }
  FormValues.Value = form;
  MarkImageModified(modified);
  if (found[0].empty() && found[1].empty()) return "";
  if (found[0].empty() || found[1].empty()) return "\rnearest " + found[0] + found[1];
  return "\rnearest " + found[0] + " or " + found[1];
}

}  // namespace

bool StoreHnwEdit(int field) {
  const bool known = field >= 1 && field <= HnwFields;
  const std::string typed = known ? FieldValue(field) : "";
  std::string why = StoreHnwChange(field);
  if (why.empty()) {
    OfferStorableChoices();
    return true;
  }
  if (known) {
    const std::vector<std::string> form = FormValues.Value;
    FormValues.Value[field] = typed;
    why += NearestAccepted(field, typed);
    FormValues.Value = form;
  }
  DecodeHnwImage();
  RefuseEdit(field, why);
  return false;
}

void CopyReceiveToTransmit() {
  for (int k = 0; k < 3; ++k) ImageByte(3 + k) = ImageByte(k);
  const std::string byte1 = ImageByte(1);
  const char first = byte1.empty() ? '0' : byte1[0];
  const int digit = std::isdigit(static_cast<unsigned char>(first)) ? first - '0' : 0;
  const std::string second = byte1.size() > 1 ? byte1.substr(1, 1) : "0";
  ImageByte(4) = std::string(1, static_cast<char>('0' + (digit + 5) % 10)) + second;
  MarkImageModified();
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
