#include "game/play/system_sound.h"

#include "common/main_window.h"
#include "game/shell/dialog_requests.h"

#include <windows.h>

void PlaySystemSound(int nSound)
{
    const HWND hMain = GetMainWindow();
    if (hMain)
        SendMessageA(hMain, WM_GAME_SOUND, static_cast<WPARAM>(nSound), 0);
}
