// The radio side of the batch commands: read-back, expected stores, comparison, reasons.
#include "core/batch_radio.h"

#include <cstdio>
#include <vector>

#include "core/batch_commands.h"
#include "core/batch_run.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"

namespace BatchRun {

bool ReadBack(std::string& error, bool awake) {
  BeginRadioOperation();
  SentBytes = SentBytesState{};
  SentBytes.On = true;
  SentBytes.Traffic = ShowProgress;
  Batch.ExpectedTraffic = 600;
  Batch.LastPercent = -1;
  LinkOutcome fetched;
  if (awake) {
    const LinkResult dumped = DumpRadioImage();
    if (dumped != LinkResult::Done) NoteFailure(dumped, "the radio did not answer the read-back");
    fetched = OperationOutcome();
  } else {
    fetched = FetchRadioImage();
  }
  if (!fetched.Ok()) {
    error = fetched.Kind == LinkResult::PortLost || fetched.Kind == LinkResult::PortNotOpen
                ? "the radio port went away (unplugged?)"
                : "the radio did not answer the read";
    return false;
  }
  return true;
}

// What a write of `letter` stores and how many store commands that takes, from the
// write-range table for the current model, system type, adaptor and user level: the bytes of the
// working image, the fixed command's own, the stamps as the write makes them, the tuning range
// when --tuning yes answers its question.
void StoresOfLetter(const std::string& letter, std::string (&expected)[256], int& stores) {
  for (std::string& e : expected) e.clear();
  stores = 0;
  if (letter.size() != 1) return;
  const bool tuning = RadioLink.TuningAnswer == "Y";
  const WriteCase write = CurrentWriteCase(letter[0]);
  stores = PlannedStoreCount(write, tuning);
  for (const WriteStep& step : WriteStepsFor(write)) {
    if (step.Kind == WriteStepKind::AskedStore && !tuning) continue;
    if (step.Kind == WriteStepKind::FixedCommand) {
      std::string fixed[256];
      StoresInSentBytes(step.Text + "\r", fixed);
      for (int a = 0; a < 256; ++a)
        if (!fixed[a].empty()) expected[a] = fixed[a];
      continue;
    }
    // The stamps are made in the working image as the write makes them, and taken back.
    std::string kept[256];
    if (step.Kind == WriteStepKind::StampedStore) {
      for (int a = 0; a < 256; ++a) kept[a] = ImageStore[a][WorkingImage];
      std::string today = TodayText();
      StoreDateStamp(today, DateStampAddress);
      StoreProgrammerId();
    }
    for (int k = 0; k < step.Count && step.Address + k < 256; ++k)
      expected[step.Address + k] = ImageStore[step.Address + k][WorkingImage];
    if (step.Kind == WriteStepKind::StampedStore)
      for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = kept[a];
  }
}

std::string TwoHexDigits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// The address ranges of 0..255 that `expected` leaves out, as "0, 40..50, 239..244".
std::string LeftOutRanges(const std::string (&expected)[256], bool& tuningLeftOut) {
  std::string text;
  tuningLeftOut = false;
  for (int a = 0; a < 256;) {
    if (!expected[a].empty()) {
      ++a;
      continue;
    }
    int b = a;
    while (b + 1 < 256 && expected[b + 1].empty()) ++b;
    if (a <= 40 && b >= 50) tuningLeftOut = true;
    text += (text.empty() ? "" : ", ") + std::to_string(a) +
            (b > a ? ".." + std::to_string(b) : std::string());
    a = b + 1;
  }
  return text;
}

// Compares the read-back with what was written; the differences go to standard output, the
// reason (the first difference named) to `error`.
// An address the dump did not carry (address 0 of a full dump) is left out, and `unread` names
// it for the success line.
bool CompareReadBack(const std::string (&expected)[256], int& checked, std::string& unread,
                     std::string& error) {
  std::vector<VerifyDifference> differences;
  checked = 0;
  unread = NotReadBackNote(expected, RadioLink.DumpedBytes);
  for (int a = 0; a < 256; ++a) {
    if (expected[a].empty() || !DumpCarries(RadioLink.DumpedBytes, a)) continue;
    ++checked;
    if (ImageStore[a][ReceivedImage] != expected[a])
      differences.push_back({a, expected[a], ImageStore[a][ReceivedImage]});
  }
  if (differences.empty()) return true;
  std::printf("address  written  read back\n");
  for (const VerifyDifference& d : differences) {
    char line[64];
    std::snprintf(line, sizeof line, "%02X       %s       %s\n", d.Address, d.Written.c_str(),
                  d.ReadBack.c_str());
    std::fputs(line, stdout);
  }
  const VerifyDifference& first = differences.front();
  Tell("first " + TwoHexDigits(first.Address) + " " + first.Written + " " + first.ReadBack);
  error = "verify failed: " + std::to_string(differences.size()) + " of " +
          std::to_string(checked) + " addresses differ (the first at " +
          TwoHexDigits(first.Address) + ": written " + first.Written + ", read back " +
          first.ReadBack + "): the radio does not hold what was written";
  return false;
}

bool CheckLetter(const std::string& what, std::string& error) {
  std::string letters = ProgramRadioLetters();
  const size_t q = letters.find('Q');
  if (q != std::string::npos) letters.erase(q, 1);
  if (what.size() != 1 || letters.find(what) == std::string::npos) {
    error = "--what " + (what.empty() ? std::string("(none)") : what) +
            ": this radio and user level take one of " + letters;
    return false;
  }
  return true;
}

// What the write did to the radio, for the reasons of a failure or an interruption.
std::string WrittenSoFar() {
  const int done = ConfirmedStores();
  const int total = Batch.ExpectedStores;
  if (Batch.Stores.Tried == 0) return "before the first store: the radio is untouched";
  if (done >= total) return "after all " + std::to_string(total) + " stores";
  if (done == 0) return "before any store was confirmed: the radio may be partly written";
  return "after " + std::to_string(done) + " of " + std::to_string(total) +
         " stores: the radio is partly written";
}

// The word the fleet records for the radio: done, partly or untouched.
std::string WrittenState() {
  if (Batch.Stores.Tried == 0) return "untouched";
  return ConfirmedStores() >= Batch.ExpectedStores ? "done" : "partly";
}

// The radio's model as its identification and image tell it, for the fleet's record.
void TellRadio(int buffer) {
  std::string name;
  const int model =
      buffer == ReceivedImage ? RadioModelOfReceived(name) : IdentifyModel(buffer, name);
  Tell("radio " + std::to_string(model) + " " + Program.FirmwareCode);
}

// A third-family radio: it answers through the portable adaptor with a code of its own ("VV"
// and two characters) and its image has the third family's marks. Model 29 is such a radio
// that no image test recognises.
bool AnswersAsThirdFamily() {
  if (!Program.PortableAdaptor || Program.SystemType != 2 || Program.FirmwareCode == "CB" ||
      Program.FirmwareCode == "47")
    return false;
  for (int a = 130; a <= 139; ++a)
    if (ImageStore[a][ReceivedImage] != "00") return false;
  return true;
}

// The reason a write failed, in batch words, from the write's record.
std::string WriteFailure(const LinkOutcome& written) {
  const std::string so = WrittenSoFar();
  if (written.Kind == LinkResult::PortLost || written.Kind == LinkResult::PortNotOpen)
    return "the radio port went away (unplugged?) " + so;
  if (written.Kind == LinkResult::StoreGaveUp)
    return "a store failed " + std::to_string(MaxStoreTries) + " times (its echo was wrong) " + so;
  const std::string current =
      "model " + std::to_string(Program.ModelNumber) + " (" + Program.ModelName + ")";
  if (Batch.Stores.Tried == 0 && written.Kind == LinkResult::WrongModel) {
    // The radio named by its own identification bytes, its sub-type byte included.
    const int found = written.RadioModel;
    const std::string& name = written.RadioModelName;
    TellRadio(ReceivedImage);
    if (found == Program.ModelNumber)
      return "the file's sub-type byte (4) is not that of " + current +
             ", the radio's model: " + "nothing written";
    return (found != 0 ? "the radio is model " + std::to_string(found) + " (" + name + "), not "
                       : std::string("the radio is not ")) +
           current + ": nothing written";
  }
  if (Batch.Stores.Tried == 0 && written.Kind == LinkResult::NoAnswer)
    return "the radio did not answer (check the cable, the adaptor and the power): nothing "
           "written";
  if (Batch.Stores.Tried == 0)
    return "the radio took no store (did it answer? is it on and in programming mode?): nothing "
           "written";
  const int done = ConfirmedStores();
  const int total = Batch.ExpectedStores;
  if (done == 0) return "the radio confirmed no store: it may be partly written";
  if (done < total)
    return "the radio confirmed " + std::to_string(done) + " of " + std::to_string(total) +
           " stores: it is partly written";
  return "the write failed after all " + std::to_string(total) + " stores were confirmed";
}

}  // namespace BatchRun

void StoresInSentBytes(const std::string& sent, std::string (&expected)[256]) {
  for (std::string& e : expected) e.clear();
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  size_t i = 0;
  while ((i = sent.find('S', i)) != std::string::npos) {
    size_t end = i + 1;
    while (end < sent.size() && hex(sent[end])) ++end;
    const std::string body = sent.substr(i + 1, end - i - 1);
    // A store is "S", an address, data, all in pairs of hex digits, and the closing CR.
    if (end < sent.size() && sent[end] == '\r' && body.size() >= 4 && body.size() % 2 == 0) {
      const int address = std::stoi(body.substr(0, 2), nullptr, 16);
      for (size_t k = 2; k + 1 < body.size() && address + static_cast<int>(k / 2) - 1 < 256; k += 2)
        expected[address + static_cast<int>(k / 2) - 1] = body.substr(k, 2);
    }
    i = end;
  }
}
