// The radio side of the batch commands in their own words: the read-back, what a write of a
// letter stores (from the write-range table), the comparison of a read-back with it, and the
// reasons of a failed or interrupted write, from the write's record.
#pragma once

#include <string>

#include "radio_link/outcome.h"

namespace BatchRun {

// Reads the radio into the received image; false with the reason. A radio `awake` (it has just
// taken a write) is dumped at once, as the full screen's read-back does; any other is probed,
// identified and woken first.
bool ReadBack(std::string& error, bool awake = false);
// What a write of `letter` stores (expected[address], "" where nothing) and how many store
// commands it takes, for the current model, system type, adaptor and user level.
void StoresOfLetter(const std::string& letter, std::string (&expected)[256], int& stores);
// The address ranges of 0..255 that `expected` leaves out, as "0, 40..50, 239..244".
std::string LeftOutRanges(const std::string (&expected)[256], bool& tuningLeftOut);
// Compares the read-back with what was written; the differences go to standard output, the
// reason (the first difference named) to `error`; `unread` names what the dump could not carry.
bool CompareReadBack(const std::string (&expected)[256], int& checked, std::string& unread,
                     std::string& error);
// --what against the letters this radio and user level take.
bool CheckLetter(const std::string& what, std::string& error);
// What the write did to the radio, for the reasons of a failure or an interruption.
std::string WrittenSoFar();
// The word the fleet records for the radio: done, partly or untouched.
std::string WrittenState();
// The radio's model as its identification and image tell it, for the fleet's record.
void TellRadio(int buffer);
// A third-family radio that no image test recognises (it answers as one).
bool AnswersAsThirdFamily();
// The reason a write failed, from its record.
std::string WriteFailure(const LinkOutcome& written);

}  // namespace BatchRun
