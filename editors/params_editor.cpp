// The radio parameters editor: the radio-wide bytes of a first-family image on "PARAMS1" and,
// for system type 2, "PARAMS2". Each form is filled from the working image, the user's
// accepted change is written back at once, and the form is refilled from the image, so the
// screen always shows what the image holds.
#include "editors/params_editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/image_flags.h"
#include "files_reports/reports.h"
#include "forms/params1_form.h"
#include "forms/params2_form.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/numbers.h"
#include "model/parameter_units.h"
#include "model/program_state.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/form_editor.h"
#include "ui/screen_display.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

ParamsEditorState ParamsEditor;

namespace {

// The first bytes of the identification and of the serial number.
constexpr int Id = FirstFamilyImage::RadioIdentification.Address;
constexpr int Serial = FirstFamilyImage::RadioSerialNumber.Address;

constexpr int Params1Fields = params1_form::PriorityRevert;  // the last field of each form
constexpr int Params2Fields = params2_form::LowBatteryOff;
// The scale of the two battery voltages of PARAMS2: 1/51 held in single precision.
constexpr float LevelScale = 1.0f / 51.0f;

// The Y/N settings of PARAMS2: each field and the image bit it shows.
struct Params2Flag {
  int Field;
  ImageField Flag;
};
constexpr Params2Flag Params2Flags[] = {
    {params2_form::EmergencyAlert, FirstFamilyImage::EmergencyAlert},
    {params2_form::EmergencyHorn, FirstFamilyImage::EmergencyHorn},
    {params2_form::EmergencyLights, FirstFamilyImage::EmergencyLights},
    {params2_form::CallLight, FirstFamilyImage::CallLight},
    {params2_form::IdentEveryTransmission, FirstFamilyImage::SendIdentification},
    {params2_form::PriorityFirst, FirstFamilyImage::ScanPriorityFirst},
    {params2_form::AutoSquelch, FirstFamilyImage::AutoSquelch},
    {params2_form::Stun, FirstFamilyImage::Stun},
    {params2_form::NightDimming, FirstFamilyImage::NightDimming},
    {params2_form::ExternalSpeaker, FirstFamilyImage::ExternalSpeaker},
    {params2_form::IgnitionSwitch, FirstFamilyImage::IgnitionSwitch},
    {params2_form::BusyLockout, FirstFamilyImage::BusyLockoutTwo},
};
// The two battery voltages of PARAMS2 and the byte each is kept in.
struct Params2Level {
  int Field, Address;
};
constexpr Params2Level Params2Levels[] = {
    {params2_form::LowBatteryWarning, FirstFamilyImage::LowBatteryWarning.Address},
    {params2_form::LowBatteryOff, FirstFamilyImage::LowBatteryShutdown.Address}};

// Whether the user changed field i since the form was filled: its text differs, and for a
// number field its value too (the form editor formats numbers in its own way).
bool Edited(int i) {
  const std::vector<std::string>& loaded = ParamsEditor.Loaded;
  if (i >= static_cast<int>(loaded.size())) return true;
  const std::string now = ShownFieldText(i, FieldValue(i)), then = ShownFieldText(i, loaded[i]);
  if (now == then) return false;
  const FieldType type =
      i < static_cast<int>(FieldDefs.size()) ? FieldDefs[i].Type : FieldType::Header;
  if ((type == FieldType::Integer || type == FieldType::Single || type == FieldType::Double) &&
      !now.empty() && !then.empty())
    return NumericValue(now) != NumericValue(then);
  return true;
}

void RememberForm() {
  ParamsEditor.Loaded = FormValues.Value;
}

// Marks a field closed to this radio or this user: protected -1 and the text "*". The field
// then holds only that mark, so a number field becomes text: formatted as a number the mark
// would read as 0 and show as one.
void CloseField(int i) {
  SetFieldProtected(i, -1);
  FieldValue(i) = "*";
  if (i < static_cast<int>(FieldDefs.size())) FieldDefs[i].Type = FieldType::Text;
}

bool TypeOneOrTwo() {
  return Program.SystemType == 1 || Program.SystemType == 2;
}

// Sets bit positions 3 and 4 (bits 5 and 4) of byte 20 to the two characters given.
void SetByte20Pair(char position3, char position4) {
  std::string bits = HexToBits(ImageByte(FirstFamilyImage::FeatureFlags.Address));
  bits[2] = position3;
  bits[3] = position4;
  SetImageByteValue(FirstFamilyImage::FeatureFlags.Address, BitsValue(bits));
}

void ClearFlag(const ImageField& flag) {
  SetFlagField("N", flag.Address, flag.FlagPosition(), false);
}

// The check byte of the identification bytes 239-241.
int IdentificationCheck() {
  return (ImageByteValue(Id) + ImageByteValue(Id + 1) + ImageByteValue(Id + 2) +
          ParamsCheckAddend) %
         256;
}

// Two hex digits per byte from `text` into the bytes from `address` on; bad characters and
// missing ones become "0".
void StoreHexText(std::string text, int address, int count) {
  text.resize(static_cast<size_t>(2 * count), '0');
  bool ok = false;
  CheckHex(text, ok);
  for (int k = 0; k < count; ++k) ImageByte(address + k) = text.substr(2 * k, 2);
}

void StoreDate(int i, int address) {
  std::string date = TrimRight(FieldValue(i));
  StoreDateStamp(date, address);
}

// The step list of the channel step field offers only the steps a store gives back: the synthesizer
// table holds 5 kHz and 12.5 kHz settings, so "25.0" would come back as "12.5".
void OfferStoredSteps() {
  for (int row = 0; row < ScreenTable.Rows(); ++row) {
    const std::string& head = ScreenTable.At(row, 0);
    if (head.empty() || ChoiceNumber(head) != 22) continue;
    int to = 1;
    for (int from = 1; !ScreenTable.At(row, from).empty(); ++from) {
      const std::string entry = ScreenTable.At(row, from);
      std::string key = UpperCased(TrimRight(TrimLeft(entry)));
      std::string section = "SynthStep";
      int prefix = 0;
      const int position = FindInSection(key, section, prefix);
      if (TrimRight(TrimLeft(entry)) == (position == 1 ? "5.0" : "12.5"))
        ScreenTable.Set(row, to++, entry);
    }
    for (; !ScreenTable.At(row, to).empty(); ++to) ScreenTable.Set(row, to, "");
  }
}

void ShowParamsTexts() {
  if (Program.SystemType == 2) {
    MoveCursor(19, 42);
    WriteText("FASTER QC DECODE ON TX/RX");
    MoveCursor(20, 40);
    WriteText("SCAN REVERT SET PER CHANNEL");
  } else {
    MoveCursor(23, 64);
    WriteText(std::string(14, ' '));
  }
}

bool ClickOnRow23(int first, int last) {
  return FormState.MouseClicked != 0 && FormState.MouseRow == 23 &&
         FormState.MouseColumn >= first && FormState.MouseColumn <= last;
}

void ReportChoice() {
  std::string destination, selection;
  ChannelReport(destination, selection, false);
}

void ShowParams2Screen() {
  StartForm("PARAMS2", 1);
  // The rate field takes only the rates its bytes hold: any other is refused with the range
  // message.
  if (FieldDefs.size() > params2_form::SignallingRate) {
    FieldDefs[params2_form::SignallingRate].Minimum = LowestSignallingRate;
    FieldDefs[params2_form::SignallingRate].Maximum = HighestSignallingRate;
  }
  LoadParams2Form();
}

// Copies the parameter bytes 1-62 and 239-253 back from the file image after a file load,
// else from the received image.
void RestoreParameters() {
  const int source = Program.ImageOrigin == 2 ? FileImage : ReceivedImage;
  // Nothing read or loaded there (F3 before any read): the parameters stay as they are.
  const ImageField* blocks[] = {&FirstFamilyImage::ParameterBytes,
                                &FirstFamilyImage::IdentificationBytes};
  for (const ImageField* block : blocks) {
    if (!ImageRangeHoldsBytes(source, block->Address, block->LastAddress())) {
      Sound(1000, 2);
      return;
    }
  }
  for (const ImageField* block : blocks)
    for (int a = block->Address; a <= block->LastAddress(); ++a)
      ImageStore[a][WorkingImage] = ImageStore[a][source];
}

}  // namespace

bool LoadParamsForm() {
  EditAction = EditActionCode::StartAfresh;
  FormState.FormChanged = 0;
  FieldValue(Params1Fields);  // the table holds every field even on a short form

  FieldValue(params1_form::Identification) = ImageByte(Id) + ImageByte(Id + 1) + ImageByte(Id + 2);
  const bool identificationMatches =
      IdentificationCheck() == ImageByteValue(FirstFamilyImage::SerialCheck.Address);
  ShowDateStamp(FieldValue(params1_form::MadeDate), FirstFamilyImage::ManufactureDate.Address);
  FieldValue(params1_form::SerialNumber) = ImageByte(Serial) + ImageByte(Serial + 1) +
                                           ImageByte(Serial + 2) + ImageByte(Serial + 3) +
                                           ImageByte(Serial + 4);
  // The field is three columns wide: every byte value 0..255 shows whole.
  FieldValue(params1_form::TimeOutTimer) =
      std::to_string(ImageByteValue(FirstFamilyImage::TimeOutTimer.Address));
  FieldValue(params1_form::KeyUpDelay) =
      std::to_string(TicksToMs(ImageByteValue(FirstFamilyImage::KeyUpDelay.Address) / 2));
  FieldValue(params1_form::HangTime) =
      std::to_string(TicksToMs(ImageByteValue(FirstFamilyImage::SquelchTail.Address)));
  ShowFlag(FieldValue(params1_form::KeyUpDelayAlways), FirstFamilyImage::KeyUpOnEveryCall);

  FieldValue(params1_form::ScanDwell) =
      SingleText(static_cast<float>(ScanDwellSteps(Program.SystemType)) * 0.5f);
  FieldValue(params1_form::ScanHangTime) =
      std::to_string(TicksToMs(ImageByteValue(FirstFamilyImage::ScanHangTime.Address)));
  FieldValue(params1_form::ScanResumeDelay) = SingleText(
      static_cast<float>(ImageByteValue(FirstFamilyImage::ScanResumeDelay.Address)) * 0.5f);
  FieldValue(params1_form::FirmwareLevel) = ImageByte(FirstFamilyImage::FirmwareMark.Address);
  ShowDateStamp(FieldValue(params1_form::ProgrammedDate), FirstFamilyImage::ProgrammedDate.Address);
  FieldValue(params1_form::ProgrammerId) = ImageByte(FirstFamilyImage::ProgrammerId.At()) +
                                           ImageByte(FirstFamilyImage::ProgrammerId.At() + 1);
  FieldValue(params1_form::ChannelCount) =
      std::to_string(ImageByteValue(FirstFamilyImage::ChannelCount.Address));
  ShowFlag(FieldValue(params1_form::MonitorButton), FirstFamilyImage::MonitorButton);
  FieldValue(params1_form::TransmitterType) =
      (ImageByteValue(FirstFamilyImage::TransmitterTypeM.Address) &
       FirstFamilyImage::TransmitterTypeM.Mask)
          ? "M"
          : "T";
  FieldValue(params1_form::ChannelStep) = StepText();
  const int stepBits =
      ImageByteValue(FirstFamilyImage::ChannelStep.Address) & FirstFamilyImage::ChannelStep.Mask;
  Program.ChannelStepCode = stepBits == 0 ? 0 : (stepBits == 2 ? 2 : 1);

  if (TypeOneOrTwo()) {
    FieldValue(params1_form::QcCode) = ImageByte(FirstFamilyImage::CallCode.Address);
    FieldValue(params1_form::FirstAlertTone) = CodeToTone(FirstFamilyImage::AlertTones.At(0));
    FieldValue(params1_form::SecondAlertTone) = CodeToTone(FirstFamilyImage::AlertTones.At(1));
    ShowFlag(FieldValue(params1_form::BusyLockout), FirstFamilyImage::BusyLockout);
    ShowFlag(FieldValue(params1_form::BatterySaver), FirstFamilyImage::BatterySaver);
    ShowFlag(FieldValue(params1_form::OptionBoard), FirstFamilyImage::OptionBoardFitted);
    FieldValue(params1_form::OptionBoardType) =
        std::to_string(ImageByteValue(FirstFamilyImage::OptionBoardType.Address) &
                       FirstFamilyImage::OptionBoardType.Mask);
    ShowFlag(FieldValue(params1_form::FastQcDecode), FirstFamilyImage::FastQcDecode);
    ShowFlag(FieldValue(params1_form::PriorityRevert), FirstFamilyImage::PriorityRevert);
  }
  RememberForm();
  return identificationMatches;
}

void ApplyParamsAvailability() {
  const int level = Program.UserLevel;
  const int type = Program.SystemType;
  if (TypeOneOrTwo())
    SetFieldProtected(params1_form::OptionBoardType,
                      FieldValueTrimmed(params1_form::OptionBoard) == "Y" ? 0 : -1);
  SetFieldProtected(params1_form::ChannelCount, level >= 1 ? 0 : -1);
  const std::string name = Program.ModelName.size() >= 7 ? Program.ModelName.substr(4, 3) : "";
  SetFieldProtected(params1_form::ChannelStep,
                    (level >= 1 || name == "150" || name == "050") ? 0 : -1);
  if (type == 0)
    for (int i : {params1_form::QcCode, params1_form::FirstAlertTone, params1_form::SecondAlertTone,
                  params1_form::BusyLockout, params1_form::BatterySaver, params1_form::FastQcDecode,
                  params1_form::PriorityRevert})
      CloseField(i);
  if ((level < 3 && !Program.PortableAdaptor) || type == 0) {
    CloseField(params1_form::OptionBoard);
    CloseField(params1_form::OptionBoardType);
  }
  for (int i : {params1_form::Identification, params1_form::MadeDate, params1_form::ProgrammedDate,
                params1_form::ProgrammerId})
    SetFieldProtected(i, level < 3 ? -1 : 0);
  if ((type == 0 || type == 1) && level < 3 && Program.PortableAdaptor)
    CloseField(params1_form::BatterySaver);
  SetFieldProtected(params1_form::FirmwareLevel, -1);
  // Half-second counts the bytes hold: the scan dwell as one of eight bits, or the count itself
  // on system type 2, and the resume delay as the count; a larger number would not show back as
  // typed.
  if (FieldDefs.size() > params1_form::ScanResumeDelay) {
    FieldDefs[params1_form::ScanDwell].Maximum = type == 2 ? 127.5 : 4.0;
    FieldDefs[params1_form::ScanResumeDelay].Maximum = 127.5;
  }
  RememberForm();
}

void ShowParamsScreen() {
  StartForm("PARAMS1", 3);
  FormState.LastKey = 0;
  LoadParamsForm();
  ApplyParamsAvailability();
  OfferStoredSteps();
  ShowParamsTexts();
}

void StoreStep() {
  std::string key = UpperCased(FieldValueTrimmed(params1_form::ChannelStep));
  std::string section = "SynthStep";
  int prefix = 0;
  const int position = FindInSection(key, section, prefix);
  WriteSynthSettings(position, Program.ModelNumber);
}

namespace {

// The identification, the serial number, the transmit and receive times and the flags of
// byte 20 (PARAMS1), those the user changed.
void StoreIdentityAndTimes(const std::vector<bool>& e) {
  const bool level3 = Program.UserLevel >= 3;
  long long value = 0;
  // Identification and its check byte. The bytes always get hex digits: a character that is
  // not one becomes "0", so the image never holds a cell the radio cannot take.
  if (e[params1_form::Identification]) {
    StoreHexText(UpperCased(FieldValue(params1_form::Identification).substr(0, 6)), Id,
                 FirstFamilyImage::RadioIdentification.Length);
    SetImageByteValue(FirstFamilyImage::SerialCheck.Address, IdentificationCheck());
  }
  if (level3 && e[params1_form::MadeDate])
    StoreDate(params1_form::MadeDate, FirstFamilyImage::ManufactureDate.Address);
  if (e[params1_form::SerialNumber])
    StoreHexText(FieldValue(params1_form::SerialNumber), Serial,
                 FirstFamilyImage::RadioSerialNumber.Length);

  if (e[params1_form::TimeOutTimer]) {
    value = RoundedValue(FieldValue(params1_form::TimeOutTimer));
    SetImageByteValue(FirstFamilyImage::TimeOutTimer.Address, value > 255 ? 255 : value);
  }
  if (e[params1_form::KeyUpDelay] || e[params1_form::KeyUpDelayAlways]) {
    value = 2 * MsToTicks(RoundedValue(FieldValue(params1_form::KeyUpDelay)));
    if (value > 254) value = 254;
    if (FieldValueTrimmed(params1_form::KeyUpDelayAlways) == "N") value += 1;
    SetImageByteValue(FirstFamilyImage::KeyUpDelay.Address, value);
  }
  if (e[params1_form::HangTime]) {
    value = MsToTicks(RoundedValue(FieldValue(params1_form::HangTime)));
    SetImageByteValue(FirstFamilyImage::SquelchTail.Address, value > 255 ? 255 : value);
  }

  if (TypeOneOrTwo()) {
    if (e[params1_form::BusyLockout])
      StoreFlag(FieldValueTrimmed(params1_form::BusyLockout), FirstFamilyImage::BusyLockout);
    if (e[params1_form::BatterySaver])
      StoreFlag(FieldValueTrimmed(params1_form::BatterySaver), FirstFamilyImage::BatterySaver);
    if (Program.SystemType == 2) {
      if (e[params1_form::FastQcDecode])
        StoreFlag(FieldValueTrimmed(params1_form::FastQcDecode), FirstFamilyImage::FastQcDecode);
      if (e[params1_form::PriorityRevert])
        StoreFlag(FieldValueTrimmed(params1_form::PriorityRevert),
                  FirstFamilyImage::PriorityRevert);
    } else if (e[params1_form::FastQcDecode] || e[params1_form::PriorityRevert]) {
      // The two settings exclude each other: the second one set wins.
      if (FieldValueTrimmed(params1_form::FastQcDecode) != "N")
        SetByte20Pair('1', '0');
      else
        ClearFlag(FirstFamilyImage::FastQcDecode);
      if (FieldValueTrimmed(params1_form::PriorityRevert) != "N")
        SetByte20Pair('0', '1');
      else
        ClearFlag(FirstFamilyImage::PriorityRevert);
    }
  }
}

// The scan times, the programming stamps, the channel count and the monitor button.
void StoreScanAndChannels(const std::vector<bool>& e) {
  const bool level3 = Program.UserLevel >= 3;
  long long value = 0;
  if (e[params1_form::ScanDwell]) {
    StoreScanDwellSteps(RoundHalfEven(NumericValue(FieldValue(params1_form::ScanDwell)) / 0.5),
                        Program.SystemType);
  }
  if (e[params1_form::ScanHangTime]) {
    value = MsToTicks(RoundedValue(FieldValue(params1_form::ScanHangTime)));
    SetImageByteValue(FirstFamilyImage::ScanHangTime.Address, value > 255 ? 255 : value);
  }
  if (e[params1_form::ScanResumeDelay])
    SetImageByteValue(FirstFamilyImage::ScanResumeDelay.Address,
                      RoundHalfEven(NumericValue(FieldValue(params1_form::ScanResumeDelay)) * 2.0));

  if (level3) {
    if (e[params1_form::ProgrammedDate])
      StoreDate(params1_form::ProgrammedDate, FirstFamilyImage::ProgrammedDate.Address);
    // The field holds a hex number, filled with 0 in front as the programming stamp is.
    if (e[params1_form::ProgrammerId])
      StoreHexText(FieldValue(params1_form::ProgrammerId), FirstFamilyImage::ProgrammerId.Address,
                   FirstFamilyImage::ProgrammerId.Length);
  }

  if (e[params1_form::ChannelCount]) {
    value = RoundedValue(FieldValue(params1_form::ChannelCount));
    if (value < 1 || value > 16) value = 10;
    SetImageByteValue(FirstFamilyImage::ChannelCount.Address, value);
    Program.ChannelCount = static_cast<int>(value);
  }
  if (e[params1_form::MonitorButton])
    StoreFlag(FieldValueTrimmed(params1_form::MonitorButton), FirstFamilyImage::MonitorButton);
}

// The option board, the alert code and tones, the transmitter type and the channel step.
void StoreOptionsAndTones(const std::vector<bool>& e) {
  long long value = 0;
  if (e[params1_form::OptionBoard] || e[params1_form::OptionBoardType]) {
    const bool optionBoard = FieldValueTrimmed(params1_form::OptionBoard) == "Y";
    StoreFlag(optionBoard ? "Y" : "N", FirstFamilyImage::OptionBoardFitted);
    if (optionBoard) {
      const std::string digits =
          HexDigits(RoundedValue(FieldValue(params1_form::OptionBoardType)), 2);
      std::string byte6 = ImageByte(FirstFamilyImage::OptionBoardType.Address);
      byte6.resize(2, '0');
      byte6[1] = digits[1];
      ImageByte(FirstFamilyImage::OptionBoardType.Address) = byte6;
      if (Program.SystemType == 1 &&
          ImageByte(FirstFamilyImage::OptionBoardSettings.At() + 1) == "FF") {
        for (int a = FirstFamilyImage::OptionBoardSettings.At();
             a <= FirstFamilyImage::OptionBoardSettings.LastAddress(); ++a)
          ImageStore[a][WorkingImage] = ImageStore[a][FileImage];
      }
    }
  }

  if (TypeOneOrTwo()) {
    if (e[params1_form::QcCode]) {
      value = RoundedValue(FieldValue(params1_form::QcCode));
      if (value >= 1 && value <= 51) {
        std::string digits = std::to_string(value);
        if (digits.size() == 1) digits = "0" + digits;
        ImageByte(FirstFamilyImage::CallCode.Address) = digits;
      } else {
        ImageByte(FirstFamilyImage::CallCode.Address) = "FF";
      }
    }
    if (e[params1_form::FirstAlertTone])
      ToneToCode(FieldValue(params1_form::FirstAlertTone), FirstFamilyImage::AlertTones.At(0));
    if (e[params1_form::SecondAlertTone])
      ToneToCode(FieldValue(params1_form::SecondAlertTone), FirstFamilyImage::AlertTones.At(1));
    if (Program.SystemType == 2 &&
        (e[params1_form::FirstAlertTone] || e[params1_form::SecondAlertTone])) {
      const long long tone9 = RoundedValue(FieldValue(params1_form::FirstAlertTone)),
                      tone10 = RoundedValue(FieldValue(params1_form::SecondAlertTone));
      const bool close = std::llabs(tone9 - tone10) < 105 && tone9 > 1000 && tone10 > 1000;
      ImageByte(FirstFamilyImage::AlertToneFilter.At()) = close ? "20" : "0F";
      ImageByte(FirstFamilyImage::AlertToneFilter.At() + 1) = close ? "7F" : "70";
    }
  }

  if (e[params1_form::TransmitterType])
    StoreFlag(FieldValueTrimmed(params1_form::TransmitterType) == "T" ? "N" : "Y",
              FirstFamilyImage::TransmitterTypeM);
  StoreFlag("N", FirstFamilyImage::StoreMark);
  if (e[params1_form::ChannelStep]) StoreStep();
}

}  // namespace

void StoreParamsForm() {
  FormState.FormChanged = 0;
  FieldValue(Params1Fields);
  std::vector<bool> e(Params1Fields + 1, false);
  bool any = false;
  for (int i = 1; i <= Params1Fields; ++i) any = (e[i] = Edited(i)) || any;
  if (!any) return;

  StoreIdentityAndTimes(e);
  StoreScanAndChannels(e);
  StoreOptionsAndTones(e);
}

void EditParameters() {
  ShowParamsScreen();
  for (;;) {
    FormState.InsertMode = 0;
    EditForm();
    FormStateType& s = FormState;
    if (s.FormChanged) {
      StoreParamsForm();
      LoadParamsForm();
      ApplyParamsAvailability();
      EditAction = EditActionCode::StartAfresh;
    }
    // While a pick list is open its keys (Home, PgDn, ...) move in the list only.
    const int key = ListOpen == ListOpenCode::Closed ? s.LastKey : 0;
    if (key != 0 && s.CurrentField > params1_form::OptionBoardType &&
        FieldDefs.size() > params1_form::PriorityRevert &&
        FieldDefs[params1_form::PriorityRevert].Protected == -1)
      s.CurrentField = params1_form::Identification;
    if (key != 0 && s.CurrentField > Params1Fields) s.CurrentField = params1_form::Identification;

    if (key == Key::F9 || ClickOnRow23(41, 53)) {
      ReportChoice();
      ShowParamsScreen();
    } else if (key == Key::F2 || ClickOnRow23(18, 29)) {
      ShowHelp();
      ShowParamsScreen();
    } else if (key == Key::F3 || ClickOnRow23(31, 39)) {
      RestoreParameters();
      ShowParamsScreen();
    } else if (key == Key::F4) {
      StoreParamsForm();
      s.CurrentField = params1_form::Identification;
      EditAction = EditActionCode::StartAfresh;
    } else if ((key == Key::PgDn || ClickOnRow23(64, 77)) && Program.SystemType == 2) {
      s.LastKey = 0;
      EditParams2();
      ShowParamsScreen();
    } else if (key == Key::F10 || ClickOnRow23(55, 62)) {
      return;
    } else if (key == Key::Home || ClickOnRow23(24, 33)) {
      // The screen is drawn again; the focus stays on the field it was on.
      const int field = s.CurrentField;
      ShowParamsScreen();
      s.CurrentField = field;
    }
    if (s.CurrentField > Params1Fields) s.CurrentField = params1_form::Identification;
  }
}

void LoadParams2Form() {
  // No rate is held when the divider is 0: the field stays blank.

  EditAction = EditActionCode::StartAfresh;
  FormState.FormChanged = 0;
  FieldValue(Params2Fields);

  FieldValue(params2_form::SignallingRate) = SignallingRateText();

  for (const Params2Flag& f : Params2Flags) ShowFlag(FieldValue(f.Field), f.Flag);
  for (const Params2Level& l : Params2Levels) {
    const float level =
        static_cast<float>(ImageByteValue(l.Address)) * LevelScale * 320.0f / 100.0f;
    FieldValue(l.Field) = SingleText(level);
  }
  RememberForm();
}

bool StoreParams2Form() {
  FormState.FormChanged = 0;
  FieldValue(Params2Fields);

  bool stored = true;
  const long long rate = FieldValueTrimmed(params2_form::SignallingRate).empty()
                             ? 0
                             : RoundedValue(FieldValue(params2_form::SignallingRate));
  long long code = 0, byte39 = 0;
  // A rate whose divider or byte 39 does not fit (a divider of 0 shows no rate and divides by
  // zero in the radio; one above FFFF would wrap) is refused: the bytes stay as they were.
  // The divider the image holds already stays when the field still shows it.
  if (!Edited(params2_form::SignallingRate) ||
      FieldValueTrimmed(params2_form::SignallingRate) == SignallingRateText()) {
    // unchanged: the divider the image holds stays
  } else if (SignallingRateBytes(rate, code, byte39)) {
    const std::string digits = HexDigits(code, 4);
    ImageByte(FirstFamilyImage::SignallingRateDivider.At()) = digits.substr(0, 2);
    ImageByte(FirstFamilyImage::SignallingRateDivider.At() + 1) = digits.substr(2, 2);
    SetImageByteValue(FirstFamilyImage::SignallingRateByte.Address, byte39);
  } else {
    stored = false;
  }

  for (const Params2Flag& f : Params2Flags)
    if (Edited(f.Field)) StoreFlag(FieldValueTrimmed(f.Field), f.Flag);
  for (const Params2Level& l : Params2Levels) {
    if (!Edited(l.Field)) continue;
    const float unit = LevelScale * 3.2f;
    const float level = static_cast<float>(NumericValue(FieldValue(l.Field)));
    SetImageByteValue(l.Address, RoundHalfEven(static_cast<double>(level / unit)));
  }
  return stored;
}

void EditParams2() {
  ShowParams2Screen();
  for (;;) {
    FormState.InsertMode = 0;
    EditForm();
    FormStateType& s = FormState;
    if (s.FormChanged) {
      if (!StoreParams2Form()) Sound(1000, 2);
      LoadParams2Form();
      EditAction = EditActionCode::StartAfresh;
    }
    const int key = ListOpen == ListOpenCode::Closed ? s.LastKey : 0;
    if (key == Key::F9) {
      ReportChoice();
      ShowParams2Screen();
    } else if (key == Key::F2 || ClickOnRow23(22, 34)) {
      ShowHelp();
      ShowParams2Screen();
    } else if (key == Key::PgUp || ClickOnRow23(50, 58) || key == Key::F10 ||
               ClickOnRow23(61, 73)) {
      s.LastKey = 0;
      s.MouseClicked = 0;
      s.FormChanged = 0;
      return;
    }
  }
}
