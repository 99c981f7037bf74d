// Programming a radio: the write sequences, the check read before a write, and the main-menu
// entry that asks what to write.
#pragma once

#include <string>

#include "model/store_plan.h"
#include "model/write_ranges.h"
#include "radio_link/outcome.h"

// The main-menu entry: asks what to write, refuses a working image of another model, checks
// the radio, writes, reports. The record's kind is Refused when the user chose nothing.
LinkOutcome ProgramRadio();
// What follows the question for letter a: the check read and the model refusal (for every
// letter, awake radio or not), the write, its read-back and "Radio programmed OK.". The
// record tells how it ended, how far the stores got, the model the
// radio named in the check read.
LinkOutcome ProgramRadioWith(const std::string& a);
// The write-range table's case of letter a for the current model, system type, adaptor and
// user level.
WriteCase CurrentWriteCase(char letter);
// The store commands letter a sends when every one passes, for the current model, system type,
// adaptor and user level (the tuning range of a write of all memory not counted: it is asked).
int PlannedStores(const std::string& a);
// The stores letter a sends, from what the check read found in the radio (the received image):
// for C, P, B and T only the runs the radio does not hold, when the write is read back and
// RadioLink.StoreOnlyDifferences; otherwise the full list.
StorePlan StorePlanOf(const std::string& a);
// The plan's stores of letter a, the radio already checked, as WriteSelection; the bytes a
// differential plan leaves to the radio are compared by the read-back too.
LinkOutcome WritePlanned(const std::string& a, const StorePlan& plan);
// The full list of letter a alone, the radio already checked. The record's kind is NoLayout when
// the model has nothing to write for the letter (the user has been told); a failed store
// leaves its own kind (Failed when the step told none).
LinkOutcome WriteSelection(const std::string& a);
// The write sequences; each is true when every store of it worked (it stops at the first
// that did not).
bool WriteChannels();
bool WriteParameters();
bool WriteDateAndId();
bool WriteAll();
// Family 2: the radio's calibration bits from the received image into the working image.
void MergeRadioBits();
// The model of the radio whose image the received image holds, recognised with the radio's own
// sub-type byte (not the working image's); 0 when none.
int RadioModelOfReceived(std::string& name);
// The working image is known to be of another model than the current one: a full-screen write
// refuses it before the radio is touched.
bool ImageIsOfAnotherModel();
// The letters the programming question accepts for the current family and user level.
std::string ProgramRadioLetters();
