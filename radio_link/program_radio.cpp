// Programming a radio: writes address ranges of the working image with store commands, after
// reading the radio and checking that it is of the current model, every time.
#include "radio_link/program_radio.h"

#include "model/channel_record.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";

std::string StoringText(const StorePlan& plan);
std::string PlanCountText(const StorePlan& plan, const std::string& verb, const std::string& rest);
// A message row holds 77 characters from its column 3 to the frame.
constexpr size_t MessageWidth = 77;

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
    NoteFailure(LinkResult::Stopped, "stopped by Escape");
    ShowMessage(23, "Programming stopped by Escape. Nothing was written.");
    std::string answer;
    Prompt(24, SpacebarText, 0, answer);
    return;
  }
  if (RadioLink.LostShown) return;
  NoteFailure(LinkResult::NoAnswer, "the radio did not answer the check read");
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

// A radio of no known model is never taken for the current model, whatever it is.
bool MatchesCurrentModel(int detected) {
  if (IsMatchedByAnswer(Program.ModelNumber) && detected == 0) return IsModelTwentyNineRadio();
  return detected != 0 && detected == Program.ModelNumber;
}

// The check read: dumps the radio's image into the received image and recognises its model.
// A radio that answered the identification is awake and is dumped at once; any other is woken
// first. Returns the model (0 when none); read tells whether the read worked.
// The radio's own sub-type byte decides, so that a radio of a sibling sub-type (5 for 3, 6 for
// 4, 13 for 12, 23 for 9, 24 for 10) is never taken for the current model.
int CheckRead(bool identified, std::string& name, bool& read) {
  read = identified ? !CheckEscape() : WakeRadio() == LinkResult::Done;
  if (read) {
    // An Escape typed while the radio was read stops the write before its first store; the
    // other keys typed meanwhile are dropped, as after every dump.
    read = DumpRadioImage() == LinkResult::Done;
    if (CheckEscape()) read = false;
    FlushKeys();
  }
  if (!read) return 0;
  return RadioModelOfReceived(name);
}

// The name of a refused radio's model, for the message that tells it.
std::string RefusedName(const std::string& name) {
  return name.empty() ? std::string("radio of no known model") : name;
}

// "a" or "an" before a model name, as its first letter is spoken (an M20, a P20, an HNW-1).
std::string Article(const std::string& name) {
  const char first = name.empty() ? 'x' : name[0];
  return std::string("AEFHILMNORSX").find(first) != std::string::npos ? "an " : "a ";
}

// The refusal of a radio of another model names the radio's model when it is known.
std::string WrongRadioText(const std::string& name) {
  if (name.empty()) return Choice(41);
  const std::string model = TrimRight(name);
  return "The radio is " + Article(model) + model + ", not the current model!";
}

// The check before every write, whether or not the radio answered the identification: the
// radio is read and its model compared with the current model; a radio of another model, or
// one that cannot be read, gets nothing. True when the write may go ahead. identified tells
// whether the radio answered the identification (it is awake).
bool RadioIsOfCurrentModel(const std::string& a, bool identified) {
  const int model = Program.ModelNumber;
  // The channels of a short third-family image: the refusal names both models.
  const bool familyThreeChannels =
      a == "C" && Program.Family != 1 && !IsSecondFamily(model) && IsShortThirdFamily(model);
  ShowMessage(23, Choice(28));
  if (familyThreeChannels) ShowMessage(24, "");
  std::string name;
  bool read = false;
  const int detected = CheckRead(identified, name, read);
  if (!read) {
    CheckReadFailed();
    return false;
  }
  RadioLink.Outcome.RadioModel = detected;
  RadioLink.Outcome.RadioModelName = name;
  if (MatchesCurrentModel(detected)) {
    ShowMessage(23, Choice(40));
    if (IsSecondFamily(model)) MergeRadioBits();
    return true;
  }
  if (familyThreeChannels) {
    ShowMessage(23, Choice(74) + Program.ModelName + Choice(75) + RefusedName(name));
  } else {
    ShowMessage(23, WrongRadioText(name));
  }
  NoteFailure(LinkResult::WrongModel, "the radio is of another model");
  WrongModelTones();
  std::string answer;
  Prompt(24, Choice(42) + SpacebarText, 0, answer);
  return false;
}

bool WriteSelectionSteps(const std::string& a, const StorePlan& plan, bool& stored);

// The checks, the write and its read-back of letter a, with the closing message; true when
// the radio was programmed.
bool CheckAndWrite(const std::string& a) {
  ShowMessage(23, Choice(27));
  ProbeAdaptor();
  const bool identified = IdentifyRadio() == LinkResult::Done;
  if (!RadioIsOfCurrentModel(a, identified)) return false;
  const bool modifiedBefore = Program.ImageModified;
  // What the radio already holds is known now (the second family's own bits merged in): the
  // write chooses its stores from it.
  RadioLink.Plan = StorePlanOf(a);
  RadioLink.StoresPlanned = RadioLink.Plan.StoreCount();
  if (RadioLink.PlanChosen != nullptr) RadioLink.PlanChosen();
  if (RadioLink.Plan.Differential) {
    const std::string checked = Choice(40) + " " + StoringText(RadioLink.Plan);
    ShowMessage(23, checked.size() <= MessageWidth ? checked : StoringText(RadioLink.Plan));
  }
  bool stored = false;
  if (!WriteSelectionSteps(a, RadioLink.Plan, stored)) return false;
  RadioLink.StoresAllSent = true;
  // Nothing is reported programmed before the radio was read back and holds what was stored.
  const bool verify = stored && RadioLink.VerifyWrites;
  if (verify && !CheckWhatRadioHolds().Ok()) {
    RadioLink.WriteUnderWay = false;
    MarkImageModified(modifiedBefore);
    return false;
  }
  ShowMessage(0, "");
  std::string answer;
  if (stored) {
    // The user is told below what the radio holds.
    RadioLink.WriteUnderWay = false;
    Sound(1000, 5);
    // An address the radio's dump never carries was stored but not compared: say so.
    const std::string note = verify ? UnreadAddressNote() : "";
    if (!note.empty()) {
      ShowMessage(23, "Radio programmed OK, but " + note + ".");
      Prompt(24, SpacebarText, 0, answer);
    } else if (RadioLink.Plan.Differential) {
      ShowMessage(23, "Radio programmed OK. " +
                          PlanCountText(RadioLink.Plan, "Stored", "the radio held the rest."));
      Prompt(24, SpacebarText, 0, answer);
    } else {
      Prompt(23,
             std::string(verify ? "Radio programmed OK."
                                : "Radio programmed OK. It was not read back.") +
                 SpacebarText,
             0, answer);
    }
  } else if (!RadioLink.LostShown && !RadioLink.StoreGaveUp && !RadioLink.Abandoned) {
    // A write that ended without a report of its own (a fixed command's echo was wrong) is
    // still reported as failed.
    NoteFailure(LinkResult::EchoWrong, "the radio did not answer every command");
    Sound(400, 10);
    ShowMessage(23, "Programming FAILED. The radio did not answer every command.");
    Prompt(24, SpacebarText, 0, answer);
  }
  return stored;
}

// Stops a write between two commands when Escape was typed; true when it stopped.
bool StoppedByEscape() {
  if (!CheckEscape()) return false;
  ShowWriteStopped();
  return true;
}

// The question before the tuning range of a write of all memory; true when it is to be
// written. Escape as the answer (or typed during the store before) stops the write: stopped
// is then set.
bool TuningWanted(bool& stopped) {
  // An Escape typed during the store before is not taken as the answer to the question: the
  // write stops there.
  stopped = StoppedByEscape();
  if (stopped) return false;
  const int row = Ui.LastMessageRow != 0 ? Ui.LastMessageRow : 24;
  std::string answer = RadioLink.TuningAnswer;
  if (answer.empty()) Prompt(row, Choice(30), 0, answer);
  if (answer == std::string(1, static_cast<char>(Key::Escape))) {
    RadioLink.Abandoned = true;
    stopped = true;
    ShowWriteStopped();
    return false;
  }
  ShowMessage(row, " Working.. ");
  if (answer != "Y" && answer != "y") return false;
  if (RadioLink.WriteUnderWay) ++RadioLink.StoresPlanned;
  return true;
}

// One step of the write-range table; false once the write has failed or stopped.
bool WriteStepOut(const WriteStep& step) {
  switch (step.Kind) {
    case WriteStepKind::FixedCommand:
      if (StoppedByEscape()) return false;
      return SendChecked(step.Text);
    case WriteStepKind::AskedStore: {
      bool stopped = false;
      if (TuningWanted(stopped)) return SendStore(step.Address, step.Count);
      return !stopped;
    }
    case WriteStepKind::StampedStore: {
      std::string today = TodayText();
      StoreDateStamp(today, DateStampAddress);
      StoreProgrammerId();
      return SendStore(step.Address, step.Count);
    }
    case WriteStepKind::Store:
      break;
  }
  if (!SendStore(step.Address, step.Count)) return false;
  // The channel records once stored are what the radio holds: the image is no longer modified.
  if (step.Address == FirstRecordAddress) MarkImageModified(false);
  return true;
}

// The steps of a write in order, each only after the one before it worked; true when every
// one worked.
bool WriteSteps(const std::vector<WriteStep>& steps) {
  for (const WriteStep& step : steps)
    if (!WriteStepOut(step)) return false;
  return true;
}

// The plan's stores in order, each only after the one before it worked; true when every one
// worked. A range the radio already holds sends nothing; once the channel range is all stored
// or held, the image is what the radio holds.
bool WritePlanSteps(const StorePlan& plan) {
  for (const PlannedStep& p : plan.Steps) {
    if (p.Step.Kind != WriteStepKind::Store) {
      if (!WriteStepOut(p.Step)) return false;
      continue;
    }
    for (const StoreRun& run : p.Runs)
      if (!SendStore(run.Address, run.Count)) return false;
    if (p.Step.Address == FirstRecordAddress) MarkImageModified(false);
  }
  return true;
}

// The bytes of the plan's ranges that it leaves to the radio are what the write leaves there
// too: the read-back compares them with the rest.
void NoteHeldBytes(const StorePlan& plan) {
  if (!plan.Differential) return;
  for (const PlannedStep& p : plan.Steps)
    for (int a = p.Step.Address; a < p.Step.Address + p.Step.Count && a < 256; ++a)
      if (RadioLink.Written[a].empty()) RadioLink.Written[a] = ImageStore[a][WorkingImage];
}

// "Storing 13 of 229 bytes; the radio holds the rest." before the stores, "Stored 13 of 229
// bytes; the radio held the rest." after them: short enough for the message row beside "Radio
// model checked OK." or "Radio programmed OK." with every count a write has.
std::string PlanCountText(const StorePlan& plan, const std::string& verb, const std::string& rest) {
  const int stored = plan.BytesStored();
  const int covered = plan.BytesCovered();
  if (stored >= covered) return verb + " all " + std::to_string(covered) + " bytes.";
  return verb + " " + std::to_string(stored) + " of " + std::to_string(covered) + " bytes; " + rest;
}
std::string StoringText(const StorePlan& plan) {
  return PlanCountText(plan, "Storing", "the radio holds the rest.");
}

// The plan's stores of letter a; false when the model has nothing to write for it (the user
// has been told), else true with stored telling whether every store worked.
bool WriteSelectionSteps(const std::string& a, const StorePlan& plan, bool& stored) {
  if (plan.Steps.empty() && a == "C") {
    // A model without a known layout has nothing to write; do not claim it was programmed.
    NoteFailure(LinkResult::NoLayout, "the model has no channel layout to write");
    ShowMessage(23, "This model has no channel layout to write. Nothing was sent.");
    std::string answer;
    Prompt(24, SpacebarText, 0, answer);
    stored = false;
    return false;
  }
  NoteHeldBytes(plan);
  stored = WritePlanSteps(plan);
  return true;
}

}  // namespace

std::string ProgramRadioLetters() {
  return WriteLettersOffered(Program.Family, Program.UserLevel);
}

bool WriteChannels() {
  if (!SendStore(63, 176)) return false;
  MarkImageModified(false);
  return true;
}

bool WriteParameters() {
  bool ok = SendStore(2, 32);
  if (ok && Program.SystemType == 2) ok = SendStore(37, 3);
  if (ok) ok = SendStore(51, 12);
  if (ok && Program.UserLevel == 3) ok = SendStore(239, 6);
  if (ok) ok = SendStore(249, 5);
  if (ok && Program.SystemType == 2) ok = SendStore(255, 1);
  return ok;
}

bool WriteDateAndId() {
  std::string today = TodayText();
  StoreDateStamp(today, 247);
  StoreProgrammerId();
  return SendStore(245, 4);
}

bool WriteAll() {
  return WriteSteps(WriteStepsFor(CurrentWriteCase('A')));
}

void MergeRadioBits() {
  // Only what the check read's dump carried is the radio's: a radio that dumps a full image
  // never sends address 0, whose received "00" is a filler. A position the dump did not carry
  // keeps the working image's own bits.
  const int dumped = RadioLink.DumpedBytes;
  for (int position : {0, 2, 3}) {
    if (!DumpCarries(dumped, position)) continue;
    const int own = HexByte(ImageStore[position][WorkingImage]);
    const int radio = HexByte(ImageStore[position][ReceivedImage]);
    ImageStore[position][WorkingImage] = TwoHex((own & 0xC0) | (radio & 0x3F));
  }
  if (DumpCarries(dumped, 11)) ImageStore[11][WorkingImage] = ImageStore[11][ReceivedImage];
}

bool ImageIsOfAnotherModel() {
  return Program.ImageModel != 0 && Program.ImageModel != Program.ModelNumber;
}

LinkOutcome ProgramRadio() {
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
  if (a.empty() || a == "Q") {
    LinkOutcome nothing;
    nothing.Kind = LinkResult::Refused;
    nothing.Reason = "nothing was chosen to write";
    return nothing;
  }
  if (ImageIsOfAnotherModel()) {
    // The working image came from a radio or a file of another model: written, it would make
    // the radio another model or corrupt it. The radio is not touched.
    RadioLink.Outcome = LinkOutcome{};
    NoteFailure(LinkResult::ImageOfAnother, "the working image is of another model");
    Sound(400, 8);
    Sound(400, 16);
    const std::string name = TrimRight(ModelNameOf(Program.ImageModel));
    ShowMessage(23, "The radio data in the PC is for the " +
                        (name.empty() ? "model " + std::to_string(Program.ImageModel) : name) +
                        ", not the current model!");
    std::string answer;
    Prompt(24, "Nothing written." + std::string(SpacebarText), 0, answer);
    return OperationOutcome();
  }
  return ProgramRadioWith(a);
}

int RadioModelOfReceived(std::string& name) {
  // The model recognition takes the sub-type from the working image: the radio's own byte
  // stands in for it while the received image is recognised.
  std::string& working = ImageStore[4][WorkingImage];
  const std::string kept = working;
  working = ImageStore[4][ReceivedImage];
  name.clear();
  const int model = IdentifyModel(ReceivedImage, name);
  working = kept;
  return model;
}

LinkOutcome ProgramRadioWith(const std::string& a) {
  BeginRadioOperation();
  RadioLink.WriteUnderWay = true;
  const bool programmed = CheckAndWrite(a);
  // A program ended inside the write (an end request) leaves the record set: what became of
  // the radio is told once the terminal is given back.
  RadioLink.WriteUnderWay = false;
  if (!programmed) NoteFailure(LinkResult::Failed, "the write did not work");
  return OperationOutcome();
}

int PlannedStores(const std::string& a) {
  return a.size() == 1 ? PlannedStoreCount(CurrentWriteCase(a[0])) : 0;
}

StorePlan StorePlanOf(const std::string& a) {
  const std::vector<WriteStep> steps =
      a.size() == 1 ? WriteStepsFor(CurrentWriteCase(a[0])) : std::vector<WriteStep>{};
  // Without a read-back nothing would catch a byte the check read got wrong: the full list.
  const bool readBack = RadioLink.VerifyWrites || RadioLink.CallerReadsBack;
  if (!RadioLink.StoreOnlyDifferences || !readBack || a.size() != 1 ||
      std::string("CPBT").find(a[0]) == std::string::npos)
    return FullStorePlan(steps);
  std::string radio[256], working[256];
  for (int k = 0; k < 256; ++k) {
    if (DumpCarries(RadioLink.DumpedBytes, k)) radio[k] = ImageStore[k][ReceivedImage];
    working[k] = ImageStore[k][WorkingImage];
  }
  return DifferentialStorePlan(steps, radio, working);
}

LinkOutcome WritePlanned(const std::string& a, const StorePlan& plan) {
  bool stored = false;
  if (WriteSelectionSteps(a, plan, stored) && !stored)
    NoteFailure(LinkResult::Failed, "the write did not work");
  return OperationOutcome();
}

LinkOutcome WriteSelection(const std::string& a) {
  const std::vector<WriteStep> steps =
      a.size() == 1 ? WriteStepsFor(CurrentWriteCase(a[0])) : std::vector<WriteStep>{};
  return WritePlanned(a, FullStorePlan(steps));
}

WriteCase CurrentWriteCase(char letter) {
  // The family of the current model number, as the model table gives it.
  const int family =
      IsKnownModel(Program.ModelNumber) ? FamilyOf(Program.ModelNumber) : Program.Family;
  return WriteCase{family, letter, Program.UserLevel, Program.SystemType, Program.PortableAdaptor};
}
