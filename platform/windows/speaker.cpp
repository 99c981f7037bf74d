// The speaker on Windows: a tone is the system's Beep at its pitch. Beep waits while it sounds,
// so it sounds on a thread of its own and the caller times the tone's length as on a PC speaker
// (Sound sleeps for it); a tone asked for while one still sounds is left out.
#include <windows.h>

#include <atomic>
#include <thread>

#include "platform/real_platform.h"

BellSpeaker TheBellSpeaker;

namespace {

constexpr DWORD kToneMs = 100;
std::atomic<bool> Sounding{false};

}  // namespace

void BellSpeaker::Tone(int hertz) {
  // Beep takes 37..32767 Hz.
  if (hertz < 37) hertz = 37;
  if (hertz > 32767) hertz = 32767;
  if (Sounding.exchange(true)) return;
  std::thread([hertz] {
    Beep(static_cast<DWORD>(hertz), kToneMs);
    Sounding.store(false);
  }).detach();
}
