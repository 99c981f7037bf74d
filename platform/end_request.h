// Acting on a request to end the full screen (Ctrl+C, Ctrl+\ or Ctrl+Break, a signal or a
// closed window), the same on either system.
#pragma once

// Ends the program with `status` (a ProgramEnd), unless the request may be answered and
// InterruptQuestion, asked now, lets it go on. A request that arrives while the question is up
// ends the program at once.
void EndOrAsk(int status, bool mayBeAnswered);
