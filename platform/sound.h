// Sound over the speaker service.
#pragma once

// A tone of `hertz` lasting `ticks` clock ticks (55 ms each); the bell rings once.
void Sound(int hertz, int ticks);
extern bool SoundEnabled;
