// The family-1 channel report and the output routing: the report channel on the screen, a
// file or a printer port, the printer check, and the report of a file from the command line.
#include "files_reports/reports.h"

#include <cctype>
#include <cstdio>

#include "files_reports/radio_files.h"
#include "files_reports/yaml_image.h"
#include "model/channel_record.h"
#include "model/choices.h"
#include "model/frequency.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/clock_device.h"
#include "platform/files.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/text_viewer.h"
#include "ui/ui_state.h"

// Builds a text report of the channel records in the working image and delivers it to the screen,
// a printer port or a file. ChooseOutput turns a letter into a destination, checks it and opens
// the one shared ReportChannel; WriteChannelReport then fills it line by line through ReportWrite,
// ReportTab and ReportEndLine. Screen lines appear as they end, while other output collects in the
// channel until CloseReportChannel hands it over. ReportRadioFile takes another path: it puts a
// file into the working image, runs the same writer and takes the collected text straight out of
// the channel.
ReportChannelState ReportChannel;

namespace {

const std::string PressSpace = " Press spacebar to continue";
// Indexed by channel number, so a channel must be 0 to 15; ReportedChannels stops at 15 for that
// reason too. Channel 10 is shown as "A".
const char* const ChannelDigits = "0123456789ABCDEF";

bool IsScreen(const std::string& destination) {
  return destination == "SCRN:";
}

// The printer port of "LPT1:" or "LPT2:", 0 for any other destination.
int PrinterPortOf(const std::string& destination) {
  if (destination == "LPT1:") return 1;
  if (destination == "LPT2:") return 2;
  return 0;
}

// The message row a printing failure is asked on: the last message row used, else row 24.
int LastMessageRow() {
  return Ui.LastMessageRow == 23 || Ui.LastMessageRow == 24 ? Ui.LastMessageRow : 24;
}

std::string TwoDigits(int n) {
  char buffer[8];
  // The remainder keeps the number to two digits, so the buffer cannot overflow: 7 gives "07". The
  // year needs four digits and is therefore not written through here.
  std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
  return buffer;
}

char UpperChar(char c) {
  return LocaleUpperCased(std::string(1, c))[0];
}

// Null means that the kind is no list; WriteChannelLine relies on that to go on to its test for a
// normal channel.
const char* ListName(const std::string& kind) {
  if (kind == "81" || kind == "87") return "Priority Scan List";
  if (kind == "82" || kind == "88") return "Normal Scan List";
  if (kind == "83" || kind == "86") return "Trunking List";
  return nullptr;
}

// Compares text, not numbers, which works because the length is checked first: "00" sorts before
// the range, "80" and "7A" after it.
bool IsNormalChannel(const std::string& kind) {
  return kind.size() == 2 && kind >= "01" && kind <= "79";
}

// The record's kind byte decides the layout: "FF" is blank, a list kind shows its members, a
// normal channel shows frequencies and code. A kind that fits none of these leaves just the
// channel digit on the line.
void WriteChannelLine(int channel, bool full) {
  const int record = ChannelRecordAddress(channel);
  ReportWrite(std::string(1, ChannelDigits[channel]) + " ");
  const std::string kind = ImageByte(record + FirstFamilyImage::Record::Kind.Offset);
  if (kind == "FF") {
    ReportWrite("  Blank");
  } else if (const char* list = ListName(kind)) {
    ReportWrite("  " + ListMemberDigits(record));
    ReportTab(23);
    ReportWrite(list);
  } else if (IsNormalChannel(kind)) {
    namespace R = FirstFamilyImage::Record;
    const std::string bits9 = HexToBits(ImageByte(record + R::CodeFlags.Offset));
    // The star stands for the top two bits being 1 and 0: "8F" starts with the bits 10 and gets
    // it, "C0" starts with 11 and does not. Both texts are two wide, so the frequencies stay
    // aligned.
    ReportWrite(bits9[0] == '1' && bits9[1] == '0' ? "* " : "  ");
    ReportWrite(ChannelFrequencyText(channel, false) + "  " + ChannelFrequencyText(channel, true) +
                "  ");
    std::string label, text;
    const int code = record + R::SquelchCode.Offset;
    // Three bytes in a row give the six code digits that ChannelCodeText splits up.
    ChannelCodeText(ImageByte(code) + ImageByte(code + 1) + ImageByte(code + 2), label, text);
    if (!text.empty()) ReportWrite(label + " " + text + " ");
    if (full) {
      const std::string& b9 = ImageByte(record + R::CodeFlags.Offset);
      char low = b9.size() == 2 ? b9[1] : '0';
      // An "F" digit is shown as 0, the same as a byte that is not two characters long.
      if (low == 'F') low = '0';
      ReportTab(43);
      ReportWrite(std::string(1, low));
      // The flag text is at most 32 characters, so from column 47 it ends by column 78 and does
      // not wrap at ReportLineWidth.
      ReportTab(47);
      ReportWrite(ChannelFlagsText(ImageByte(record + R::Flags.Offset)));
    }
  }
  ReportEndLine();
}

// Shows why a report file was not written; the old file is untouched.
void ReportNotWritten(const std::string& text) {
  std::string answer;
  Sound(400, 10);
  ShowMessage(23, text.substr(0, MessageWidth));
  Prompt(24, "Report not written." + PressSpace, 0, answer);
  ShowMessage(23, "");
}

void ReportFileFailure(const std::string& name, const std::string& reason) {
  const std::string head = "Cannot write ";
  // The 2 is for the ": " between path and reason. With a 9-character reason the path gets 78 -
  // (13 + 2 + 9) = 54 characters.
  const int room = MessageWidth - static_cast<int>(head.size() + 2 + reason.size());
  ReportNotWritten(head + ShortPath(name, room) + ": " + reason);
}

// The file part of a path, upper-cased.
std::string FilePartUpper(const std::string& path) {
  return UpperCased(path.substr(FileNameStart(path)));
}

// Whether the existing file holds a radio image, whatever its name.
bool HoldsRadioImage(const std::string& path) {
  std::string bytes;
  // A file that cannot be read counts as no radio image, so the other checks in ReportFileAllowed
  // decide about it.
  if (!ReadWholeFile(path, bytes)) return false;
  std::vector<std::string> cells;
  int model = 0, badLine = 0;
  // ParseImageFile also accepts fewer byte lines, so the count must be tested here to recognise a
  // full image.
  return ParseImageFile(bytes, cells, model, badLine) && cells.size() == 256;
}

// Files the program itself reads: a report in their place would stop the next start or lose
// settings and radio images.
bool IsProgramFile(const std::string& upperName) {
  // Compared with a name that is already upper-cased, so new entries must be in upper case.
  static const char* const Names[] = {"CHOICES.DAT", "VXPROG.QSL",  "HELPX.TXT",
                                      "FRESET.TXT",  "KVQVERS.DAT", "BEXPROG.INI"};
  for (const char* n : Names)
    if (upperName == n) return true;
  return upperName.size() > 4 && upperName.substr(upperName.size() - 4) == ".FRM";
}

// Whether a report may be written into the typed file: never over the configuration file, a
// radio data file or a file the program reads, and over another existing file only when the
// user says so. A refusal has been shown.
bool ReportFileAllowed(const std::string& name) {
  if (name.empty()) return true;  // refused when the channel closes
  const std::string file = FilePartUpper(name);
  // Always returns false, so that a check can show its refusal and leave in one statement.
  auto refuse = [&name](const std::string& what) {
    const std::string tail = " is " + what + ": a report never replaces it.";
    ReportNotWritten(ShortPath(name, MessageWidth - static_cast<int>(tail.size())) + tail);
    return false;
  };
  const bool exists = FileExists(name);
  if (file == "VXPCONFG.DAT") return refuse("the configuration file");
  // The ending alone is enough to refuse, even when no such file exists yet; the content test
  // catches an image kept under another name.
  if ((file.size() > 4 && file.substr(file.size() - 4) == ".EEP") ||
      (exists && HoldsRadioImage(name)))
    return refuse("a radio data file");
  if (IsProgramFile(file)) return refuse("a file the program reads");
  if (!exists) return true;
  std::string answer;
  const std::string question = " exists. Replace it with the report (Y/N)?";
  Prompt(24, ShortPath(name, PromptWidth - static_cast<int>(question.size())) + question, 0,
         answer);
  // Only a single Y or y replaces the file; an empty answer or any other text keeps it.
  if (answer == "Y" || answer == "y") return true;
  const std::string tail = " is unchanged: report not written.";
  ShowMessage(24, ShortPath(name, MessageWidth - static_cast<int>(tail.size())) + tail);
  Sound(400, 10);
  // No key is asked for here, so the pause is what gives the user time to read the message.
  Delay(1250);
  return false;
}

// Says where a report file went: a name without a folder is in the working directory.
void ReportWritten(const std::string& name) {
  const std::string head = "Report written to ";
  const std::string tail = FileNameStart(name) == 0 ? " in the working directory." : ".";
  const int room = MessageWidth - static_cast<int>(head.size() + tail.size());
  ShowMessage(23, head + ShortPath(name, room) + tail);
  std::string answer;
  Prompt(24, PressSpace.substr(1), 0, answer);
  ShowMessage(23, "");
}

void PrinterFailure() {
  std::string answer;
  Sound(1000, 2);
  const std::string needs = PrintingNeedsText();
  Prompt(LastMessageRow(), needs.empty() ? Choice(37) : needs + "  Press a key", 0, answer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The report channel.

void OpenReportChannel(const std::string& destination) {
  // Starts from an empty state: text still held by a channel that was open is dropped, not handed
  // over.
  ReportChannel = ReportChannelState{};
  ReportChannel.IsOpen = true;
  ReportChannel.Destination = destination;
  if (IsScreen(destination)) MoveCursor(1, 1);
}

void ReportWrite(const std::string& text) {
  if (!ReportChannel.IsOpen) return;
  for (char c : text) {
    // Tested before the character is added, so a line of exactly 80 characters stays open and no
    // empty line follows it; the 81st character starts the next line.
    if (static_cast<int>(ReportChannel.Line.size()) >= ReportLineWidth) ReportEndLine();
    ReportChannel.Line += c;
  }
}

void ReportTab(int column) {
  if (!ReportChannel.IsOpen || column < 1 || column > ReportLineWidth) return;
  // The next free column is the length plus 1. With 22 characters written, ReportTab(23) stays on
  // the line; with 23 it moves to the next one.
  if (static_cast<int>(ReportChannel.Line.size()) + 1 > column) ReportEndLine();
  // Only ever pads with blanks: after the test above the line is no longer than column - 1, so
  // nothing written is cut off.
  ReportChannel.Line.resize(static_cast<size_t>(column - 1), ' ');
}

void ReportEndLine() {
  if (!ReportChannel.IsOpen) return;
  if (IsScreen(ReportChannel.Destination))
    ConsolePrintLine(ReportChannel.Line);
  else
    ReportChannel.Text += ReportChannel.Line + "\r\n";
  ReportChannel.Line.clear();
}

bool CloseReportChannel() {
  // Closing a closed channel counts as success, so callers may close without checking first.
  if (!ReportChannel.IsOpen) return true;
  ReportChannelState channel = ReportChannel;
  // The shared channel is reset before the handover, so it is closed on every way out, including
  // the failures, and the work goes on with the local copy.
  ReportChannel = ReportChannelState{};
  if (IsScreen(channel.Destination)) {
    if (!channel.Line.empty()) WriteText(channel.Line);
    return true;
  }
  // A line left open goes out as it is, without a line end.
  channel.Text += channel.Line;
  if (const int port = PrinterPortOf(channel.Destination)) {
    std::string reason;
    if (Platform.Printer == nullptr || !Platform.Printer->Print(port, channel.Text, reason)) {
      PrinterFailure();
      return false;
    }
    return true;
  }
  // An empty typed file name gets this far because ReportFileAllowed lets it pass; the report is
  // then refused here, after it has been built.
  if (channel.Destination.empty()) {
    ReportFileFailure("the report", "no file name was given");
    return false;
  }
  std::string reason;
  if (!WriteFileAtomically(channel.Destination, channel.Text, reason)) {
    ReportFileFailure(channel.Destination, reason);
    return false;
  }
  ReportWritten(channel.Destination);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Output routing.

bool PrinterReady(int port) {
  // Any port other than 2 is asked about as port 1.
  return Platform.Printer != nullptr && Platform.Printer->Ready(port == 2 ? 2 : 1);
}

bool ChooseOutput(std::string& destination, bool preset) {
  std::string answer;
  if (!preset) {
    Prompt(24, " Output to S)creen, F)ile or P)rinter", 0, answer);
    destination = answer.empty() ? "" : std::string(1, UpperChar(answer[0]));
  }
  // Only the first letter counts, also when preset: "P" with Program.PrinterPort 2 becomes
  // "LPT2:". A preset "F" still asks for the file name.
  const char letter = destination.empty() ? ' ' : UpperChar(destination[0]);
  if (letter == 'P') {
    const int port = Program.PrinterPort == 2 ? 2 : 1;
    destination = port == 2 ? "LPT2:" : "LPT1:";
    // Checked before the channel is opened, so a printer that is not ready leaves no new channel
    // behind.
    if (!PrinterReady(port)) {
      Sound(500, 10);
      const std::string needs = PrintingNeedsText();
      Prompt(24,
             (needs.empty() ? " PRINTER NOT READY.  Check your connections." : needs) + PressSpace,
             0, answer);
      return false;
    }
    ShowMessage(24, " Printing. Please wait until this message clears. ");
  } else if (letter == 'F') {
    std::string name;
    Prompt(24, " Output Filename", -1, name);
    // The name is used as typed; only blanks around it are dropped.
    destination = TrimRight(TrimLeft(name));
    if (!ReportFileAllowed(destination)) return false;
    ShowMessage(24, " Working.. ");
  } else {
    destination = "SCRN:";
    ClearScreen();
  }
  OpenReportChannel(destination);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The channel report.

std::string ChannelFlagsText(const std::string& byte10) {
  const std::string bits = HexToBits(byte10);  // bits[0] is bit 7
  // Takes a bit by its number, 7 being the leftmost. When the byte does not give eight bits, every
  // bit reads as clear.
  auto bit = [&bits](int b) { return bits.size() == 8 && bits[static_cast<size_t>(7 - b)] == '1'; };
  struct Field {
    int Bit;
    const char* WhenSet;
    const char* WhenClear;
  };
  // The rows are in column order, not bit order, and some columns say "Yes" for a clear bit. "42"
  // is 01000010, so bits 6 and 1 are set, and the columns read HI, Yes, Yes, No, Yes, No, No, Yes.
  static constexpr Field Fields[] = {
      {6, "HI  ", "LO  "}, {1, "Yes ", "No  "}, {3, "No  ", "Yes "}, {2, "Yes ", "No  "},
      {4, "No  ", "Yes "}, {5, "Yes ", "No "},  {0, "Yes ", "No  "}, {7, "No  ", "Yes "},
  };
  std::string text;
  for (const Field& f : Fields) text += bit(f.Bit) ? f.WhenSet : f.WhenClear;
  return text;
}

void ChannelCodeText(const std::string& digits, std::string& label, std::string& text) {
  label.clear();
  text.clear();
  // The number of digits before the first "F" selects the form of the code: "129FFF" has three and
  // gives "QC/EO" with "12", "12348F" has five and gives "QC/DE/EN" with "12/34". Counts of 0, 1
  // and 6 have no form and leave both texts empty.
  size_t n = 0;
  while (n < digits.size() && n < 6 && digits[n] != 'F') ++n;
  auto d = [&digits](size_t from, size_t count) { return digits.substr(from, count); };
  switch (n) {
    case 2: {
      int position = ChoiceNumber(d(0, 2));
      // A number of 0 is looked up as position 1.
      if (position == 0) position = 1;
      label = "QC";
      text = SectionItem("QCCodes", position);
      break;
    }
    case 3:
      if (digits[2] == '9') {
        label = "QC/EO";
        text = d(0, 2);
      } else {
        label = "DQC";
        text = d(0, 3);
      }
      break;
    case 4:
      // The fourth digit only picks the label; the code itself is the first three, so "1239FF"
      // gives "DQC ENCODE" with "123".
      switch (digits[3]) {
        case '1':
          label = "DQC INV RX";
          break;
        case '2':
          label = "DQC INV TX";
          break;
        case '3':
          label = "DQC INVERT";
          break;
        case '9':
          label = "DQC ENCODE";
          break;
        default:
          label = "DQC,??????";
          break;
      }
      text = d(0, 3);
      break;
    case 5:
      if (digits[4] == '8') {
        label = "QC/DE/EN";
        text = d(0, 2) + "/" + d(2, 2);
      } else {
        label = "QC/PQC";
        text = d(0, 2) + "/" + d(2, 3);
      }
      break;
    default:
      break;
  }
  // A lookup that finds no text must not leave a label standing alone.
  if (text.empty()) label.clear();
}

std::string ChannelFrequencyText(int channel, bool second) {
  std::string mhz, fraction;
  ReadChannelFrequency(ChannelRecordAddress(channel),
                       second ? FrequencyKind::Transmit : FrequencyKind::Receive, mhz, fraction);
  return mhz + fraction;
}

std::vector<int> ReportedChannels() {
  std::vector<int> channels;
  int first = 0, last = 15;
  if (Program.PortableAdaptor) {
    last = Program.ChannelCount;
    // A count of 8 lists channels 1 to 8, a count of 15 lists 0 to 15. Without the adaptor the
    // list is 0 to 15.
    first = last < 15 ? 1 : 0;
  }
  // A portable radio of 16 channels counts one more than there are records: bytes 239 on are
  // parameters, not a channel 16, so the list stops at channel 15.
  for (int k = first; k <= last && k <= 15; ++k) channels.push_back(k);
  return channels;
}

std::string ReportStampText() {
  // These values stand when there is no clock: the stamp is then "01-01-1980  00:00:00".
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (Platform.Clock) Platform.Clock->Today(year, month, day, hour, minute, second);
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + std::to_string(year) + "  " +
         TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

// Needs an open channel, since writes to a closed one are dropped, and leaves it open for the
// caller to close. The heading depends on Program's model and system type, so these must be set
// before.
void WriteChannelReport(bool shortList, const std::string& title, const std::string& stamp) {
  if (shortList) {
    ReportWrite(Choice(61));
    ReportEndLine();
  } else {
    ReportEndLine();
    ReportWrite(Choice(60) + ModelNameOf(Program.ModelNumber).substr(0, 13) + ", " + title);
    // The 20-character stamp fills columns 60 to 79; a heading that runs past column 59 pushes it
    // to the next line.
    ReportTab(60);
    ReportWrite(stamp);
    ReportEndLine();
    ReportEndLine();
    ReportEndLine();
    const bool narrowBand = IsNarrowBand(Program.ModelNumber);
    ReportWrite(Choice(61) + Choice(62) + (Program.SystemType > 1 ? "PME " : "RDO ") +
                (narrowBand ? "NB " : "SPC"));
    ReportEndLine();
    ReportWrite(Choice(56) + Choice(57));
    ReportEndLine();
  }
  for (int channel : ReportedChannels()) WriteChannelLine(channel, !shortList);
}

void ChannelReport(std::string& destination, std::string& selection, bool preset) {
  std::string title;
  if (!preset) {
    std::string answer;
    Prompt(23, Choice(58), 0, answer);
    selection = answer.size() == 1 ? std::string(1, UpperChar(answer[0])) : "";
    if (selection != "C" && selection != "F" && selection != "L") return;
    // The short list has no heading line to hold a title, so none is asked for.
    if (selection != "L") Prompt(24, Choice(59), -1, title);
    if (!ChooseOutput(destination, false)) {
      // A failed ChooseOutput opens nothing, so this only ends a channel left open from before.
      CloseReportChannel();
      return;
    }
  } else {
    // A preset selection is not checked: an empty one means "C", and anything but "L" gives the
    // full report.
    selection = selection.empty() ? "C" : std::string(1, UpperChar(selection[0]));
    // A channel the caller has already opened is used as it is; choosing again would replace it
    // and lose its text.
    if (!ReportChannel.IsOpen && !ChooseOutput(destination, true)) return;
  }
  // Kept because closing empties ReportChannel, while the destination is still needed afterwards
  // to decide on the closing prompt.
  destination = ReportChannel.Destination;
  const bool shortList = selection == "L";
  WriteChannelReport(shortList, title, ReportStampText());
  // The printer keeps the last page until a form feed: the short list ends with one too.
  if (PrinterPortOf(destination) != 0) {
    ReportWrite("\f");
    ReportEndLine();
  }
  CloseReportChannel();
  if (IsScreen(destination)) {
    std::string answer;
    ShowMessage(23, "  System " + NumberText(Program.SystemType) + " .  ");
    Prompt(25, " " + PressSpace, 0, answer);
  }
}

void ShowChannelReport() {
  if (Program.Family != 1) return;
  std::string destination = "S";
  std::string selection = "C";
  // Opens the screen channel here, so ChannelReport finds it open and goes straight to the report.
  if (!ChooseOutput(destination, true)) return;
  ChannelReport(destination, selection, true);
}

// ---------------------------------------------------------------------------------------------
// The command line.

int ReportRadioFile(const std::string& file, int model, bool shortList, std::string& out,
                    std::string& error) {
  out.clear();
  error.clear();
  std::vector<std::string> cells;
  int fileModel = 0;
  if (!ReadRadioDataFile(file, cells, fileModel, error)) return 1;
  // The file's own model line says which radio it is; --model is for a file without one.
  if (fileModel != 0 && !IsKnownModel(fileModel)) {
    error =
        file + " has a model line that is not a model 1 to " + std::to_string(LastModelNumber());
    return 1;
  }
  // A given model that matches the file's own is accepted; for a model 3 file, 3 passes and 5 ends
  // with status 2.
  if (fileModel != 0 && model != 0 && model != fileModel) {
    error = file + " is a model " + std::to_string(fileModel) + " file; --model " +
            std::to_string(model) + " is only for a file without a model line";
    return 2;
  }
  if (model == 0) model = fileModel;
  if (model == 0) {
    error = file + " has no model line; give --model N";
    return 1;
  }
  if (FamilyOf(model) != 1) {
    error =
        "model " + std::to_string(model) + " is not a first-family radio: it has no channel report";
    return 1;
  }
  // The headings and the QC code texts come from the choice list, so it must be loaded before the
  // report is written.
  if (!LoadChoiceList()) {
    error = "the choice list choices.dat cannot be read";
    return 1;
  }
  // The refusals all come before this point, so a refused file has not replaced the selected model
  // or the bytes of the working image here.
  SelectModel(model);
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  RefreshImageSettings();

  // The text a report to a file holds: the full report (or the list) with no title.
  ReportChannel = ReportChannelState{};
  ReportChannel.IsOpen = true;
  // Neither the screen nor a printer port, so ReportEndLine collects the lines in Text.
  // CloseReportChannel must not be called on it: it would take this text for a file name and write
  // the report there.
  ReportChannel.Destination = "(standard output)";
  WriteChannelReport(shortList, "", ReportStampText());
  out = ReportChannel.Text + ReportChannel.Line;
  ReportChannel = ReportChannelState{};
  return 0;
}

void ResetFilesState() {
  // Text not yet handed over is discarded; nothing is written or printed.
  ReportChannel = ReportChannelState{};
}
