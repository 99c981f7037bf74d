// The image of each family described once: every field's name, address, length or bits and
// encoding. The editors, the channel report, the CSV, the radio files and the model recognition
// address the image through these descriptions instead of numbers of their own.
//
// They are C++ constants rather than data files compiled at build time: every user names a
// field in code (a misspelt name stops the build, where a data file's name would be looked up
// and fail at run time), the descriptions hold no text the user reads, and a field's address
// is a constant the compiler folds, so the conversion changes no byte a screen or a file sees.
#pragma once

#include <initializer_list>
#include <vector>

enum class FieldEncoding {
  Byte,       // one unsigned byte (or the masked bits of one)
  Word,       // two bytes, high byte first
  Flag,       // one bit, shown Y or N (Inverted: Y when the bit is clear)
  Count,      // a number of things (channels, list members)
  Frequency,  // a synthesizer or divider value of a frequency
  ToneCode,   // a tone or digital squelch code
  Digits,     // hex or decimal digits kept as they are typed
  Text,       // characters
  Date,       // a day number from 31-12-1979, two bytes
  Block,      // bytes with a layout of their own, or kept as they are
};

struct ImageField {
  const char* Name;
  int Address;
  int Length;  // bytes
  int Mask;    // the bits of the first byte the field holds (0xFF: all)
  FieldEncoding Encoding;
  bool Inverted = false;  // a flag shown Y when its bit is clear
  int Count = 1;          // instances of a repeated field
  int Stride = 0;         // bytes from one instance to the next

  // The address of instance i of a repeated field (i from 0).
  constexpr int At(int i = 0) const { return Address + i * Stride; }
  // The last address of the field, all instances counted.
  constexpr int LastAddress() const { return Address + (Count - 1) * Stride + Length - 1; }
  // The lowest bit of the mask (0 for bit 0).
  constexpr int Shift() const {
    int s = 0;
    while (s < 8 && ((Mask >> s) & 1) == 0) ++s;
    return s;
  }
  // The position GetFlagField and SetFlagField take for a one-bit field (1 = bit 7).
  constexpr int FlagPosition() const { return 8 - Shift(); }
};

// A field inside a repeated record: offset from the record's start.
struct RecordField {
  const char* Name;
  int Offset;
  int Length;
  int Mask;
  FieldEncoding Encoding;
  bool Inverted = false;
  constexpr int Shift() const {
    int s = 0;
    while (s < 8 && ((Mask >> s) & 1) == 0) ++s;
    return s;
  }
  constexpr int FlagPosition() const { return 8 - Shift(); }
};

using FE = FieldEncoding;

// The first family: parameters in bytes 0..62 and 239..255, channel records 63..238.
namespace FirstFamilyImage {
// Bit position 1 of byte 1, cleared by every store of the parameters form.
constexpr ImageField StoreMark{"store mark", 1, 1, 0x80, FE::Flag};
constexpr ImageField MonitorButton{"monitor button", 2, 1, 0x20, FE::Flag};
constexpr ImageField NightDimming{"night dimming", 2, 1, 0x04, FE::Flag};
constexpr ImageField OptionBoardFitted{"option board fitted", 2, 1, 0x01, FE::Flag};
constexpr ImageField SubType{"sub-type", 4, 1, 0xFF, FE::Byte};
constexpr ImageField OptionBoardType{"option board type", 6, 1, 0x0F, FE::Byte};
constexpr ImageField OptionBoardSettings{"option board settings", 9, 2, 0xFF, FE::Block};
constexpr ImageField LowBatteryWarning{"low battery warning", 11, 1, 0xFF, FE::Byte};
constexpr ImageField LowBatteryShutdown{"low battery shutdown", 12, 1, 0xFF, FE::Byte};
// Byte 20's settings, by bit.
constexpr ImageField BatterySaver{"battery saver", 20, 1, 0x80, FE::Flag};
constexpr ImageField AutoSquelch{"auto squelch", 20, 1, 0x40, FE::Flag};
constexpr ImageField FastQcDecode{"fast QC decode", 20, 1, 0x20, FE::Flag};
// The same bit as FullChannelTypes: the parameters form shows it as the priority revert.
constexpr ImageField PriorityRevert{"priority revert", 20, 1, 0x10, FE::Flag};
constexpr ImageField CallLight{"call light", 20, 1, 0x08, FE::Flag};
constexpr ImageField SendIdentification{"send identification", 20, 1, 0x04, FE::Flag};
constexpr ImageField EmergencyAlert{"emergency alert", 20, 1, 0x02, FE::Flag};
constexpr ImageField BusyLockout{"busy lockout", 20, 1, 0x01, FE::Flag};
constexpr ImageField TimeOutTimer{"time-out timer", 23, 1, 0xFF, FE::Byte};
// Key-up delay in ticks times 2; bit 0 set (shown N) when it is used on coded calls only.
constexpr ImageField KeyUpDelay{"key-up delay", 24, 1, 0xFE, FE::Byte};
constexpr ImageField KeyUpOnEveryCall{"key-up delay on every call", 24, 1, 0x01, FE::Flag, true};
constexpr ImageField SquelchTail{"squelch tail time", 25, 1, 0xFF, FE::Byte};
// The alert tones' filter settings, set by the tones' distance on system type 2.
constexpr ImageField AlertToneFilter{"alert tone filter", 28, 2, 0xFF, FE::Block};
constexpr ImageField ScanHangTime{"scan hang time", 31, 1, 0xFF, FE::Byte};
constexpr ImageField ScanDwell{"scan dwell", 32, 1, 0xFF, FE::Byte};
constexpr ImageField ScanResumeDelay{"scan resume delay", 33, 1, 0xFF, FE::Byte};
constexpr ImageField FeatureFlags{"feature flags", 20, 1, 0xFF, FE::Block};
// Bit position 4 of the feature flags: the full set of channel types (system type 2).
constexpr ImageField FullChannelTypes{"full channel types", 20, 1, 0x10, FE::Flag};
// The bytes the write-all pre-store sets to 81 before the image's own bytes follow.
constexpr ImageField WriteMarks{"write marks", 34, 6, 0xFF, FE::Block};
constexpr ImageField VoiceOperated{"voice-operated settings", 37, 3, 0xFF, FE::Block};
// The same bytes as the parameters form reads them: the signalling rate's divider and its
// companion byte.
constexpr ImageField SignallingRateDivider{"signalling rate divider", 37, 2, 0xFF, FE::Word};
constexpr ImageField SignallingRateByte{"signalling rate byte", 39, 1, 0xFF, FE::Byte};
constexpr ImageField Tuning{"tuning values", 40, 11, 0xFF, FE::Block};
constexpr ImageField PriorityChannel{"priority channel", 51, 1, 0xFF, FE::Byte};
// The same byte as the parameters form shows it: the QC code sent on a call, FF none.
constexpr ImageField CallCode{"call code", 51, 1, 0xFF, FE::ToneCode};
constexpr ImageField AlertTones{"alert tones", 52, 2, 0xFF, FE::ToneCode, false, 2, 2};
constexpr ImageField ChannelStep{"channel step", 56, 1, 0x03, FE::Byte};
constexpr ImageField DividerCorrection{"divider correction", 56, 1, 0x01, FE::Flag};
constexpr ImageField ScanPriorityFirst{"scan priority first", 56, 1, 0x80, FE::Flag};
// Set for transmitter type M, clear for T.
constexpr ImageField TransmitterTypeM{"transmitter type M", 56, 1, 0x10, FE::Flag};
constexpr ImageField BusyLockoutTwo{"busy lockout (byte 56)", 56, 1, 0x04, FE::Flag};
constexpr ImageField Synthesizer{"synthesizer settings", 57, 5, 0xFF, FE::Block};
// Bytes 57, 58 and 60 joined tell the band (BandOfSynthesizerBytes).
constexpr ImageField BandMarkHigh{"band mark", 57, 2, 0xFF, FE::Digits};
constexpr ImageField BandMarkLow{"band mark step", 60, 1, 0xFF, FE::Digits};
constexpr ImageField ChannelCount{"channel count", 62, 1, 0xFF, FE::Count};
constexpr ImageField ChannelRecords{"channel records", 63, 11, 0xFF, FE::Block, false, 16, 11};
// The radio's identification, six hex digits set at the factory, and its check byte (the sum
// of the three bytes and a constant).
constexpr ImageField SerialNumber{"serial number", 239, 3, 0xFF, FE::Digits};
constexpr ImageField RadioIdentification{"radio identification", 239, 3, 0xFF, FE::Digits};
constexpr ImageField SerialCheck{"serial check", 242, 1, 0xFF, FE::Byte};
// The check byte is the three identification bytes' sum and this, modulo 256.
constexpr int SerialCheckAddend = 0x5A;
constexpr ImageField ManufactureDate{"manufacture date", 243, 2, 0xFF, FE::Date};
constexpr ImageField ProgrammerId{"programmer id", 245, 2, 0xFF, FE::Digits};
constexpr ImageField ProgrammedDate{"programmed date", 247, 2, 0xFF, FE::Date};
constexpr ImageField Options{"options", 249, 5, 0xFF, FE::Block};
// The same bytes as the parameters form shows them: the ten hex digits of the serial number.
constexpr ImageField RadioSerialNumber{"radio serial number", 249, 5, 0xFF, FE::Digits};
// The parameter bytes the parameters form puts back from the file or the radio (F3): all that
// the form and its second page show, the channel records and the firmware mark aside.
constexpr ImageField ParameterBytes{"parameter bytes", 1, 62, 0xFF, FE::Block};
constexpr ImageField IdentificationBytes{"identification bytes", 239, 15, 0xFF, FE::Block};
// "CB" or "BC" in a file's byte 254: an image of the older firmware.
constexpr ImageField FirmwareMark{"firmware mark", 254, 1, 0xFF, FE::Digits};
constexpr ImageField SystemSettings{"system settings", 255, 1, 0xFF, FE::Block};
constexpr ImageField EmergencyLights{"emergency lights", 255, 1, 0x40, FE::Flag};
constexpr ImageField EmergencyHorn{"emergency horn", 255, 1, 0x20, FE::Flag};
constexpr ImageField Stun{"stun", 255, 1, 0x10, FE::Flag};
constexpr ImageField ExternalSpeaker{"external speaker", 255, 1, 0x08, FE::Flag};
constexpr ImageField IgnitionSwitch{"ignition switch", 255, 1, 0x04, FE::Flag};

// One channel record (ChannelRecords). Its first byte tells what it holds: FF a blank record,
// 81..88 a list (ListMembers), else a channel whose receive frequency's first digits it is.
namespace Record {
constexpr RecordField Kind{"kind", 0, 1, 0xFF, FE::Byte};
constexpr RecordField ReceiveFrequency{"receive frequency", 0, 3, 0xFF, FE::Frequency};
// 11 11 11: the channel does not transmit.
constexpr RecordField TransmitFrequency{"transmit frequency", 3, 3, 0xFF, FE::Frequency};
constexpr RecordField ListMembers{"list members", 1, 8, 0xFF, FE::Digits};
constexpr RecordField SquelchCode{"squelch code", 6, 3, 0xFF, FE::ToneCode};
// Talkaround type (bits 7..6), release (5..4) and the code's own nibble (3..0).
constexpr RecordField CodeFlags{"code flags", 9, 1, 0xFF, FE::Block};
constexpr RecordField Flags{"flags", 10, 1, 0xFF, FE::Block};
constexpr RecordField Priority{"priority", 10, 1, 0x80, FE::Flag, true};
constexpr RecordField LowPower{"low power", 10, 1, 0x40, FE::Flag, true};
constexpr RecordField Compander{"compander", 10, 1, 0x20, FE::Flag};
constexpr RecordField Scan{"scan", 10, 1, 0x10, FE::Flag, true};
constexpr RecordField BusyLockout{"busy lockout", 10, 1, 0x08, FE::Flag, true};
constexpr RecordField Monitor{"monitor", 10, 1, 0x04, FE::Flag};
constexpr RecordField TimeOutTimerOff{"time-out timer off", 10, 1, 0x02, FE::Flag, true};
constexpr RecordField TalkaroundEnabled{"talkaround enabled", 10, 1, 0x01, FE::Flag};
}  // namespace Record
}  // namespace FirstFamilyImage

// The second family: bytes 0..16; bytes 18..27 are always 0 in its image.
namespace SecondFamilyImage {
constexpr ImageField WideDeviation{"wide deviation", 0, 1, 0x80, FE::Flag};
constexpr ImageField MonitorKey{"monitor key", 0, 1, 0x40, FE::Flag};
// The radio's calibration: the low 6 bits of bytes 0, 2 and 3 and all of byte 11. The trims
// are named as the screen labels them: reference trim byte 0, power trim byte 2, deviation
// trim byte 3.
constexpr ImageField ReferenceTrim{"reference trim", 0, 1, 0x3F, FE::Byte};
constexpr ImageField CodeKind{"code kind", 2, 1, 0xC0, FE::Block, false, 2, 1};
constexpr ImageField PowerTrim{"power trim", 2, 1, 0x3F, FE::Byte};
constexpr ImageField DeviationTrim{"deviation trim", 3, 1, 0x3F, FE::Byte};
constexpr ImageField Frequencies{"frequencies", 4, 2, 0xFF, FE::Frequency, false, 2, 2};
constexpr ImageField Codes{"codes", 8, 1, 0xFF, FE::ToneCode, false, 2, 1};
constexpr ImageField PowerLevel{"power level", 10, 1, 0xC0, FE::Byte};
constexpr ImageField SpareSetting{"spare setting", 10, 1, 0x20, FE::Flag};
constexpr ImageField RogerBeep{"roger beep", 10, 1, 0x10, FE::Flag};
constexpr ImageField SquelchLevel{"squelch level", 10, 1, 0x0F, FE::Byte};
constexpr ImageField BatteryAlert{"battery alert", 11, 1, 0xFF, FE::Byte};
constexpr ImageField Deviation{"deviation", 12, 1, 0xFF, FE::Byte};
constexpr ImageField TransmitAudio{"transmit audio", 13, 1, 0xF0, FE::Byte};
constexpr ImageField ReceiveAudio{"receive audio", 13, 1, 0x0F, FE::Byte};
constexpr ImageField OptionFlags{"option flags", 14, 3, 0xFF, FE::Block};
constexpr ImageField PriorityChannel{"priority channel", 14, 1, 0x80, FE::Flag};
constexpr ImageField Scrambler{"scrambler", 14, 1, 0x40, FE::Flag};
constexpr ImageField TimeOutTimer{"time-out timer", 14, 1, 0x20, FE::Flag};
constexpr ImageField KeyBeep{"key beep", 14, 1, 0x08, FE::Flag};
constexpr ImageField EmergencyKey{"emergency key", 14, 1, 0x04, FE::Flag};
constexpr ImageField AutoTune{"auto tune", 14, 1, 0x02, FE::Flag};
constexpr ImageField TalkPermitTone{"talk-permit tone", 14, 1, 0x01, FE::Flag};
constexpr ImageField LowPower{"low power", 15, 1, 0x40, FE::Flag};
constexpr ImageField Compander{"compander", 15, 1, 0x10, FE::Flag};
// The scan flag shares byte 15 bit 3 with model bit B.
constexpr ImageField Scan{"scan", 15, 1, 0x08, FE::Flag};
// Bits a load from a file always clears.
constexpr ImageField LoadClearedBits{"load-cleared bits", 15, 1, 0x03, FE::Block};
constexpr ImageField BusyLockout{"busy channel lockout", 16, 1, 0x80, FE::Flag};
constexpr ImageField BatterySaver{"battery saver", 16, 1, 0x40, FE::Flag};
constexpr ImageField SquelchTailCut{"squelch tail cut", 16, 1, 0x20, FE::Flag, true};
constexpr ImageField ModelBitA{"model bit A", 14, 1, 0x10, FE::Flag};
constexpr ImageField ModelBitB{"model bit B", 15, 1, 0x08, FE::Flag};
constexpr ImageField ModelBitC{"model bit C", 15, 1, 0x04, FE::Flag};
constexpr ImageField UhfBand{"UHF band", 15, 1, 0x04, FE::Flag};
constexpr ImageField ModelBitD{"model bit D", 16, 1, 0x08, FE::Flag};
constexpr ImageField ChannelType{"channel type", 16, 1, 0x07, FE::Byte};
// Empty in a second-family image: what tells the family from the others.
constexpr ImageField FamilyMark{"family mark", 18, 10, 0xFF, FE::Block};
constexpr int ImageLength = 17;
}  // namespace SecondFamilyImage

// The third family: bytes 0..127; bytes 130..139 are always 0 in its image.
namespace ThirdFamilyImage {
constexpr ImageField ReceiveFrequency{"receive frequency", 0, 3, 0xFF, FE::Frequency};
constexpr ImageField TransmitFrequency{"transmit frequency", 3, 3, 0xFF, FE::Frequency};
constexpr ImageField SynthesizerConstants{"synthesizer constants", 6, 4, 0xFF, FE::Block};
// Old images without the model bits: these two-byte marks tell the model.
constexpr ImageField SynthesizerHigh{"synthesizer constants 6..7", 6, 2, 0xFF, FE::Digits};
constexpr ImageField SynthesizerLow{"synthesizer constants 8..9", 8, 2, 0xFF, FE::Digits};
constexpr ImageField TimeOut{"time-out timer", 11, 2, 0xFF, FE::Word};
constexpr ImageField FanMode{"fan mode", 13, 2, 0xFF, FE::Block};
constexpr ImageField TransmitAudio{"transmit audio", 16, 1, 0xFF, FE::Byte};
constexpr ImageField ReceiveAudio{"receive audio", 17, 1, 0xFF, FE::Byte};
constexpr ImageField CallToneScale{"call tone scale", 18, 1, 0xFF, FE::Byte};
constexpr ImageField CallTone{"call tone", 19, 2, 0xFF, FE::Word};
constexpr ImageField HangTime{"hang time", 21, 2, 0xFF, FE::Word};
constexpr ImageField Identification{"identification", 23, 9, 0xFF, FE::Text};
constexpr ImageField ListedCodes{"listed codes", 32, 4, 0xFF, FE::ToneCode};
constexpr ImageField ReceiveOnlyCodes{"receive-only codes", 48, 19, 0xFF, FE::Block};
constexpr ImageField SerialNumber{"serial number", 72, 3, 0xFF, FE::Digits};
constexpr ImageField FreeText{"free text", 75, 10, 0xFF, FE::Text};
constexpr ImageField EnabledCodes{"enabled codes", 96, 19, 0xFF, FE::Block};
constexpr ImageField GroupFlags{"group flags", 115, 1, 0x78, FE::Block};
constexpr ImageField Talkaround{"talkaround", 115, 1, 0x04, FE::Flag};
constexpr ImageField ModelCode{"model code", 116, 1, 0x70, FE::Byte};
constexpr ImageField BusyLockout{"busy lockout", 116, 1, 0x08, FE::Flag, true};
constexpr ImageField LowPower{"low power", 116, 1, 0x04, FE::Flag, true};
constexpr ImageField FineStep{"fine step", 116, 1, 0x01, FE::Flag};
constexpr ImageField GroupModes{"group modes", 117, 1, 0x0F, FE::Block};
constexpr ImageField CallCode{"call code", 126, 1, 0xFF, FE::ToneCode};
constexpr ImageField FirmwareByte{"firmware byte", 127, 1, 0xFF, FE::Digits};
// Empty in a third-family image: what tells the family from the first.
constexpr ImageField FamilyMark{"family mark", 130, 10, 0xFF, FE::Block};
constexpr int ImageLength = 128;
}  // namespace ThirdFamilyImage

// The mask of several fields of one byte, joined.
constexpr int JoinedMask(std::initializer_list<ImageField> fields) {
  int mask = 0;
  for (const ImageField& f : fields) mask |= f.Mask;
  return mask;
}

// Every field of a family's description, for the checks over them (each inside the image,
// names unique); empty for a number that is no family.
const std::vector<ImageField>& FieldsOfFamily(int family);
// The description's field named `name` in a family, nullptr when none.
const ImageField* FindImageField(int family, const char* name);
