#include "game/play/system_sound.h"

#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/shell/dialog_requests.h"
#include "project/command.h"

#include <windows.h>

#include <cstdint>

void PlaySystemSound(int nSound)
{
    // The sound needs no answer, so a worker thread does not wait for the window's thread to play
    // it; the window still plays it in its turn among everything else sent to it, in order.
    const HWND hMain = GetMainWindow();
    if (hMain)
        SendNotifyMessageA(hMain, WM_GAME_SOUND, static_cast<WPARAM>(nSound), 0);
}

void PlayDbSound(int nSound)
{
    const int nIndex = static_cast<int16_t>(static_cast<uint16_t>(nSound));
    if (nIndex <= 0)
        return;
    PlaySystemSound(nIndex + 16);
}

void PlayCmdSound(const cChara& chara, const cEdCmd* pCmd)
{
    if (!pCmd || (pCmd->m_bMuteOffScreen && !chara.m_bOnScreen))
        return;
    PlayDbSound(pCmd->m_sSound);
}

void PostMusicAction(int nMusic, int nValue)
{
    g_Progress.m_nMusicAction = nValue;
    const HWND hMain = GetMainWindow();
    if (hMain)
        SendMessageA(hMain, WM_GAME_MUSIC, 4, static_cast<LPARAM>(nMusic));
}
