// Radio initialization, factory reset and restart: the service operations that rewrite a radio
// from the model's default image and send it back to operating mode.
#pragma once

#include <string>

#include "radio_link/outcome.h"

// Main-menu restart: sends "X" so the radio leaves programming mode, then tells the user whether
// the radio answered it.
LinkOutcome RestartRadio();
// How the wait for the radio's power cycle ended: the spacebar was pressed (the radio was
// turned off and on), no key came before the wait gave up or the port went away, or Escape
// cancelled it.
enum class PowerCycle { SpacePressed, NoSpace, Cancelled };
// Keeps sending "?" while the user turns the radio off and on; ends two seconds after the last
// spacebar.
PowerCycle WaitForPowerCycle();
// Asks the radio for its programming checksum ("Z") and stores it at address 0xFE. A reply too
// short or not hexadecimal is skipped silently.
void StoreChecksum();
// Loads the model's default image into the working image and writes it all; true when every
// store worked.
bool InitializeRadioImage();
// The initialization dialogue (miscellaneous menu "1"): explains, asks, and rewrites the radio
// from the default image, with or without the factory reset. Before the first store the radio
// is read: a radio of another model is refused, one whose memory names no model is written
// only when the user agrees. Escape at any question or wait before the first store cancels
// with nothing written. The user level is held at 0 for the whole run and restored afterwards;
// the record tells how it ended (Refused when the user did not start it).
LinkOutcome InitializeRadio();

// The checksum in a "Z" reply: the two characters before the reply's last two (the CR LF), when
// the reply has at least five characters and they are upper-case hex digits; else "".
std::string ChecksumFromReply(const std::string& reply);
