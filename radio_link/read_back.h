// The read-back after a write: the radio's memory dumped into the received image and compared
// with every address the write stored, the stamps included, before any success is reported.
#pragma once

#include <string>
#include <vector>

#include "radio_link/outcome.h"

// One address whose read-back differs from what was stored there.
struct ReadBackDifference {
  int Address = 0;
  std::string Written;
  std::string Held;
};

// True when the last dump carried `address`: a full image carries 1..255 (never address 0), a
// short image of 17 or 128 bytes the addresses from 0 below its size.
bool DumpCarries(int dumpedBytes, int address);
// Compares the received image with `written` ("" where nothing was written), in address order.
// Addresses the dump did not carry are left out and counted in notCarried; checked counts the
// addresses compared.
std::vector<ReadBackDifference> CompareWithReceived(const std::string (&written)[256],
                                                    int dumpedBytes, int& checked, int& notCarried);
// The addresses of `written` ("" where nothing was written) that a dump of dumpedBytes pairs
// did not carry, as a success over them names them: "address 0 cannot be read back from this
// radio". "" when the dump carried every address written.
std::string NotReadBackNote(const std::string (&written)[256], int dumpedBytes);
// That note for the write CheckWhatRadioHolds last found held by the radio in the current
// operation; "" when it was not read back or every address was compared.
std::string UnreadAddressNote();
// After a write: "Checking what the radio holds.." with the dump's progress row, the radio
// dumped into the received image (where the buffer utility's differences can list it) and
// compared with RadioLink.Written. Done on a match. Otherwise the FAILED message with the
// number of differing addresses and the first one (or the read that did not work) is shown,
// and RadioLink.ReadBackShown is set. On a match the
// addresses the dump could not carry are kept for UnreadAddressNote. The record carries the
// first difference and how many addresses differed of those compared.
LinkOutcome CheckWhatRadioHolds();
