// Reading a radio: the identification, the wake-up and the memory dump, and the main-menu read.
#pragma once

// The main-menu read; leaves Program.RadioStatus true on success.
void ReadRadio();
// The "V" query: sets the system type, FirmwareCode, PortableAdaptor and RadioSubCode.
void IdentifyRadio(bool& status);
// The adaptor probe, up to four rounds of wake-up characters, each followed by IdentifyRadio.
void WakeRadio(bool& status);
// The "G" dump into the received image.
void DumpImage(bool& status);
// The failure message of a read.
void ReadFailed();
