// The two menus of the play scene over the frozen stage: the pause menu (Space during play, at the
// stage end and after a game over) and the retry menu after a miss in story mode.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/play/scene_positions.h"
#include "game/play/system_sound.h"
#include "game/shell/cursor_moves.h"
#include "game/shell/front_scene.h"
#include "game/shell/startup.h"

namespace
{
constexpr int kMenuCentreX = 320;
constexpr int kMenuRowPitch = 16;
constexpr int kSoundConfirm = 1;
constexpr int kSoundCancel = 2;
constexpr int kSlotSystemSheet = 49;
constexpr int kFirstRetryText = 23;
constexpr int kRetryEntries = 2;

enum
{
    kPauseQuit,
    kPauseContinue,
    kPauseRetry,
    kPauseMap,
};

constexpr int kMenuStatePlay = 1;
constexpr int kMenuStateEnd = 7;

// Player 1's menu input of this frame: key repeat on the directions, one-shot confirm and cancel.
cInput& MenuInput()
{
    cInput& input = g_Inputs.At(0);
    input.UpdateRepeat();
    input.UpdateTrigger(kMenuTriggerMask);
    return input;
}

void DrawMenuCursor()
{
    const cCursorState& cursor = g_Cursor.Current();
    DDBlt(&g_BackBufferSD, cursor.m_nPixelX, cursor.m_nPixelY, 16, 16, &g_Surfaces[kSlotSystemSheet], 64, 0,
          1);
}
} // namespace

void cGameScene::MenuState()
{
    if (CheckReplayKeys())
        return;
    // The entries follow the progress, which a flow may have changed while the menu was closed.
    BuildPauseMenu();
    if (m_nSubState == 0)
    {
        g_Cursor.Current().m_nY = kPauseContinue;
        m_nSubState = 1;
    }
    else if (m_nSubState != 1)
        return;

    cInput& input = MenuInput();
    g_PauseMenuPos.m_nX = cCmd::GetCenteredX(kMenuCentreX, m_PauseMenu);
    Move(g_Cursor, input.m_wDirection, g_PauseMenuPos.m_nX, g_PauseMenuPos.m_nY, 0, kMenuRowPitch, 1,
         cCmd::CountEnabled(m_PauseMenu));
    PlayCursorSound(input.m_wDirection, 2, 0);

    if (input.m_wButtons & kButtonConfirm)
    {
        switch (cCmd::GetCmdNum(g_Cursor.Current().m_nY, m_PauseMenu))
        {
            case kPauseQuit:
                PlaySystemSound(kSoundConfirm);
                m_nState = kMenuStateEnd;
                if (g_bTestPlay.load())
                {
                    // A single stage played on its own has no title to go back to.
                    RequestGameClose();
                    break;
                }
                // The title opens on the mode that was played.
                g_Cursor.Current().m_nY = g_GameMain.m_nLastTitleMenuKind.load();
                g_GameMain.m_nRequestedScene = SCENE_TITLE;
                m_nSubState = 0;
                break;
            case kPauseContinue:
                PlaySystemSound(kSoundConfirm);
                m_bHoldButtons = 1;
                m_nState = m_nSavedState;
                m_nSubState = m_nSavedSubState;
                break;
            case kPauseRetry:
                PlaySystemSound(kSoundConfirm);
                m_bHoldButtons = 1;
                g_Progress.RestoreStageStart(1);
                SetStage(1, 0);
                m_nState = kMenuStatePlay;
                m_nSubState = 0;
                break;
            case kPauseMap:
                PlaySystemSound(kSoundConfirm);
                m_bHoldButtons = 1;
                g_Progress.RestoreStageStart(0);
                g_Progress.m_nReturned = 1;
                g_GameMain.m_nRequestedScene = SCENE_WORLD_MAP;
                m_nSubState = 0;
                m_nState = kMenuStateEnd;
                break;
            default:
                break;
        }
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(kSoundCancel);
        m_bHoldButtons = 1;
        m_nState = m_nSavedState;
        m_nSubState = m_nSavedSubState;
        return;
    }
    Draw(0, 1, 0, 1);
    cCmd::DrawMenu(&g_BackBufferSD, g_PauseMenuPos.m_nX, g_PauseMenuPos.m_nY, m_PauseMenu);
    DrawMenuCursor();
}

void cGameScene::RetryMenuState()
{
    if (CheckReplayKeys())
        return;
    if (m_nSubState == 0)
    {
        g_Cursor.Current().m_nY = 0;
        m_nSubState = 1;
    }
    else if (m_nSubState != 1)
        return;

    cInput& input = MenuInput();
    g_RetryMenuPos.m_nX = GetMenuLeft(kMenuCentreX, kFirstRetryText, kRetryEntries, 1);
    Move(g_Cursor, input.m_wDirection, g_RetryMenuPos.m_nX, g_RetryMenuPos.m_nY, 0, kMenuRowPitch, 1,
         kRetryEntries);
    PlayCursorSound(input.m_wDirection, 2, 0);

    if (input.m_wButtons & kButtonConfirm)
    {
        PlaySystemSound(kSoundConfirm);
        if (g_Cursor.Current().m_nY == 0)
        {
            SetStage(1, 0);
            m_nState = kMenuStatePlay;
            // The press chose the entry; held on into play it would act there too.
            m_bHoldButtons = 1;
        }
        else
        {
            g_Progress.m_nReturned = 1;
            g_GameMain.m_nRequestedScene = SCENE_WORLD_MAP;
            m_nSubState = 0;
            m_nState = kMenuStateEnd;
        }
        return;
    }
    Draw(0, 1, 0, 1);
    DrawTextList(&g_BackBufferSD, g_RetryMenuPos.m_nX, g_RetryMenuPos.m_nY, kFirstRetryText, kRetryEntries,
                 1);
    DrawMenuCursor();
}
