// Programming a radio: writes address ranges of the working image with store commands, after
// checking that the radio answers and is of the current model.
#include "radio_link/program_radio.h"

#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/platform.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";

bool IsFamilyTwo(int model) {
  return model >= 17 && model <= 21;
}
// The short-image radios of the third family; model 29 is written like 22 and 25 to 28.
bool IsShortFamilyThree(int model) {
  return model == 22 || (model >= 25 && model <= 29);
}

// One store when the steps before it succeeded.
bool Store(int address, int count) {
  if (!Program.RadioStatus) return false;
  SendStore(address, count, Program.RadioStatus);
  return Program.RadioStatus;
}

int HexByte(const std::string& text) {
  std::string copy = text;
  return HexValue(copy);
}

std::string TwoHex(int value) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[(value >> 4) & 15], digits[value & 15]};
}

void CheckReadFailed() {
  if (RadioLink.Abandoned) {
    ShowMessage(23, "Programming stopped by Escape. Nothing was written.");
    std::string answer;
    Prompt(24, SpacebarText, 0, answer);
    return;
  }
  if (RadioLink.LostShown) return;
  Sound(400, 10);
  ShowMessage(23, Choice(66));
  std::string answer;
  Prompt(24, Choice(67) + SpacebarText, 0, answer);
}

void WrongModelTones() {
  Sound(400, 8);
  Sound(600, 8);
  Sound(400, 16);
}

// The third family's marks in an image: bytes 130..139 empty, bytes 18..27 (the second
// family's mark) not.
bool HasFamilyThreeMarks(int buffer) {
  auto empty = [&](int from, int to) {
    for (int a = from; a <= to; ++a)
      if (ImageStore[a][buffer] != "00") return false;
    return true;
  };
  return empty(130, 139) && !empty(18, 27);
}

// No image is recognised as model 29, so for it an image of no known model is taken as the
// match only when both the answer and the image are a third-family radio's: through the
// portable adaptor, a "VV" answer of its own (not the first family's VVCB or VV47), and the
// third family's marks in the received image. Any other radio is another model.
bool IsModelTwentyNineRadio() {
  const std::string& r = RadioLink.Answer;
  return Program.PortableAdaptor && r.size() == 4 && r.compare(0, 2, "VV") == 0 && r != "VVCB" &&
         r != "VV47" && HasFamilyThreeMarks(ReceivedImage);
}

bool MatchesCurrentModel(int detected) {
  if (Program.ModelNumber == 29 && detected == 0) return IsModelTwentyNineRadio();
  return detected == Program.ModelNumber;
}

// The identification tells the adaptor and system type of the radio that answered. A family-1
// radio whose answer does not fit the current model is another model: it gets the check read,
// whose model comparison refuses it, instead of being written unseen. The identified values
// are kept, as the identification left them.
bool AnswerFitsCurrentModel() {
  // A second-family radio answers through the portable adaptor with a code of its own; the
  // first-family answers (firmware CB or 47, or any answer through a mobile adaptor) are
  // another radio: it is read and compared first, so bytes 0..16 never reach it unseen.
  if (IsFamilyTwo(Program.ModelNumber))
    return Program.PortableAdaptor && Program.SystemType == 2 && Program.FirmwareCode != "CB" &&
           Program.FirmwareCode != "47";
  if (Program.Family != 1) return true;
  const bool portable = Program.PortableAdaptor;
  const int systemType = Program.SystemType;
  MapAdaptor();
  const bool fits = Program.PortableAdaptor == portable && Program.SystemType == systemType;
  Program.PortableAdaptor = portable;
  Program.SystemType = systemType;
  return fits;
}

// Wakes the radio, dumps its image into the received image and recognises its model.
// Returns the model (0 when none); Program.RadioStatus tells whether the read worked. The
// recognition takes the sub-type from the working image's byte 4; the radio's own byte 4 is
// asked too, so that a radio of a sibling sub-type (5 for 3, 6 for 4, 13 for 12, 23 for 9, 24
// for 10) is not taken for the current model: when either recognition differs from the
// current model, that one is returned.
int CheckRead(std::string& name) {
  WakeRadio(Program.RadioStatus);
  if (Program.RadioStatus) DumpImage(Program.RadioStatus);
  if (!Program.RadioStatus) return 0;
  const int detected = IdentifyModel(ReceivedImage, name);
  std::string& own = ImageStore[4][WorkingImage];
  const std::string kept = own;
  own = ImageStore[4][ReceivedImage];
  std::string radioName;
  const int radioModel = IdentifyModel(ReceivedImage, radioName);
  own = kept;
  if (MatchesCurrentModel(detected) && !MatchesCurrentModel(radioModel)) {
    name = radioName;
    return radioModel;
  }
  return detected;
}

// The name of a refused radio's model, for the message that tells it.
std::string RefusedName(const std::string& name) {
  return name.empty() ? std::string("radio of no known model") : name;
}

// The check before the channels of a third-family radio are written.
bool FamilyThreeCheck() {
  ShowMessage(23, Choice(28));
  ShowMessage(24, "");
  std::string name;
  const int detected = CheckRead(name);
  if (!Program.RadioStatus) {
    CheckReadFailed();
    return false;
  }
  if (MatchesCurrentModel(detected)) {
    Program.RadioStatus = true;
    ShowMessage(23, Choice(40));
    return true;
  }
  ShowMessage(23, Choice(74) + Program.ModelName + Choice(75) + RefusedName(name));
  WrongModelTones();
  std::string answer;
  Prompt(24, Choice(42) + SpacebarText, 0, answer);
  Program.RadioStatus = false;
  return false;
}

}  // namespace

std::string ProgramRadioLetters() {
  if (Program.Family == 1) return Program.UserLevel >= 1 ? "CPBQTA" : "CPBQ";
  return Program.UserLevel >= 2 ? "CAQ" : "CQ";
}

void WriteChannels() {
  SendStore(63, 176, Program.RadioStatus);
  if (Program.RadioStatus) Program.ImageModified = false;
}

void WriteParameters() {
  SendStore(2, 32, Program.RadioStatus);
  if (Program.SystemType == 2) Store(37, 3);
  Store(51, 12);
  if (Program.UserLevel == 3) Store(239, 6);
  Store(249, 5);
  if (Program.SystemType == 2) Store(255, 1);
}

void WriteDateAndId() {
  std::string today = TodayText();
  StoreDateStamp(today, 247);
  StoreProgrammerId();
  SendStore(245, 4, Program.RadioStatus);
}

void WriteAll() {
  const int model = Program.ModelNumber;
  if (IsFamilyTwo(model)) {
    SendStore(0, 17, Program.RadioStatus);
    return;
  }
  if (IsShortFamilyThree(model)) {
    SendStore(0, 128, Program.RadioStatus);
    return;
  }
  if (CheckEscape()) {
    Program.RadioStatus = false;
    ShowWriteStopped();
    return;
  }
  // 0x81 at 0x22..0x27 first; the image's own bytes follow in the next store.
  SendChecked("S22818181818181", Program.RadioStatus);
  if (!Store(1, 39)) return;
  if (Program.PortableAdaptor) {
    const int row = Ui.LastMessageRow != 0 ? Ui.LastMessageRow : 24;
    std::string answer;
    Prompt(row, Choice(30), 0, answer);
    ShowMessage(row, " Working.. ");
    if ((answer == "Y" || answer == "y") && !Store(40, 11)) return;
  }
  if (!Store(51, 188)) return;
  if (!Store(245, 10)) return;
  if ((Program.SystemType == 1 || Program.SystemType == 2) && !Store(255, 1)) return;
  if (Program.UserLevel <= 2) WriteDateAndId();
}

void MergeRadioBits() {
  for (int position : {0, 2, 3}) {
    const int own = HexByte(ImageStore[position][WorkingImage]);
    const int radio = HexByte(ImageStore[position][ReceivedImage]);
    ImageStore[position][WorkingImage] = TwoHex((own & 0xC0) | (radio & 0x3F));
  }
  ImageStore[11][WorkingImage] = ImageStore[11][ReceivedImage];
}

void ProgramRadio() {
  const std::string letters = ProgramRadioLetters();
  std::string question = Program.Family == 1 ? Choice(77) : Choice(78);
  if (Program.Family == 1 && Program.UserLevel == 0) question = question.substr(0, 47);
  question += " Q)uit";
  std::string a;
  for (;;) {
    a.clear();
    Prompt(23, question, 0, a);
    for (char& c : a) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (a.empty() || (a.size() == 1 && letters.find(a) != std::string::npos)) break;
    Sound(800, 4);
  }
  if (a.empty() || a == "Q") return;
  ProgramRadioWith(a);
}

void ProgramRadioWith(const std::string& a) {
  BeginRadioOperation();
  ShowMessage(23, Choice(27));
  ProbeAdaptor();
  IdentifyRadio(Program.RadioStatus);
  const int model = Program.ModelNumber;
  const bool checkRead = a == "C" || a == "P" || a == "B";
  if (checkRead && Program.RadioStatus && !AnswerFitsCurrentModel()) Program.RadioStatus = false;
  if (checkRead && !Program.RadioStatus) {
    ShowMessage(23, Choice(28));
    std::string name;
    const int detected = CheckRead(name);
    if (!Program.RadioStatus) {
      CheckReadFailed();
      return;
    }
    if (MatchesCurrentModel(detected)) {
      Program.RadioStatus = true;
      ShowMessage(23, Choice(40));
      if (IsFamilyTwo(model)) MergeRadioBits();
    } else {
      ShowMessage(23, Choice(41));
      WrongModelTones();
      std::string answer;
      Prompt(24, Choice(42) + SpacebarText, 0, answer);
      Program.RadioStatus = false;
      return;
    }
  }
  if (a == "C" && Program.Family != 1 && !IsFamilyTwo(model) && IsShortFamilyThree(model) &&
      !FamilyThreeCheck()) {
    return;
  }
  const bool modifiedBefore = Program.ImageModified;
  if (!WriteSelection(a)) return;
  // Nothing is reported programmed before the radio was read back and holds what was stored.
  if (Program.RadioStatus && RadioLink.VerifyWrites && !CheckWhatRadioHolds()) {
    Program.ImageModified = modifiedBefore;
    return;
  }
  ShowMessage(0, "");
  std::string answer;
  if (Program.RadioStatus) {
    Sound(1000, 5);
    Prompt(23, std::string("Radio programmed OK.") + SpacebarText, 0, answer);
  } else if (!RadioLink.LostShown && !RadioLink.StoreGaveUp && !RadioLink.Abandoned) {
    // A write that ended without a report of its own (the radio did not answer the
    // identification, or a fixed command's echo was wrong) is still reported as failed.
    Sound(400, 10);
    ShowMessage(23, "Programming FAILED. The radio did not answer every command.");
    Prompt(24, SpacebarText, 0, answer);
  }
}

bool WriteSelection(const std::string& a) {
  const int model = Program.ModelNumber;
  if (a == "C") {
    if (Program.Family == 1) {
      WriteChannels();
      if (Program.RadioStatus) WriteDateAndId();
    } else if (IsFamilyTwo(model)) {
      Store(0, 17);
    } else if (IsShortFamilyThree(model)) {
      if (Store(0, Program.UserLevel >= 1 ? 75 : 72)) Store(75, 52);
    } else {
      // A model without a known layout has nothing to write; do not claim it was programmed.
      Program.RadioStatus = false;
      ShowMessage(23, "This model has no channel layout to write. Nothing was sent.");
      std::string answer;
      Prompt(24, SpacebarText, 0, answer);
      return false;
    }
  } else if (a == "P") {
    WriteParameters();
    if (Program.RadioStatus) WriteDateAndId();
  } else if (a == "B") {
    WriteChannels();
    if (Program.RadioStatus) WriteParameters();
    if (Program.RadioStatus) WriteDateAndId();
  } else if (a == "A") {
    WriteAll();
  } else if (a == "T" && Program.UserLevel >= 1) {
    Store(40, 11);
  }
  return true;
}
