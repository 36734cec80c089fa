// The frame loops that run on their own threads while the game thread waits in a blocking command,
// an extra-life notice or the ranking entry: they draw the frozen stage and present it themselves.
// Only one of them runs at a time and the game thread does nothing meanwhile, so the scene is never
// worked on by two threads at once.
#include "game/play/game_scene.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/files/replay_files.h"
#include "game/play/scene_positions.h"
#include "game/play/system_sound.h"
#include "game/shell/front_scene.h"
#include "game/shell/game_window.h"
#include "game/shell/rankings.h"

#include <windows.h>

#include <exception>

namespace
{
constexpr int kLoopSoundConfirm = 1;
constexpr int kSoundPageSwitch = 6;
constexpr int kSoundMessageNext = 12;
constexpr int kKindMessage = 1;
constexpr int kButtonRing = 1;
// How long a quitting pause thread goes on taking messages before it ends by itself.
constexpr DWORD kQuitGraceMs = 2000;

// A lost surface that cannot be rebuilt ends the game; the loop draws on until the window closes.
void RestoreOrClose()
{
    if (!g_GameMain.RestoreSurfaces())
        RequestMainWindowClose();
}

// A checked access that fails has written its error line; the game cannot go on from there, and
// nothing may unwind out of a thread procedure.
template <typename Body> unsigned GuardedLoop(const char* lpName, Body body)
{
    try
    {
        return body();
    }
    catch (const char* lpText)
    {
        WriteErrorLogAndClose(GetMainWindow(), "%s : %s", lpName, lpText);
    }
    catch (const std::exception& e)
    {
        WriteErrorLogAndClose(GetMainWindow(), "%s : %s", lpName, e.what());
    }
    return 0;
}
} // namespace

int cGameScene::CheckReplayKeys()
{
    // The refusal sound's cool-down lasts across frames of every loop that reads the keys.
    static cReplayKeyContext s_Context;
    s_Context.m_nLastTitleKind = g_GameMain.m_nLastTitleMenuKind.load();
    s_Context.m_bReplayOn = g_SystemData.m_nReplayKey;
    s_Context.m_lpReplay = &g_Replay;
    s_Context.m_lpPrevReplay = &g_PrevReplay;
    return CheckReplaySaveKey(s_Context);
}

unsigned cGameScene::PauseThreadProc(void* lpScene)
{
    cGameScene& scene = *static_cast<cGameScene*>(lpScene);
    // The window is closing: it would not wait for frames it never sees.
    if (scene.m_bQuit)
        return 0;
    return GuardedLoop(
        "PauseThreadProc",
        [&scene]() -> unsigned
        {
            // The waits read their own copy of the controls: the play frames after the wait find the
            // game's records as they left them.
            cVector<cInput> inputs = g_Inputs;
            cInput& input = inputs.At(0);
            input.ClearHistory();
            input.ResetCommandHistory();
            input.ClearDirection();
            input.ClearButtons();

            bool bQuitSeen = false;
            DWORD dwQuitSeen = 0;
            for (;;)
            {
                MSG msg;
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                {
                    if (msg.message == WM_QUIT)
                        break;
                    continue;
                }
                if (scene.m_bQuit)
                {
                    // The window asked for WM_QUIT; should it never come, the wait ends by itself.
                    if (!bQuitSeen)
                    {
                        bQuitSeen = true;
                        dwQuitSeen = GetTickCount();
                    }
                    else if (GetTickCount() - dwQuitSeen >= kQuitGraceMs)
                        break;
                    Sleep(1);
                    continue;
                }
                if (!g_bAppActive.load())
                {
                    Sleep(1);
                    continue;
                }
                g_GameMain.PaceFrame();
                RestoreOrClose();
                g_GameMain.UpdateInput(inputs);
                input.RecordHistory();
                input.UpdateTrigger(0);
                if (CheckReplayKeys())
                    continue;

                cSceneWait& wait = scene.m_Wait;
                if (wait.m_nDelay > 0)
                    --wait.m_nDelay;
                else if (wait.m_bKeyWait)
                {
                    const bool bDown = (input.GetPastInput(kButtonRing, 0) & kButtonConfirm) != 0;
                    const bool bWasDown = (input.GetPastInput(kButtonRing, 1) & kButtonConfirm) != 0;
                    if (bDown && !bWasDown)
                    {
                        PlaySystemSound(wait.m_nKind == kKindMessage ? kSoundMessageNext : kLoopSoundConfirm);
                        // The press that ended the wait must not also act in the play frame.
                        scene.m_bHoldButtons = 1;
                        break;
                    }
                }
                else if (--wait.m_nFrames < 0)
                    break;
                scene.Draw(0, 1, 0, 1);
                g_GameMain.Present();
            }
            return 1;
        });
}

unsigned cGameScene::ResultThreadProc(void* lpScene)
{
    cGameScene& scene = *static_cast<cGameScene*>(lpScene);
    return GuardedLoop(
        "ResultThreadProc",
        [&scene]() -> unsigned
        {
            const int nMode = g_GameMain.m_nGameMode.load();
            // The table shown first is one the mode ranks by.
            g_Progress.StepRankKind(nMode, 0);
            for (;;)
            {
                MSG msg;
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                {
                    if (msg.message == WM_QUIT)
                        return 1;
                    continue;
                }
                // The window is closing: nobody will look at the tables any more.
                if (scene.m_bQuit)
                    return 1;
                if (!g_bAppActive.load())
                {
                    Sleep(1);
                    continue;
                }
                g_GameMain.PaceFrame();
                RestoreOrClose();
                g_GameMain.UpdateInput(g_Inputs);
                cInput& input = g_Inputs.At(0);
                input.UpdateRepeat();
                input.UpdateTrigger(kMapTriggerMask);
                if (input.m_wButtons & kButtonConfirm)
                {
                    PlaySystemSound(kLoopSoundConfirm);
                    return 1;
                }
                if ((input.m_wButtons & kButtonRankKind) && CountMenuItems(g_SystemData, nMode) >= 2)
                {
                    PlaySystemSound(kSoundPageSwitch);
                    g_Progress.StepRankKind(nMode, 1);
                }
                scene.Draw(0, 1, 0, 1);
                const int nKind = g_Progress.m_nResultIndex;
                const int nMarked =
                    nKind >= 0 && nKind < scene.m_RankPos.Count() ? scene.m_RankPos[nKind] : -1;
                DrawRankTable(g_RankSet, &g_BackBufferSD, g_RankPanelPos.m_nX, g_RankPanelPos.m_nY, nKind,
                              nMarked);
                g_GameMain.Present();
            }
        });
}
