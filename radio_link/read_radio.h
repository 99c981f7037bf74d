// Reading a radio: the identification, the wake-up and the memory dump, and the main-menu read.
#pragma once

#include "radio_link/outcome.h"

// The main-menu read; leaves Program.RadioStatus true on success. The record names the model
// the image was recognised as.
LinkOutcome ReadRadio();
// The "V" query: sets the system type, FirmwareCode, PortableAdaptor and RadioSubCode; true
// when a radio answered.
bool IdentifyRadio();
// The adaptor probe, up to four rounds of wake-up characters, each followed by IdentifyRadio;
// true when the radio woke.
bool WakeRadio();
// The "G" dump into the received image; true when a whole image came. Keys typed meanwhile
// are dropped.
bool DumpImage();
// The same dump keeping the keys typed ahead for the next question (the read-back of a write,
// whose stores keep them too).
bool DumpRadioImage();
// The adaptor probe, identification, wake-up when needed and dump of a read, into the received
// image, with no question asked. Fails (NoAnswer, PortLost) when the radio did not answer, or
// Stopped when Escape stopped it (RadioLink.Abandoned is then set).
LinkOutcome FetchRadioImage();
// The failure message of a read.
void ReadFailed();
