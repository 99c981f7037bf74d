// The channel editor of family-1 radios: one channel record at a time on the form "CHANNEL".
// Each record is 11 bytes of the working image (channel n at 63 + 11 n); every accepted change
// is written into the working image at once and the form is refilled from it.
#pragma once

#include <string>
#include <vector>

#include "model/channel_record.h"

struct ChannelEditorState {
  int CurrentChannel = 0;  // kept between visits to the editor
  int SecondQcRow = -1;    // the screen-table row added for the second tone's QC list
  // The fields as the last load filled them: a store writes only the fields that differ.
  std::vector<std::string> Loaded;
  // Why the last store was refused (the text of the box), and the field to go back to.
  std::string Refusal;
  int RefusedField = 0;
  // The last store was refused because a new normal channel has no frequency yet.
  bool NeedsFrequency = false;
  // A refused frequency is still on the screen as typed: leaving its field or the editor
  // tries to store it again.
  bool RefusalPending = false;
};
extern ChannelEditorState ChannelEditor;

// The editor: runs until F10 (or its button) and returns to the main menu.
void EditChannels();
// Shows the form "CHANNEL" and fills it from the current channel.
void ShowChannelScreen();
// Loads the channel form's pick lists from "ChanScr" and adjusts them to the radio.
void SetUpChannelLists();
// Fills every field and its protected word from channel n's record.
void LoadChannelForm(int channel);
// Writes into channel n's record the fields that differ from what the last load filled in;
// bytes of fields the user did not change stay as they were, so a record the form cannot show
// exactly is not rewritten. False, with the record unchanged and the reason in
// ChannelEditor.Refusal, when the record could not hold the fields: a frequency outside the
// model's band or off the channel raster, one the record cannot hold, a normal channel without
// a frequency (NeedsFrequency when the channel has none yet).
bool StoreChannelForm(int channel);
// Fills the list members field from the list record at recordAddress.
void LoadListMembers(int recordAddress);
// Steps the current channel forward and back over the channels in use.
void NextChannel();
void PreviousChannel();
