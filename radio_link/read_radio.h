// Reading a radio: the identification, the wake-up and the memory dump, and the main-menu read.
#pragma once

#include "radio_link/outcome.h"

// The main-menu read. The record tells how it ended and names the model the image was
// recognised as.
LinkOutcome ReadRadio();
// The "V" query: sets the system type, FirmwareCode, PortableAdaptor and RadioSubCode. Done
// when a radio answered; NoAnswer when none did, PortNotOpen or PortLost when the line is down.
LinkResult IdentifyRadio();
// The adaptor probe, up to four rounds of wake-up characters, each followed by IdentifyRadio.
// Done when the radio woke; Stopped when Escape stopped it; else why it did not answer.
LinkResult WakeRadio();
// The "G" dump into the received image; Done when a whole image came, NoAnswer when it did not,
// PortLost (PortNotOpen) when the port went away meanwhile. Keys typed meanwhile are dropped.
LinkResult DumpImage();
// The same dump keeping the keys typed ahead for the next question (the read-back of a write,
// whose stores keep them too).
LinkResult DumpRadioImage();
// The adaptor probe, identification, wake-up when needed and dump of a read, into the received
// image, with no question asked. Fails (NoAnswer, PortLost) when the radio did not answer, or
// Stopped when Escape stopped it (RadioLink.Abandoned is then set).
LinkOutcome FetchRadioImage();
// The failure message of a read.
void ReadFailed();
