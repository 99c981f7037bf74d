// The signalling fields of the channel form: the mode, the QC or DPLS code, the second QC code
// and the PQC code, filled from a channel record's
// code digits and written back into them. The codec itself is model/signalling.h; this is the
// glue that decides which field gets which list item and which protected word.
#pragma once

#include "forms/channel_form.h"

// Channel form fields of the signalling setting.
constexpr int SigModeField = channel_form::SignallingMode, CodeField = channel_form::SquelchCode,
              SecondQcField = channel_form::SecondTone, PqcField = channel_form::PagingCode;

// Fills the signalling fields and their protected words from the record at recordAddress. Fields
// the mode does not use are left as the caller set them. Returns the SigMode position (1..12).
int ReadSignalling(int recordAddress);
// Writes record bytes 6 to 8 from a SigMode position (0 counts as 1) and the code fields. A
// QC field that matches no QCCodes item becomes item 1. Mode 12 on a system-type-0 radio beeps
// and writes nothing (false); a mode above 12 beeps, shows choices item 35 and ends the program.
bool WriteSignalling(int recordAddress, int mode);
// Loads the DPLS codes into row 2 of the screen table (the pick list of the code field).
void LoadDplsTable();
