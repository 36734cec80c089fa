// The play scene's record: its members as a new scene has them. The scene's states, frame and
// drawing are built on this.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "game/shell/front_scene.h"

cGameScene::cGameScene()
    : m_nState(-1), m_nSubState(0), m_aStateProc{}, m_nSavedState(0), m_nSavedSubState(0), m_nResult(0),
      m_FactionCharas(kFactionCount), m_FactionShots(kFactionCount), m_bQuit(0), m_bItemListMsg(0),
      m_nPlayers(1), m_nSubStep(0), m_nSubStepCount(0), m_nTimeLeft(0), m_bNoTimeLimit(0), m_nPlayFrames(0),
      m_nPlayTime(0), m_nBannerFrames(0), m_nBanner2Frames(0), m_nRandSeed(0), m_bHoldButtons(0),
      m_bCheckHp(0), m_StageVars(kStageVarCount, 0), m_GroupMarks(kGroupMarkCount, 0), m_nFps(0),
      m_nNextCharaNo(0), m_nNextItemNo(0), m_nNextShotNo(0), m_bCullCharas(0), m_bCullBlockCharas(0),
      m_bCullItems(0), m_nFrame(0), m_nNextStageNo(0), m_bAutoRankable(0), m_bRanked(0), m_bShowStatus(0),
      m_bInContacts(0), m_PauseMenu(kPauseMenuEntries)
{
    m_aStateProc[0] = &cGameScene::FadeIn;
    m_aStateProc[1] = &cGameScene::ReadyState;
    m_aStateProc[2] = &cGameScene::PlayFrame;
    m_aStateProc[3] = &cGameScene::MenuState;
    m_aStateProc[4] = &cGameScene::EndState;
    m_aStateProc[5] = &cGameScene::RetryMenuState;
    m_aStateProc[6] = &cGameScene::GameOverState;
    m_aStateProc[7] = &cGameScene::End;
    // The window's music handler writes the number playing from here on.
    g_Progress.m_nMessageValue = 0;
    m_ScrollX.m_nAxis = 0;
    m_ScrollX.m_nScreen = 640;
    m_ScrollY.m_nAxis = 1;
    m_ScrollY.m_nScreen = 480;
}

cGameScene::~cGameScene()
{
    ReleaseCondRangeCache();
    ReleaseScenePictures(g_PlaySceneSlots);
    for (cVector<DDSURFACEDATA>* pSurfaces : {&g_CharaBmpSurfaces, &g_SwordSurfaces, &g_EffectSurfaces})
    {
        DDReleaseSurfaceArray(*pSurfaces);
        pSurfaces->clear();
    }
    g_CharaBmpDescs.clear();
    g_SwordDescs.clear();
    g_EffectDescs.clear();
    ClearPictures();
    ClearMsgSurfaces();
}

int cGameScene::GetStageFrameRate() const
{
    return g_LoadedStage.m_nFrameRate;
}

char* cGameScene::EntryName()
{
    // The name-entry dialog writes the name in place: the text keeps room for it and ends at its
    // first terminator.
    if (m_RankName.size() < static_cast<size_t>(kEntryNameBytes))
        m_RankName.resize(kEntryNameBytes, '\0');
    return m_RankName.data();
}

void cGameScene::SetMsgWait(int nKind, int bKeyWait, int nFrames, int bNoDelay)
{
    m_Wait.m_nKind = nKind;
    m_Wait.m_bKeyWait = bKeyWait;
    m_Wait.m_nFrames = nFrames;
    m_Wait.m_nExtra = 0;
    m_Wait.m_nDelay = bKeyWait && nKind == 1 && !bNoDelay ? 10 : 0;
}

cGameScene& GameScene()
{
    return *static_cast<cGameScene*>(g_pGameScene.load());
}
