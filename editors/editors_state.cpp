/*
 * Overwrites four global editor states with value-initialized ones; the working image is not
 * touched.
 */
#include "editors/editors_state.h"

#include "editors/channel_editor.h"
#include "editors/gzk_editor.h"
#include "editors/hnw_screen.h"
#include "editors/params_editor.h"

void ResetEditorsState() {
  // Clears RefusalPending too, so a frequency refused earlier is not tried again.
  ChannelEditor = ChannelEditorState{};
  ParamsEditor = ParamsEditorState{};
  GzkState = GzkStateType{};
  HnwState = HnwStateType{};
}
