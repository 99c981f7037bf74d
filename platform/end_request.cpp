/*
 * Either throws ProgramEnd or returns so the caller goes on, with one flag guarding against nested
 * questions.
 */
#include "platform/end_request.h"

#include "platform/program_end.h"
#include "platform/terminal.h"

bool (*InterruptQuestion)() = nullptr;

namespace {
bool AskingAboutInterrupt = false;  // InterruptQuestion is running
}  // namespace

void EndOrAsk(int status, bool mayBeAnswered) {
  if (!mayBeAnswered || InterruptQuestion == nullptr || AskingAboutInterrupt)
    throw ProgramEnd{status};
  AskingAboutInterrupt = true;
  bool end = true;
  try {
    end = InterruptQuestion();
  } catch (...) {
    // Left set, the flag would make later requests end the program unasked once this exception is
    // caught.
    AskingAboutInterrupt = false;
    throw;
  }
  AskingAboutInterrupt = false;
  if (end) throw ProgramEnd{status};
}
