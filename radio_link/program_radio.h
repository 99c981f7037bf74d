// Programming a radio: the write sequences, the check read before a write, and the main-menu
// entry that asks what to write.
#pragma once

#include <string>

// The main-menu entry: asks what to write, checks the radio, writes, reports.
void ProgramRadio();
// The write sequences; each sets Program.RadioStatus.
void WriteChannels();
void WriteParameters();
void WriteDateAndId();
void WriteAll();
// Family 2: the radio's calibration bits from the received image into the working image.
void MergeRadioBits();
// The letters the programming question accepts for the current family and user level.
std::string ProgramRadioLetters();
