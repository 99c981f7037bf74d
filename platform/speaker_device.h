// The speaker service: the tones of Sound.
#pragma once

class SpeakerDevice {
 public:
  virtual ~SpeakerDevice() = default;
  virtual void Tone(int hertz) = 0;  // the tone starts; its length is timed by the caller
};
