// The second-family editor on "GZKMAIN". A family-2 radio keeps all its settings in image
// bytes 0 to 16; the form is filled from them (DecodeGzkImage) when the screen opens and after
// every accepted change, which EncodeGzkForm has written back first, so the screen always shows
// what the image holds. F7 and F8 tune three 6-bit settings live: each step is one command
// letter, and the image follows only when the radio has echoed it.
#include "editors/second_family_editor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/image_flags.h"
#include "editors/screen_store.h"
#include "editors/single_screen.h"
#include "forms/gzkmain_form.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "radio_link/serial.h"
#include "ui/code_lists.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

GzkStateType GzkState;

namespace {

constexpr int GzkFields = gzkmain_form::BatteryAlert;  // the last field
const char* const ScreenName = "GZKMAIN";

// The four fields of each of the two frequencies.
struct FrequencyFieldSet {
  int Table, Mhz, Fraction, Code;
};
constexpr FrequencyFieldSet FrequencyFields[2] = {
    {gzkmain_form::FirstTable, gzkmain_form::FirstMhz, gzkmain_form::FirstFraction,
     gzkmain_form::FirstCode},
    {gzkmain_form::SecondTable, gzkmain_form::SecondMhz, gzkmain_form::SecondFraction,
     gzkmain_form::SecondCode}};
// The service settings, open once the unlock text is typed.
constexpr int ServiceFields[] = {gzkmain_form::Deviation, gzkmain_form::TransmitAudio,
                                 gzkmain_form::ReceiveAudio, gzkmain_form::SquelchLevel,
                                 gzkmain_form::BatteryAlert};

// The bits of a field, as a store unit owns them.
UnitBits Owned(const ImageField& f) {
  return {f.Address, f.Mask};
}

// Replaces the bits of `mask` in a byte.
void SetBits(int address, int mask, int value) {
  SetImageByteValue(address, (ImageByteValue(address) & ~mask) | (value & mask));
}

// A typed number, rounded and held to 0 .. largest.
int FieldNumber(int i, int largest) {
  return std::clamp(RoundedValue(FieldValue(i)), 0, largest);
}

// Fields shown from one bit each, with the image bit each shows.
struct FlagBit {
  int Field;
  ImageField Flag;
};
constexpr FlagBit FlagBits[] = {
    {gzkmain_form::PriorityChannel, SecondFamilyImage::PriorityChannel},
    {gzkmain_form::Scrambler, SecondFamilyImage::Scrambler},
    {gzkmain_form::TimeOutTimer, SecondFamilyImage::TimeOutTimer},
    {gzkmain_form::KeyBeep, SecondFamilyImage::KeyBeep},
    {gzkmain_form::EmergencyKey, SecondFamilyImage::EmergencyKey},
    {gzkmain_form::AutoTune, SecondFamilyImage::AutoTune},
    {gzkmain_form::TalkPermitTone, SecondFamilyImage::TalkPermitTone},
    {gzkmain_form::LowPower, SecondFamilyImage::LowPower},
    {gzkmain_form::Compander, SecondFamilyImage::Compander},
    {gzkmain_form::Scan, SecondFamilyImage::Scan},
    {gzkmain_form::BusyLockout, SecondFamilyImage::BusyLockout},
    {gzkmain_form::BatterySaver, SecondFamilyImage::BatterySaver},
    {gzkmain_form::SquelchTailCut, SecondFamilyImage::SquelchTailCut},
};

// The model bits A (byte 14 bit 4), B and C (byte 15 bits 3, 2) and D (byte 16 bit 3) of a
// second-family model, as the model table gives them.
void WriteModelBits(int model) {
  const ModelBitsRow m = SecondFamilyModelBits(model);
  SetBits(SecondFamilyImage::ModelBitA.Address, SecondFamilyImage::ModelBitA.Mask,
          m.A << SecondFamilyImage::ModelBitA.Shift());
  static_assert(SecondFamilyImage::ModelBitB.Address == SecondFamilyImage::ModelBitC.Address);
  SetBits(SecondFamilyImage::ModelBitB.Address,
          JoinedMask({SecondFamilyImage::ModelBitB, SecondFamilyImage::ModelBitC}),
          (m.B << SecondFamilyImage::ModelBitB.Shift()) |
              (m.C << SecondFamilyImage::ModelBitC.Shift()));
  SetBits(SecondFamilyImage::ModelBitD.Address, SecondFamilyImage::ModelBitD.Mask,
          m.D << SecondFamilyImage::ModelBitD.Shift());
}

std::string OctalCode(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", code & 0x1FF);
  return text;
}

int HexDigitValue(char c) {
  std::string digit(1, c);
  bool ok = false;
  CheckHex(digit, ok);
  return ok ? HexValue(digit) : 0;
}

void StoreFrequency(int i) {
  const double mhz = NumericValue(FieldValue(FrequencyFields[i].Mhz));
  const double fraction = NumericValue(FieldValue(FrequencyFields[i].Fraction));
  StoreSecondFamilyFrequency(i, RoundHalfEven(mhz * 10000.0 + fraction));
}

void StoreCode(int i) {
  const int field = FrequencyFields[i].Code;
  std::string text = FieldValue(field);
  text.resize(std::max<size_t>(text.size(), 3), ' ');
  if (text[2] != ' ') {
    const int code = (HexDigitValue(text[0]) & 7) << 6 | (HexDigitValue(text[1]) & 7) << 3 |
                     (HexDigitValue(text[2]) & 7);
    SetImageByteValue(SecondFamilyImage::Codes.At(i), code & 0xFF);
    SetBits(SecondFamilyImage::CodeKind.At(i), SecondFamilyImage::CodeKind.Mask,
            0x80 | ((code >> 8) & 1) << 6);
    return;
  }
  // A tone: its code number as two decimal digits. A field without one (left empty) stores
  // "00", the no-tone code, rather than putting blanks into the image.
  std::string number = text.substr(0, 2);
  const bool digits = std::isdigit(static_cast<unsigned char>(number[0])) &&
                      std::isdigit(static_cast<unsigned char>(number[1]));
  ImageByte(SecondFamilyImage::Codes.At(i)) = digits ? number : "00";
  SetBits(SecondFamilyImage::CodeKind.At(i), SecondFamilyImage::CodeKind.Mask, 0);
}

// The image bits each setting owns, with the fields that show it.
std::vector<StoreUnit> GzkUnits() {
  std::vector<StoreUnit> units = {
      {{gzkmain_form::Model},
       {Owned(SecondFamilyImage::ModelBitA),
        {SecondFamilyImage::ModelBitB.Address,
         JoinedMask({SecondFamilyImage::ModelBitB, SecondFamilyImage::ModelBitC})},
        Owned(SecondFamilyImage::ModelBitD)}},
      {{gzkmain_form::ChannelType}, {Owned(SecondFamilyImage::ChannelType)}},
      {{gzkmain_form::FirstTable, gzkmain_form::FirstMhz, gzkmain_form::FirstFraction},
       {{SecondFamilyImage::Frequencies.At(0), 0xFF},
        {SecondFamilyImage::Frequencies.At(0) + 1, 0xFF}}},
      {{gzkmain_form::SecondTable, gzkmain_form::SecondMhz, gzkmain_form::SecondFraction},
       {{SecondFamilyImage::Frequencies.At(1), 0xFF},
        {SecondFamilyImage::Frequencies.At(1) + 1, 0xFF}}},
      {{gzkmain_form::FirstCode},
       {{SecondFamilyImage::Codes.At(0), 0xFF},
        {SecondFamilyImage::CodeKind.At(0), SecondFamilyImage::CodeKind.Mask}}},
      {{gzkmain_form::SecondCode},
       {{SecondFamilyImage::Codes.At(1), 0xFF},
        {SecondFamilyImage::CodeKind.At(1), SecondFamilyImage::CodeKind.Mask}}},
      {{gzkmain_form::MonitorKey}, {Owned(SecondFamilyImage::MonitorKey)}},
      {{gzkmain_form::WideDeviation}, {Owned(SecondFamilyImage::WideDeviation)}},
      {{gzkmain_form::PowerLevel}, {Owned(SecondFamilyImage::PowerLevel)}},
      {{gzkmain_form::RogerBeep}, {Owned(SecondFamilyImage::RogerBeep)}},
      {{gzkmain_form::Deviation}, {Owned(SecondFamilyImage::Deviation)}},
      {{gzkmain_form::TransmitAudio}, {Owned(SecondFamilyImage::TransmitAudio)}},
      {{gzkmain_form::ReceiveAudio}, {Owned(SecondFamilyImage::ReceiveAudio)}},
      {{gzkmain_form::SquelchLevel}, {Owned(SecondFamilyImage::SquelchLevel)}},
      {{gzkmain_form::PowerTrim}, {Owned(SecondFamilyImage::PowerTrim)}},
      {{gzkmain_form::DeviationTrim}, {Owned(SecondFamilyImage::DeviationTrim)}},
      {{gzkmain_form::ReferenceTrim}, {Owned(SecondFamilyImage::ReferenceTrim)}},
      {{gzkmain_form::BatteryAlert}, {Owned(SecondFamilyImage::BatteryAlert)}},
  };
  for (const FlagBit& f : FlagBits) units.push_back({{f.Field}, {Owned(f.Flag)}});
  return units;
}

// Frequencies in units of 100 Hz.
std::string MhzText(long long x) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld.%04lld", x / 10000, x % 10000);
  return text;
}

// The band a frequency must lie in: 136 to 174 MHz for VHF, 400 to 520 MHz for UHF.
void GzkBandLimits(bool uhf, long long& low, long long& high) {
  low = uhf ? 4000000 : 1360000;
  high = uhf ? 5200000 : 1740000;
}

// Whether the image can hold frequency x as itself on a radio of the band: a table frequency
// (stored by its number), or one on the synthesizer raster of the band.
bool GzkTableFrequency(long long x, bool uhf, int model) {
  const long fixedStart = FixedRasterStartOf(model);
  if (uhf && fixedStart != 0) {
    const long long n = (x - fixedStart) / 125 + 1;
    return (x - fixedStart) % 125 == 0 && n >= 1 && n <= 15;
  }
  return SecondFamilyTablePosition(x, uhf) > 0;
}

// The frequency typed in the fields of frequency i; false when a field holds anything but
// digits.
bool TypedFrequency(const std::vector<std::string>& values, int i, long long& x) {
  const std::string& mhz = values[FrequencyFields[i].Mhz];
  const std::string& fraction = values[FrequencyFields[i].Fraction];
  if (!PlainDigits(mhz) || !PlainDigits(fraction)) return false;
  x = RoundHalfEven(NumericValue(mhz) * 10000.0 + NumericValue(fraction));
  return true;
}

// Why frequency x cannot be stored on a radio of the band, "" when it can.
std::string FrequencyRefusal(long long x, bool uhf, int model) {
  if (GzkTableFrequency(x, uhf, model)) return "";
  long long low = 0, high = 0;
  GzkBandLimits(uhf, low, high);
  if (x < low || x > high) return RangeMessage(MhzText(x), MhzText(low), MhzText(high));
  const long long step = uhf ? 125 : 50;
  if (x % step == 0) return "";
  const long long below = x / step * step;
  return std::string("Not on the ") + (uhf ? "12.5" : "5.0") + " kHz raster: (" + MhzText(x) +
         ")\rnearest " + MhzText(below) + " or " + MhzText(below + step);
}

// The form encodes the image as the model it selects: an image that was the current model's
// stays so for the check before a write.
void SelectModelWithImage(int model) {
  if (Program.ImageModel == Program.ModelNumber) Program.ImageModel = model;
  SelectModel(model);
}

// The family-2 model a model-name field names (as the store finds it), 0 when none.
int NamedModel(const std::string& text) {
  std::string key = UpperCased(text.substr(0, std::min<size_t>(7, text.size())));
  std::string section = "radiomodels";
  int prefix = 7;
  const int model = FindInSection(key, section, prefix);
  return IsSecondFamily(model) ? model : 0;
}

}  // namespace

std::string GzkFrequencyText(int i) {
  return SecondFamilyFrequencyDigits(i);
}

void DecodeGzkImage() {
  FieldValue(GzkFields);
  for (int i = 0; i < 2; ++i) {
    const int kind = ImageByteValue(SecondFamilyImage::CodeKind.At(i));
    std::string& field = FieldValue(FrequencyFields[i].Code);
    if ((kind & 0x80) == 0) {
      int n = ChoiceNumber(ImageByte(SecondFamilyImage::Codes.At(i)));
      if (n == 0) n = 44;
      field = QcCodeText(n);
    } else {
      field = OctalCode(((kind >> 6) & 1) << 8 | ImageByteValue(SecondFamilyImage::Codes.At(i)));
    }
  }
  ShowFlag(FieldValue(gzkmain_form::WideDeviation), SecondFamilyImage::WideDeviation);
  ShowFlag(FieldValue(gzkmain_form::MonitorKey), SecondFamilyImage::MonitorKey);
  struct Trim {
    int Field;
    const ImageField& Bits;
  };
  for (const Trim& t : {Trim{gzkmain_form::ReferenceTrim, SecondFamilyImage::ReferenceTrim},
                        Trim{gzkmain_form::PowerTrim, SecondFamilyImage::PowerTrim},
                        Trim{gzkmain_form::DeviationTrim, SecondFamilyImage::DeviationTrim}})
    FieldValue(t.Field) = NumberText(ImageByteValue(t.Bits.Address) & t.Bits.Mask);

  const int byte10 = ImageByteValue(SecondFamilyImage::PowerLevel.Address);
  const int level =
      (byte10 & SecondFamilyImage::PowerLevel.Mask) >> SecondFamilyImage::PowerLevel.Shift();
  FieldValue(gzkmain_form::PowerLevel) = NumberText(level == 0 ? 1 : level == 2 ? 3 : 2);
  FieldValue(gzkmain_form::SquelchLevel) =
      NumberText(byte10 & SecondFamilyImage::SquelchLevel.Mask);
  ShowFlag(FieldValue(gzkmain_form::RogerBeep), SecondFamilyImage::RogerBeep);

  FieldValue(gzkmain_form::Deviation) =
      NumberText(ImageByteValue(SecondFamilyImage::Deviation.Address));
  FieldValue(gzkmain_form::TransmitAudio) =
      NumberText(ImageByteValue(SecondFamilyImage::TransmitAudio.Address) >>
                 SecondFamilyImage::TransmitAudio.Shift());
  FieldValue(gzkmain_form::ReceiveAudio) =
      NumberText(ImageByteValue(SecondFamilyImage::ReceiveAudio.Address) &
                 SecondFamilyImage::ReceiveAudio.Mask);
  char masked[8];
  std::snprintf(masked, sizeof masked, "%3d",
                ImageByteValue(SecondFamilyImage::BatteryAlert.Address));
  FieldValue(gzkmain_form::BatteryAlert) = masked;

  for (const FlagBit& f : FlagBits) ShowFlag(FieldValue(f.Field), f.Flag);

  FieldValue(gzkmain_form::ChannelType) =
      SectionItem("gzkchtyp", (ImageByteValue(SecondFamilyImage::ChannelType.Address) &
                               SecondFamilyImage::ChannelType.Mask) +
                                  1);
  std::string name;
  const int model = IdentifyModel(WorkingImage, name);
  FieldValue(gzkmain_form::Model) = model > 0 ? name : "";

  for (int i = 0; i < 2; ++i) {
    const std::string t = GzkFrequencyText(i);
    FieldValue(FrequencyFields[i].Table) =
        ImageByte(SecondFamilyImage::Frequencies.At(i)) != "00"
            ? "  "
            : ImageByte(SecondFamilyImage::Frequencies.At(i) + 1);
    FieldValue(FrequencyFields[i].Mhz) = t.substr(0, std::min<size_t>(3, t.size()));
    FieldValue(FrequencyFields[i].Fraction) = t.size() >= 4 ? t.substr(t.size() - 4) : "";
  }

  SetFieldProtected(gzkmain_form::FirstTable, -1);
  SetFieldProtected(gzkmain_form::SecondTable, -1);
  SetFieldProtected(gzkmain_form::Model, Program.UserLevel < 2 ? -1 : 0);

  // The unlock code and marker belong to the site; without them only the user level opens
  // tuning. A blank marker would match any field left empty, so it never counts.
  const std::string unlock = FieldValue(gzkmain_form::UnlockText);
  const std::string& code = Program.Site.TuneUnlockCode;
  const std::string& marker = Program.Site.TuneMarker;
  GzkState.TuningAllowed =
      Program.UserLevel == 3 ||
      (!code.empty() && UpperCased(unlock.substr(0, code.size())) == UpperCased(code));
  const bool markerGiven = marker.size() == 1 && marker != " ";
  if (Program.UserLevel >= 1 || (markerGiven && unlock.size() >= 5 && unlock[4] == marker[0])) {
    GzkState.TuningAllowed = true;
    for (int i : ServiceFields) SetFieldProtected(i, 0);
  } else {
    for (int i : ServiceFields) SetFieldProtected(i, -1);
  }
  for (int i : {gzkmain_form::AutoTune, gzkmain_form::PowerTrim, gzkmain_form::DeviationTrim,
                gzkmain_form::ReferenceTrim})
    SetFieldProtected(i, GzkState.TuningAllowed ? 0 : -1);
}

void EncodeGzkForm() {
  FieldValue(GzkFields);
  if (Program.UserLevel >= 1) {
    std::string key =
        UpperCased(FieldValue(gzkmain_form::Model)
                       .substr(0, std::min<size_t>(7, FieldValue(gzkmain_form::Model).size())));
    std::string section = "radiomodels";
    int prefix = 7;
    const int model = FindInSection(key, section, prefix);
    if (IsSecondFamily(model)) WriteModelBits(model);
  }

  int level = RoundedValue(FieldValue(gzkmain_form::PowerLevel));
  if (level < 1 || level > 3) level = 1;
  SetBits(SecondFamilyImage::PowerLevel.Address, SecondFamilyImage::PowerLevel.Mask,
          (level == 1   ? 0
           : level == 2 ? 1
                        : 2)
              << SecondFamilyImage::PowerLevel.Shift());
  StoreFlag(FieldValueTrimmed(gzkmain_form::RogerBeep), SecondFamilyImage::RogerBeep);
  SetBits(SecondFamilyImage::SquelchLevel.Address, SecondFamilyImage::SquelchLevel.Mask,
          FieldNumber(gzkmain_form::SquelchLevel, 15));

  for (const FlagBit& f : FlagBits) StoreFlag(FieldValueTrimmed(f.Field), f.Flag);

  SetBits(SecondFamilyImage::ReferenceTrim.Address, SecondFamilyImage::ReferenceTrim.Mask,
          FieldNumber(gzkmain_form::ReferenceTrim, 63));
  StoreFlag(FieldValueTrimmed(gzkmain_form::MonitorKey), SecondFamilyImage::MonitorKey);
  StoreFlag(FieldValueTrimmed(gzkmain_form::WideDeviation), SecondFamilyImage::WideDeviation);
  SetBits(SecondFamilyImage::PowerTrim.Address, SecondFamilyImage::PowerTrim.Mask,
          FieldNumber(gzkmain_form::PowerTrim, 63));

  // The deviation trim's byte holds nothing else: it is stored whole.
  SetImageByteValue(SecondFamilyImage::DeviationTrim.Address,
                    FieldNumber(gzkmain_form::DeviationTrim, 63));
  SetImageByteValue(SecondFamilyImage::Deviation.Address,
                    FieldNumber(gzkmain_form::Deviation, 255));
  static_assert(SecondFamilyImage::TransmitAudio.Address ==
                SecondFamilyImage::ReceiveAudio.Address);
  SetImageByteValue(SecondFamilyImage::TransmitAudio.Address,
                    FieldNumber(gzkmain_form::TransmitAudio, 15)
                            << SecondFamilyImage::TransmitAudio.Shift() |
                        FieldNumber(gzkmain_form::ReceiveAudio, 15));
  SetImageByteValue(SecondFamilyImage::BatteryAlert.Address,
                    FieldNumber(gzkmain_form::BatteryAlert, 255));

  for (int i = 0; i < 2; ++i) StoreFrequency(i);

  std::string key;
  std::string section = "gzkchtyp";
  int prefix = 0;
  const int p = FindInSection(key, section, prefix, &FormValues.Value);
  SetBits(SecondFamilyImage::ChannelType.Address, SecondFamilyImage::ChannelType.Mask,
          p > 0 ? p - 1 : 0);

  for (int i = 0; i < 2; ++i) StoreCode(i);
  MarkImageModified();
}

namespace {

// Why a stored edit of `field` is refused, "" when it is not: the edit must read back as typed
// and leave every other setting as it was shown; a model change may also renumber the
// frequencies (their table numbers) and, when asked, set them.
std::string ReadBackRefusal(int field, int unit, const std::vector<StoreUnit>& units,
                            const std::vector<std::string>& typed,
                            const std::vector<std::string>& asWasForm, bool newFrequencies) {
  for (int i = 1; i <= GzkFields; ++i) {
    if (i == gzkmain_form::UnlockText) continue;
    const bool inUnit = unit >= 0 && UnitOfField(units, i) == unit;
    const bool frequency = (i >= gzkmain_form::FirstTable && i <= gzkmain_form::FirstFraction) ||
                           (i >= gzkmain_form::SecondTable && i <= gzkmain_form::SecondFraction);
    if (field == gzkmain_form::Model && frequency) {
      if (i == gzkmain_form::FirstTable || i == gzkmain_form::SecondTable) continue;
      if (!SameFieldValue(i, newFrequencies ? typed[i] : asWasForm[i], FormValues.Value[i]))
        return "The frequencies do not fit that model.";
      continue;
    }
    if (i == gzkmain_form::FirstTable || i == gzkmain_form::SecondTable)
      continue;  // the table number follows the frequency
    const bool same =
        i == gzkmain_form::Model
            ? UpperCased(typed[i].substr(0, 7)) == UpperCased(FormValues.Value[i].substr(0, 7))
            : SameFieldValue(i, inUnit ? typed[i] : asWasForm[i], FormValues.Value[i]);
    if (!same) {
      if (inUnit)
        return std::string("This value cannot be stored: (") + TrimLeft(TrimRight(typed[i])) + ")";
      return "This change would alter another setting.";
    }
  }
  return "";
}

}  // namespace

bool StoreGzkEdit(int field) {
  FieldValue(GzkFields);
  const std::vector<StoreUnit> units = GzkUnits();
  const bool modified = Program.ImageModified;
  const ImageSnapshot before = SnapshotImage(SecondFamilyImage::ImageLength - 1);
  std::vector<std::string> typed = FormValues.Value;

  const int mhzStored = GzkState.MhzStored;
  GzkState.MhzStored = -1;
  GzkState.RefusedField = 0;

  DecodeGzkImage();
  const std::vector<std::string> asWasForm = FormValues.Value;
  const int oldModel = Program.ModelNumber;
  // A refused frequency (`keep`, -1 for another refusal) stays on the screen as typed, both of
  // its fields, and is stored nowhere: a fraction refused right after its new MHz was stored
  // takes that MHz back out of the image, so no frequency is left that nobody typed.
  auto refuse = [&](const std::string& message, int keep = -1) {
    if (Program.ModelNumber != oldModel) SelectModelWithImage(oldModel);
    RestoreImage(before);
    MarkImageModified(modified);
    if (keep >= 0 && field == FrequencyFields[keep].Fraction && mhzStored == keep) {
      ImageByte(SecondFamilyImage::Frequencies.At(keep)) = GzkState.FrequencyBefore[0];
      ImageByte(SecondFamilyImage::Frequencies.At(keep) + 1) = GzkState.FrequencyBefore[1];
      MarkImageModified(GzkState.ModifiedBefore);
    }
    FormValues.Value = asWasForm;
    DecodeGzkImage();
    if (keep >= 0) {
      FormValues.Value[FrequencyFields[keep].Mhz] = typed[FrequencyFields[keep].Mhz];
      FormValues.Value[FrequencyFields[keep].Fraction] = typed[FrequencyFields[keep].Fraction];
      GzkState.RefusedField = field;
    }
    if (message.empty())
      RequestRedisplay();
    else
      RefuseEdit(field, message);
    return false;
  };

  // A model of the other band reads the stored frequencies in other steps, and model 21 reads
  // table numbers as its own channels: the frequencies are stored again for the new model when
  // they fit it; when one does not, the user is asked whether to change the model and start
  // that frequency at the band's lowest. The program then works on the new model, the one the
  // image now holds.
  bool newFrequencies = false;
  int newModel = 0;
  if (field == gzkmain_form::Model && Program.UserLevel >= 1) {
    const int model = NamedModel(typed[gzkmain_form::Model]);
    if (model == 0)
      return refuse(std::string("Not a model of this radio family: (") +
                    TrimRight(typed[gzkmain_form::Model]) + ")");
    newModel = model;
    const bool uhf = SecondFamilyModelBits(model).C != 0;
    long long low = 0, high = 0;
    GzkBandLimits(uhf, low, high);
    if (uhf && FixedRasterStartOf(model) != 0) low = FixedRasterStartOf(model);
    std::vector<int> misfits;
    long long first = 0;
    for (int i = 0; i < 2; ++i) {
      long long x = 0;
      if (TypedFrequency(typed, i, x) && FrequencyRefusal(x, uhf, model).empty()) continue;
      if (misfits.empty()) first = x;
      misfits.push_back(i);
    }
    if (!misfits.empty()) {
      std::string answer;
      Prompt(24,
             MhzText(first) + " MHz does not fit. Change model, set " + MhzText(low) + " MHz (Y/N)",
             0, answer);
      ShowMessage(24, "");
      if (UpperCased(answer) != "Y") return refuse("");
      const std::string text = MhzText(low);
      for (int i : misfits) {
        typed[FrequencyFields[i].Mhz] = text.substr(0, 3);
        typed[FrequencyFields[i].Fraction] = text.substr(4, 4);
      }
      newFrequencies = true;
    }
    ShowMessage(24, "");
  }
  for (int i = 0; i < 2; ++i) {
    if (field != FrequencyFields[i].Mhz && field != FrequencyFields[i].Fraction) continue;
    long long x = 0;
    if (!TypedFrequency(typed, i, x))
      return refuse(std::string("Digits only: (") + TrimLeft(TrimRight(typed[field])) + ")", i);
    const std::string why = FrequencyRefusal(x, SecondFamilyUhf(), Program.ModelNumber);
    if (!why.empty()) return refuse(why, i);
  }

  EncodeGzkForm();
  const ImageSnapshot asWas = SnapshotImage(SecondFamilyImage::ImageLength - 1);
  RestoreImage(before);
  FormValues.Value = typed;
  if (newModel != 0 && newModel != Program.ModelNumber) SelectModelWithImage(newModel);
  EncodeGzkForm();
  const ImageSnapshot edited = SnapshotImage(SecondFamilyImage::ImageLength - 1);
  const int unit = UnitOfField(units, field);
  MergeChangedUnits(before, asWas, edited, units, unit);
  DecodeGzkImage();

  const std::string why = ReadBackRefusal(field, unit, units, typed, asWasForm, newFrequencies);
  if (!why.empty()) return refuse(why);
  MarkImageModified(modified || SnapshotImage(SecondFamilyImage::ImageLength - 1) != before);
  if (field == gzkmain_form::FirstMhz || field == gzkmain_form::SecondMhz) {
    const int i = field == gzkmain_form::FirstMhz ? 0 : 1;
    GzkState.MhzStored = i;
    GzkState.FrequencyBefore[0] = before[SecondFamilyImage::Frequencies.At(i)];
    GzkState.FrequencyBefore[1] = before[SecondFamilyImage::Frequencies.At(i) + 1];
    GzkState.ModifiedBefore = modified;
  }
  return true;
}

bool SendTuneCommand(const std::string& letter) {
  GzkState.LastCommand = letter;
  ReadAll();
  SendRaw(letter);
  Delay(50);
  const std::string reply = ReadAll();
  if (reply == letter + letter) return true;
  Sound(800, 1);
  Sound(600, 1);
  Sound(800, 1);
  return false;
}

bool GzkTuningStep(int key) {
  if (!GzkState.TuningAllowed || (key != Key::F7 && key != Key::F8)) return false;
  const bool up = key == Key::F8;
  int address = 0, step = 0;
  const char* letter = "";
  switch (FormState.CurrentField) {
    case gzkmain_form::PowerTrim:
      address = SecondFamilyImage::PowerTrim.Address, step = up ? 1 : -1, letter = up ? "O" : "L";
      break;
    case gzkmain_form::DeviationTrim:
      address = SecondFamilyImage::DeviationTrim.Address, step = up ? -1 : 1,
      letter = up ? "U" : "J";
      break;
    case gzkmain_form::ReferenceTrim:
      address = SecondFamilyImage::ReferenceTrim.Address, step = up ? -1 : 1,
      letter = up ? "I" : "K";
      break;
    default:
      return false;
  }
  if (!SendTuneCommand(letter)) return false;
  const int byte = ImageByteValue(address);
  const int value = std::clamp((byte & 0x3F) + step, 0, 63);
  SetImageByteValue(address, (byte & 0xC0) | value);
  FieldValue(FormState.CurrentField) = NumberText(value);
  MarkImageModified();
  RequestRedisplay();
  return true;
}

void ShowGzkScreen() {
  Ui.CurrentScreenName = ScreenName;
  ShowScreen();
  int row = 0, column = 0, item = 0;
  std::string section = "GzkScr";
  LoadScreenTable(1, row, column, item, section);
  LoadCodeLists("0610", row);
  FormState.FormStart = 0;
  FormState.CurrentField = gzkmain_form::Model;
  FormState.LastKey = 0;
  FormState.MouseClicked = 0;
  FormState.FormChanged = 0;
  FormState.InsertMode = 0;
  GzkState.RefusedField = 0;
  GzkState.MhzStored = -1;
  RequestRedisplay();
  DecodeGzkImage();
  RequestRedisplay();
}

void GzkEditor() {
  ShowGzkScreen();
  for (;;) {
    const int field = FormState.CurrentField;
    FormState.MouseClicked = 0;
    EditForm();
    // While a pick list is open its keys are the list's (F10 there must not leave the editor
    // under the list).
    const int key = ListOpen == ListOpenCode::Closed ? FormState.LastKey : 0;
    const bool exitAsked = key == Key::F10 || ClickOnRow25(69, 76);
    if (FormState.FormChanged != 0) {
      FormState.FormChanged = 0;
      if (StoreGzkEdit(field)) RequestRedisplay();
    } else if (GzkState.RefusedField != 0 && ListOpen == ListOpenCode::Closed &&
               (FormState.CurrentField != GzkState.RefusedField || exitAsked)) {
      // A refused frequency still typed on the screen is tried again on every way out.
      if (StoreGzkEdit(GzkState.RefusedField)) RequestRedisplay();
    }
    // The MHz stored last is taken back only by a refusal of the fraction typed right after it.
    if (GzkState.MhzStored >= 0 &&
        FormState.CurrentField != FrequencyFields[GzkState.MhzStored].Fraction)
      GzkState.MhzStored = -1;
    if (key != Key::NumLock) {
      if (key == Key::F2 || ClickOnRow25(19, 30)) {
        ShowHelp();
        Ui.CurrentScreenName.clear();
      } else if (key == Key::F3 || ClickOnRow25(32, 38)) {
        // Before any read the received image is empty: the edits are then kept, with a beep.
        if (ImageRangeHoldsBytes(ReceivedImage, 0, 255)) {
          for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = ImageStore[a][ReceivedImage];
        } else {
          Sound(1000, 2);
        }
        Ui.CurrentScreenName.clear();
      } else if (key == Key::F5 || ClickOnRow25(40, 47)) {
        SendTuneCommand("W");
      } else if ((key == Key::F7 || key == Key::F8) && GzkState.TuningAllowed) {
        GzkTuningStep(key);
      } else if (exitAsked && GzkState.RefusedField == 0) {
        return;
      }
    }
    if (Ui.CurrentScreenName != ScreenName) ShowGzkScreen();
  }
}
