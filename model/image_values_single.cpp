// The values of the single-screen families: the second family's settings and the third
// family's, in the order of their screens.
#include "model/image_fields.h"
#include "model/image_values_internal.h"
#include "model/model_table.h"

namespace ImageValues {
namespace {

ValueEntry Flag(const char* key, const ImageField& f) {
  return FlagValue(key, NoRecord, f.Address, f.Mask, f.Inverted);
}

ValueEntry Number(const char* key, const ImageField& f, int low, int high) {
  return BitsNumber(key, NoRecord, f.Address, f.Mask, "", low, high);
}

}  // namespace

std::vector<SectionEntries> SecondFamilyEntries() {
  namespace S = SecondFamilyImage;
  SectionEntries settings;
  settings.Section = {"settings", "radio settings", SecondFamily, 0, "", {}};
  settings.Entries = {
      Number("power_level", S::PowerLevel, 0, 3),
      Number("squelch_level", S::SquelchLevel, 0, 15),
      Number("deviation", S::Deviation, 0, 255),
      Number("transmit_audio", S::TransmitAudio, 0, 15),
      Number("receive_audio", S::ReceiveAudio, 0, 15),
      Number("battery_alert", S::BatteryAlert, 0, 255),
      Number("channel_type", S::ChannelType, 0, 7),
      Flag("wide_deviation", S::WideDeviation),
      Flag("monitor_key", S::MonitorKey),
      Flag("roger_beep", S::RogerBeep),
      Flag("priority_channel", S::PriorityChannel),
      Flag("scrambler", S::Scrambler),
      Flag("time_out_timer", S::TimeOutTimer),
      Flag("key_beep", S::KeyBeep),
      Flag("emergency_key", S::EmergencyKey),
      Flag("auto_tune", S::AutoTune),
      Flag("talk_permit_tone", S::TalkPermitTone),
      Flag("low_power", S::LowPower),
      Flag("compander", S::Compander),
      Flag("scan", S::Scan),
      Flag("busy_channel_lockout", S::BusyLockout),
      Flag("battery_saver", S::BatterySaver),
      Flag("squelch_tail_cut", S::SquelchTailCut),
  };
  SectionEntries calibration;
  calibration.Section = {"calibration", "radio settings (tuning)", SecondFamily, 0, "", {}};
  calibration.Entries = {
      Number("reference_trim", S::ReferenceTrim, 0, 63),
      Number("power_trim", S::PowerTrim, 0, 63),
      Number("deviation_trim", S::DeviationTrim, 0, 63),
  };
  return {settings, calibration};
}

std::vector<SectionEntries> ThirdFamilyEntries() {
  namespace T = ThirdFamilyImage;
  SectionEntries settings;
  settings.Section = {"settings", "base station settings", ThirdFamily, 0, "", {}};
  settings.Entries = {
      // Times held in 1/1920 s, shown to a tenth of a second: a value that does not show back as
      // its bytes stays raw.
      ScaledNumber("time_out_timer", T::TimeOut.Address, 2, 0xFF, 1.0 / 1920.0, "s", 0, 34.1, 0.1),
      ScaledNumber("transmit_audio", T::TransmitAudio.Address, 1, 0xFF, 1.0 / 32.0, "", 0, 7.96875,
                   0.03125),
      ScaledNumber("receive_audio", T::ReceiveAudio.Address, 1, 0xFF, 1.0 / 32.0, "", 0, 7.96875,
                   0.03125),
      TextBytes("identification", T::Identification.Address, T::Identification.Length),
      ScaledNumber("hang_time", T::HangTime.Address, 2, 0xFF, 1.0 / 1920.0, "s", 0, 34.1, 0.1),
      HexBytes("serial_number", NoRecord, T::SerialNumber.Address, T::SerialNumber.Length),
      TextBytes("free_text", T::FreeText.Address, T::FreeText.Length),
      HexBytes("call_code", NoRecord, T::CallCode.Address, 1),
      Flag("talkaround", T::Talkaround),
      Flag("busy_lockout", T::BusyLockout),
      Flag("low_power", T::LowPower),
      Flag("fine_step", T::FineStep),
      HexBytes("firmware_byte", NoRecord, T::FirmwareByte.Address, 1),
  };
  return {settings};
}

}  // namespace ImageValues
