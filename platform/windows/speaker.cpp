// The speaker on Windows: a tone is the system's Beep at its pitch for a short while (the
// caller times the tone's length, as on a PC speaker; Beep itself waits while it sounds).
#include <windows.h>

#include "platform/real_platform.h"

BellSpeaker TheBellSpeaker;

void BellSpeaker::Tone(int hertz) {
  // Beep takes 37..32767 Hz.
  if (hertz < 37) hertz = 37;
  if (hertz > 32767) hertz = 32767;
  Beep(static_cast<DWORD>(hertz), 50);
}
