// The fleet's end requests on Windows. The parent's console events come on a thread of their
// own, and the parent's wait for its children ends at once for them; a child (started without
// a console) is asked to end through an event of its own that the parent sets.
#pragma once

// Ends a WaitForDescriptors under way (or the next one) at once; safe from any thread.
void WakeDescriptorWait();

// In a child the fleet started: calls onStop (on a thread of its own, once) when the fleet asks
// the child to end; the end-request handling takes it as a Ctrl+C. Nothing in a process the
// fleet did not start. The first call counts.
void WatchStopRequest(void (*onStop)());
