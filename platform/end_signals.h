// The end requests of a run without the full screen (the batch commands): SIGINT, SIGQUIT,
// SIGTERM and SIGHUP are noted, not obeyed at once, so the command can finish the store in
// progress, put the serial port back and say what was done. A second request while the first
// is not yet handled puts the open serial port's settings back, writes the notice of the moment
// and ends the process at once; a caller that says its own last word (the fleet) has it only
// counted.
#pragma once

// Installs the handlers; `secondNotice` is written to standard error when a second request
// ends the process. With nullptr a second request does not end it: EndRequestCount tells it.
void CatchEndSignals(const char* secondNotice);
// The notice a second request ends with from now on (a text that lives as long as the
// handlers), as the command moves on and the radio's state changes.
void SetSecondNotice(const char* secondNotice);
// The default handlers back.
void ReleaseEndSignals();
// The signal of the first request not yet handled, or 0.
int PendingEndSignal();
// The end requests received since CatchEndSignals.
int EndRequestCount();
