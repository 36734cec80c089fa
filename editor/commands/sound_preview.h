// The sound combo boxes of the command dialogs play the chosen sound at once, so the author hears
// what the command will play.
#pragma once

#include "editor/controls/ctrl_tables.h"

#include <windows.h>

// Plays the sound record that the combo with the id shows (the commands' own sound in a 16-bit
// member, the sound command's parameter in a 32-bit one). Line 0, "なし", and a value past the
// sound list play nothing; a file that cannot be played shows "読み込み失敗！". 1 when a sound
// plays.
int PlaySoundPreview(HWND hWnd, cComboShortTable& combos, int nId);
int PlaySoundPreview(HWND hWnd, cComboTable& combos, int nId);
