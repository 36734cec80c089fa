// The play scene's frame: the input of player 1 (or the replay's), the play time and the time limit,
// and the sub-steps in which everything moves, collides and counts. The order of the steps is the
// behaviour a stage is built against, and a recorded replay only plays back when every frame runs
// them in exactly this order.
#include "common/logs.h"
#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/flow/conditions.h"
#include "game/play/game_scene.h"
#include "game/play/system_sound.h"
#include "game/shell/game_main.h"
#include "game/shell/timing.h"

namespace
{
constexpr int kSoundPause = 4;
constexpr int kFrameSoundPlayerDeath = 8;
constexpr int kStateReady = 1;
constexpr int kStateMenu = 3;
constexpr int kFrameStateStageEnd = 4;
constexpr int kGameTypeReplay = 4;
constexpr int kMaxPlayTime = 599999; // 99 minutes 59.99 seconds
constexpr int kMaxTimeLeft = 999;
} // namespace

void cGameScene::PlayFrame()
{
    if (m_bQuit)
    {
        PostMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
        return;
    }
    if (CheckPauseKey())
    {
        m_nSubState = 0;
        m_nState = kStateMenu;
        return;
    }
    if (CheckReplayKeys() != 0)
        return;
    m_nFrame += 1;

    cInput& input = g_Inputs.At(0);
    if (g_GameMain.m_nLastTitleMenuKind == kGameTypeReplay)
    {
        input.ClearDirection();
        input.ClearButtons();
        WORD wDirection = 0, wButtons = 0;
        if (g_Replay.Play(wDirection, wButtons) != 0)
        {
            // The recording is over: the stage starts again from the progress it began with.
            g_Progress.RestoreStageStart(1);
            SetStage(1, 1);
            m_nState = kStateReady;
            return;
        }
        input.m_wDirection = wDirection;
        input.m_wButtons = wButtons;
        input.m_nNumDir = input.GetNumDir();
        input.RecordHistory();
        input.UpdateCommandHistory();
    }
    else
    {
        // A press that a menu or window has taken does not also act in play: it is held off until
        // every button is up again.
        if (input.m_wButtons == 0)
            m_bHoldButtons = 0;
        else if (m_bHoldButtons)
            input.m_wButtons = 0;
        input.RecordHistory();
        input.UpdateCommandHistory();
        if (g_SystemData.m_nReplayKey)
            g_Replay.Record(input.m_wDirection, input.m_wButtons);
    }

    cPlayerChara& player = g_PlayerCharas.At(0);
    StepPlayTime();
    if (StepTimeLimit(-1) && !player.m_bDead)
    {
        PlaySystemSound(kFrameSoundPlayerDeath);
        if (player.Die() == 1)
            ClearInFrame();
        return;
    }

    player.ResetFlowFrameFlags();
    for (cStageChara& chara : g_StageCharas)
        if (!chara.m_bDead)
            chara.ResetFlowFrameFlags();
    for (cStageChara& chara : g_StageCharas)
    {
        chara.m_bPinScreenX = 0;
        chara.m_bPinScreenY = 0;
    }
    player.m_bPinScreenX = 0;
    player.m_bPinScreenY = 0;

    const int nSubSteps = g_LoadedStage.m_nSubSteps;
    for (int nStep = 1; nStep <= nSubSteps; ++nStep)
    {
        m_nSubStep = nStep;
        m_nSubStepCount += 1;
        switch (RunSubStep(player))
        {
            case kFrameClear:
                ClearInFrame();
                return;
            case kFrameDeath:
                PlayerDeathInFrame(player);
                return;
            case kFrameEnds:
                return;
            default:
                break;
        }
    }
    Draw(1, 0, 1, 1);
}

int cGameScene::RunSubStep(cPlayerChara& player)
{
    UpdateActivity();
    if (!player.m_bDead)
        CountLifetimes();
    PrepareMotion(player);
    m_ScrollX.Step();
    m_ScrollY.Step();
    // Block characters move first, so that the player and the others collide with where they
    // now are; the player moves before the others.
    if (!player.m_bDead)
    {
        if (const int r = StepBlockCharas())
            return r;
    }
    if (!player.m_bDead)
    {
        if (const int r = StepPlayer(player))
            return r;
    }
    if (!player.m_bDead)
    {
        if (const int r = StepOtherCharas())
            return r;
    }
    StepShots();
    if (m_nSubStep == 1 && !player.m_bDead)
        CullOutsideAreas();
    if (!player.m_bDead)
    {
        int r = RunFloorBlockItem(player);
        if (r == 0)
            r = ProcessContacts();
        if (r == 1)
            return kFrameClear;
        if (r == 2)
            return kFrameDeath;
    }
    if (!player.m_bDead)
    {
        const int r = ProcessItems(player);
        if (r == 1)
            return kFrameClear;
        if (r == 2)
            return kFrameDeath;
    }
    return kFrameGoesOn;
}

void cGameScene::ClearInFrame()
{
    BeginStageEnd();
    m_nState = kFrameStateStageEnd;
}

void cGameScene::PlayerDeathInFrame(cPlayerChara& player)
{
    PlaySystemSound(kFrameSoundPlayerDeath);
    if (player.Die() == 1)
        ClearInFrame();
    // Otherwise the death shows and the miss follows from the drawing of the player.
}

int cGameScene::CheckPauseKey()
{
    if ((GetAsyncKeyState(VK_SPACE) & 0x8000) == 0)
        return 0;
    PlaySystemSound(kSoundPause);
    m_nSavedState = m_nState;
    m_nSavedSubState = m_nSubState;
    return 1;
}

void cGameScene::StepPlayTime()
{
    if (m_nPlayTime >= kMaxPlayTime)
        return;
    m_nPlayFrames += 1;
    const int64_t nTime = static_cast<int64_t>(m_nPlayFrames) * 100 / 60;
    m_nPlayTime = nTime > kMaxPlayTime ? kMaxPlayTime : static_cast<int>(nTime);
}

int cGameScene::StepTimeLimit(int nStep)
{
    if (m_bNoTimeLimit)
        return 0;
    if (FrameSkipCounter(1, 60) != 1)
        return 0;
    m_nTimeLeft += nStep;
    if (m_nTimeLeft > kMaxTimeLeft)
    {
        m_nTimeLeft = kMaxTimeLeft;
        return 0;
    }
    if (m_nTimeLeft <= 0)
    {
        m_nTimeLeft = 0;
        return 1;
    }
    return 0;
}

void cGameScene::UpdateActivity()
{
    if (!g_PlayerCharas.empty())
    {
        cPlayerChara& player = g_PlayerCharas.At(0);
        player.m_bActive = 1;
        player.m_bOnScreen = 1;
    }
    for (uint8_t& byMark : m_GroupMarks)
        byMark = 0;
    for (cStageChara& chara : g_StageCharas)
    {
        if (CheckCharaAppear(chara))
        {
            chara.m_bActive = 1;
            chara.m_bOnScreen = chara.IsOnScreen();
            chara.InActionRange(m_GroupMarks);
        }
        else
        {
            chara.m_bActive = 0;
            chara.m_bOnScreen = 0;
        }
    }
    // Apart from the range test: a group acts together once any of its members is in range.
    for (cStageChara& chara : g_StageCharas)
        chara.m_bActs = chara.m_bActive && chara.TestActivity(m_GroupMarks) ? 1 : 0;
    for (cActState& item : g_StageItems)
    {
        if (CheckItemAppear(item))
        {
            item.m_bActive = 1;
            item.m_bOnScreen = item.IsOnScreen();
        }
        else
        {
            item.m_bActive = 0;
            item.m_bOnScreen = 0;
        }
    }
    for (cShotObj& shot : m_Shots)
    {
        shot.m_bActive = 1;
        shot.m_bOnScreen = shot.IsOnScreen();
    }
}

int cGameScene::CheckCharaAppear(cStageChara& chara)
{
    cEdChara& entry = chara.m_Entry;
    if (entry.m_vCond.empty())
        return 1;
    if (entry.m_bCondLatch && chara.m_bAppearMet)
        return 1;
    if (!EvalCondList(entry.m_vCond, entry.m_cCondType, chara))
        return 0;
    chara.m_bAppearMet = 1;
    return 1;
}

int cGameScene::CheckItemAppear(cActState& item)
{
    cEdItem& entry = item.m_Item;
    if (entry.m_vCond.empty())
        return 1;
    if (entry.m_bCondLatch && item.m_bAppearMet)
        return 1;
    // Items speak of player 1; without a player there is nobody the conditions could hold for.
    if (g_PlayerCharas.empty())
        return 0;
    if (!EvalCondList(entry.m_vCond, entry.m_cCondType, g_PlayerCharas.At(0)))
        return 0;
    item.m_bAppearMet = 1;
    return 1;
}
