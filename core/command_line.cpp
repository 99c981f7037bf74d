// The command line of bexprog.
#include "core/command_line.h"

#include <cctype>
#include <cstdio>

#include "model/model_table.h"
#include "platform/input_decoder.h"

namespace {

// Takes one or two digits only, so a sign or a blank is refused and std::stoi can neither throw
// nor overflow; "07" gives 7. The model is set before IsKnownModel is asked, so a caller may use
// it only when the result is true.
bool IsModelNumber(const std::string& text, int& model) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  model = std::stoi(text);
  return IsKnownModel(model);
}

}  // namespace

// Sorts the arguments in one pass: options fill the fields of line, the other words are gathered
// into the command tail. On false, error holds the reason and line keeps what the options before
// the bad one had set.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  std::vector<std::string> tail;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A copy, because the short forms and the cut at "=" rewrite it; args itself stays as given.
    std::string arg = args[i];
    // The short forms of the two options that only show a text.
    if (!optionsEnded && (arg == "-h" || arg == "-V")) arg = arg == "-h" ? "--help" : "--version";
    // A word with a single dash, other than -h and -V, is no option here: it goes to the tail like
    // "/B" does.
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      tail.push_back(arg);
      continue;
    }
    if (arg == "--") {
      // The "--" itself is dropped; what follows goes to the tail even when it starts with "--".
      optionsEnded = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // The cut is at the first "=", so a value may hold further ones: "--share=a=b" gives the
    // option "--share" and the value "a=b". From here on arg is the bare name, which the
    // comparisons and the error texts rely on.
    const size_t equals = arg.find('=');
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      hasValue = true;
    }
    // The value of an option that needs one: after "=", or the next argument.
    auto takeValue = [&](std::string& out) {
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          error = "option " + arg + " needs a value";
          return false;
        }
        // Moving i on keeps the loop from reading the value again as a word of its own. The
        // argument is taken as it stands, even when it starts with "--".
        value = args[++i];
      }
      // Catches both "--com1=" and an empty next argument; out is left untouched then.
      if (value.empty()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = value;
      return true;
    };
    auto noValue = [&] {
      // The "=" alone counts as a value, so "--help=" is refused too.
      if (hasValue) error = "option " + arg + " takes no value";
      return !hasValue;
    };
    if (arg == "--help") {
      if (!noValue()) return false;
      line.Help = true;
    } else if (arg == "--version") {
      if (!noValue()) return false;
      line.Version = true;
    } else if (arg == "--list-ports") {
      if (!noValue()) return false;
      line.ListPorts = true;
    } else if (arg == "--no-bell") {
      if (!noValue()) return false;
      line.NoBell = true;
    } else if (arg == "--no-verify") {
      if (!noValue()) return false;
      line.NoVerify = true;
    } else if (arg == "--simulate") {
      line.Simulate = true;
      int model = 0;
      // The value is optional, so the two spellings differ. After "=" a bad number is an error; a
      // separate next argument is taken only when it is a known model number. "--simulate 7" takes
      // the 7, while "--simulate /B" leaves "/B" for the tail and SimulateModel as it was;
      // FullScreen turns a 0 there into the configured model.
      if (hasValue) {
        if (!IsModelNumber(value, model)) {
          error = "--simulate takes a model number from 1 to 29";
          return false;
        }
        line.SimulateModel = model;
      } else if (i + 1 < args.size() && IsModelNumber(args[i + 1], model)) {
        line.SimulateModel = model;
        ++i;
      }
    } else if (arg == "--com1") {
      if (!takeValue(line.Com1Path)) return false;
    } else if (arg == "--com2") {
      if (!takeValue(line.Com2Path)) return false;
    } else if (arg == "--share") {
      if (!takeValue(line.ShareDirectory)) return false;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  std::string joined;
  for (size_t k = 0; k < tail.size(); ++k) joined += (k ? " " : "") + tail[k];
  // Empty arguments at the front leave blanks when joined: "" and "/b" make " /b", which ends as
  // "/B". A tail of blanks alone becomes empty.
  const size_t first = joined.find_first_not_of(' ');
  joined = first == std::string::npos ? "" : joined.substr(first);
  // Only ASCII letters are raised, whatever the locale, so the bytes of a UTF-8 character pass
  // unchanged.
  for (char& c : joined)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  line.CommandTail = joined;
  return true;
}

// Cuts every --trace option before a "--" out of args, with its file name, so that the remaining
// words can be read without it. With several, the last name wins; with none, traceFile is not
// touched. On false, args may already have lost earlier ones.
bool TakeTraceOption(std::vector<std::string>& args, std::string& traceFile, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") break;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; "--tracer" is passed by.
    if (args[i] != "--trace" && args[i].rfind("--trace=", 0) != 0) continue;
    const bool joined = args[i] != "--trace";
    if (!joined && i + 1 >= args.size()) {
      error = "option --trace needs a file name";
      return false;
    }
    // 8 is the length of "--trace=".
    traceFile = joined ? args[i].substr(8) : args[i + 1];
    // An empty name (an unset variable in a script) would quietly leave the trace out.
    if (traceFile.empty()) {
      error = "option --trace needs a file name, not an empty one";
      return false;
    }
    args.erase(args.begin() + static_cast<long>(i),
               args.begin() + static_cast<long>(i) + (joined ? 1 : 2));
    // The next argument has slid into place i and must be looked at too. At i = 0 the unsigned
    // index wraps round, and the loop's ++i brings it back to 0.
    --i;
  }
  return true;
}

// AnswerQuestion prints this with fputs, which adds no line end, so each line carries its own. The
// model range 1-29 also stands in the --simulate error of ParseCommandLine; change both together.
std::string UsageText() {
  return "Usage: bexprog [options] [command tail]\n"
         "       bexprog COMMAND [arguments] [--trace FILE] [command tail]\n"
         "Programs Bexlan two-way radios through a programming adaptor on a serial port.\n"
         "\n"
         "Commands (no full screen; results on standard output, messages on standard\n"
         "error; exit status 0 on success, 1 on a failure, 2 for a usage error):\n"
         "  bexprog read [--port PATH] [--model N] -o FILE.EEP\n"
         "                      read the radio into a radio data file\n"
         "  bexprog program FILE.EEP [--port PATH] --what C|P|B|T|A [--no-verify]\n"
         "                      [--tuning yes|no] [--programmer-id ID]\n"
         "                      write the radio, then read it back and compare\n"
         "  bexprog verify FILE.EEP [--port PATH] [--what C|P|B|T|A]\n"
         "                      compare the radio with the file\n"
         "  bexprog diff A.EEP B.EEP\n"
         "                      the bytes and channel-report lines that differ\n"
         "  bexprog export FILE.EEP [--csv]\n"
         "                      the first-family channels as CSV\n"
         "  bexprog import CHANNELS.csv FILE.EEP -o OUT.EEP [--strict]\n"
         "                      the channels of a CSV file into a copy of FILE.EEP\n"
         "  bexprog report FILE.EEP [--model N] [--list]\n"
         "                      the channel report of a radio data file\n"
         "  --port PATH         serial device (default: COM1's device)\n"
         "  --model N           the model where the file or the radio does not say it\n"
         "  --what LETTER       what program writes and verify compares (as menu entry 2)\n"
         "  --tuning yes|no     with --what A behind a portable adaptor: write the\n"
         "                      tuning addresses 40..50 too (default no)\n"
         "  --programmer-id ID  the identification program stamps (up to 4 hex digits)\n"
         "  --strict            import refuses a value it would drop or change\n"
         "\n"
         "Several radios at once (read, program, verify), one on each port; a summary\n"
         "table on standard output, exit status 0 only when every radio passed:\n"
         "  --port P1 --port P2 ...  the ports, each given once\n"
         "  --ports-from-list   every port that --list-ports shows\n"
         "  --except PATH       leave this port out of --ports-from-list (repeatable)\n"
         "  --id-from N         program: identification N on the first port, N+1 ...\n"
         "  --log LOG.csv       add a line per radio to LOG.csv\n"
         "  -o DIR/             read: each radio into DIR/<port name>.EEP\n"
         "\n"
         "Options:\n"
         "  --simulate [MODEL]  a simulated radio of model MODEL (1-29), on COM1 and COM2\n"
         "  --com1 PATH         serial device of COM1 (default from bexprog.ini)\n"
         "  --com2 PATH         serial device of COM2 (default from bexprog.ini)\n"
         "  --list-ports        list the serial ports of this machine and exit\n"
         "  --no-bell           never ring the terminal bell\n"
         "  --no-verify         do not read the radio back after a write (this run)\n"
         "  --share DIR         folder of the supplied files\n"
         "  --trace FILE        log every byte sent and received, with milliseconds\n"
         "  -h, --help          show this text and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "Command tail: /B draws without colours; an access code at the end raises the\n"
         "user level for this run.\n";
}

// Makes a name fit to show on one line: control bytes and broken UTF-8 become \xNN, so a line feed
// shows as \x0A. A backslash in the name is copied as it is, so the result cannot be turned back
// into the name without doubt.
std::string EscapedName(const std::string& name) {
  std::string out;
  auto escaped = [&](unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    out += text;
  };
  size_t i = 0;
  while (i < name.size()) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F)
        escaped(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 character is kept whole; a broken or overlong sequence, a surrogate or a C1
    // control is escaped byte by byte.
    char32_t cp = 0;
    // Four bytes are the longest UTF-8 character; near the end of the name substr simply gives
    // fewer.
    const int length = ReadUtf8Character(name.substr(i, 4), cp);
    if (length > 0 && !(cp >= 0x80 && cp < 0xA0)) {
      out.append(name, i, static_cast<size_t>(length));
      i += static_cast<size_t>(length);
    } else {
      // Only one byte is passed, so a good character right after a broken one is kept: the bytes
      // E2 41 give "\xE2A".
      escaped(c);
      ++i;
    }
  }
  return out;
}
