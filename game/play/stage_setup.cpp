// The stage set-up: the runtime of one stage run built from the stage record, every time a stage
// starts (entering the play scene, after a miss, on a retry, when a replay starts again). Nothing of
// an earlier run survives it but the progress record.
#include "game/play/game_scene.h"

#include "common/list_block_allocator.h"
#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/files/game_stage.h"
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/files/replay_stage.h"
#include "game/files/stage_load.h"
#include "game/play/block_map.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/play/system_sound.h"
#include "game/records/clone_offsets.h"
#include "game/shell/front_scene.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "game/shell/timing.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <windows.h>
#include <mmsystem.h>
#include <wincrt.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr int kTitleKindReplay = 4;
constexpr int kMapMargin = 10;
constexpr int kDefaultFrameRate = 60;

bool InReplayPlayback()
{
    return g_GameMain.m_nLastTitleMenuKind.load() == kTitleKindReplay;
}

// A damaged stage may carry a frame rate the frame pacing cannot keep or a check precision whose
// schedule never ends; such a stage plays at the usual rate, checking every sub-step.
void MendTimingSettings(cStage& stage)
{
    if (stage.m_nFrameRate < 1)
        stage.m_nFrameRate = kDefaultFrameRate;
    if (stage.m_nShotHitPrecision < 0)
        stage.m_nShotHitPrecision = 0;
}

// The replay of this run: played back from its start with its own seed, or, while replays are
// recorded, a new recording (the last one kept for saving as the previous stage's) with a new seed.
// Without recording the seed of the previous run is kept.
void StartReplay(int32_t& nSeed)
{
    if (InReplayPlayback())
    {
        nSeed = g_Replay.m_nSeed;
        g_Replay.Rewind();
    }
    else if (g_SystemData.m_nReplayKey)
    {
        g_PrevReplayStartProgress = g_ReplayStartProgress;
        g_ReplayStartProgress = g_Progress;
        g_PrevReplay.Assign(g_Replay);
        g_Replay.Reset();
        nSeed = static_cast<int32_t>(timeGetTime());
        g_Replay.m_nSeed = nSeed;
    }
    win_srand(static_cast<unsigned int>(nSeed));
}

// The stage's music: a new start restarts it unless the stage keeps the music already playing; a
// retry starts it only when something else plays.
void StartStageMusic(const cStage& stage, int bNewStart)
{
    const int nMusic = stage.m_nBgm;
    const int nValue = stage.m_nBgmLoop;
    const int bKeep = stage.m_nKeepBgm;
    const int nPlaying = g_Progress.m_nMessageValue;
    if (bNewStart)
    {
        if (!bKeep || nMusic != nPlaying)
            PostMusicAction(nMusic, nValue);
        else if (nMusic == 0)
            PostMusicAction(0, nValue);
    }
    else if (nMusic != nPlaying)
    {
        PostMusicAction(nMusic, nValue);
    }
}

void SetUpAxisX(cScroll& sx, const cStage& stage)
{
    sx.m_nAxis = 0;
    sx.m_nScreen = 640;
    sx.m_nMargin = kMapMargin;
    sx.m_nMapExtent = stage.m_nWidthDots + 640;
    sx.m_nMapCells = stage.m_nWidth + 2 * kMapMargin;
    cStage::CalcPitch(stage.m_nWidth + 2 * kMapMargin, sx.m_nPitch, sx.m_nPitchShift);
    sx.m_nDefMin = 320;
    sx.m_nDefMax = (stage.m_nWidth + kMapMargin) * 32;
    if (sx.m_nDefMax < 0)
        sx.m_nDefMax = 0;
    sx.SetSpeed(stage.m_nScrollModeX, stage.m_nAutoScrollSpeedX);
    sx.SetLimits(stage.m_nScrollLimit[cStage::LIMIT_LEFT], stage.m_nScrollLimit[cStage::LIMIT_RIGHT],
                 stage.m_nScrollLimitOn[cStage::LIMIT_LEFT], stage.m_nScrollLimitOn[cStage::LIMIT_RIGHT]);
}

void SetUpAxisY(cScroll& sy, const cStage& stage)
{
    sy.m_nAxis = 1;
    sy.m_nScreen = 480;
    sy.m_nMargin = kMapMargin;
    sy.m_nMapExtent = stage.m_nHeightDots + 640;
    sy.m_nMapCells = stage.m_nHeight + 2 * kMapMargin;
    sy.m_nPitch = stage.m_nHeight + 2 * kMapMargin;
    sy.m_nPitchShift = 0;
    sy.m_nDefMin = 320;
    sy.m_nDefMax = (stage.m_nHeight + kMapMargin) * 32;
    if (sy.m_nDefMax < 0)
        sy.m_nDefMax = 0;
    sy.SetSpeed(stage.m_nScrollModeY, stage.m_nAutoScrollSpeedY);
    sy.SetLimits(stage.m_nScrollLimit[cStage::LIMIT_TOP], stage.m_nScrollLimit[cStage::LIMIT_BOTTOM],
                 stage.m_nScrollLimitOn[cStage::LIMIT_TOP], stage.m_nScrollLimitOn[cStage::LIMIT_BOTTOM]);
}

int AnySideOn(const cStageSubRec& area)
{
    for (int i = 0; i < cStageSubRec::SIDE_COUNT; ++i)
        if (area.m_nOn[i])
            return 1;
    return 0;
}

// Player 1 from its placed entry (already given the stock), at its cell or at the forced start.
void SetUpPlayer1(cGameScene& scene, cStage& stage)
{
    cPlayerChara& player = g_PlayerCharas.At(0);
    cEdChara entry = stage.m_vChara.At(game::FindPlayer(stage));
    const cSaveRecord& progress = g_Progress;
    if (progress.m_nRestart)
        entry.m_bRight = static_cast<unsigned char>(progress.m_nRestartValue);
    const double dHomeX = (entry.m_sX + kMapMargin) * 32 + 16;
    const double dHomeY = (entry.m_sY + kMapMargin) * 32 + 16;
    player.SetUpPlayer(scene.m_nNextCharaNo++, entry, dHomeX, dHomeY);
    int nColumn = entry.m_sX;
    int nRow = entry.m_sY;
    if (progress.m_nRestart)
    {
        nColumn = progress.m_nRestartX;
        nRow = progress.m_nRestartY;
    }
    player.SetBlockPos(nColumn, nRow);
    const double dOfsX = ScaledOffsetX(entry, 0, entry.m_bRight);
    const double dOfsY = ScaledOffsetY(entry, 0, entry.m_bRight);
    player.m_dX += dOfsX;
    player.m_dRight += dOfsX;
    player.m_dY += dOfsY;
    player.m_dBottom += dOfsY;
    if (stage.m_nStatusFromStock)
        g_Progress.ApplyCarryOverHpSp(0, player.m_nHP, player.m_nSP);
    player.m_Anime.Set(player.m_bFlying ? 2 : 0, true);
}

// Which sub-steps of a frame check contacts of characters and shots: all of them at precision 0,
// else P of the N spread evenly, the last one added when the spread fell short.
void BuildShotSchedule(cVector<int32_t>& schedule, int nSubSteps, int nPrecision)
{
    if (nPrecision <= 0)
    {
        schedule.assign(static_cast<size_t>(nSubSteps), 1);
        return;
    }
    schedule.assign(static_cast<size_t>(nSubSteps), 0);
    const double dStep = static_cast<double>(nSubSteps) / nPrecision;
    int nCount = 0;
    for (double x = 0.0; static_cast<int>(x) < nSubSteps; x += dStep)
    {
        schedule.At(static_cast<int>(x)) = 1;
        ++nCount;
    }
    if (nCount < nPrecision)
        schedule.At(nSubSteps - 1) = 1;
}

// The charas placed in the stage (computer-controlled ones; the player's placement is player 1),
// each with the item placed on its cell when it holds one; the other items lie free.
void SpawnPlacements(cGameScene& scene, const cStage& stage)
{
    // Each character's own copy of its flow list is cut from shared blocks, as the stage's read cuts
    // the placed entries' lists, instead of a heap allocation for each.
    cListBlockScope flowBlocks;
    cVector<uint8_t> used(static_cast<size_t>(stage.m_vItem.size()), 0);
    for (const cEdChara& placed : stage.m_vChara)
    {
        if (placed.m_cControl != 1)
            continue;
        const int nHeld = placed.m_nHeldItem;
        if (nHeld >= 0 && nHeld < static_cast<int>(stage.m_vItem.size()))
        {
            used.At(nHeld) = 1;
            scene.SpawnPlacedChara(g_StageCharas, placed.m_sX, placed.m_sY, scene.m_nNextCharaNo, placed,
                                   nullptr, nHeld, scene.m_nNextItemNo++);
        }
        else
        {
            scene.SpawnPlacedChara(g_StageCharas, placed.m_sX, placed.m_sY, scene.m_nNextCharaNo, placed,
                                   nullptr);
        }
    }
    for (size_t i = 0; i < stage.m_vItem.size(); ++i)
    {
        if (used[i])
            continue;
        const cEdItem& item = stage.m_vItem[i];
        scene.SpawnPlacedItem(g_StageItems, item.m_sX, item.m_sY, scene.m_nNextItemNo, item);
    }
}

// The menu-free parts of the scene that a stage run starts without.
void ResetSceneParts(cGameScene& scene)
{
    scene.m_MsgWins.clear();
    scene.m_Effects.clear();
    scene.m_ScreenEffect = cScrEffectRun();
    scene.m_ScreenColour.Reset();
    scene.m_Wait.m_nExtra = 0;
    scene.ClearPictures();
    scene.ClearMsgSurfaces();
}

void ResetInputAndTiming(cGameScene& scene, cStage& stage)
{
    for (int i = 0; i < scene.m_nPlayers && i < g_Inputs.Count(); ++i)
    {
        g_Inputs.At(i).ClearHistory();
        g_Inputs.At(i).ResetCommandHistory();
    }
    g_Cursor.Reset();
    FrameSkipCounter(0, static_cast<DWORD>(stage.m_nFrameRate));
    for (cScrollLayer& layer : stage.m_vScrollLayer)
    {
        layer.m_dExtra[0] = 0.0;
        layer.m_dExtra[1] = 0.0;
    }
    // At 8 bits the fades work on the working palette: it starts the stage as the master palette.
    if (!lpDTCon && g_DDConfig.m_nBpp == 8)
    {
        std::memcpy(g_WorkPal, g_PalBuf, sizeof g_WorkPal);
        if (lpDDPalette)
            lpDDPalette->SetEntries(0, 0, 256, g_WorkPal);
    }
    g_GameMain.m_nFrameRate = stage.m_nFrameRate;
}

} // namespace

void cSaveRecord::ClearScore()
{
    m_nScore = 0;
    for (int& nTotal : m_nResultTotal)
        nTotal = 0;
}

void cGameScene::FileChara(cChara& chara, bool bAtFront)
{
    cList<cChara*>& list = m_FactionCharas.At(chara.m_nFaction);
    if (bAtFront)
    {
        list.push_front(&chara);
        chara.m_Filing.m_Node = list.begin();
    }
    else
    {
        list.push_back(&chara);
        chara.m_Filing.m_Node = std::prev(list.end());
    }
    chara.m_Filing.m_pList = &list;
}

void cGameScene::UnfileChara(cChara& chara)
{
    if (chara.m_Filing.m_pList == nullptr)
        return;
    chara.m_Filing.m_pList->erase(chara.m_Filing.m_Node);
    chara.m_Filing.Forget();
}

cStageCharaList::iterator cGameScene::EraseChara(cStageCharaList::iterator node)
{
    cStageChara& chara = *node;
    // The block characters' index loses the block character where it stands (a walk of the block
    // characters, as each character's pass makes).
    if (!m_bBlockIndexStale && chara.m_Entry.m_cBlock != 0)
    {
        const auto it = std::find(m_BlockCharaIndex.begin(), m_BlockCharaIndex.end(), &chara);
        if (it != m_BlockCharaIndex.end())
            m_BlockCharaIndex.erase(it);
        else
            m_bBlockIndexStale = 1;
    }
    m_bBuryGathered = 0;
    chara.Unlink();
    UnfileChara(chara);
    return g_StageCharas.erase(node);
}

void cGameScene::SetStage(int bRestore, int bNewStart)
{
    cStage& stage = g_LoadedStage;

    // 1-2: the runtime lists of the last run go.
    WriteErrorLog("In SetStage");
    m_nFrame = 0;
    m_FactionShots.assign(kFactionCount, cList<cShotObj*>());
    m_Shots.clear();
    m_FactionCharas.assign(kFactionCount, cList<cChara*>());
    for (cPlayerChara& player : g_PlayerCharas)
        player.m_Filing.Forget();
    g_StageCharas.clear();
    m_bBlockIndexStale = 1;
    m_bBuryGathered = 0;
    g_StageItems.clear();

    // 3: a restart plays the stage's settings as they were loaded (a replay read again first). The
    // palettes and placements are not settings: they stay as loaded.
    if (bRestore)
    {
        if (InReplayPlayback())
        {
            cGameReplayStage replayStage;
            if (!LoadReplayFile(g_Replay, g_StagePath.c_str(), replayStage, g_Progress))
                PostMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
        }
        stage.CopySettingsFrom(g_PlayStage, 0);
    }
    MendTimingSettings(stage);

    // 4-6: the seed, the stock (which may change the music and the time), the music.
    StartReplay(m_nRandSeed);
    if (stage.m_nStatusFromStock)
        g_Progress.ApplyCarryOver(0, stage.m_vChara.At(game::FindPlayer(stage)), stage);
    StartStageMusic(stage, bNewStart);

    // 7: counters and the timing that the hit level gives.
    // The next menu scene starts its own music again.
    ForgetFrontMusic();
    m_nNextCharaNo = 0;
    m_nNextItemNo = 0;
    m_nNextShotNo = 0;
    stage.SetHitLevel(stage.m_nHitLevel);

    // 8-10: the scroll axes and the block map.
    SetUpAxisX(m_ScrollX, stage);
    SetUpAxisY(m_ScrollY, stage);
    if (!BuildBlockMap(stage, m_ScrollY.m_nPitch, m_ScrollX.m_nPitchShift))
    {
        ErrorBox("メモリ不足により、ステージの初期設定に失敗しました！");
        PostMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
        return;
    }

    // 11-12: player 1 and the view on it.
    m_nPlayers = 1;
    g_PlayerCharas.resize(1);
    WriteErrorLog("A");
    SetUpPlayer1(*this, stage);
    WriteErrorLog("B");
    cPlayerChara& player = g_PlayerCharas.At(0);
    m_ScrollX.m_dPos = player.m_dX + player.m_nBoxW / 2 - 320;
    m_ScrollX.Clamp();
    m_ScrollY.m_dPos = player.m_dY + player.m_nBoxH / 2 - 240;
    m_ScrollY.Clamp();
    player.UpdateCharaScreenRect();
    RenewSightMask();

    // 13-17: the placed charas and items, the faction lists, the removal switches.
    m_StageVars.assign(kStageVarCount, 0);
    WriteErrorLog("10");
    SpawnPlacements(*this, stage);
    WriteErrorLog("11");
    WriteErrorLog("12");
    WriteErrorLog("C");
    WriteErrorLog("D");
    FileChara(player);
    for (cStageChara& chara : g_StageCharas)
        FileChara(chara);
    m_bCullCharas = AnySideOn(stage.m_SubRec[cStage::SUBREC_ENEMY]);
    m_bCullBlockCharas = AnySideOn(stage.m_SubRec[cStage::SUBREC_ENEMY_BLOCK]);
    m_bCullItems = AnySideOn(stage.m_SubRec[cStage::SUBREC_ITEM]);

    // 18-21: the scene's windows and counters, the score of the run.
    ResetSceneParts(*this);
    BuildShotSchedule(m_ShotCheckSubSteps, stage.m_nSubSteps, stage.m_nShotHitPrecision);
    m_nResult = 0;
    m_nBannerFrames = 0;
    m_nBanner2Frames = 0;
    if (stage.m_nTimeLimitOn)
    {
        m_bNoTimeLimit = 0;
        m_nTimeLeft = stage.m_nTimeLimit;
    }
    else
    {
        m_nTimeLeft = 999;
        m_bNoTimeLimit = 1;
    }
    m_nPlayFrames = 0;
    m_nPlayTime = 0;
    m_GroupMarks.assign(kGroupMarkCount, 0);
    m_nNextStageNo = 0;
    m_nSubStep = 0;
    m_nSubStepCount = 0;
    g_Progress.m_nStageScore = 0;
    if (InReplayPlayback() || (g_bStartedByEditor.load() && g_bTestPlay.load()))
        g_Progress.ClearScore();
    g_Progress.SnapshotStageStart();

    // 22-24: input, cursor, frame counters, layers, palette and the frame rate.
    ResetInputAndTiming(*this, stage);

    // 25: everybody's first target is player 1.
    player.InitTargets(nullptr);
    for (cStageChara& chara : g_StageCharas)
        chara.InitTargets(nullptr);

    // 26: the flows of the stage's start. Without the old behaviour only characters whose
    // appearance holds take part.
    const bool bAll = g_SystemData.m_nCompat696 != 0;
    if (!bAll)
        UpdateActivity();
    player.TriggerFlows(FLOWTRIGGER_BEFORE_STAGE);
    for (auto it = g_StageCharas.begin(); it != g_StageCharas.end();)
    {
        cStageChara& chara = *it;
        if (!bAll && !chara.m_bActive)
        {
            ++it;
            continue;
        }
        chara.TriggerFlows(FLOWTRIGGER_BEFORE_STAGE);
        if (chara.m_bVanish)
        {
            it = EraseChara(it);
        }
        else if (chara.m_nHP <= 0)
        {
            KillCharaAndEnd(chara);
            it = EraseChara(it);
        }
        else
        {
            ++it;
        }
    }

    // 27.
    UpdateActivity();
    m_bShowStatus = stage.m_nStatusWindow;
    DDSetVirtualBack(0);
    WriteErrorLog("Out SetStage");
}
