// The bell speaker: a tone rings the terminal's bell.
#include "platform/real_platform.h"

#include "platform/services.h"
#include "platform/terminal_device.h"

BellSpeaker TheBellSpeaker;

void BellSpeaker::Tone(int) {
  if (Platform.Terminal != nullptr) Platform.Terminal->Bell();
}
