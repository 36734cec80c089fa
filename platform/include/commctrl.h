// The common controls: tool bars, tool tips, status bars, up-down controls, track bars, tab
// controls and property sheets.
#pragma once

#include "windows.h"

// Nothing to do: the common control classes are always registered.
void InitCommonControls();

#include "commctrl_bars.h"
#include "commctrl_ctrls.h"
#include "prsht.h"
