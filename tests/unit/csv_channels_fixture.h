// The fixture of the CSV tests: the working image of a supplied default, its channel records,
// an import that gathers what it tells and refuses, and the rows of an export.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editors/channel_editor.h"
#include "files_reports/csv_channels.h"
#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"

class CsvChannels : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    LoadDefault(3);
  }
  void TearDown() override {
    Program = ProgramState{};
    HeadlessSession::TearDown();
  }
  static void LoadDefault(int model) {
    ASSERT_NO_FATAL_FAILURE(PutSuppliedDefault(model));
    UseModel(model);
    RefreshImageSettings();
  }
  static std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c) {
      std::string r;
      for (int k = 0; k < ChannelRecordLength; ++k)
        r += ImageStore[ChannelRecordAddress(c) + k][WorkingImage];
      records.push_back(r);
    }
    return records;
  }
  // Every channel in use empty: an import must write each record that has a row.
  static void ClearRecords() {
    for (int c = FirstChannelInUse(); c <= LastChannelInUse(); ++c)
      SetChannelRecord(c, std::string(2 * ChannelRecordLength, 'F'));
  }
  // Imports without --strict; what the import tells goes to *told when given, the refused rows
  // to error, one a line.
  static bool Import(const std::string& csv, std::string& error,
                     std::vector<std::string>* told = nullptr, bool strict = false) {
    std::vector<std::string> notices, refused;
    const bool ok = ImportChannelsCsv(csv, strict, notices, refused);
    error.clear();
    for (const std::string& r : refused) error += (error.empty() ? "" : "\n") + r;
    if (told != nullptr) *told = notices;
    return ok;
  }
  // The row (or list line) of a channel in an export, without its line end.
  static std::string RowOf(const std::string& csv, int channel) {
    size_t at = csv.find("\r\n" + std::to_string(channel) + ",");
    if (at == std::string::npos)
      at = csv.find("\r\n# bex channel " + std::to_string(channel) + ":");
    if (at == std::string::npos) return "";
    return csv.substr(at + 2, csv.find("\r\n", at + 2) - at - 2);
  }
};

// The full header of an export and a row of channel 0 at 151.625 MHz with the Power given.
inline const std::string FullHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
inline std::string PowerRow(const std::string& power) {
  return "0,,151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,," + power + ",,,,,";
}
inline const std::string High = "151625151625FFFFFFFFCA";
inline const std::string Low = "151625151625FFFFFFFF8A";
inline const std::string Kept = "150000150000FFFFFFFFCA";  // channels 0 and 1 before each import
inline const std::string Empty(22, 'F');
