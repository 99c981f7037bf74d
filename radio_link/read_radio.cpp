// Reading a radio: identification ("V"), wake-up ("?"), the memory dump ("G") and the
// main-menu read that copies the radio's image into the working image.
#include "radio_link/read_radio.h"

#include <cmath>

#include "model/choices.h"
#include "model/image.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "radio_link/link_hooks.h"
#include "radio_link/serial.h"
#include "ui/console.h"

namespace {

const char* const SpacebarText = " Press spacebar to continue";

bool IsUpperHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Tells the user that Escape stopped the read; nothing was changed.
void ReadAbandoned() {
  ShowMessage(24, "");
  ShowMessage(23, "Read stopped by Escape. The working image is unchanged.");
  std::string answer;
  Prompt(24, SpacebarText, 0, answer);
}

// The record of a fetch that did not bring an image: stopped, the port gone, or no answer.
LinkOutcome FetchFailed() {
  if (RadioLink.Abandoned)
    NoteFailure(LinkResult::Stopped, "stopped by Escape");
  else
    NoteFailure(LinkResult::NoAnswer, "the radio did not answer the read");
  return OperationOutcome();
}

}  // namespace

LinkResult IdentifyRadio() {
  ReadAll();
  SendRaw("V");
  Delay(250);
  std::string r = ReadAll();
  bool status = false;
  Program.FirmwareCode = "00";
  RadioLink.Answer.clear();
  const size_t p = r.find('V');
  if (p == std::string::npos) return WhyNoAnswer();
  const size_t q = r.find('\r', p);
  r = r.substr(p, q == std::string::npos ? std::string::npos : q - p);
  RadioLink.Answer = r;
  const bool portable = Program.PortableAdaptor;
  if (r == "VVCB") {
    status = true;
    Program.SystemType = 1;
    Program.PortableAdaptor = true;
    Program.FirmwareCode = "CB";
  } else if (r == "VV47") {
    status = true;
    Program.SystemType = 2;
    Program.PortableAdaptor = true;
    Program.FirmwareCode = "47";
  } else if (r == "VCB" && !portable) {
    status = true;
    Program.SystemType = 1;
    Program.FirmwareCode = "CB";
  } else if (r.size() == 3 && !portable) {
    status = true;
    Program.SystemType = 2;
    Program.FirmwareCode = r.substr(1, 2);
  } else if (r == "V" && portable) {
    status = false;  // only the adaptor's own echo came back
  } else if (r == "V") {
    status = true;
    Program.SystemType = 0;
  } else if (r.size() == 4 && r.compare(0, 2, "VV") == 0) {
    status = true;
    Program.SystemType = 2;
    Program.FirmwareCode = r.substr(2, 2);
    SendRaw("Z");
    Delay(250);
    const std::string z = ReadAll();
    Program.RadioSubCode = z.size() > 2 ? z.substr(2, 2) : "";
  }
  return status ? LinkResult::Done : WhyNoAnswer();
}

LinkResult WakeRadio() {
  ProbeAdaptor();
  LinkResult result = LinkResult::NoAnswer;
  FlushInput();
  for (int attempt = 0; attempt < 4 && result != LinkResult::Done; ++attempt) {
    if (CheckEscape()) return LinkResult::Stopped;
    if (!RadioLinkUp()) return WhyNoAnswer();
    SendSlowly(std::string(14, '?'));
    FlushInput();
    SendRaw("?");
    Delay(120);
    result = IdentifyRadio();
  }
  Delay(150);
  FlushInput();
  return result;
}

LinkResult DumpImage() {
  const LinkResult result = DumpRadioImage();
  FlushKeys();
  return result;
}

LinkResult DumpRadioImage() {
  RadioLink.DumpedBytes = 0;
  FlushInput();
  SendRaw("G");
  const int echoLength = Program.PortableAdaptor ? 2 : 1;
  if (WaitForBytes(echoLength, NowMicros() + 125000)) RadioLink.Pending.erase(0, echoLength);
  WaitForBytes(2, NowMicros() + 2000000);
  for (int i = 0; i < 256; ++i) ImageStore[i][ReceivedImage] = "00";
  int expected = 256;
  int position = 1;
  std::string pair;
  int64_t deadline = NowMicros() + 3000000;
  bool pastDeadline = false;
  // The deadline counts from the last byte that arrived and ends the dump only when nothing is
  // waiting: a program that was stopped (Ctrl+Z) or starved of time while the radio went on
  // finds the rest of the image waiting, and takes it. A line that never falls silent cannot
  // hold the dump: it ends after many more bytes than a whole image with separators has.
  constexpr int MaxDumpBytes = 8 * 512;
  int bytesTaken = 0;
  // A port that went away ends the dump too, but not as silence does: only silence tells that
  // a short image is complete, so the pairs taken before an unplugging never count as one.
  bool lost = false;
  int lastColumn = 0;
  while (position < expected) {
    if (BytesWaiting() > 0) {
      if (++bytesTaken > MaxDumpBytes) break;
      deadline = NowMicros() + 1000000;
      const std::string c = ReadByte();
      if (c.size() == 1 && IsUpperHexDigit(c[0])) pair += c;
      // Dump data never holds a "G": one seen here is the echo of the dump command arriving
      // late, and what came before it was a stale answer to an earlier query ("VCB" and its
      // CR), not the image. The dump starts again after it.
      if (c == "G") {
        pair.clear();
        for (int i = 1; i < position; ++i) ImageStore[i][ReceivedImage] = "00";
        position = 1;
      }
    } else if (!RadioLinkUp()) {
      lost = true;
      break;
    } else if (!WaitForBytes(1, deadline)) {
      // The wait also ends when the port goes away while it waits.
      if (!RadioLinkUp()) {
        lost = true;
      } else {
        pastDeadline = true;
      }
      break;
    }
    if (pair.size() == 2) {
      PutRowText(24, 77, pair);
      ImageStore[position][ReceivedImage] = pair;
      ++position;
      const int column = static_cast<int>(std::lround(position / 3.5 + 2.0));
      PutRowText(24, column, "*");
      // The dump has no pauses of its own: show the progress as each mark is added.
      if (column != lastColumn) WaitForInput(NowMicros());
      lastColumn = column;
      pair.clear();
    }
  }
  if (pastDeadline && (position == 18 || position == 129)) expected = position;
  if (position == expected && !lost) {
    RadioLink.DumpedBytes = expected - 1;
    if (expected == 18 || expected == 129) {
      for (int i = 0; i <= 128; ++i)
        ImageStore[i][ReceivedImage] = ImageStore[i + 1][ReceivedImage];
    }
    return LinkResult::Done;
  }
  return lost ? WhyNoAnswer() : LinkResult::NoAnswer;
}

void ReadFailed() {
  ShowMessage(23, "FAILED. Check model selection, connections & power.  Turn radio off and on. ");
  std::string text = SpacebarText;
  if (Program.PortableAdaptor) text = "Read portable within 5 seconds of turn on. " + text;
  Sound(400, 10);
  std::string answer;
  Prompt(24, text, 0, answer);
}

LinkOutcome FetchRadioImage() {
  ProbeAdaptor();
  if (CheckEscape()) return FetchFailed();
  LinkResult step = IdentifyRadio();
  if (step != LinkResult::Done) {
    if (CheckEscape()) return FetchFailed();
    WakeRadio();
    if (RadioLink.Abandoned) return FetchFailed();
    step = IdentifyRadio();
  }
  if (step == LinkResult::Done) {
    if (CheckEscape()) return FetchFailed();
    step = DumpImage();
  }
  if (step != LinkResult::Done) return FetchFailed();
  return OperationOutcome();
}

LinkOutcome ReadRadio() {
  BeginRadioOperation();
  ShowMessage(24, "");
  ShowMessage(23, Choice(53));
  const LinkOutcome fetched = FetchRadioImage();
  if (RadioLink.Abandoned) {
    ReadAbandoned();
    return fetched;
  }
  ShowMessage(23, "");
  ShowMessage(24, "");
  if (!fetched) {
    // A vanished port has already been reported; the hints about power and models do not help.
    if (!RadioLink.LostShown) ReadFailed();
    return fetched;
  }
  for (int i = 0; i < 256; ++i) ImageStore[i][WorkingImage] = ImageStore[i][ReceivedImage];
  std::string detectedName;
  const int detected = IdentifyModel(WorkingImage, detectedName);
  Program.ImageOrigin = 1;
  Program.ImageModel = detected;
  MarkImageModified(false);
  ShowMessage(23, " OK.  Successfully read data from radio.");
  Sound(2000, 2);
  Delay(1250);
  std::string answer;
  if (MarksUnfinishedWrites(detected) && ImageStore[0x22][WorkingImage] == "81" &&
      ImageStore[0x25][WorkingImage] == "81" && ImageStore[0xFE][WorkingImage] == "CB") {
    Sound(500, 9);
    Prompt(24, Choice(39) + SpacebarText, 0, answer);
  }
  if (detected != 0 && detected != Program.ModelNumber) {
    Sound(500, 2);
    Sound(1000, 2);
    Sound(500, 2);
    ShowMessage(23, Choice(74) + Program.ModelName + Choice(75) + detectedName);
    answer.clear();
    Prompt(24, Choice(76), 0, answer);
    if (answer != "N" && answer != "n") {
      SelectModel(detected, LinkSettings::AsFound);
      LinkHooks.ReloadDefaultFile();
      LinkHooks.WriteConfiguration();
    }
  } else if (detected == 0) {
    ShowMessage(23, Choice(54));
    Sound(500, 9);
    Sound(1000, 2);
    Sound(500, 9);
    Prompt(24, SpacebarText, 0, answer);
  }
  LinkHooks.RefreshImageSettings();
  RadioLink.Outcome.RadioModel = detected;
  RadioLink.Outcome.RadioModelName = detectedName;
  return OperationOutcome();
}
