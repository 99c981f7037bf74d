// The third-family screen "HNW01": every setting of a family-3 radio (image bytes 0 to 127)
// on one form. The form is filled from the working image when the screen opens and after every
// accepted change, which EncodeHnwForm has written back first, so the screen always shows what
// the image holds.
//
// Squelch codes are numbered 1 to 152: 1-56 the QCCodes tones, 57-152 the DPLS codes (code
// 57 is DPLS item 1). The enabled codes and the codes of the "Rx only" modes are kept as two
// bitmaps of 19 bytes, code c at bit (c - 1) mod 8 (bit 0 the lowest) of byte (c - 1) div 8.
#pragma once

#include "model/image_fields.h"

// What the editor keeps between steps; ResetEditorsState sets it back as at start.
struct HnwStateType {
  // Set by an accepted change.
  bool Modified = false;
};
extern HnwStateType HnwState;

// Image addresses of the two code bitmaps.
constexpr int HnwEnabledCodes =
    ThirdFamilyImage::EnabledCodes.Address;  // bitmap A: the groups' codes
// Bitmap B: codes of the "Rx only" modes 7 and 8.
constexpr int HnwRxOnlyCodes = ThirdFamilyImage::ReceiveOnlyCodes.Address;

// The editor loop; returns on F10 (or a click on its button).
void HnwEditor();
// Shows "HNW01" with its form and pick lists, resets the form state and fills the form.
void ShowHnwScreen();
// Working image to form values and field protection; writes the firmware line on row 22.
void DecodeHnwImage();
// Form values to working image.
void EncodeHnwForm();
// Stores an accepted change of a field: only the image bits of the settings the change alters
// are written, and only when every field then shows what was typed (code groups in any order)
// and nothing else changed; otherwise the image stays as it was, the form shows it again and
// the change is refused with a message on the field, naming the nearest values that would be
// taken when it can. True when the change was stored.
bool StoreHnwEdit(int field);
// "=" on the transmit fields: the transmit frequency becomes the receive frequency with its
// units-of-MHz digit raised by 5 (modulo 10, no carry into the tens).
void CopyReceiveToTransmit();
// F3: bytes 0 to 127 back from the file image after a file load, else from the received image.
void RestoreHnwImage();
// Whether code c (1..152) is set in the bitmap at image address `first`.
bool HnwCodeBit(int first, int code);
