// A fleet child's progress output, from arbitrary bytes: taken as the parent takes it from the
// pipe (in pieces, lines split anywhere), drawn as the port's progress line, and made into the
// summary table's row and the log's line once the child ended.
//
// Input: byte 0 the child's exit status; the rest the progress bytes, a 0x00 byte ending each
// piece read from the pipe.
#include <string>
#include <vector>

#include "core/fleet.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > FuzzMaxInput) return 0;
  std::vector<std::string> pieces(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(data[i]);
  }
  std::string line;
  const FleetRow row = FleetRowFromProgress("/dev/ttyUSB0", pieces, data[0], line);
  const std::vector<FleetRow> rows = {row, row};
  FleetSummaryText(rows);
  FleetLogText(rows, "2027-01-03", true);
  return 0;
}
