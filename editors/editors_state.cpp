/*
 * Resets the editors' global state by assigning freshly constructed values.
 */
#include "editors/editors_state.h"

#include "editors/channel_editor.h"
#include "editors/params_editor.h"
#include "editors/second_family_editor.h"
#include "editors/third_family_editor.h"

void ResetEditorsState() {
  ChannelEditor = ChannelEditorState{};
  // Empties Loaded, so Edited() reports every field changed until a form loads.
  ParamsEditor = ParamsEditorState{};
  GzkState = GzkStateType{};
  HnwState = HnwStateType{};
}
