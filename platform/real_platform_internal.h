// What the real services' files share: the child's signals put back before a program starts,
// and the monotonic clock in milliseconds. Only the platform/ files of the real services
// include it.
#pragma once

#include <cstdint>

namespace RealPlatformInternal {

// In a child after fork(), before it starts another program: SIGPIPE and the keyboard's and
// the terminal's signals back to their defaults and none blocked, so the program started
// there does not keep what this one set for itself.
void ResetChildSignals();
// The real monotonic clock in milliseconds.
int64_t MonotonicMs();

}  // namespace RealPlatformInternal
