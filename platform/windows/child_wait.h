// The descriptor wait of the fleet on Windows, for the handler of the console's end events:
// they come on a thread of their own, and the wait of the main thread ends at once for them.
#pragma once

// Ends a WaitForDescriptors under way (or the next one) at once; safe from any thread.
void WakeDescriptorWait();
