// The end requests of a run without the full screen (the batch commands): SIGINT, SIGQUIT,
// SIGTERM and SIGHUP are noted, not obeyed at once, so the command can finish the store in
// progress, put the serial port back and say what was done. A second request while the first is not
// yet handled puts the open serial port's settings back and ends the process at once.
#pragma once

// Installs the handlers; `secondNotice` is written to standard error when a second request
// ends the process.
void CatchEndSignals(const char* secondNotice);
// The default handlers back.
void ReleaseEndSignals();
// The signal of the first request not yet handled, or 0.
int PendingEndSignal();
