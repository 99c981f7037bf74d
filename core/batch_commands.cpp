// The batch commands: read, program, verify, diff, export and import, each from its command
// line to its one result line. They run the full-screen program's own operations on a headless
// screen nobody reads: what happened comes from the operations' records and is said in the
// commands' own words.
#include "core/batch_commands.h"

#include <cstdio>
#include <map>

#include "core/batch_options.h"
#include "core/batch_radio.h"
#include "core/batch_run.h"
#include "core/command_line.h"
#include "core/command_table.h"
#include "core/config.h"
#include "core/fleet.h"
#include "core/site_settings.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "files_reports/reports.h"
#include "files_reports/yaml_image.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/model_table.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
#include "platform/batch_clock.h"
#include "platform/batch_terminal.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/speaker_device.h"
#include "platform/terminal_device.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "ui/console.h"

namespace {

using namespace BatchRun;

BatchTerminal TheBatchTerminal;

// The commands that talk to a radio, and so may run as a fleet.
bool TalksToRadio(const std::string& command) {
  return command == "read" || command == "program" || command == "verify";
}

// The fleet's own options make a fleet run of any number of ports, one among them: a hub with
// one adaptor plugged in, or a script's loop over ports, gets its log row and its
// identification as a fleet of several does.
bool HasFleetOptions(const BatchOptions& o) {
  return o.Fleet.IdFrom >= 0 || !o.Fleet.LogFile.empty() || !o.Fleet.Except.empty();
}

// Several ports, every listed one, or a fleet option: the command is a fleet run.
bool IsFleet(const BatchOptions& o) {
  return o.Ports.size() > 1 || o.Fleet.PortsFromList || HasFleetOptions(o);
}

// The fleet's own options on a command that talks to no radio are a usage error.
bool FleetOptionsFit(const BatchOptions& o, std::string& error) {
  if (!HasFleetOptions(o)) return true;
  error = "--id-from, --log and --except are for read, program and verify";
  return false;
}

// The settings of a run, as the full-screen program takes them: site settings, the
// configuration file (its defaults when missing, as at start-up; it holds the version that
// bounds the models recognised), the command tail's access codes, the choice list. A batch
// command makes no file it was not given: a missing configuration is not created.
bool PrepareSettings(const BatchOptions& o, std::string& error) {
  Program.CommandTail = o.Tail;
  ReadConfiguration(ConfigurationRead::LeaveFilesAlone);
  Program.DataDirectory = "";
  if (!o.ProgrammerId.empty()) Program.ProgrammerId = UpperCased(o.ProgrammerId);
  if (!LoadChoiceList()) {
    error = "the choice list choices.dat cannot be read";
    return false;
  }
  return true;
}

// Keys of a document on one line; a document of thousands of stray keys names the first forty.
std::string KeyList(const std::vector<std::string>& keys) {
  constexpr size_t Named = 40;
  std::string all;
  for (size_t k = 0; k < keys.size() && k < Named; ++k) all += (all.empty() ? "" : ", ") + keys[k];
  if (keys.size() > Named) all += " and " + std::to_string(keys.size() - Named) + " more";
  return all;
}

// Loads a radio data file or a YAML document (by its name's ending) into the working image; model
// is the file's model, else fallback.
bool LoadEepFile(const std::string& path, int fallback, int& model, std::string& error) {
  std::vector<std::string> cells;
  int fileModel = 0;
  std::vector<std::string> leftOut;
  if (!ReadRadioDataFile(path, cells, fileModel, error, &leftOut)) return false;
  // What a document leaves out comes from the model's default image: said, so that a partial
  // document is never taken for the whole radio unawares.
  if (!leftOut.empty())
    std::fprintf(stderr, "bexprog: %s: left out, kept from the model's default image: %s\n",
                 TerminalSafeText(path).c_str(), TerminalSafeText(KeyList(leftOut)).c_str());
  model = fileModel != 0 ? fileModel : fallback;
  if (!IsKnownModel(model)) {
    error = fileModel != 0 ? path + " has a model line that is not a model 1 to " +
                                 std::to_string(LastModelNumber())
                           : path + " has no model line; give --model N";
    return false;
  }
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = cells[static_cast<size_t>(a)];
  return true;
}

// Opens the port of --port (else COM1's device) on the real platform of a batch run, watched.
bool OpenBatchPort(const BatchOptions& o, std::string& error) {
  Program.CommPort = "1";
  if (!o.Port.empty()) Program.Site.ComDevice[1] = o.Port;
  WatchSerialPort();
  if (!OpenRadioPort().Ok()) {
    const std::string why = TheSerialPort.LastError();
    error = "cannot open the radio port " + Program.Site.ComDevice[1] +
            (why.empty() ? std::string() : ": " + why);
    return false;
  }
  return true;
}

int ReadCommand(const BatchOptions& o, std::string& error) {
  if (DirectoryExists(o.Output) || EndsInSeparator(o.Output)) {
    error = "-o " + o.Output +
            " is a folder: give the radio data file to write, -o FILE.EEP (a folder takes one "
            "file per port of several: --port P1 --port P2 ...)";
    return 2;
  }
  if (o.Output.size() < 5 || UpperCased(o.Output.substr(o.Output.size() - 4)) != ".EEP") {
    error = o.Output.empty() ? "give the radio data file to write: -o FILE.EEP"
                             : "-o " + EscapedName(o.Output) +
                                   ": a read writes a radio data file, whose name ends in .EEP";
    return 2;
  }
  if (!OpenBatchPort(o, error)) return 1;
  SetPhase("reading");
  if (!ReadBack(error)) return 1;
  ClearProgressLine();
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = ImageStore[a][ReceivedImage];
  std::string name;
  int model = IdentifyModel(WorkingImage, name);
  int status = 0;
  std::string warning;
  // The batch's own words, not the screen's message.
  const std::string unrecognised = "Radio read, but its model was not recognized.";
  if (model == 0 && o.Model != 0) {
    model = o.Model;
    warning = unrecognised + " Saved as model " + std::to_string(model) + ", as --model gives.";
  } else if (model == 0 && AnswersAsThirdFamily()) {
    model = 29;
    warning = unrecognised +
              " It answers as a third-family radio: saved as model 29 (give --model N if it is "
              "another).";
  } else if (model == 0) {
    // The image is kept all the same: what was read is not thrown away.
    warning = unrecognised + " Saved without a model; give --model N to use the file.";
    status = 1;
    error = "the radio's model is not recognised; give --model N";
  }
  SelectModel(model);
  Tell("radio " + std::to_string(model) + " " + Program.FirmwareCode);
  SetPhase("saving");
  std::string path = o.Output, why;
  if (!WriteImageFile(path, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  if (!warning.empty()) Say("warning: " + warning);
  if (model != 0)
    std::printf("read model %d (%s) into %s\n", model, Program.ModelName.c_str(),
                EscapedName(path).c_str());
  else
    std::printf("read a radio of no known model into %s\n", EscapedName(path).c_str());
  return status;
}

// The write has chosen its stores from what the radio holds: the count the progress and the
// reasons go by, the bytes for the fleet's log, the traffic the progress bar expects.
void CountPlannedStores() {
  const StorePlan& plan = RadioLink.Plan;
  Batch.ExpectedStores = plan.StoreCount(RadioLink.TuningAnswer == "Y");
  Tell("stores 0 " + std::to_string(Batch.ExpectedStores));
  Tell("stored " + std::to_string(plan.BytesStored()) + " " + std::to_string(plan.BytesCovered()));
  Batch.ExpectedTraffic = 600 + 4 * static_cast<size_t>(plan.BytesStored());
}

int ProgramCommand(const BatchOptions& o, bool verifyOnly, std::string& error) {
  if (o.Files.size() != 1) {
    error = std::string("give one radio data file: bexprog ") +
            (verifyOnly ? "verify" : "program") + " FILE.EEP --what C|P|B|T|A";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(o.Files[0], o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  // A verify without --what checks the most this radio and user level may write: all at a
  // service level, else both channels and parameters (family 1) or the channels.
  std::string what = o.What;
  if (what.empty() && verifyOnly) {
    const std::string letters = ProgramRadioLetters();
    what = letters.find('A') != std::string::npos   ? "A"
           : letters.find('B') != std::string::npos ? "B"
                                                    : "C";
  }
  if (!CheckLetter(what, error)) return 2;
  RadioLink.TuningAnswer = o.Tuning == "yes" ? "Y" : " ";
  if (!OpenBatchPort(o, error)) return 1;

  std::string expected[256];
  if (verifyOnly) {
    // The identification sets the system type and adaptor the write sequences depend on.
    SetPhase("checking");
    BeginRadioOperation();
    ProbeAdaptor();
    StoresOfLetter(what, expected, Batch.ExpectedStores);
    // The date stamp is the day of programming, not the file's.
    if (!expected[DateStampAddress].empty())
      for (int b = 0; b < FirstFamilyImage::ProgrammedDate.Length; ++b)
        expected[DateStampAddress + b] = "";
  } else {
    SetPhase("checking");
    SentBytes = SentBytesState{};
    SentBytes.On = true;
    SentBytes.Traffic = ShowProgress;
    StoresOfLetter(what, expected, Batch.ExpectedStores);
    Tell("stores 0 " + std::to_string(Batch.ExpectedStores));
    // The identification the write stamps, as the stamp gives it, for the fleet's log.
    if (!expected[ProgrammerIdAddress].empty()) {
      std::string id = Program.ProgrammerId;
      bool hex = false;
      CheckHex(id, hex);
      while (id.size() < 4) id = "0" + id;
      Tell("id " + id.substr(0, 4));
    }
    // The check read before the write dumps the radio; each stored byte goes out and comes
    // back as two digits.
    Batch.ExpectedTraffic = 600;
    for (const std::string& e : expected) Batch.ExpectedTraffic += e.empty() ? 0 : 4;
    // The command reads back and lists the differences itself, after the write. Without the
    // read-back (or with --full-write) every store of the list goes out.
    RadioLink.VerifyWrites = false;
    RadioLink.CallerReadsBack = !o.NoVerify;
    RadioLink.StoreOnlyDifferences = !o.NoVerify && !o.FullWrite;
    RadioLink.PlanChosen = CountPlannedStores;
    Batch.Writing = true;
    const LinkOutcome written = ProgramRadioWith(what);
    Batch.Writing = false;
    RadioLink.PlanChosen = nullptr;
    RadioLink.CallerReadsBack = false;
    RadioLink.VerifyWrites = true;
    ClearProgressLine();
    // A radio that took a store was identified as the file's model: the fleet's record shows
    // it even when the write goes no further (the read-back tells it again from the image).
    if (Batch.Stores.Tried > 0)
      Tell("radio " + std::to_string(Program.ModelNumber) + " " + Program.FirmwareCode);
    if (Batch.EndSignal != 0) {
      error = "interrupted " + WrittenSoFar();
      return 128 + Batch.EndSignal;
    }
    if (!written.Ok() || ConfirmedStores() < Batch.ExpectedStores) {
      error = WriteFailure(written);
      return 1;
    }
    // What the stores carried; a write that left bytes to the radio is compared over all of
    // its letter's ranges, the stamps as they were sent, the bytes left to the radio as the
    // working image holds them now (the second family's calibration bits are the radio's own,
    // merged in by the check read).
    std::string sent[256];
    StoresInSentBytes(SentBytes.Bytes, sent);
    for (int a = 0; a < 256; ++a) {
      if (!RadioLink.Plan.Differential || !sent[a].empty())
        expected[a] = sent[a];
      else if (!expected[a].empty())
        expected[a] = ImageStore[a][WorkingImage];
    }
    if (what == "A") {
      bool tuning = false;
      const std::string left = LeftOutRanges(expected, tuning);
      if (!left.empty())
        Say("--what A left out addresses " + left +
            (tuning && Program.PortableAdaptor && o.Tuning != "yes"
                 ? " (40..50 are the tuning: --tuning yes writes them)"
                 : ""));
    }
    if (o.NoVerify) {
      std::printf("programmed %s (%s) from %s, not read back\n", what.c_str(),
                  Program.ModelName.c_str(), EscapedName(o.Files[0]).c_str());
      return 0;
    }
  }
  SetPhase("reading back");
  if (!ReadBack(error, !verifyOnly)) {
    if (!verifyOnly) error += " before the read-back: the radio was written but not checked";
    return 1;
  }
  ClearProgressLine();
  TellRadio(ReceivedImage);
  SetPhase("comparing");
  int checked = 0;
  std::string unread;
  if (!CompareReadBack(expected, checked, unread, error)) return 1;
  // The success names what it could not check.
  if (!unread.empty()) Tell("note " + unread);
  const std::string note = unread.empty() ? "" : "; " + unread;
  if (verifyOnly) {
    std::printf("verified: %d addresses (%s) read back as written%s\n", checked, what.c_str(),
                note.c_str());
  } else {
    const std::string stored =
        RadioLink.Plan.Differential ? "; " + StoredBytesText(RadioLink.Plan) : "";
    std::printf("programmed %s (%s) from %s, verified: %d addresses read back as written%s%s\n",
                what.c_str(), Program.ModelName.c_str(), EscapedName(o.Files[0]).c_str(), checked,
                note.c_str(), stored.c_str());
  }
  return 0;
}

// The report lines of the working image (family 1), for the diff.
std::vector<std::string> ReportLines() {
  ReportChannel = ReportChannelState{};
  ReportChannel.IsOpen = true;
  ReportChannel.Destination = "(diff)";
  WriteChannelReport(false, "", "");
  const std::string text = ReportChannel.Text + ReportChannel.Line;
  ReportChannel = ReportChannelState{};
  return SplitLines(text);
}

int DiffCommand(const BatchOptions& o, std::string& error) {
  if (o.Files.size() != 2) {
    error = "give two radio data files: bexprog diff A.EEP B.EEP";
    return 2;
  }
  int modelA = 0, modelB = 0;
  std::string a[256];
  if (!LoadEepFile(o.Files[1], o.Model != 0 ? o.Model : 1, modelB, error)) return 1;
  for (int i = 0; i < 256; ++i) a[i] = ImageStore[i][WorkingImage];
  std::vector<std::string> linesB, linesA;
  SelectModel(modelB);
  RefreshImageSettings();
  if (Program.Family == 1) linesB = ReportLines();
  if (!LoadEepFile(o.Files[0], o.Model != 0 ? o.Model : 1, modelA, error)) return 1;
  SelectModel(modelA);
  RefreshImageSettings();
  if (Program.Family == 1) linesA = ReportLines();
  int differing = 0;
  for (int i = 0; i < 256; ++i) {
    if (ImageStore[i][WorkingImage] == a[i]) continue;
    ++differing;
    char line[48];
    std::snprintf(line, sizeof line, "%02X  %s  %s\n", i, ImageStore[i][WorkingImage].c_str(),
                  a[i].c_str());
    std::fputs(line, stdout);
  }
  if (modelA != modelB) std::printf("model  %d  %d\n", modelA, modelB);
  if (!linesA.empty() && !linesB.empty()) {
    const size_t n = std::max(linesA.size(), linesB.size());
    bool header = false;
    for (size_t i = 0; i < n; ++i) {
      const std::string la = i < linesA.size() ? linesA[i] : "";
      const std::string lb = i < linesB.size() ? linesB[i] : "";
      if (la == lb) continue;
      if (!header)
        std::printf("\n%-80s | %s\n", EscapedName(o.Files[0]).c_str(),
                    EscapedName(o.Files[1]).c_str());
      header = true;
      std::printf("%-80s | %s\n", la.c_str(), lb.c_str());
    }
  }
  return differing == 0 && modelA == modelB ? 0 : 1;
}

int ExportYaml(const BatchOptions& o, std::string& error);

int ExportCommand(const BatchOptions& o, std::string& error) {
  if (o.Files.size() != 1) {
    error = "give one radio data file: bexprog export FILE.EEP --csv (or --yaml)";
    return 2;
  }
  if (o.Yaml && o.Csv) {
    error = "give --csv or --yaml, not both";
    return 2;
  }
  if (o.Yaml) return ExportYaml(o, error);
  int model = 0;
  if (!LoadEepFile(o.Files[0], o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  if (Program.Family != 1) {
    error = "model " + std::to_string(model) + " is not a first-family radio: it has no channels";
    return 1;
  }
  const std::string csv = ExportChannelsCsv();
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return 0;
}

// The whole image as a YAML document on standard output.
int ExportYaml(const BatchOptions& o, std::string& error) {
  int model = 0;
  if (!LoadEepFile(o.Files[0], o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  const std::string yaml = ExportImageYaml(model);
  if (yaml.empty()) {
    error = "the document could not be written";
    return 1;
  }
  std::fwrite(yaml.data(), 1, yaml.size(), stdout);
  return 0;
}

// A YAML configuration over a base image (the model's default image when none is given) into a
// radio data file: every refusal is told with its line and column, and then nothing is written.
int ImportYaml(const BatchOptions& o, std::string& error) {
  const std::string yamlPath = o.Files[0];
  const std::string usage =
      "give the YAML file, the base radio data file if any, and the output: bexprog import "
      "RADIO.yaml [BASE.EEP] -o OUT.EEP";
  if (o.Csv) {
    error = "--csv is no option of a YAML import: " + yamlPath +
            " is read as YAML by its name's ending";
    return 2;
  }
  if (o.Files.size() == 2 && IsYamlFileName(o.Files[1])) {
    error = "the base " + o.Files[1] + " is a YAML document: give a radio data file as the base; " +
            usage;
    return 2;
  }
  if (o.Files.size() > 2) {
    error = "more than a document and a base given; " + usage;
    return 2;
  }
  if (o.Output.empty()) {
    error = "no output given (-o OUT.EEP); " + usage;
    return 2;
  }
  const std::string path = o.Output;
  if (DirectoryExists(path) || path.back() == '/') {
    error = "-o " + path + " is a folder: give the radio data file to write, -o OUT.EEP";
    return 2;
  }
  if (UpperCased(path.substr(path.size() < 4 ? 0 : path.size() - 4)) != ".EEP") {
    error = "the output file must end in .EEP";
    return 2;
  }
  std::vector<std::string> base;
  int baseModel = 0;
  if (o.Files.size() == 2) {
    if (!LoadEepFile(o.Files[1], o.Model, baseModel, error)) return 1;
    for (int a = 0; a < 256; ++a) base.push_back(ImageStore[a][WorkingImage]);
  }
  std::string yaml, why;
  if (!ReadWholeFile(yamlPath, yaml, why)) {
    error = yamlPath + " cannot be read: " + why;
    return 1;
  }
  YamlImport imported;
  const std::string shown = TerminalSafeText(yamlPath);
  if (!ImportImageYaml(yaml, base, o.Strict, imported)) {
    for (const YamlRefusal& r : imported.Refusals)
      std::fprintf(stderr, "bexprog import: %s:%d:%d: %s\n", shown.c_str(), r.Line, r.Column,
                   TerminalSafeText(r.Message).c_str());
    error = yamlPath + ": nothing written";
    return 1;
  }
  if (baseModel != 0 && baseModel != imported.Model) {
    error = o.Files[1] + " is a model " + std::to_string(baseModel) + " file, " + yamlPath +
            " a model " + std::to_string(imported.Model) + " document: nothing written";
    return 1;
  }
  if (!imported.Unknown.empty())
    std::fprintf(stderr, "bexprog import: %s: unknown keys passed over: %s\n", shown.c_str(),
                 TerminalSafeText(KeyList(imported.Unknown)).c_str());
  for (const std::string& notice : imported.Notices)
    std::fprintf(stderr, "bexprog import: %s: %s\n", shown.c_str(),
                 TerminalSafeText(notice).c_str());
  if (!imported.Missing.empty())
    std::fprintf(stderr, "bexprog import: %s: left out, kept from the base: %s\n", shown.c_str(),
                 TerminalSafeText(KeyList(imported.Missing)).c_str());
  if (!imported.Defaulted.empty())
    std::fprintf(stderr,
                 "bexprog import: %s: left out of a record made afresh, taken as the new "
                 "record's defaults: %s\n",
                 shown.c_str(), TerminalSafeText(KeyList(imported.Defaulted)).c_str());
  std::string written = path;
  if (!WriteImageFile(written, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  std::printf("wrote %s\n", EscapedName(written).c_str());
  return 0;
}

int ImportCommand(const BatchOptions& o, std::string& error) {
  if (!o.Files.empty() && IsYamlFileName(o.Files[0])) return ImportYaml(o, error);
  // The CSV file is the first word, whatever its name ends in, when the radio data file follows.
  std::string csvPath = o.Files.size() == 2 ? o.Files[0] : "";
  const std::string eepPath = o.Files.empty() ? "" : o.Files.back();
  if (o.Files.size() == 1 && o.Words.size() >= 2 && o.Words[1] == eepPath) csvPath = o.Words[0];
  if (csvPath.empty() || o.Output.empty()) {
    error =
        "give the CSV file, the radio data file and the output: bexprog import CHANNELS.csv "
        "FILE.EEP -o OUT.EEP";
    return 2;
  }
  std::string path = o.Output;
  if (DirectoryExists(path) || EndsInSeparator(path)) {
    error = "-o " + path + " is a folder: give the radio data file to write, -o OUT.EEP";
    return 2;
  }
  int model = 0;
  if (!LoadEepFile(eepPath, o.Model, model, error)) return 1;
  SelectModel(model);
  RefreshImageSettings();
  if (Program.Family != 1) {
    error = "model " + std::to_string(model) + " is not a first-family radio: it has no channels";
    return 1;
  }
  std::string csv, why;
  if (!ReadWholeFile(csvPath, csv, why)) {
    error = csvPath + " cannot be read: " + why;
    return 1;
  }
  std::vector<std::string> told, refused;
  if (!ImportChannelsCsv(csv, o.Strict, told, refused)) {
    // Every refused row with its line, so that one run shows all there is to mend.
    for (const std::string& r : refused)
      std::fprintf(stderr, "bexprog import: %s %s\n", TerminalSafeText(csvPath).c_str(),
                   TerminalSafeText(r).c_str());
    error = csvPath + ": nothing written";
    return 1;
  }
  // What the records could not keep; a cell's text may be quoted, so nothing reaches the
  // terminal raw.
  for (const std::string& t : told)
    std::fprintf(stderr, "bexprog import: %s: %s\n", TerminalSafeText(csvPath).c_str(),
                 TerminalSafeText(t).c_str());
  if (UpperCased(path.substr(path.size() < 4 ? 0 : path.size() - 4)) != ".EEP") {
    error = "the output file must end in .EEP";
    return 2;
  }
  if (!WriteImageFile(path, "", why)) {
    error = path + " cannot be written: " + why;
    return 1;
  }
  std::printf("wrote %s\n", EscapedName(path).c_str());
  return 0;
}

}  // namespace

bool CheckBatchCommandLine(const std::vector<std::string>& args, std::string& error) {
  error.clear();
  BatchOptions options;
  if (!ParseOptions(args, options, error)) return false;
  return (!args.empty() && TalksToRadio(args[0]) && IsFleet(options)) ||
         FleetOptionsFit(options, error);
}

bool IsBatchCommand(const std::string& word) {
  const CommandSpec* command = FindCommand(word);
  return command != nullptr && (command->Bit & BatchCommands) != 0;
}

int RunBatchCommand(const std::vector<std::string>& args, const std::string& traceFile,
                    bool progressBar) {
  StartBatchRun(progressBar, TheBatchTerminal);
  const std::string command = args.empty() ? "" : args[0];
  BatchOptions options;
  std::string error;
  int status = 2;
  const bool radioCommand = TalksToRadio(command);
  if (ParseOptions(args, options, error)) {
    if (radioCommand && IsFleet(options)) {
      // A document is read once before the radios start: what it leaves out (taken from the
      // default image) is said once, and a refused one touches no radio.
      if ((command == "program" || command == "verify") && options.Files.size() == 1 &&
          IsYamlFileName(options.Files[0])) {
        int model = 0;
        if (!PrepareSettings(options, error) ||
            !LoadEepFile(options.Files[0], options.Model, model, error)) {
          std::fprintf(stderr, "bexprog %s: %s; no radio was touched\n", command.c_str(),
                       TerminalSafeText(error).c_str());
          return 1;
        }
      }
      Platform = PlatformServices{};
      return RunFleet(args, options.Ports, options.Fleet, traceFile, progressBar);
    }
    if (!FleetOptionsFit(options, error)) options = BatchOptions{};
  }
  Batch.ProgressFd = options.ProgressFd;
  TellTraceFailure = SayTraceFailure;
  if (error.empty() && PrepareSettings(options, error)) {
    if (!traceFile.empty() && !StartLinkTrace(traceFile, error)) {
      error = "cannot write the trace " + traceFile + ": " + error;
      status = 1;
    } else {
      if (radioCommand)
        CatchEndSignals(command == "program" ? SecondRequestUntouched : SecondRequestUnchanged);
      try {
        if (command == "read") status = ReadCommand(options, error);
        if (command == "program") status = ProgramCommand(options, false, error);
        if (command == "verify") status = ProgramCommand(options, true, error);
        if (command == "diff") status = DiffCommand(options, error);
        if (command == "export") status = ExportCommand(options, error);
        if (command == "import") status = ImportCommand(options, error);
      } catch (const ProgramEnd& end) {
        status = end.ExitCode != 0 ? end.ExitCode : 1;
        if (Batch.EndSignal != 0) {
          status = 128 + Batch.EndSignal;
          error = command == "read"     ? "interrupted: nothing was saved"
                  : command == "verify" ? "interrupted: the radio was not changed"
                  : Batch.Writing       ? "interrupted " + WrittenSoFar()
                  : Batch.ExpectedStores > 0 && ConfirmedStores() >= Batch.ExpectedStores
                      ? "interrupted during the read-back, after all " +
                            std::to_string(Batch.ExpectedStores) +
                            " stores: the radio was written but not checked"
                      : "interrupted " + WrittenSoFar();
        }
        if (error.empty()) error = "stopped";
      }
    }
  } else if (error.empty()) {
    status = 1;
  }
  if (radioCommand) {
    ClearProgressLine();
    Tell("result " +
         std::string(status == 0            ? "passed"
                     : Batch.EndSignal != 0 ? "interrupted"
                                            : "failed") +
         " " + (command == "program" ? WrittenState() : "untouched"));
  }
  StopLinkTrace();
  ClearProgressLine();
  if (Platform.Serial != nullptr && Platform.Serial->IsOpen()) Platform.Serial->Close();
  ReleaseEndSignals();
  EndBatchRun();
  Platform = PlatformServices{};
  std::fflush(stdout);
  // The reason may quote a cell of an imported file: no byte of it may reach the terminal raw.
  // A diff that finds differences ends with status 1 and no reason: it is not a failure.
  if (status != 0 && !error.empty()) {
    Tell("reason " + error);
    std::fprintf(stderr, "bexprog %s: %s\n", TerminalSafeText(command).c_str(),
                 TerminalSafeText(error).c_str());
  }
  return status;
}
