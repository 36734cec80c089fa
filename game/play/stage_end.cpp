// From a stage clear to the next scene: the stage's totals and extra lives, the ranking entry, the
// next stage of a numbered chain and the record of a finished world or challenge.
#include "game/play/game_scene.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/files/stage_load.h"
#include "game/play/player_chara.h"
#include "game/play/system_sound.h"
#include "game/play/thread_handoff.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/game_window.h"
#include "game/shell/rankings.h"
#include "game/shell/startup.h"
#include "game/shell/world_map_scene.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/stage_file.h"
#include "project/system_data.h"
#include "project/world_map_event.h"

#include <windows.h>

#include <cstring>

namespace
{
constexpr int kSoundStageClear = 14;
constexpr int kSoundExtraLife = 15;
constexpr int kSoundRanking = 16;
constexpr int kMaxLives = 99;
constexpr int kExtraLifeFrames = 30;
// What the pause thread waits for after an extra life: frames, never a key.
constexpr int kWaitExtraLife = 4;
constexpr const char* kStageExt = "vexa";

// Game types: the title-menu entry that started the game.
constexpr int kTypeNewStory = 0;
constexpr int kTypeStory = 1;
constexpr int kTypeChallenge = 2;
constexpr int kEndTypeFree = 3;
constexpr int kEndTypeReplay = 4;

// A run that asked for the main window to close must not wait for anything the window does.
bool MainWindowGone()
{
    const HWND hWnd = GetMainWindow();
    return hWnd == nullptr || !IsWindow(hWnd);
}

void PostCloseToMainWindow()
{
    if (const HWND hWnd = GetMainWindow())
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
}
} // namespace

int cGameScene::ExtraLivesEarned(int nOld, int nNew, int nStep)
{
    if (nStep == 0)
        return 0;
    // Truncating divisions, as the totals have always been counted.
    return nNew / nStep - nOld / nStep;
}

void cGameScene::BeginStageEnd()
{
    PlaySystemSound(kSoundStageClear);
    AddStageTotals();
    m_bRanked = 0;
    m_bAutoRankable = 0;
    m_RankPos.assign(kRankTableCount, -1);
    if (!g_bTestPlay.load() && (g_GameMain.m_nRankingOn.load() == 0 || IsLastStage(m_nNextStageNo) == 0))
        return;
    const cSaveRecord& progress = g_Progress;
    m_RankValue.assign({progress.m_nScore, progress.m_nResultTotal[0], progress.m_nResultTotal[1],
                        progress.m_nResultTotal[2], progress.m_nResultTotal[3]});
    if (g_bStartedByEditor.load())
        return;
    const cSysFlagSet& modeTables = g_SystemData.m_vRanking.At(g_GameMain.m_nGameMode.load());
    for (int i = 0; i < kRankTableCount; ++i)
    {
        const bool bModeRanks = i < modeTables.m_bbCriteria.Count() && modeTables.m_bbCriteria[i] != 0;
        const bool bStageRanks = i < g_LoadedStage.m_vnRanking.Count() && g_LoadedStage.m_vnRanking[i] != 0;
        if (!bModeRanks || !bStageRanks)
            continue;
        m_RankPos[i] = g_RankSet.m_vTable.At(i).FindPos(m_RankValue[i]);
        if (m_RankPos[i] != -1)
            m_bAutoRankable = 1;
    }
}

void cGameScene::AddStageTotals()
{
    cSaveRecord& progress = g_Progress;
    const int nOld = progress.m_nScore;
    progress.m_nScore += progress.m_nStageScore;
    if (m_bNoTimeLimit == 0)
        progress.m_nResultTotal[0] += m_nTimeLeft;
    progress.m_nResultTotal[1] += m_nPlayTime;
    const cPlayerChara& player = g_PlayerCharas.At(0);
    progress.m_nResultTotal[2] += player.m_nHP;
    progress.m_nResultTotal[3] += player.m_nSP;

    if (progress.m_nLives == cSaveRecord::kUnlimitedLives || !g_SystemData.m_nClear1Up)
        return;
    const int nExtra = ExtraLivesEarned(nOld, progress.m_nScore, g_SystemData.m_nScorePer1Up);
    for (int i = 0; i < nExtra; ++i)
    {
        progress.m_nLives = progress.m_nLives + 1 > kMaxLives ? kMaxLives : progress.m_nLives + 1;
        PlaySystemSound(kSoundExtraLife);
        // The notice rises over the player while the stage stands still for its frames.
        m_MsgWins.push_back(MakeExtraLifeNotice(player.m_nId));
        const cMsgWin* lpNotice = &m_MsgWins.back();
        SetMsgWait(kWaitExtraLife, 0, kExtraLifeFrames, 0);
        RunHandOff(thPause, &cGameScene::PauseThreadProc, this);
        // Its own frames may have run out in the loop, which then took it from the list already.
        for (auto it = m_MsgWins.begin(); it != m_MsgWins.end(); ++it)
            if (&*it == lpNotice)
            {
                m_MsgWins.erase(it);
                break;
            }
        if (m_bQuit)
        {
            // The window is closing: the lives given so far stay, the rest are dropped.
            PostCloseToMainWindow();
            break;
        }
        // Play resumes once the player is back; a window that goes away ends the wait.
        while (!g_bAppActive.load() && !m_bQuit && !MainWindowGone())
            Sleep(1);
        if (m_bQuit)
            break;
    }
}

int cGameScene::NextStageFileName(std::string& strOut, int nStageNo)
{
    strOut.clear();
    const cSaveRecord& progress = g_Progress;
    if (progress.m_nStageSelect == 0 || m_nNextStageNo == 0)
        return 0;
    std::string strName;
    if (!m_NextStageFile.empty())
    {
        // The stage-clear command stores the name ending in '.'.
        strName = m_NextStageFile.substr(0, m_NextStageFile.size() - 1) + "." + kStageExt;
    }
    else
    {
        const std::string& strStem = progress.m_strStagePath;
        const std::string strBase = strStem.empty() ? strStem : strStem.substr(0, strStem.size() - 1);
        strName = strBase + "-" + std::to_string(nStageNo) + "." + kStageExt;
    }
    // A name that cannot be a path names no stage file.
    std::string strFound;
    if (!FindLatestStageFile(strFound, strName))
        return 0;
    strOut = strFound;
    return 1;
}

int cGameScene::IsLastStage(int nStageNo)
{
    std::string strName;
    return NextStageFileName(strName, nStageNo) == 0 ? 1 : 0;
}

int cGameScene::FinishStage()
{
    cSaveRecord& progress = g_Progress;
    if (g_LoadedStage.m_nStatusToStock)
    {
        for (int j = 0; j < g_PlayerCharas.Count(); ++j)
        {
            const cPlayerChara& player = g_PlayerCharas[j];
            progress.StoreCarryOver(j, player.m_Entry, player.m_nHP, player.m_nSP, player.m_Effect.m_sNo,
                                    player.m_Effect.m_nExecType, player.m_Effect.m_bLoop, m_nTimeLeft,
                                    progress.m_nLives, progress.m_nMessageValue);
        }
    }
    const int nSavedStageNo = progress.m_nPartNo;
    auto loadNextStage = [&]()
    {
        if (progress.m_nStageSelect != 1 || m_nNextStageNo == 0)
            return false;
        progress.m_nPartNo = m_nNextStageNo;
        std::string strName;
        if (!NextStageFileName(strName, m_nNextStageNo) ||
            !game::LoadStageThreaded(strName.c_str(), 1, &g_PlayStage))
            return false;
        g_Replay.Reset();
        g_PrevReplay.Reset();
        return true;
    };

    const int nType = g_GameMain.m_nLastTitleMenuKind.load();
    if (nType > kEndTypeReplay)
        return SCENE_STAGE_SELECT;
    if (nType == kTypeNewStory || nType == kTypeStory)
    {
        if (loadNextStage())
            return SCENE_PLAY;
        progress.m_vnStageFlag.At(progress.m_nStageNo) = 1;
        progress.RecordWorldScore(progress.m_strStagePath, progress.m_strStageName, progress.m_nEntryFlag,
                                  progress.m_nEntryVar, progress.m_nEntryValue, progress.m_nScore);
        const int nGameClear = g_pCurrentWorldPage ? g_pCurrentWorldPage->m_nGameClear : 0;
        if (nGameClear == 1)
            progress.StartNextCycle();
        else if (nGameClear == 2)
        {
            g_Cursor.Current().m_nY = nType;
            return SCENE_TITLE;
        }
        progress.m_nPartNo = nSavedStageNo;
        return SCENE_WORLD_MAP;
    }
    if (nType == kTypeChallenge)
    {
        if (loadNextStage())
            return SCENE_PLAY;
        const int nWorld = progress.m_nStageNo;
        cStageResult& result = progress.m_vStageResult.At(nWorld - 1);
        result.m_nCleared = 1;
        if (progress.m_nScore > result.m_nBestScore)
        {
            progress.m_nBestTotal += progress.m_nScore - result.m_nBestScore;
            result.m_nBestScore = progress.m_nScore;
        }
        if (progress.m_nOpenStage <= nWorld)
        {
            const int nChallenges = g_SystemData.m_nChallengeWorlds;
            progress.m_nOpenStage = nWorld + 1 > nChallenges ? nChallenges : nWorld + 1;
        }
        const char* lpPath = g_lpszPath[PATH_CHALLENGE_FILE];
        if (!progress.Save(lpPath))
        {
            // The clear stays in the running game; the player is told that it was not kept.
            WriteReport("FinishStage : %s could not be written", lpPath);
            ErrorBox("%s に書き込めません！", lpPath);
        }
        progress.m_nPartNo = nSavedStageNo;
        return SCENE_STAGE_SELECT;
    }
    if (nType == kEndTypeFree)
    {
        if (progress.m_nStageSelect == 0 || g_bTestPlay.load())
        {
            progress.m_nRestart = 0;
            return SCENE_PLAY;
        }
        if (m_nNextStageNo != 0)
        {
            progress.m_nPartNo = m_nNextStageNo;
            std::string strName;
            if (NextStageFileName(strName, m_nNextStageNo) &&
                game::LoadStageThreaded(strName.c_str(), 1, &g_PlayStage))
            {
                g_Replay.Reset();
                g_PrevReplay.Reset();
                return SCENE_PLAY;
            }
        }
        progress.m_nPartNo = nSavedStageNo;
        return SCENE_TITLE;
    }
    // Replay playback: the progress as the replay started.
    progress.RestoreStageStart(1);
    return SCENE_PLAY;
}

void cGameScene::RegisterRanking()
{
    if (g_GameMain.m_nRankingOn.load() != 1 || m_bAutoRankable != 1 || m_bRanked != 0)
        return;
    cSaveRecord& progress = g_Progress;
    const int nRankMode = g_Option.m_nRankMode;
    if (nRankMode == 1 || nRankMode == 3)
        m_RankName = g_Option.m_strFixedName;
    else
    {
        m_RankName = progress.m_strRankName;
        g_bNameEntryDone = 0;
        if (!MainWindowGone())
            SendMessageA(GetMainWindow(), WM_GAME_NAME_ENTRY, 0, 0);
        // The dialog sets the flag as it closes; a window that went away (or a request that could not
        // be made) answers nothing, and the entry goes on with the name as it is.
        while (!g_bNameEntryDone.load() && !m_bQuit && !MainWindowGone())
            Sleep(1);
        // The dialog writes the name in place, ending at its first terminator.
        m_RankName.resize(std::strlen(m_RankName.c_str()));
        progress.m_strRankName = m_RankName;
    }
    PlaySystemSound(kSoundRanking);
    for (int i = 0; i < g_RankSet.m_vTable.Count() && i < m_RankPos.Count(); ++i)
        if (m_RankPos[i] != -1)
            g_RankSet.m_vTable[i].Insert(m_RankName.c_str(), m_RankValue.At(i));

    const int nMode = g_GameMain.m_nGameMode.load();
    char szRankPath[MAX_PATH];
    if (MakeRankPath(szRankPath, nMode, progress.m_strStagePath.c_str(), progress.m_nEntryFlag,
                     progress.m_nEntryVar, progress.m_nEntryValue) &&
        !SaveRanking(g_RankSet, nMode, progress.m_strStagePath.c_str(), progress.m_nEntryFlag,
                     progress.m_nEntryVar, progress.m_nEntryValue))
    {
        WriteReport("RegisterRanking : %s could not be written", szRankPath);
        ErrorBox("%s に書き込めません！", szRankPath);
    }
    m_bRanked = 1;
    // The tables stay on screen until the player has seen them; a closing game shows nothing more.
    if (!m_bQuit && !MainWindowGone())
        RunHandOff(g_ResultThread, &cGameScene::ResultThreadProc, this);
}
