// The radio parameters editor of first-family radios: the radio-wide settings of the working
// image on the forms "PARAMS1" and, for system type 2, "PARAMS2". Every accepted change is
// written into the working image at once and the form is refilled from it.
#pragma once

#include "model/image_fields.h"

// The one-byte addend of the identification check byte 242:
// byte 242 = (byte 239 + byte 240 + byte 241 + ParamsCheckAddend) mod 256.
constexpr int ParamsCheckAddend = FirstFamilyImage::SerialCheckAddend;

#include <string>
#include <vector>

// The fields as the last load (and the field availability) left them: a store writes only the
// fields that differ, so bytes the user did not change keep what they hold.
struct ParamsEditorState {
  std::vector<std::string> Loaded;
};
extern ParamsEditorState ParamsEditor;

// The editor: the PARAMS1 loop, PARAMS2 on PgDn (system type 2); returns on F10.
void EditParameters();
// Shows "PARAMS1" with its form, fills it and applies the field availability and screen texts.
void ShowParamsScreen();
// Fills the PARAMS1 fields from the working image; true when the identification check byte
// matches the identification.
bool LoadParamsForm();
// Writes the PARAMS1 fields into the working image.
void StoreParamsForm();
// Protected words and "*" texts of the PARAMS1 fields from the system type, the adaptor, the
// user level and the model name.
void ApplyParamsAvailability();
// Writes the channel step of PARAMS1 (its position in the SynthStep list).
void StoreStep();
// The PARAMS2 loop; returns to PARAMS1 on PgUp or F10.
void EditParams2();
// Fills the PARAMS2 fields from the working image.
void LoadParams2Form();
// Writes the PARAMS2 fields into the working image. False when the rate field holds no usable rate
// (blank, below 1, or too large for bytes 37-38): those bytes are then left as they were.
bool StoreParams2Form();
