// Fills the radio link's hooks with the core's and the file layer's procedures.
#pragma once

void InstallRadioLinkHooks();
