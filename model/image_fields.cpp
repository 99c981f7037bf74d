#include "model/image_fields.h"

#include <cstring>

#include "model/model_table.h"

const std::vector<ImageField>& FieldsOfFamily(int family) {
  static const std::vector<ImageField> FirstFamilyFields = {
      FirstFamilyImage::SubType,          FirstFamilyImage::FeatureFlags,
      FirstFamilyImage::FullChannelTypes, FirstFamilyImage::WriteMarks,
      FirstFamilyImage::VoiceOperated,    FirstFamilyImage::Tuning,
      FirstFamilyImage::PriorityChannel,  FirstFamilyImage::AlertTones,
      FirstFamilyImage::ChannelStep,      FirstFamilyImage::DividerCorrection,
      FirstFamilyImage::Synthesizer,      FirstFamilyImage::BandMarkHigh,
      FirstFamilyImage::BandMarkLow,      FirstFamilyImage::ChannelCount,
      FirstFamilyImage::ChannelRecords,   FirstFamilyImage::SerialNumber,
      FirstFamilyImage::SerialCheck,      FirstFamilyImage::ManufactureDate,
      FirstFamilyImage::ProgrammerId,     FirstFamilyImage::ProgrammedDate,
      FirstFamilyImage::Options,          FirstFamilyImage::FirmwareMark,
      FirstFamilyImage::SystemSettings,
  };
  static const std::vector<ImageField> SecondFamilyFields = {
      SecondFamilyImage::WideDeviation,   SecondFamilyImage::MonitorKey,
      SecondFamilyImage::PowerTrim,       SecondFamilyImage::CodeKind,
      SecondFamilyImage::DeviationTrim,   SecondFamilyImage::ReferenceTrim,
      SecondFamilyImage::Frequencies,     SecondFamilyImage::Codes,
      SecondFamilyImage::PowerLevel,      SecondFamilyImage::RogerBeep,
      SecondFamilyImage::SquelchLevel,    SecondFamilyImage::BatteryAlert,
      SecondFamilyImage::Deviation,       SecondFamilyImage::TransmitAudio,
      SecondFamilyImage::ReceiveAudio,    SecondFamilyImage::OptionFlags,
      SecondFamilyImage::PriorityChannel, SecondFamilyImage::Scrambler,
      SecondFamilyImage::TimeOutTimer,    SecondFamilyImage::KeyBeep,
      SecondFamilyImage::EmergencyKey,    SecondFamilyImage::AutoTune,
      SecondFamilyImage::TalkPermitTone,  SecondFamilyImage::LowPower,
      SecondFamilyImage::Compander,       SecondFamilyImage::Scan,
      SecondFamilyImage::BusyLockout,     SecondFamilyImage::BatterySaver,
      SecondFamilyImage::SquelchTailCut,  SecondFamilyImage::ModelBitA,
      SecondFamilyImage::ModelBitB,       SecondFamilyImage::ModelBitC,
      SecondFamilyImage::UhfBand,         SecondFamilyImage::ModelBitD,
      SecondFamilyImage::ChannelType,     SecondFamilyImage::FamilyMark,
  };
  static const std::vector<ImageField> ThirdFamilyFields = {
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
  static const std::vector<ImageField> none;
  switch (family) {
    case FirstFamily:
      return FirstFamilyFields;
    case SecondFamily:
      return SecondFamilyFields;
    case ThirdFamily:
      return ThirdFamilyFields;
    default:
      return none;
  }
}

const ImageField* FindImageField(int family, const char* name) {
  for (const ImageField& f : FieldsOfFamily(family))
    if (std::strcmp(f.Name, name) == 0) return &f;
  return nullptr;
}
