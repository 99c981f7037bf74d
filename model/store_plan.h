// The store plan of a write: which stores of the write-range table's list go out, given what
// the radio already holds. Within each range of the list, only the runs of bytes where the
// radio's byte differs from the working image's are stored; two runs are sent as one store
// where the bytes between them cost less on the line than a store of their own would (the
// figures of model/link_timing). A store never reaches past its range's ends, the stamped date
// and identification are always stored, and a byte whose radio value is not known is stored.
#pragma once

#include <string>
#include <vector>

#include "model/write_ranges.h"

struct StoreRun {
  int Address = 0;
  int Count = 0;
  bool operator==(const StoreRun&) const = default;
};

// One step of the write-range list with the stores it sends: the step's own store whole, or
// the runs of it the radio does not hold yet (none when it holds all of them).
struct PlannedStep {
  WriteStep Step;
  std::vector<StoreRun> Runs;
};

struct StorePlan {
  std::vector<PlannedStep> Steps;
  bool Differential = false;  // made from the radio's bytes (false: the full list)

  // The store commands sent when every one passes (a fixed command counts as one; an asked
  // store counts when `askedAnswered`).
  int StoreCount(bool askedAnswered = false) const;
  // The bytes the stores carry, and the bytes the list's ranges cover.
  int BytesStored() const;
  int BytesCovered() const;
};

// The full list: every step whole, as the table has it.
StorePlan FullStorePlan(const std::vector<WriteStep>& steps);
// The plan over the list: `radio` holds the radio's bytes as two hex digits ("" where the
// check read did not carry the address), `working` what the write leaves. Steps other than
// plain stores (the stamps, a fixed command, an asked store) are kept whole.
StorePlan DifferentialStorePlan(const std::vector<WriteStep>& steps,
                                const std::string (&radio)[256], const std::string (&working)[256]);
// "stored 13 of 229 bytes; the rest the radio already held" (or "stored all 229 bytes").
std::string StoredBytesText(const StorePlan& plan);
