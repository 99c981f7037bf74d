#include "ui/ui_state.h"

UiState Ui;
