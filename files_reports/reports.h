// The family-1 channel report and the output routing it shares with other screens: the report
// channel (screen, file or printer), the printer check, and the report of a radio data file
// from the command line.
#pragma once

#include <string>
#include <vector>

// The report channel: one output text channel 80 characters wide. Lines end with CR LF. The
// screen gets each line as it ends; a file or the printer gets the whole text when the
// channel closes, so a file that cannot be written keeps its old contents and a printer job is
// never left half sent.
struct ReportChannelState {
  bool IsOpen = false;
  std::string Destination;  // "SCRN:", "LPT1:", "LPT2:" or a file name as typed
  std::string Text;         // every finished line, each with CR LF (file and printer)
  std::string Line;         // the line being written
};
extern ReportChannelState ReportChannel;
// The file layer's state as at start: no report channel open.
void ResetFilesState();

constexpr int ReportLineWidth = 80;

// Opens the destination for writing; "SCRN:" writes from the top of the cleared screen.
void OpenReportChannel(const std::string& destination);
// Writes text on the current line; a line that reaches the width goes on in the next line.
void ReportWrite(const std::string& text);
// Moves to column (1-based) of the current line, or of the next line when the line is already
// past it.
void ReportTab(int column);
// Ends the current line with CR LF.
void ReportEndLine();
// Closes the channel, handing a file or a printer job over; a file written says where it went.
// False after a file that could not be written or a job the printer did not take; the failure
// has been shown on the message rows.
bool CloseReportChannel();

// Asks where output goes (unless preset) and opens it as the report channel. The destination
// letter becomes the destination: "LPT1:"/"LPT2:" for "P", the typed file name for "F",
// "SCRN:" for anything else. A file is never the configuration file, a radio data file or a
// file the program reads, and replaces an existing file only when the user answers Y. False,
// with nothing open, when the printer is not ready or the file is refused or kept.
bool ChooseOutput(std::string& destination, bool preset);
// Whether printer port 1 or 2 (LPT1/LPT2) can take a job.
bool PrinterReady(int port);
// The channel report of the working image. Unless preset, asks for the report kind ("C" or
// "F" the full report, "L" the short list, any other key ends it), the title and the
// destination. Closes the report channel at the end.
void ChannelReport(std::string& destination, std::string& selection, bool preset);
// The full report on the screen without questions (family 1 only; other families: nothing).
void ShowChannelReport();

// The pieces of the report, over the working image and Program's family-1 settings.
// The eight yes/no columns of a channel's byte 10 (two hex digits).
std::string ChannelFlagsText(const std::string& byte10);
// The code label and code text of a channel's six code digits (bytes 6 to 8); both empty when
// the channel has no code column.
void ChannelCodeText(const std::string& digits, std::string& label, std::string& text);
// The seven-digit frequency text of a channel's receive (second = false) or transmit group.
std::string ChannelFrequencyText(int channel, bool second);
// The channels the report lists, in order.
std::vector<int> ReportedChannels();
// Writes the report lines to the open report channel: the full report unless shortList.
// stamp is the date and time text of the header ("MM-DD-YYYY  HH:MM:SS").
void WriteChannelReport(bool shortList, const std::string& title, const std::string& stamp);
// "MM-DD-YYYY  HH:MM:SS" from the platform clock.
std::string ReportStampText();

// The report of a radio data file, exactly the text a report to a file holds, into out (the list
// when shortList). model (0 none) is for a file without a model line; one that disagrees with
// the file's model line is refused. Needs the choice list's files and the clock; returns the
// exit status of `bexprog report` (0 done, 1 a file that does not load or a model without a
// channel report, 2 a model that disagrees), with the reason in error.
int ReportRadioFile(const std::string& file, int model, bool shortList, std::string& out,
                    std::string& error);
