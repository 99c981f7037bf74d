// The second-family editor: every setting of a family-2 radio (the first 17 image bytes) on the
// one screen "GZKMAIN", with live tuning of three 6-bit settings over the serial link. Every
// accepted change goes straight into the working image and the form is refilled from it.
#pragma once

#include <string>

// What the editor keeps between steps; ResetEditorsState sets it back as at start.
struct GzkStateType {
  bool TuningAllowed = false;  // set by DecodeGzkImage
  std::string LastCommand;     // the last tuning letter sent
  // A refused frequency field still shown as typed (0 for none): leaving it or the editor
  // stores it again.
  int RefusedField = 0;
  // The frequency (0 or 1) whose MHz the last store changed, -1 for none, with its image bytes
  // and the image's modified flag from before: a refused fraction of it takes the MHz back.
  int MhzStored = -1;
  std::string FrequencyBefore[2];
  bool ModifiedBefore = false;
};
extern GzkStateType GzkState;

// The editor loop; returns on F10 (or a click on its button).
void GzkEditor();
// Shows "GZKMAIN" with its form and pick lists, resets the form state and fills the form.
void ShowGzkScreen();
// Working image to form values, field protection and the tuning-allowed flag.
void DecodeGzkImage();
// Form values to working image.
void EncodeGzkForm();
// The text of frequency 0 or 1: MHz in its first three characters, the fraction in its last
// four.
std::string GzkFrequencyText(int i);
// Stores an accepted change of a field: only the image bits of the settings the change alters
// are written, and only when every field then shows what was typed and nothing else changed;
// otherwise the image stays as it was, the form shows it again and the change is refused with
// a message on the field. A frequency outside the band, off its raster (unless it is a table
// frequency) or not made of digits is refused; a model of the other band asks before it
// replaces a frequency that does not fit it. True when the change was stored.
bool StoreGzkEdit(int field);
// Sends one command letter and checks that it comes back exactly twice (the adaptor's echo and
// the radio's); on failure sounds the three-tone warning and returns false.
bool SendTuneCommand(const std::string& letter);
// One tuning step on the current field for F7 or F8; nothing outside the three trims or while
// tuning is not allowed. True when the image changed.
bool GzkTuningStep(int key);
