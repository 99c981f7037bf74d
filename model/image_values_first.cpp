// The first family's values: the two parameters screens and the channel records, in the order
// of their screens, with the units the editors show.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/channel_record.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/image_values_internal.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/parameter_units.h"
#include "model/program_state.h"
#include "model/signalling.h"

namespace ImageValues {
namespace {
namespace F = FirstFamilyImage;
namespace R = FirstFamilyImage::Record;

ValueEntry Flag(const char* key, const ImageField& f) {
  return FlagValue(key, NoRecord, f.Address, f.Mask, f.Inverted);
}

ValueEntry RecordFlag(const char* key, const RecordField& f) {
  return FlagValue(key, ChannelRecordAddress, f.Offset, f.Mask, f.Inverted);
}

// A byte in 60 ms ticks shown in milliseconds, as the parameters screen shows it.
ValueEntry Milliseconds(const char* key, int address, int mask) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Number;
  e.Spec.Unit = "ms";
  e.Spec.Low = 0;
  const int shift = mask == 0xFE ? 1 : 0;
  const int most = mask >> shift;
  e.Spec.High = static_cast<double>(TicksToMs(most));
  e.Read = [=](int, std::string& text) {
    text = std::to_string(TicksToMs((ByteAt(address) & mask) >> shift));
    return true;
  };
  e.Store = [=](int, const std::string& text) {
    const long long ticks = MsToTicks(RoundHalfEven(NumericValue(text)));
    if (ticks < 0 || ticks > most) return text + " ms does not fit its byte";
    SetBits(address, mask, static_cast<int>(ticks << shift));
    return std::string();
  };
  e.Covers = [=](int) { return std::vector<Bits>{{address, mask}}; };
  return e;
}

// The scan dwell in seconds, in half seconds as the parameters screen takes it: a count on
// system type 2, one of eight bits (0.5 to 4 s) on the others.
ValueEntry ScanDwell() {
  ValueEntry e;
  e.Spec.Key = "scan_dwell";
  e.Spec.Kind = ValueKind::Number;
  e.Spec.Unit = "s";
  e.Spec.Step = 0.5;
  e.Limits = [](int model, ValueSpec& spec) {
    spec.Low = SystemTypeOf(model) == 2 ? 0 : 0.5;
    spec.High = SystemTypeOf(model) == 2 ? 127.5 : 4;
  };
  e.Read = [](int, std::string& text) {
    text = NumberText(ScanDwellSteps(Program.SystemType) * 0.5);
    return true;
  };
  e.Store = [](int, const std::string& text) {
    StoreScanDwellSteps(RoundHalfEven(NumericValue(text) / 0.5), Program.SystemType);
    return std::string();
  };
  e.Covers = [](int) { return std::vector<Bits>{{F::ScanDwell.Address, 0xFF}}; };
  return e;
}

// An alert tone in Hz: two bytes holding 500000 / f.
ValueEntry Tone(const char* key, int address) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Number;
  e.Spec.Unit = "Hz";
  e.Spec.Low = 200;
  e.Spec.High = 3000;
  e.Spec.Step = 0.1;
  e.Read = [=](int, std::string& text) {
    text = Trim(CodeToTone(address));
    return true;
  };
  e.Store = [=](int, const std::string& text) {
    ToneToCode(text, address);
    // On system type 2 the parameters screen sets the alert tone filter from both tones: the
    // narrow one for two tones above 1000 Hz less than 105 Hz apart.
    if (Program.SystemType == 2) {
      const long long first = RoundHalfEven(NumericValue(Trim(CodeToTone(F::AlertTones.At(0)))));
      const long long second = RoundHalfEven(NumericValue(Trim(CodeToTone(F::AlertTones.At(1)))));
      const bool close = std::llabs(first - second) < 105 && first > 1000 && second > 1000;
      SetImageByteValue(F::AlertToneFilter.At(), close ? 0x20 : 0x0F);
      SetImageByteValue(F::AlertToneFilter.At() + 1, close ? 0x7F : 0x70);
    }
    return std::string();
  };
  e.Covers = [=](int) {
    std::vector<Bits> bits{{address, 0xFF}, {address + 1, 0xFF}};
    if (Program.SystemType == 2)
      bits.insert(bits.end(),
                  {{F::AlertToneFilter.At(), 0xFF}, {F::AlertToneFilter.At() + 1, 0xFF}});
    return bits;
  };
  return e;
}

// A date stamp, MM-DD-YYYY, as the parameters screen shows it.
ValueEntry Date(const char* key, int address) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Text;
  e.Spec.Length = 10;
  e.Read = [=](int, std::string& text) {
    ShowDateStamp(text, address);
    return true;
  };
  e.Store = [=](int, const std::string& text) {
    std::string date = text;
    StoreDateStamp(date, address);
    return std::string();
  };
  e.Covers = [=](int) { return std::vector<Bits>{{address, 0xFF}, {address + 1, 0xFF}}; };
  return e;
}

// The identification's six hex digits; a store sets its check byte with it.
ValueEntry Identification() {
  ValueEntry e = HexBytes("identification", NoRecord, F::RadioIdentification.Address, 3);
  const auto store = e.Store;
  e.Store = [=](int index, const std::string& text) {
    const std::string why = store(index, text);
    if (!why.empty()) return why;
    const int a = F::RadioIdentification.Address;
    SetImageByteValue(F::SerialCheck.Address,
                      ByteAt(a) + ByteAt(a + 1) + ByteAt(a + 2) + F::SerialCheckAddend);
    return std::string();
  };
  e.Covers = [](int) {
    const int a = F::RadioIdentification.Address;
    return std::vector<Bits>{
        {a, 0xFF}, {a + 1, 0xFF}, {a + 2, 0xFF}, {F::SerialCheck.Address, 0xFF}};
  };
  return e;
}

// A value of the parameters screen the radios of system type 0 do not show (their field is "*").
ValueEntry TypeOneOrTwo(ValueEntry e) {
  e.Offered = [](int model) { return SystemTypeOf(model) == 1 || SystemTypeOf(model) == 2; };
  return e;
}

// The call's QC code as the parameters screen takes it: 01 to 51, stored as those two digits;
// FF for none (the screen stores FF for any other number).
ValueEntry CallCode() {
  ValueEntry e;
  e.Spec.Key = "call_code";
  e.Spec.Kind = ValueKind::Code;
  for (int k = 1; k <= 51; ++k) e.Spec.Items.push_back(HexDigits(k / 10 * 16 + k % 10, 2));
  e.Spec.Items.push_back("FF");
  const std::vector<std::string> items = e.Spec.Items;
  e.Read = [items](int, std::string& text) {
    text = ImageByte(F::CallCode.Address);
    return std::find(items.begin(), items.end(), text) != items.end();
  };
  e.Store = [](int, const std::string& text) {
    ImageByte(F::CallCode.Address) = text;
    return std::string();
  };
  e.Covers = [](int) { return std::vector<Bits>{{F::CallCode.Address, 0xFF}}; };
  return e;
}

// The channel step; a store sets the synthesizer bytes for it as the parameters screen does.
ValueEntry ChannelStep() {
  ValueEntry e;
  e.Spec.Key = "channel_step";
  e.Spec.Kind = ValueKind::Choice;
  e.Spec.Unit = "kHz";
  e.Spec.Items = {"5.0", "12.5"};
  e.Read = [](int, std::string& text) {
    text = StepText();
    return true;
  };
  e.Store = [](int, const std::string& text) {
    WriteSynthSettings(text == "5.0" ? 1 : 2, Program.ModelNumber);
    return std::string();
  };
  e.Covers = [](int) {
    std::vector<Bits> bits{{F::ChannelStep.Address, F::ChannelStep.Mask}};
    for (int k = 0; k < F::Synthesizer.Length; ++k)
      bits.push_back({F::Synthesizer.Address + k, 0xFF});
    return bits;
  };
  return e;
}

// What a channel record holds, by its first byte.
enum class RecordKind { Channel, List, Blank };
RecordKind KindOf(int index) {
  const int first = ByteAt(ChannelRecordAddress(index));
  if (first == 0xFF) return RecordKind::Blank;
  if (first >= 0x81 && first <= 0x88) return RecordKind::List;
  return RecordKind::Channel;
}
// The marker of a new list: the first list type the channel screen offers.
constexpr int NewListMarker = 0x82;
const char* KindName(RecordKind k) {
  return k == RecordKind::Channel ? "channel" : k == RecordKind::List ? "list" : "blank";
}

void BandOfModel(int model, ValueSpec& spec);
std::string WriteCodes(int index, const SignallingCodes& c);

// A record made afresh as the channel screen makes one of a new kind: all FF, then for a list
// the first list type with no members, for a channel the band's lowest frequency (to be given
// by the document), simplex, normal type, standard release, digit F, no signalling, scan on and
// every other flag off.
void NewRecord(int index, RecordKind kind) {
  const int a = ChannelRecordAddress(index);
  for (int k = 0; k < ChannelRecordLength; ++k) SetImageByteValue(a + k, 0xFF);
  if (kind == RecordKind::List) SetImageByteValue(a, NewListMarker);
  if (kind != RecordKind::Channel) return;
  ValueSpec band;
  BandOfModel(Program.ModelNumber, band);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(band.Low * 10000));
  for (FrequencyKind which : {FrequencyKind::Receive, FrequencyKind::Transmit})
    WriteChannelFrequency(a, which, std::string(digits).substr(0, 3),
                          std::string(digits).substr(3, 4));
  SetImageByteValue(a + R::CodeFlags.Offset, 0xFF);
  SetImageByteValue(a + R::Flags.Offset, R::Priority.Mask | R::LowPower.Mask | R::BusyLockout.Mask |
                                             R::TimeOutTimerOff.Mask);
  SignallingCodes none;
  none.Mode = 1;
  WriteCodes(index, none);
}

ValueEntry Record() {
  ValueEntry e;
  e.Spec.Key = "record";
  e.Spec.Kind = ValueKind::Choice;
  e.Spec.Items = {"channel", "list", "blank"};
  e.Read = [](int index, std::string& text) {
    text = KindName(KindOf(index));
    return true;
  };
  e.Store = [](int index, const std::string& text) {
    const RecordKind kind = text == "blank"  ? RecordKind::Blank
                            : text == "list" ? RecordKind::List
                                             : RecordKind::Channel;
    // A blank record is all FF whatever it held; a record of another kind is made afresh, one
    // of its kind is kept for its values.
    if (kind == RecordKind::Blank || kind != KindOf(index)) NewRecord(index, kind);
    return std::string();
  };
  e.Covers = [](int index) {
    std::vector<Bits> bits;
    // A list's first byte is 81..88: its high digit goes with the kind.
    if (KindOf(index) == RecordKind::List) bits.push_back({ChannelRecordAddress(index), 0xF0});
    // A blank record is all FF; a byte that is not stays raw.
    if (KindOf(index) == RecordKind::Blank)
      for (int k = 0; k < ChannelRecordLength; ++k)
        if (ByteAt(ChannelRecordAddress(index) + k) == 0xFF)
          bits.push_back({ChannelRecordAddress(index) + k, 0xFF});
    return bits;
  };
  return e;
}

// A value only records of one kind show: read false and store refused on the others.
ValueEntry OnlyFor(RecordKind kind, ValueEntry e) {
  const auto read = e.Read;
  const auto store = e.Store;
  const auto covers = e.Covers;
  const std::string key = e.Spec.Key;
  e.Spec.RecordKinds = {KindName(kind)};
  e.Read = [=](int index, std::string& text) { return KindOf(index) == kind && read(index, text); };
  e.Store = [=](int index, const std::string& text) {
    if (KindOf(index) != kind)
      return key + " is a value of a " + KindName(kind) + " record; this record is a " +
             KindName(KindOf(index));
    return store(index, text);
  };
  e.Covers = [=](int index) { return KindOf(index) == kind ? covers(index) : std::vector<Bits>{}; };
  return e;
}

ValueEntry ListMembers() {
  ValueEntry e;
  e.Spec.Key = "members";
  e.Spec.Kind = ValueKind::Hex;
  e.Spec.Length = 15;
  e.Read = [](int index, std::string& text) {
    text = ListMemberDigits(ChannelRecordAddress(index));
    return true;
  };
  e.Store = [](int index, const std::string& text) {
    // The channel screen ends the list at an F: what follows it is not kept.
    if (text.find('F') != std::string::npos)
      return "\"" + text + "\": an F ends the list, so the members are the digits before it " +
             "(give \"\" for none)";
    StoreListMemberDigits(ChannelRecordAddress(index), text);
    return std::string();
  };
  e.Covers = [](int index) {
    std::vector<Bits> bits;
    for (int k = 0; k < R::ListMembers.Length; ++k)
      bits.push_back({ChannelRecordAddress(index) + R::ListMembers.Offset + k, 0xFF});
    return bits;
  };
  return e;
}

bool ReceiveOnly(int index) {
  const int a = ChannelRecordAddress(index) + R::TransmitFrequency.Offset;
  return ByteAt(a) == 0x11 && ByteAt(a + 1) == 0x11 && ByteAt(a + 2) == 0x11;
}

void BandOfModel(int model, ValueSpec& spec) {
  const int band = BandOf(model);
  spec.Low = band == Band450 ? 400 : 136;
  spec.High = band == Band450 ? 520 : 174;
}

ValueEntry ChannelFrequency(const char* key, FrequencyKind which) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Frequency;
  e.Spec.Unit = "MHz";
  e.Spec.Step = 0;
  const bool transmit = which == FrequencyKind::Transmit;
  if (transmit) e.Spec.Items = {"none"};
  e.Limits = BandOfModel;
  e.Read = [=](int index, std::string& text) {
    if (transmit && ReceiveOnly(index)) {
      text = "none";
      return true;
    }
    std::string mhz, fraction;
    ReadChannelFrequency(ChannelRecordAddress(index), which, mhz, fraction);
    for (char c : mhz + fraction)
      if (c < '0' || c > '9') return false;
    text = mhz + "." + fraction;
    return true;
  };
  e.Store = [=](int index, const std::string& text) {
    const int a = ChannelRecordAddress(index);
    if (text == "none") {
      for (int k = 0; k < 3; ++k) SetImageByteValue(a + R::TransmitFrequency.Offset + k, 0x11);
      return std::string();
    }
    const long long units = RoundHalfEven(NumericValue(text) * 10000.0);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07lld", units);
    const std::string all = digits;
    if (all.size() != 7) return text + " MHz has no place in the record";
    WriteChannelFrequency(a, which, all.substr(0, 3), all.substr(3, 4));
    return std::string();
  };
  e.Covers = [=](int index) {
    const int o = ChannelRecordAddress(index) + (transmit ? 3 : 0);
    return std::vector<Bits>{{o, 0xFF}, {o + 1, 0xFF}, {o + 2, 0xFF}};
  };
  return OnlyFor(RecordKind::Channel, e);
}

ValueEntry ChannelValue(ValueEntry e) {
  return OnlyFor(RecordKind::Channel, e);
}

// The squelch signalling of a channel record: its mode by the SigMode list's text, and the codes
// the mode uses, each by its list's text. A store changes one part and builds the record's code
// bytes again from all of them, as the channel screen does.
enum class CodePart { Mode, Qc, SecondQc, Dqc, Pqc };

bool PartUsed(CodePart part, const SignallingCodes& c) {
  switch (part) {
    case CodePart::Mode:
      return true;
    case CodePart::Qc:
      return c.Qc1 > 0 && !c.QcFieldSkipped;
    case CodePart::SecondQc:
      return c.Qc2 > 0;
    case CodePart::Dqc:
      return !c.Dpls.empty();
    case CodePart::Pqc:
      return !c.Pqc.empty();
  }
  return false;
}

bool ModeUses(int mode, CodePart part) {
  switch (part) {
    case CodePart::Mode:
      return true;
    case CodePart::Qc:
      return mode == 2 || mode == 3 || mode == 9 || mode == 10 || mode == 12;
    case CodePart::SecondQc:
      return mode == 12;
    case CodePart::Dqc:
      return mode >= 4 && mode <= 8;
    case CodePart::Pqc:
      return mode >= 9 && mode <= 11;
  }
  return false;
}

std::string WriteCodes(int index, const SignallingCodes& c) {
  SignallingFields fields;
  fields.Field9 = ModeUses(c.Mode, CodePart::Dqc) ? DplsCodeText(c.Dpls)
                  : c.Qc1 > 0                     ? QcCodeText(c.Qc1)
                                                  : QcCodeText(1);
  fields.Field10 = QcCodeText(c.Qc2 > 0 ? c.Qc2 : 1);
  fields.Field11 = c.Pqc.empty() ? "" : PqcCodeText(c.Pqc);
  switch (WriteSignallingCodes(ChannelRecordAddress(index), c.Mode, fields, Program.SystemType)) {
    case SignallingWrite::Written:
      return "";
    case SignallingWrite::Refused:
      return SectionItem("SigMode", c.Mode) + " is not offered on a radio of system type " +
             std::to_string(Program.SystemType);
    case SignallingWrite::UnknownMode:
      break;
  }
  return "no such signalling mode";
}

ValueEntry Signalling(const char* key, CodePart part) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = part == CodePart::Mode ? ValueKind::Choice : ValueKind::Code;
  e.Spec.Unit = part == CodePart::Qc || part == CodePart::SecondQc ? "Hz" : "";
  e.Limits = [part](int model, ValueSpec& spec) {
    switch (part) {
      case CodePart::Mode:
        spec.Items = SectionTexts("SigMode", 12);
        break;
      case CodePart::Qc:
      case CodePart::SecondQc:
        spec.Items.clear();
        for (int k = 1; k <= HighestQcCode(SystemTypeOf(model)); ++k)
          if (!QcTone(k).empty()) spec.Items.push_back(QcTone(k));
        break;
      case CodePart::Dqc:
        spec.Items = SectionTexts("DPLS");
        break;
      case CodePart::Pqc:
        spec.Items.clear();
        for (const std::string& item : SectionTexts("PQCS"))
          spec.Items.push_back(item.substr(0, 3));
        break;
    }
  };
  e.Read = [part](int index, std::string& text) {
    const SignallingCodes c = ReadSignallingCodes(ChannelRecordAddress(index), Program.SystemType);
    if (!PartUsed(part, c)) return false;
    switch (part) {
      case CodePart::Mode:
        text = SectionItem("SigMode", c.Mode);
        break;
      case CodePart::Qc:
        text = QcTone(c.Qc1);
        break;
      case CodePart::SecondQc:
        text = QcTone(c.Qc2);
        break;
      case CodePart::Dqc:
        text = c.Dpls;
        break;
      case CodePart::Pqc:
        text = c.Pqc;
        break;
    }
    return !text.empty();
  };
  e.Store = [part, key](int index, const std::string& text) {
    SignallingCodes c = ReadSignallingCodes(ChannelRecordAddress(index), Program.SystemType);
    if (part != CodePart::Mode && !ModeUses(c.Mode, part))
      return std::string(key) + " is not used by " + SectionItem("SigMode", c.Mode) + " signalling";
    switch (part) {
      case CodePart::Mode: {
        int mode = 0;
        for (int k = 1; k <= 12; ++k)
          if (SectionItem("SigMode", k) == text) mode = k;
        if (mode == 0) return text + " is no signalling mode";
        c.Mode = mode;
        break;
      }
      case CodePart::Qc:
      case CodePart::SecondQc: {
        const int position = QcPositionOfTone(text, HighestQcCode(Program.SystemType));
        if (position == 0) return text + " Hz is not in the radio's QC list";
        (part == CodePart::Qc ? c.Qc1 : c.Qc2) = position;
        break;
      }
      case CodePart::Dqc:
        if (DplsPosition(text) == 0) return text + " is not in the radio's DQC list";
        c.Dpls = text;
        break;
      case CodePart::Pqc:
        if (PqcPosition(text) == 0) return text + " is not in the radio's PQC list";
        c.Pqc = text;
        break;
    }
    return WriteCodes(index, c);
  };
  e.Covers = [](int index) {
    const int a = ChannelRecordAddress(index) + R::SquelchCode.Offset;
    return std::vector<Bits>{{a, 0xFF}, {a + 1, 0xFF}, {a + 2, 0xFF}};
  };
  return OnlyFor(RecordKind::Channel, e);
}

// Bits of a record shown as texts of a choice-list section: each item its section position
// and the bits that stand for it; bits of no item are not shown.
ValueEntry SectionChoice(const char* key, int offset, int mask, const char* section,
                         std::vector<std::pair<int, int>> items) {
  ValueEntry e;
  e.Spec.Key = key;
  e.Spec.Kind = ValueKind::Choice;
  e.Limits = [=](int, ValueSpec& spec) {
    spec.Items.clear();
    for (const auto& [position, bits] : items) spec.Items.push_back(SectionItem(section, position));
  };
  e.Read = [=](int index, std::string& text) {
    const int v = FieldBits(ChannelRecordAddress(index) + offset, mask);
    for (const auto& [position, bits] : items)
      if (bits == v) {
        text = SectionItem(section, position);
        return true;
      }
    return false;
  };
  e.Store = [=](int index, const std::string& text) {
    for (const auto& [position, bits] : items)
      if (SectionItem(section, position) == text) {
        SetFieldBits(ChannelRecordAddress(index) + offset, mask, bits);
        return std::string();
      }
    return text + " is not in the list";
  };
  e.Covers = [=](int index) {
    return std::vector<Bits>{{ChannelRecordAddress(index) + offset, mask}};
  };
  return e;
}

// A channel value the channel screen of a system type 0 radio does not offer (it shows the
// field fixed and stores nothing of it).
ValueEntry NotOnTypeZero(ValueEntry e) {
  e.Offered = [](int model) { return SystemTypeOf(model) != 0; };
  return e;
}

// The list's type by its ChanType text, as the channel screen shows it; the marker's low digit.
// Vote and dual priority lists exist only on system type 2 with the full channel types.
struct ListType {
  int Position;  // in ChanType
  int Marker;
  bool Full;  // offered only with the full channel types
};
constexpr ListType ListTypes[] = {
    {3, 0x82, false}, {4, 0x81, false}, {6, 0x83, false}, {8, 0x87, true}, {9, 0x88, true}};

ValueEntry ListTypeValue() {
  ValueEntry e;
  e.Spec.Key = "list_type";
  e.Spec.Kind = ValueKind::Choice;
  e.Limits = [](int model, ValueSpec& spec) {
    spec.Items.clear();
    for (const ListType& t : ListTypes)
      if (!t.Full || SystemTypeOf(model) == 2)
        spec.Items.push_back(SectionItem("ChanType", t.Position));
  };
  e.Read = [](int index, std::string& text) {
    const int marker = ByteAt(ChannelRecordAddress(index));
    for (const ListType& t : ListTypes)
      if (t.Marker == marker) {
        text = SectionItem("ChanType", t.Position);
        return true;
      }
    return false;
  };
  e.Store = [](int index, const std::string& text) {
    for (const ListType& t : ListTypes)
      if (SectionItem("ChanType", t.Position) == text) {
        if (t.Full && !FullChannelTypes())
          return text + " is offered only on a radio of system type 2 with the full channel types";
        SetImageByteValue(ChannelRecordAddress(index), t.Marker);
        return std::string();
      }
    return text + " is no list type";
  };
  e.Covers = [](int index) { return std::vector<Bits>{{ChannelRecordAddress(index), 0x0F}}; };
  return OnlyFor(RecordKind::List, e);
}

// The channel digit as the channel screen shows it: 1 to 14, and 0 for F, which it stores for
// 0 (a stored 0 is no value of the field and stays raw).
ValueEntry ChannelDigit() {
  ValueEntry e =
      BitsNumber("channel_digit", ChannelRecordAddress, R::CodeFlags.Offset, 0x0F, "", 0, 14);
  e.Read = [](int index, std::string& text) {
    const int digit = FieldBits(ChannelRecordAddress(index) + R::CodeFlags.Offset, 0x0F);
    text = std::to_string(digit == 15 ? 0 : digit);
    return true;
  };
  e.Store = [](int index, const std::string& text) {
    const int digit = static_cast<int>(RoundHalfEven(NumericValue(text)));
    SetFieldBits(ChannelRecordAddress(index) + R::CodeFlags.Offset, 0x0F, digit <= 0 ? 15 : digit);
    return std::string();
  };
  return ChannelValue(e);
}

}  // namespace

std::vector<SectionEntries> FirstFamilyEntries() {
  std::vector<SectionEntries> sections;
  SectionEntries params;
  params.Section = {"parameters", "the parameters screen (PARAMS1)", FirstFamily, 0, "", {}};
  params.Entries = {
      Identification(),
      Date("manufacture_date", F::ManufactureDate.Address),
      HexBytes("serial_number", NoRecord, F::RadioSerialNumber.Address, 5),
      BitsNumber("time_out_timer", NoRecord, F::TimeOutTimer.Address, 0xFF, "s", 0, 255),
      Milliseconds("key_up_delay", F::KeyUpDelay.Address, F::KeyUpDelay.Mask),
      Milliseconds("squelch_tail_time", F::SquelchTail.Address, 0xFF),
      Flag("key_up_delay_every_call", F::KeyUpOnEveryCall),
      TypeOneOrTwo(CallCode()),
      TypeOneOrTwo(Tone("first_alert_tone", F::AlertTones.At(0))),
      TypeOneOrTwo(Tone("second_alert_tone", F::AlertTones.At(1))),
      TypeOneOrTwo(Flag("busy_lockout", F::BusyLockout)),
      ScanDwell(),
      Milliseconds("scan_hang_time", F::ScanHangTime.Address, 0xFF),
      ScaledNumber("scan_resume_delay", F::ScanResumeDelay.Address, 1, 0xFF, 0.5, "s", 0, 127.5,
                   0.5),
      TypeOneOrTwo(Flag("battery_saver", F::BatterySaver)),
      HexBytes("firmware_level", NoRecord, F::FirmwareMark.Address, 1),
      Date("programmed_date", F::ProgrammedDate.Address),
      HexBytes("programmer_id", NoRecord, F::ProgrammerId.Address, 2),
      BitsNumber("channel_count", NoRecord, F::ChannelCount.Address, 0xFF, "", 0, 16),
      Flag("monitor_button", F::MonitorButton),
      BitsChoice("transmitter_type", NoRecord, F::TransmitterTypeM.Address,
                 F::TransmitterTypeM.Mask, {"T", "M"}),
      ChannelStep(),
      TypeOneOrTwo(Flag("option_board", F::OptionBoardFitted)),
      TypeOneOrTwo(BitsNumber("option_board_type", NoRecord, F::OptionBoardType.Address,
                              F::OptionBoardType.Mask, "", 0, 15)),
      TypeOneOrTwo(Flag("fast_qc_decode", F::FastQcDecode)),
      TypeOneOrTwo(Flag("priority_revert", F::PriorityRevert)),
  };
  sections.push_back(params);

  SectionEntries system;
  system.Section = {
      "system_parameters", "the system parameters screen (PARAMS2)", FirstFamily, 0, "", {}};
  system.Entries = {
      Flag("emergency_alert", F::EmergencyAlert),
      Flag("emergency_horn", F::EmergencyHorn),
      Flag("emergency_lights", F::EmergencyLights),
      Flag("call_light", F::CallLight),
      Flag("ident_every_transmission", F::SendIdentification),
      Flag("priority_first", F::ScanPriorityFirst),
      Flag("auto_squelch", F::AutoSquelch),
      Flag("stun", F::Stun),
      Flag("night_dimming", F::NightDimming),
      Flag("external_speaker", F::ExternalSpeaker),
      Flag("ignition_switch", F::IgnitionSwitch),
      Flag("busy_lockout", F::BusyLockoutTwo),
      ScaledNumber("low_battery_warning", F::LowBatteryWarning.Address, 1, 0xFF, 1.0 / 51.0, "V", 0,
                   5, 0),
      ScaledNumber("low_battery_off", F::LowBatteryShutdown.Address, 1, 0xFF, 1.0 / 51.0, "V", 0, 5,
                   0),
  };
  // The system parameters screen is shown on system type 2 only.
  system.Offered = [](int model) { return SystemTypeOf(model) == 2; };
  sections.push_back(system);

  SectionEntries channels;
  channels.Section = {"channels",  "the channel screen (CHANNEL), one record each",
                      FirstFamily, F::ChannelRecords.Count,
                      "channel",   {}};
  channels.Entries = {
      Record(),
      ListTypeValue(),
      OnlyFor(RecordKind::List, ListMembers()),
      ChannelFrequency("receive_mhz", FrequencyKind::Receive),
      ChannelFrequency("transmit_mhz", FrequencyKind::Transmit),
      Signalling("signalling", CodePart::Mode),
      Signalling("qc_code", CodePart::Qc),
      Signalling("second_qc_code", CodePart::SecondQc),
      Signalling("dqc_code", CodePart::Dqc),
      Signalling("pqc_code", CodePart::Pqc),
      // The channel's type (bits 7..6: 11 normal, 10 talkaround) and its release (5..4: 11
      // standard, 10 squelch tail, 01 reverse burst) by their texts.
      ChannelValue(SectionChoice("talkaround_type", R::CodeFlags.Offset, 0xC0, "ChanType",
                                 {{2, 3}, {7, 2}})),
      NotOnTypeZero(ChannelValue(SectionChoice("transmit_release", R::CodeFlags.Offset, 0x30,
                                               "PttRel", {{1, 3}, {2, 2}, {3, 1}}))),
      ChannelDigit(),
      ChannelValue(RecordFlag("busy_lockout", R::BusyLockout)),
      ChannelValue(RecordFlag("no_time_out", R::TimeOutTimerOff)),
      ChannelValue(RecordFlag("compander", R::Compander)),
      ChannelValue(RecordFlag("scan", R::Scan)),
      ChannelValue(RecordFlag("low_power", R::LowPower)),
      ChannelValue(RecordFlag("monitor", R::Monitor)),
      ChannelValue(RecordFlag("priority", R::Priority)),
      ChannelValue(RecordFlag("talkaround", R::TalkaroundEnabled)),
  };
  sections.push_back(channels);
  return sections;
}

}  // namespace ImageValues
