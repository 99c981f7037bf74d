// Fills the hooks through which the lower layers call up: the radio link's with the core's and
// the file layer's procedures, the file layer's with the core's.
#pragma once

void InstallLayerHooks();
