// The state the radio editors keep between steps, set back as at start in one call.
#pragma once

// The channel, parameters, second- and third-family editors' state as at start.
void ResetEditorsState();
