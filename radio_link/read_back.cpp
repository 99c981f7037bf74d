// The read-back after a write. An echo only proves that the radio heard a character; a worn or
// write-protected memory cell keeps another value all the same, so what the radio holds is read
// back and compared with every address stored.
#include "radio_link/read_back.h"

#include "model/choices.h"
#include "model/image.h"
#include "model/program_state.h"
#include "platform/sound.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "ui/console.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";

// Only the low eight bits of the value count, one digit for each four: 200 gives 12 and 8, so
// "C8".
std::string TwoHex(int value) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[(value >> 4) & 15], digits[value & 15]};
}

// Only tells the user and waits at the prompt; the failure kind is not recorded here, so the
// caller calls NoteFailure itself.
void ReadBackFailed(const std::string& text, const std::string& prompt) {
  RadioLink.ReadBackShown = true;
  Sound(400, 10);
  ShowMessage(23, text);
  std::string answer;
  Prompt(24, prompt + SpacebarText, 0, answer);
}

}  // namespace

// A dump of 255 bytes lacks address 0 and carries 1..255. Any other count n carries 0..n-1, so 128
// carries 0..127 and 0 carries nothing.
bool DumpCarries(int dumpedBytes, int address) {
  if (dumpedBytes == 255) return address >= 1 && address <= 255;
  return address >= 0 && address < dumpedBytes;
}

// An empty entry in written means the address is not compared. The rest are either checked or
// counted in notCarried, so a byte that the dump lacks is never reported as a difference. Bytes
// are compared as text, and the differences come out in ascending address order.
std::vector<ReadBackDifference> CompareWithReceived(const std::string (&written)[256],
                                                    int dumpedBytes, int& checked,
                                                    int& notCarried) {
  std::vector<ReadBackDifference> differences;
  checked = 0;
  notCarried = 0;
  for (int a = 0; a < 256; ++a) {
    if (written[a].empty()) continue;
    if (!DumpCarries(dumpedBytes, a)) {
      ++notCarried;
      continue;
    }
    ++checked;
    if (ImageStore[a][ReceivedImage] != written[a])
      differences.push_back({a, written[a], ImageStore[a][ReceivedImage]});
  }
  return differences;
}

// Joins neighbouring written addresses that the dump lacks into ranges, in decimal. With 240 bytes
// dumped and 239..244 and 249 written, it gives "addresses 240..244, 249 cannot be read back from
// this radio"; 239 was carried and is left out. Returns "" when nothing is missing.
std::string NotReadBackNote(const std::string (&written)[256], int dumpedBytes) {
  std::string ranges;
  int count = 0;
  for (int a = 0; a < 256;) {
    if (written[a].empty() || DumpCarries(dumpedBytes, a)) {
      ++a;
      continue;
    }
    int b = a;
    while (b + 1 < 256 && !written[b + 1].empty() && !DumpCarries(dumpedBytes, b + 1)) ++b;
    // Counts addresses, not ranges: a single range 240..241 counts 2 and takes the plural wording.
    count += b - a + 1;
    ranges += (ranges.empty() ? "" : ", ") + std::to_string(a) +
              (b > a ? ".." + std::to_string(b) : std::string());
    a = b + 1;
  }
  if (count == 0) return "";
  return (count == 1 ? "address " + ranges + " cannot" : "addresses " + ranges + " cannot") +
         std::string(" be read back from this radio");
}

std::string UnreadAddressNote() {
  return RadioLink.NotReadBack;
}

LinkOutcome CheckWhatRadioHolds() {
  // Cleared first, so that a read-back that fails or finds differences leaves no note from an
  // earlier write.
  RadioLink.NotReadBack.clear();
  ShowMessage(24, "");
  ShowMessage(23, "Checking what the radio holds..");
  // The dump replaces the received image, so the bytes of the check read are gone from here on.
  if (DumpRadioImage() != LinkResult::Done) {
    // A port that went away has been reported already.
    if (RadioLink.LostShown) return OperationOutcome();
    NoteFailure(LinkResult::ReadBackFailed, "the radio could not be read back");
    ReadBackFailed("FAILED. The radio could not be read back: what it holds is not known.",
                   Choice(67));
    return OperationOutcome();
  }
  int checked = 0, notCarried = 0;
  const std::vector<ReadBackDifference> differences =
      CompareWithReceived(RadioLink.Written, RadioLink.DumpedBytes, checked, notCarried);
  if (differences.empty()) {
    // Finding no difference covers only the addresses the dump carried; the note keeps the others
    // for the closing message.
    RadioLink.NotReadBack = NotReadBackNote(RadioLink.Written, RadioLink.DumpedBytes);
    RadioLink.Outcome.Compared = checked;
    return OperationOutcome();
  }
  // The list is in address order, so its front is the lowest differing address.
  const ReadBackDifference& first = differences.front();
  const size_t n = differences.size();
  NoteFailure(LinkResult::ReadBackDiffers, "the radio holds other bytes than were written");
  RadioLink.Outcome.FirstAddress = first.Address;
  RadioLink.Outcome.Written = first.Written;
  RadioLink.Outcome.Held = first.Held;
  RadioLink.Outcome.Differing = static_cast<int>(n);
  RadioLink.Outcome.Compared = checked;
  ReadBackFailed("FAILED. " + std::to_string(n) + (n == 1 ? " address holds" : " addresses hold") +
                     " other bytes, the first " + TwoHex(first.Address) + " (wrote " +
                     first.Written + ", holds " + first.Held + ").",
                 "Buffer utility D)ifferences lists them.");
  return OperationOutcome();
}
