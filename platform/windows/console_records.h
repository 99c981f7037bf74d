// The console's input records as the translator's records (platform/console_input.h), field
// for field; the mouse's position made relative to the window the buffer shows.
#pragma once

#include <windows.h>

#include "platform/console_input.h"

ConsoleKeyRecord ConsoleKeyOf(const KEY_EVENT_RECORD& key);
ConsoleMouseRecord ConsoleMouseOf(const MOUSE_EVENT_RECORD& mouse, const SMALL_RECT& window);
