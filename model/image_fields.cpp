#include "model/image_fields.h"

#include <cstring>

#include "model/model_table.h"

namespace {
const std::vector<ImageField>& FirstFamilyFields() {
  static const std::vector<ImageField> fields = {
      FirstFamilyImage::StoreMark,
      FirstFamilyImage::MonitorButton,
      FirstFamilyImage::NightDimming,
      FirstFamilyImage::OptionBoardFitted,
      FirstFamilyImage::SubType,
      FirstFamilyImage::OptionBoardType,
      FirstFamilyImage::OptionBoardSettings,
      FirstFamilyImage::LowBatteryWarning,
      FirstFamilyImage::LowBatteryShutdown,
      FirstFamilyImage::BatterySaver,
      FirstFamilyImage::AutoSquelch,
      FirstFamilyImage::FastQcDecode,
      FirstFamilyImage::PriorityRevert,
      FirstFamilyImage::CallLight,
      FirstFamilyImage::SendIdentification,
      FirstFamilyImage::EmergencyAlert,
      FirstFamilyImage::BusyLockout,
      FirstFamilyImage::TimeOutTimer,
      FirstFamilyImage::KeyUpDelay,
      FirstFamilyImage::KeyUpOnEveryCall,
      FirstFamilyImage::SquelchTail,
      FirstFamilyImage::AlertToneFilter,
      FirstFamilyImage::ScanHangTime,
      FirstFamilyImage::ScanDwell,
      FirstFamilyImage::ScanResumeDelay,
      FirstFamilyImage::FeatureFlags,
      FirstFamilyImage::FullChannelTypes,
      FirstFamilyImage::WriteMarks,
      FirstFamilyImage::VoiceOperated,
      FirstFamilyImage::SignallingRateDivider,
      FirstFamilyImage::SignallingRateByte,
      FirstFamilyImage::Tuning,
      FirstFamilyImage::PriorityChannel,
      FirstFamilyImage::CallCode,
      FirstFamilyImage::AlertTones,
      FirstFamilyImage::ChannelStep,
      FirstFamilyImage::DividerCorrection,
      FirstFamilyImage::ScanPriorityFirst,
      FirstFamilyImage::TransmitterTypeM,
      FirstFamilyImage::BusyLockoutTwo,
      FirstFamilyImage::Synthesizer,
      FirstFamilyImage::BandMarkHigh,
      FirstFamilyImage::BandMarkLow,
      FirstFamilyImage::ChannelCount,
      FirstFamilyImage::ChannelRecords,
      FirstFamilyImage::SerialNumber,
      FirstFamilyImage::RadioIdentification,
      FirstFamilyImage::SerialCheck,
      FirstFamilyImage::ManufactureDate,
      FirstFamilyImage::ProgrammerId,
      FirstFamilyImage::ProgrammedDate,
      FirstFamilyImage::Options,
      FirstFamilyImage::RadioSerialNumber,
      FirstFamilyImage::ParameterBytes,
      FirstFamilyImage::IdentificationBytes,
      FirstFamilyImage::FirmwareMark,
      FirstFamilyImage::SystemSettings,
      FirstFamilyImage::EmergencyLights,
      FirstFamilyImage::EmergencyHorn,
      FirstFamilyImage::Stun,
      FirstFamilyImage::ExternalSpeaker,
      FirstFamilyImage::IgnitionSwitch,
  };
  return fields;
}

const std::vector<ImageField>& SecondFamilyFields() {
  static const std::vector<ImageField> fields = {
      SecondFamilyImage::WideDeviation,  SecondFamilyImage::MonitorKey,
      SecondFamilyImage::ReferenceTrim,  SecondFamilyImage::CodeKind,
      SecondFamilyImage::PowerTrim,      SecondFamilyImage::DeviationTrim,
      SecondFamilyImage::Frequencies,    SecondFamilyImage::Codes,
      SecondFamilyImage::PowerLevel,     SecondFamilyImage::SpareSetting,
      SecondFamilyImage::RogerBeep,      SecondFamilyImage::SquelchLevel,
      SecondFamilyImage::BatteryAlert,   SecondFamilyImage::Deviation,
      SecondFamilyImage::TransmitAudio,  SecondFamilyImage::ReceiveAudio,
      SecondFamilyImage::OptionFlags,    SecondFamilyImage::PriorityChannel,
      SecondFamilyImage::Scrambler,      SecondFamilyImage::TimeOutTimer,
      SecondFamilyImage::KeyBeep,        SecondFamilyImage::EmergencyKey,
      SecondFamilyImage::AutoTune,       SecondFamilyImage::TalkPermitTone,
      SecondFamilyImage::LowPower,       SecondFamilyImage::Compander,
      SecondFamilyImage::Scan,           SecondFamilyImage::LoadClearedBits,
      SecondFamilyImage::BusyLockout,    SecondFamilyImage::BatterySaver,
      SecondFamilyImage::SquelchTailCut, SecondFamilyImage::ModelBitA,
      SecondFamilyImage::ModelBitB,      SecondFamilyImage::ModelBitC,
      SecondFamilyImage::UhfBand,        SecondFamilyImage::ModelBitD,
      SecondFamilyImage::ChannelType,    SecondFamilyImage::FamilyMark,
  };
  return fields;
}

const std::vector<ImageField>& ThirdFamilyFields() {
  static const std::vector<ImageField> fields = {
      ThirdFamilyImage::ReceiveFrequency,
      ThirdFamilyImage::TransmitFrequency,
      ThirdFamilyImage::SynthesizerConstants,
      ThirdFamilyImage::SynthesizerHigh,
      ThirdFamilyImage::SynthesizerLow,
      ThirdFamilyImage::TimeOut,
      ThirdFamilyImage::FanMode,
      ThirdFamilyImage::TransmitAudio,
      ThirdFamilyImage::ReceiveAudio,
      ThirdFamilyImage::CallToneScale,
      ThirdFamilyImage::CallTone,
      ThirdFamilyImage::HangTime,
      ThirdFamilyImage::Identification,
      ThirdFamilyImage::ListedCodes,
      ThirdFamilyImage::ReceiveOnlyCodes,
      ThirdFamilyImage::SerialNumber,
      ThirdFamilyImage::FreeText,
      ThirdFamilyImage::EnabledCodes,
      ThirdFamilyImage::GroupFlags,
      ThirdFamilyImage::Talkaround,
      ThirdFamilyImage::ModelCode,
      ThirdFamilyImage::BusyLockout,
      ThirdFamilyImage::LowPower,
      ThirdFamilyImage::FineStep,
      ThirdFamilyImage::GroupModes,
      ThirdFamilyImage::CallCode,
      ThirdFamilyImage::FirmwareByte,
      ThirdFamilyImage::FamilyMark,
  };
  return fields;
}

}  // namespace

const std::vector<ImageField>& FieldsOfFamily(int family) {
  static const std::vector<ImageField> none;
  switch (family) {
    case FirstFamily:
      return FirstFamilyFields();
    case SecondFamily:
      return SecondFamilyFields();
    case ThirdFamily:
      return ThirdFamilyFields();
    default:
      return none;
  }
}

const ImageField* FindImageField(int family, const char* name) {
  for (const ImageField& f : FieldsOfFamily(family))
    if (std::strcmp(f.Name, name) == 0) return &f;
  return nullptr;
}
