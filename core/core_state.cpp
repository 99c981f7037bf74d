/*
 * Keeps a copy of the working image's bytes as last kept in a file or radio, so that
 * UnsavedChanges can find edits by comparing the two. A full copy switches the tracking on; the
 * partial updates and the comparison do nothing before that.
 */
#include "core/core_state.h"

#include "model/image.h"
#include "radio_link/serial.h"

CoreState Core;

void KeepWorkingImageSafe() {
  for (int a = 0; a < 256; ++a) Core.SafeImage[a] = ImageStore[a][WorkingImage];
  Core.SafeImageKept = true;
}

void KeepSafeWhereBufferMatches(int buffer) {
  if (!Core.SafeImageKept) return;
  for (int a = 0; a < 256; ++a)
    if (ImageStore[a][WorkingImage] == ImageStore[a][buffer])
      Core.SafeImage[a] = ImageStore[a][WorkingImage];
}

void KeepWrittenAddressesSafe() {
  if (!Core.SafeImageKept) return;
  // An empty Written entry is passed over, and a byte edited again since the write stays unsaved.
  for (int a = 0; a < 256; ++a)
    if (!RadioLink.Written[a].empty() && RadioLink.Written[a] == ImageStore[a][WorkingImage])
      Core.SafeImage[a] = ImageStore[a][WorkingImage];
}

bool UnsavedChanges() {
  if (!Core.SafeImageKept) return false;
  for (int a = 0; a < 256; ++a)
    if (Core.SafeImage[a] != ImageStore[a][WorkingImage]) return true;
  return false;
}

void ResetCoreState() {
  Core = CoreState{};
}
