// The values of the single-screen families: the second family's screen and the third family's,
// in the order of their screens and in the units they show.
#include <algorithm>

#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/image_values_internal.h"
#include "model/model_table.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/signalling.h"

namespace ImageValues {
namespace {

// The QC list's position of "No tone"; a second-family code byte holds it as 00.
constexpr int NoToneCode = 44;

ValueEntry Flag(const char* key, const ImageField& f) {
  return FlagValue(key, NoRecord, f.Address, f.Mask, f.Inverted);
}

ValueEntry Number(const char* key, const ImageField& f, int low, int high) {
  return BitsNumber(key, NoRecord, f.Address, f.Mask, "", low, high);
}

// The masked bits as the item of a choice-list section at position bits + 1.
ValueEntry ListChoice(const char* key, const ImageField& f, const char* section) {
  ValueEntry e = BitsChoice(key, NoRecord, f.Address, f.Mask, {});
  e.Limits = [section](int, ValueSpec& spec) { spec.Items = SectionTexts(section); };
  e.Read = [=](int, std::string& text) {
    text = SectionItem(section, FieldBits(f.Address, f.Mask) + 1);
    return !text.empty();
  };
  e.Store = [=](int, const std::string& text) {
    const std::vector<std::string> items = SectionTexts(section);
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k] == text) {
        SetFieldBits(f.Address, f.Mask, static_cast<int>(k));
        return std::string();
      }
    return text + " is not in the list";
  };
  return e;
}

// A frequency in MHz, read and stored through the family's own conversion.
ValueEntry Frequency(const char* key, std::function<bool(std::string&)> read,
                     std::function<void(const std::string&)> store, std::vector<Bits> bytes,
                     std::function<void(int, ValueSpec&)> band) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Frequency;
  e.Spec.Unit = "MHz";
  e.Spec.Step = 0;
  e.Limits = band;
  e.Read = [read](int, std::string& text) { return read(text); };
  e.Store = [store](int, const std::string& text) {
    store(text);
    return std::string();
  };
  e.Covers = [bytes](int) { return bytes; };
  return e;
}

void BandOfSecondFamily(int model, ValueSpec& spec) {
  const bool uhf = SecondFamilyModelBits(model).C != 0;
  spec.Low = uhf ? 400 : 136;
  spec.High = uhf ? 520 : 174;
}

ValueEntry SecondFamilyFrequency(const char* key, int i) {
  const int a = SecondFamilyImage::Frequencies.At(i);
  return Frequency(
      key,
      [i](std::string& text) {
        const std::string t = SecondFamilyFrequencyDigits(i);
        return t.size() >= 7 && MhzText(t.substr(0, 3), t.substr(t.size() - 4), text);
      },
      [i](const std::string& text) { StoreSecondFamilyFrequency(i, MhzUnits(text)); },
      {{a, 0xFF}, {a + 1, 0xFF}}, BandOfSecondFamily);
}

// A second-family code: a tone by its text ("67.0"), or a digital code "DQC ddd" (octal).
ValueEntry SecondFamilyCode(const char* key, int i) {
  const int code = SecondFamilyImage::Codes.At(i);
  const int kindAddress = SecondFamilyImage::CodeKind.At(i);
  const int kindMask = SecondFamilyImage::CodeKind.Mask;
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Code;
  // What the store takes: the QC list's tones and every three-digit octal code.
  e.Limits = [](int, ValueSpec& spec) {
    spec.Items.clear();
    for (int k = 1; k <= 99; ++k)
      if (!QcTone(k).empty() && QcPositionOfTone(QcTone(k), 99) == k)
        spec.Items.push_back(QcTone(k));
    char digits[8];
    for (int v = 0; v < 512; ++v) {
      std::snprintf(digits, sizeof digits, "%03o", v);
      spec.Items.push_back(std::string("DQC ") + digits);
    }
  };
  e.Read = [=](int, std::string& text) {
    const int kind = ByteAt(kindAddress);
    if ((kind & 0x80) == 0) {
      int n = ChoiceNumber(ImageByte(code));
      if (n == 0) n = NoToneCode;
      text = QcTone(n);
      return !text.empty();
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03o", (((kind >> 6) & 1) << 8) | ByteAt(code));
    text = std::string("DQC ") + digits;
    return true;
  };
  e.Store = [=](int, const std::string& text) {
    if (text.size() == 7 && text.compare(0, 4, "DQC ") == 0) {
      int value = 0;
      for (size_t k = 4; k < 7; ++k) {
        if (text[k] < '0' || text[k] > '7') return text + " is no octal digital code";
        value = value * 8 + (text[k] - '0');
      }
      SetImageByteValue(code, value & 0xFF);
      SetBits(kindAddress, kindMask, 0x80 | ((value >> 8) & 1) << 6);
      return std::string();
    }
    const int n = QcPositionOfTone(text, 99);
    if (n == 0) return "\"" + text + "\" is no tone of the QC list nor a code \"DQC ddd\"";
    // No tone is held as 00, as the screen stores an empty code.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", n == NoToneCode ? 0 : n % 100);
    ImageByte(code) = digits;
    SetBits(kindAddress, kindMask, 0);
    return std::string();
  };
  e.Covers = [=](int) { return std::vector<Bits>{{code, 0xFF}, {kindAddress, kindMask}}; };
  return e;
}

// The power level the screen shows 1 to 3, held in bits 7..6 as 0 to 2.
ValueEntry PowerLevel() {
  namespace S = SecondFamilyImage;
  ValueEntry e =
      BitsNumber("power_level", NoRecord, S::PowerLevel.Address, S::PowerLevel.Mask, "", 1, 3);
  e.Read = [](int, std::string& text) {
    const int bits = FieldBits(S::PowerLevel.Address, S::PowerLevel.Mask);
    text = std::to_string(bits == 0 ? 1 : bits == 2 ? 3 : 2);
    return true;
  };
  e.Store = [](int, const std::string& text) {
    SetFieldBits(S::PowerLevel.Address, S::PowerLevel.Mask, RoundedValue(text) - 1);
    return std::string();
  };
  return e;
}

void BandOfThirdFamily(int, ValueSpec& spec) {
  spec.Low = 0;
  spec.High = 999.9999;
}

ValueEntry ThirdFamilyFrequency(const char* key, int first) {
  return Frequency(
      key,
      [first](std::string& text) {
        std::string mhz, fraction;
        ReadThirdFamilyFrequency(first, mhz, fraction);
        return MhzText(mhz, fraction, text);
      },
      [first](const std::string& text) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%07lld", MhzUnits(text));
        const std::string all = digits;
        WriteThirdFamilyFrequency(first, all.substr(0, 3), all.substr(3, 3));
      },
      {{first, 0xFF}, {first + 1, 0xFF}, {first + 2, 0xFF}}, BandOfThirdFamily);
}

// The third family's call code: a QC tone by its text, or "DQC ddd" (a DPLS item); the byte
// holds the tone's position, or the digital code's position + 127.
ValueEntry ThirdFamilyCallCode() {
  static constexpr int a = ThirdFamilyImage::CallCode.Address;
  ValueEntry e;
  e.Spec.Key = "call_code";
  e.Spec.Kind = ValueKind::Code;
  // What the store takes: the QC list's tones and the DQC list's codes.
  e.Limits = [](int, ValueSpec& spec) {
    spec.Items.clear();
    for (int k = 1; k <= 127; ++k)
      if (!QcTone(k).empty() && QcPositionOfTone(QcTone(k), 127) == k)
        spec.Items.push_back(QcTone(k));
    for (const std::string& item : SectionTexts("DPLS"))
      if (SectionItem("DPLS", DplsPosition(item)) == item) spec.Items.push_back("DQC " + item);
  };
  e.Read = [](int, std::string& text) {
    const int v = ByteAt(a);
    text = v < 128 ? QcTone(v) : "DQC " + SectionItem("DPLS", v - 127);
    return !text.empty() && text != "DQC ";
  };
  e.Store = [](int, const std::string& text) {
    if (text.compare(0, 4, "DQC ") == 0) {
      const int d = DplsPosition(text.substr(4));
      if (d == 0 || SectionItem("DPLS", d) != text.substr(4))
        return text + " is not in the radio's DQC list";
      SetImageByteValue(a, d + 127);
      return std::string();
    }
    const int p = QcPositionOfTone(text, 127);
    if (p == 0) return "\"" + text + "\" is no tone of the QC list nor a code \"DQC ddd\"";
    SetImageByteValue(a, p);
    return std::string();
  };
  e.Covers = [](int) { return std::vector<Bits>{{a, 0xFF}}; };
  return e;
}

// The fan: "Always On" holds FF FF in bytes 13-14, the thermostat 00 00 (FANMODE items 2, 1).
ValueEntry Fan() {
  static constexpr int a = ThirdFamilyImage::FanMode.Address;
  ValueEntry e;
  e.Spec.Key = "fan";
  e.Spec.Kind = ValueKind::Choice;
  e.Limits = [](int, ValueSpec& spec) { spec.Items = SectionTexts("FANMODE"); };
  e.Read = [](int, std::string& text) {
    text = SectionItem("FANMODE", ByteAt(a) == 0xFF && ByteAt(a + 1) == 0xFF ? 2 : 1);
    return !text.empty();
  };
  e.Store = [](int, const std::string& text) {
    const int v = text == SectionItem("FANMODE", 2) ? 0xFF : 0x00;
    SetImageByteValue(a, v);
    SetImageByteValue(a + 1, v);
    return std::string();
  };
  e.Covers = [](int) { return std::vector<Bits>{{a, 0xFF}, {a + 1, 0xFF}}; };
  return e;
}

}  // namespace

std::vector<SectionEntries> SecondFamilyEntries() {
  namespace S = SecondFamilyImage;
  SectionEntries settings;
  settings.Section = {"settings", "the radio screen (GZKMAIN)", SecondFamily, 0, "", {}};
  settings.Entries = {
      ListChoice("channel_type", S::ChannelType, "gzkchtyp"),
      SecondFamilyFrequency("first_mhz", 0),
      SecondFamilyCode("first_code", 0),
      SecondFamilyFrequency("second_mhz", 1),
      SecondFamilyCode("second_code", 1),
      Flag("busy_lockout", S::BusyLockout),
      Flag("scan", S::Scan),
      Flag("priority_channel", S::PriorityChannel),
      Flag("time_out_timer", S::TimeOutTimer),
      Flag("key_beep", S::KeyBeep),
      Flag("battery_saver", S::BatterySaver),
      Flag("monitor_key", S::MonitorKey),
      Flag("wide_deviation", S::WideDeviation),
      PowerLevel(),
      Flag("squelch_tail_cut", S::SquelchTailCut),
      Flag("talk_permit_tone", S::TalkPermitTone),
      Flag("low_power", S::LowPower),
      Flag("compander", S::Compander),
      Flag("emergency_key", S::EmergencyKey),
      Flag("scrambler", S::Scrambler),
      Flag("roger_beep", S::RogerBeep),
  };
  SectionEntries service;
  service.Section = {
      "service", "the radio screen (GZKMAIN), its service settings", SecondFamily, 0, "", {}};
  service.Entries = {
      Number("deviation", S::Deviation, 0, 255),
      Number("transmit_audio", S::TransmitAudio, 0, 15),
      Number("receive_audio", S::ReceiveAudio, 0, 15),
      Number("squelch_level", S::SquelchLevel, 0, 15),
      Flag("auto_tune", S::AutoTune),
      Number("power_trim", S::PowerTrim, 0, 63),
      Number("deviation_trim", S::DeviationTrim, 0, 63),
      Number("reference_trim", S::ReferenceTrim, 0, 63),
      Number("battery_alert", S::BatteryAlert, 0, 255),
  };
  return {settings, service};
}

// The base station's identification, bytes 23 to 31, as its screen shows and stores it: capital
// letters and digits as themselves, "/" as 91 and "-" as 92; a byte of no character shows as a
// blank. Stored padded with FF, an empty text as 00 and FF.
ValueEntry ThirdFamilyIdentification() {
  namespace T = ThirdFamilyImage;
  ValueEntry e;
  e.Spec.Key = "identification";
  e.Spec.Kind = ValueKind::Text;
  e.Spec.Length = T::Identification.Length;
  e.Read = [](int, std::string& text) {
    text.clear();
    for (int k = 0; k < T::Identification.Length; ++k) {
      const int v = ByteAt(T::Identification.Address + k);
      text += v == 91 ? '/' : v == 92 ? '-' : v < 32 || v == 255 ? ' ' : static_cast<char>(v);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return true;
  };
  e.Store = [](int, const std::string& text) {
    for (int k = 0; k < T::Identification.Length; ++k) {
      int v = k == 0 && text.empty() ? 0 : 255;
      if (k < static_cast<int>(text.size())) {
        const char c = text[static_cast<size_t>(k)];
        if (c == '/') v = 91;
        if (c == '-') v = 92;
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) v = static_cast<unsigned char>(c);
      }
      SetImageByteValue(T::Identification.Address + k, v);
    }
    return std::string();
  };
  e.Covers = [](int) {
    std::vector<Bits> bits;
    for (int k = 0; k < T::Identification.Length; ++k)
      bits.push_back({T::Identification.Address + k, 0xFF});
    return bits;
  };
  return e;
}

// The call tone in Hz as the base station screen shows it (to a tenth): a count of
// 500000 / (6 f) in bytes 19 and 20 and its scale 6 f / 32 in byte 18, f a whole number of Hz
// from 2 to 1360.
ValueEntry CallTone() {
  namespace T = ThirdFamilyImage;
  ValueEntry e;
  e.Spec.Key = "call_tone";
  e.Spec.Kind = ValueKind::Number;
  e.Spec.Unit = "Hz";
  e.Spec.Low = 2;
  e.Spec.High = 1360;
  e.Spec.Step = 0.1;
  e.Read = [](int, std::string& text) {
    const int count = ByteAt(T::CallTone.Address) << 8 | ByteAt(T::CallTone.Address + 1);
    if (count == 0 || count == 0xFFFF) return false;
    text = NumberText(static_cast<double>(RoundHalfEven(500000.0 / (count * 6.0) * 10)) / 10);
    return true;
  };
  e.Store = [](int, const std::string& text) {
    const long long f = std::clamp<long long>(RoundHalfEven(NumericValue(text)), 2, 1360);
    const long long count = RoundHalfEven(500000.0 / static_cast<double>(f * 6));
    SetImageByteValue(T::CallTone.Address, static_cast<int>(count >> 8));
    SetImageByteValue(T::CallTone.Address + 1, static_cast<int>(count & 0xFF));
    SetImageByteValue(T::CallToneScale.Address,
                      static_cast<int>(RoundHalfEven(static_cast<double>(f * 6) / 32.0)));
    return std::string();
  };
  e.Covers = [](int) {
    return std::vector<Bits>{{T::CallToneScale.Address, 0xFF},
                             {T::CallTone.Address, 0xFF},
                             {T::CallTone.Address + 1, 0xFF}};
  };
  return e;
}

// The synthesizer step by its Hnsynths text, as the base station screen stores it: the model's
// code and the grid bit of byte 116 with the synthesizer constants of bytes 6 to 9 from the
// model's synthesizer rows. A model with one row always holds that one; a model with none has
// no such choice on its screen.
ValueEntry SynthesizerStep() {
  namespace T = ThirdFamilyImage;
  ValueEntry e;
  e.Spec.Key = "synthesizer_step";
  e.Spec.Kind = ValueKind::Choice;
  // The choice (1 coarse, 2 fine) a row stands for.
  auto choiceOf = [](const SynthesizerRow& row) {
    return row.Choice != 0 ? row.Choice : row.Grid != 0 ? 2 : 1;
  };
  e.Offered = [](int model) { return !ThirdFamilySynthesizers(model).empty(); };
  e.Limits = [=](int model, ValueSpec& spec) {
    spec.Items.clear();
    for (const SynthesizerRow& row : ThirdFamilySynthesizers(model))
      spec.Items.push_back(SectionItem("Hnsynths", choiceOf(row)));
  };
  e.Read = [](int, std::string& text) {
    text = SectionItem("Hnsynths", FieldBits(T::FineStep.Address, T::FineStep.Mask) != 0 ? 2 : 1);
    return !text.empty();
  };
  e.Store = [=](int, const std::string& text) {
    const int mask = JoinedMask({T::ModelCode, T::FineStep});
    for (const SynthesizerRow& row : ThirdFamilySynthesizers(Program.ModelNumber)) {
      if (SectionItem("Hnsynths", choiceOf(row)) != text) continue;
      SetImageByteValue(T::ModelCode.Address, (ByteAt(T::ModelCode.Address) & ~mask) |
                                                  ThirdFamilyModelCodeOf(Program.ModelNumber)
                                                      << T::ModelCode.Shift() |
                                                  row.Grid);
      for (int b = 0; b < 4; ++b) SetImageByteValue(T::SynthesizerConstants.At() + b, row.Bytes[b]);
      return std::string();
    }
    return text + " is not offered on this model (its screen stores " +
           (ThirdFamilySynthesizers(Program.ModelNumber).size() == 1
                ? SectionItem("Hnsynths", choiceOf(ThirdFamilySynthesizers(Program.ModelNumber)[0]))
                : std::string("another")) +
           ")";
  };
  e.Covers = [](int) {
    std::vector<Bits> bits{{T::ModelCode.Address, JoinedMask({T::ModelCode, T::FineStep})}};
    for (int b = 0; b < 4; ++b) bits.push_back({T::SynthesizerConstants.At() + b, 0xFF});
    return bits;
  };
  return e;
}

std::vector<SectionEntries> ThirdFamilyEntries() {
  namespace T = ThirdFamilyImage;
  SectionEntries settings;
  settings.Section = {"settings", "the base station screen (HNW01)", ThirdFamily, 0, "", {}};
  settings.Entries = {
      ThirdFamilyFrequency("receive_mhz", T::ReceiveFrequency.Address),
      ThirdFamilyFrequency("transmit_mhz", T::TransmitFrequency.Address),
      ThirdFamilyCallCode(),
      Flag("busy_lockout", T::BusyLockout),
      Flag("talkaround", T::Talkaround),
      ThirdFamilyIdentification(),
      CallTone(),
      // Times held in 1/1920 s and shown to a tenth of a second; audio levels in 1/32.
      ScaledNumber("hang_time", T::HangTime.Address, 2, 0xFF, 1.0 / 1920.0, "s", 0, 34.1, 0.1),
      Flag("low_power", T::LowPower),
      ScaledNumber("time_out_timer", T::TimeOut.Address, 2, 0xFF, 1.0 / 1920.0, "s", 0, 34.1, 0.1),
      ScaledNumber("transmit_audio", T::TransmitAudio.Address, 1, 0xFF, 1.0 / 32.0, "", 0, 7.96875,
                   0.03125),
      ScaledNumber("receive_audio", T::ReceiveAudio.Address, 1, 0xFF, 1.0 / 32.0, "", 0, 7.96875,
                   0.03125),
      Fan(),
      TextBytes("free_text", T::FreeText.Address, T::FreeText.Length),
      HexBytes("serial_number", NoRecord, T::SerialNumber.Address, T::SerialNumber.Length),
      SynthesizerStep(),
  };
  return {settings};
}

}  // namespace ImageValues
