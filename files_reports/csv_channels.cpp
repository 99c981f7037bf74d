// CSV export and import of first-family channel records.
#include "files_reports/csv_channels.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "editors/channel_editor.h"
#include "model/frequency.h"
#include "model/image.h"
#include "platform/files.h"

const char* const CsvChannelColumns =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

namespace {

// A frequency of a record in 100 Hz units.
long RecordFrequency(int address, FrequencyKind which) {
  std::string mhz, fraction;
  ReadChannelFrequency(address, which, mhz, fraction);
  if (mhz.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos || mhz.empty() ||
      fraction.empty())
    return -1;
  return std::stol(mhz) * 10000 + std::stol(fraction);
}

std::string MhzText(long units) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%04ld00", units / 10000, units % 10000);
  return text;
}

void WriteFrequency(int address, FrequencyKind which, long units) {
  char mhz[24], fraction[24];
  std::snprintf(mhz, sizeof mhz, "%03ld", units / 10000);
  std::snprintf(fraction, sizeof fraction, "%04ld", units % 10000);
  WriteChannelFrequency(address, which, mhz, fraction);
}

std::vector<std::string> SplitCsvRow(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// "145.500000" in 100 Hz units; false when it is not a number or finer than 100 Hz.
bool ParseMhz(const std::string& text, long& units) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 4 ||
      whole.find_first_not_of("0123456789") != std::string::npos ||
      part.find_first_not_of("0123456789") != std::string::npos)
    return false;
  while (part.size() > 4 && part.back() == '0') part.pop_back();
  if (part.size() > 4) return false;
  part.resize(4, '0');
  units = std::stol(whole) * 10000 + std::stol(part);
  return true;
}

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

std::string ExportChannelsCsv() {
  std::string csv = std::string(CsvChannelColumns) + "\r\n";
  for (int channel = FirstChannelInUse(); channel <= LastChannelInUse(); ++channel) {
    const int address = ChannelRecordAddress(channel);
    const long rx = RecordFrequency(address, FrequencyKind::Receive);
    const long tx = RecordFrequency(address, FrequencyKind::Transmit);
    std::string duplex, offset = "0.000000";
    if (tx <= 0) {
      duplex = "off";
    } else if (tx > rx) {
      duplex = "+";
      offset = MhzText(tx - rx);
    } else if (tx < rx) {
      duplex = "-";
      offset = MhzText(rx - tx);
    }
    std::string kept = "bex:";
    for (int k = 6; k <= 10; ++k) kept += ImageStore[address + k][WorkingImage];
    csv += std::to_string(channel) + ",CH" + std::to_string(channel) + "," +
           MhzText(rx < 0 ? 0 : rx) + "," + duplex + "," + offset +
           ",,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,High," + kept + ",,,,\r\n";
  }
  return csv;
}

bool ImportChannelsCsv(const std::string& csv, std::string& error) {
  error.clear();
  const std::vector<std::string> lines = SplitLines(csv);
  if (lines.empty()) {
    error = "line 1: no header";
    return false;
  }
  std::map<std::string, size_t> column;
  const std::vector<std::string> header = SplitCsvRow(lines[0]);
  for (size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
  for (const char* needed : {"Location", "Frequency"}) {
    if (column.count(needed) == 0) {
      error = std::string("line 1: the header has no ") + needed + " column";
      return false;
    }
  }
  std::string saved[256];
  for (int a = 0; a < 256; ++a) saved[a] = ImageStore[a][WorkingImage];
  auto refuse = [&](size_t line, const std::string& why) {
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = saved[a];
    error = "line " + std::to_string(line + 1) + ": " + why;
    return false;
  };
  for (size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].find_first_not_of(" \t") == std::string::npos) continue;
    const std::vector<std::string> cells = SplitCsvRow(lines[n]);
    auto cell = [&](const char* name) -> std::string {
      const auto it = column.find(name);
      return it == column.end() || it->second >= cells.size() ? "" : cells[it->second];
    };
    const std::string location = cell("Location");
    if (location.empty() || location.size() > 2 ||
        location.find_first_not_of("0123456789") != std::string::npos)
      return refuse(n, "location '" + location + "' is not a channel number");
    const int channel = std::stoi(location);
    if (channel < FirstChannelInUse() || channel > LastChannelInUse())
      return refuse(n, "channel " + location + " is not one of this radio's channels");
    long rx = 0, offset = 0;
    if (!ParseMhz(cell("Frequency"), rx) || rx < 0 || rx >= 10000000)
      return refuse(n, "frequency '" + cell("Frequency") + "' is not one the radio can hold");
    const std::string duplex = cell("Duplex");
    if (!cell("Offset").empty() && !ParseMhz(cell("Offset"), offset))
      return refuse(n, "offset '" + cell("Offset") + "' is not a frequency");
    long tx = rx;
    if (duplex == "+") tx = rx + offset;
    if (duplex == "-") tx = rx - offset;
    if (duplex == "off") tx = 0;
    if (duplex != "" && duplex != "+" && duplex != "-" && duplex != "off")
      return refuse(n, "duplex '" + duplex + "' cannot be held (only +, - or off)");
    if (tx < 0 || tx >= 10000000) return refuse(n, "the transmit frequency is out of range");
    const int address = ChannelRecordAddress(channel);
    WriteFrequency(address, FrequencyKind::Receive, rx);
    WriteFrequency(address, FrequencyKind::Transmit, tx);
    // The radio holds only the frequencies of its raster: one that does not come back is off it.
    if (RecordFrequency(address, FrequencyKind::Receive) != rx ||
        (tx != 0 && RecordFrequency(address, FrequencyKind::Transmit) != tx))
      return refuse(n, "frequency " + cell("Frequency") + " is off the radio's raster");
    const std::string tone = cell("Tone");
    const std::string comment = cell("Comment");
    const size_t kept = comment.find("bex:");
    if (kept != std::string::npos) {
      const std::string bytes = comment.substr(kept + 4, 10);
      if (bytes.size() != 10 || !IsHex(bytes))
        return refuse(n, "the comment's bex: record bytes are not ten hex digits");
      for (int k = 0; k < 5; ++k)
        ImageStore[address + 6 + k][WorkingImage] = bytes.substr(2 * k, 2);
    } else if (!tone.empty()) {
      return refuse(n, "tone mode '" + tone + "' without the radio's code cannot be held");
    }
  }
  return true;
}
