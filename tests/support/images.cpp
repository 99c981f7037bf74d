/*
 * Carries images between files, a simulated radio and the global ImageStore, and gives them back
 * as hex text for comparing. The store keeps 256 addresses with three buffers each, one hex string
 * per cell. The fill helpers write only the working buffer, and the readers go through ImageByte.
 */
#include "support/images.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "files_reports/radio_files.h"
#include "model/channel_record.h"
#include "model/image.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/sim_radio.h"
#include "support/outcomes.h"

namespace {

std::string DefaultName(int model) {
  char name[16];
  std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
  return name;
}

}  // namespace

std::string SuppliedDefaultPath(int model) {
  return std::string(BEX_SHARE_DIR) + "/" + DefaultName(model);
}

void PutSuppliedDefault(int model, bool everyBuffer, int* fileModel) {
  const std::string path = SuppliedDefaultPath(model);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes)) << path;
  std::vector<std::string> cells;
  int stored = 0, badLine = 0;
  ASSERT_TRUE(ParseImageFile(bytes, cells, stored, badLine)) << path << ": bad line " << badLine;
  ASSERT_EQ(cells.size(), 256u) << path;
  // Done only after the file has parsed to 256 cells, so a failed check above leaves the store and
  // fileModel as they were.
  ResetImageStore();
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 3; ++b)
      if (everyBuffer || b == WorkingImage) ImageStore[a][b] = cells[static_cast<size_t>(a)];
  if (fileModel != nullptr) *fileModel = stored;
}

bool LoadSuppliedDefault(int model) {
  const std::string path = SuppliedFilePath(DefaultName(model));
  int fileModel = 0;
  // Cuts the four characters of ".EEP", since LoadShownOk takes the name without it.
  return LoadShownOk(path.substr(0, path.size() - 4), LoadChoice::All, fileModel);
}

void HoldSuppliedDefault(SimRadio& radio, int model) {
  std::string text;
  // The plausible image steps in when either the read or the load fails.
  if (!ReadWholeFile(SuppliedFilePath(DefaultName(model)), text) || !LoadSimRadioImage(radio, text))
    FillPlausibleImage(radio, model);
}

void FillWorkingImage(int seed) {
  // With seed 7, byte 20 gives 260 + 7 = 267, and & 0xFF leaves 11, stored as "0B".
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = HexDigits((a * 13 + seed) & 0xFF, 2);
}

void WorkingImageFromRadio(const SimRadio& radio) {
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = HexDigits(radio.Memory[a], 2);
}

std::string WorkingBytes(int address, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += ImageByte(address + k);
  return out;
}

std::string WorkingBytesFromTo(int from, int to) {
  return WorkingBytes(from, to - from + 1);
}

std::string WorkingImageHex() {
  return WorkingBytes(0, 256);
}

std::string RadioMemoryHex(const SimRadio& radio) {
  std::string out;
  for (uint8_t b : radio.Memory) out += HexDigits(b, 2);
  return out;
}

void SetChannelRecord(int channel, const std::string& hex) {
  int address = ChannelRecordAddress(channel);
  // Needs two characters left, so a lone last digit is ignored. "45 01" stores 45, skips the blank
  // at index 2, then stores 01 at the next address.
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    ImageByte(address++) = hex.substr(i, 2);
    i += 2;
  }
}

std::vector<std::string> ChannelRecordBytes(int channel) {
  std::vector<std::string> out;
  for (int i = 0; i < ChannelRecordLength; ++i)
    out.push_back(ImageByte(ChannelRecordAddress(channel) + i));
  return out;
}
