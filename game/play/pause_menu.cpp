// The pause menu's entries: quit, continue, retry and back to the map, of which the play mode
// offers the last two only in a world the player has cleared before.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "project/system_data.h"

namespace
{
constexpr int kFirstPauseText = 19;
constexpr int kEntryRetry = 2;
constexpr int kEntryMap = 3;
} // namespace

void cGameScene::BuildPauseMenu()
{
    const cSystemData& sys = g_SystemData;
    m_PauseMenu.clear();
    for (int i = 0; i < kPauseMenuEntries; ++i)
    {
        const int nText = kFirstPauseText + i;
        m_PauseMenu.emplace_back(1, nText < sys.m_vstrTerm.Count() ? sys.m_vstrTerm[nText].c_str() : "");
    }
    const cSaveRecord& progress = g_Progress;
    switch (g_GameMain.m_nGameMode.load())
    {
        case 0:
        {
            const bool bCleared = progress.m_vnStageFlag.At(progress.m_nStageNo) != 0;
            m_PauseMenu[kEntryRetry].m_nEnabled = sys.m_nStoryRetryInPause && bCleared ? 1 : 0;
            m_PauseMenu[kEntryMap].m_nEnabled = sys.m_nStoryMapInPause && bCleared ? 1 : 0;
            break;
        }
        case 1:
        {
            const bool bCleared = progress.m_vStageResult.At(progress.m_nStageNo - 1).m_nCleared != 0;
            m_PauseMenu[kEntryRetry].m_nEnabled = sys.m_nChallengeRetryInPause && bCleared ? 1 : 0;
            m_PauseMenu[kEntryMap].m_nEnabled = 0;
            break;
        }
        case 2:
        case 3:
            m_PauseMenu[kEntryMap].m_nEnabled = 0;
            break;
        default:
            break;
    }
}
