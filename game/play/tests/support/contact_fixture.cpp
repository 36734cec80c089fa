/*
 * Builds contact scenes for tests: it places characters, lays shots over them and adds flows whose
 * start can be checked. SetUp puts a hidden window in the main window's place, and its procedure
 * files sound and music messages into two file-level lists, which TakeSounds and TakeMusic hand
 * out and empty. The character and shot helpers write their values over what the base fixture
 * created, so a test sets up its scene first and then runs the contact code.
 */
#include "game/play/tests/support/contact_fixture.h"

#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/shell/dialog_requests.h"
#include "project/system_data.h"

namespace playtest
{

namespace
{
// Kept outside the class because the window procedure is a plain callback without a fixture
// pointer; SetUp empties both lists so that no test sees another's requests.
std::vector<int> g_Sounds;
std::vector<cContactTest::cMusicRequest> g_MusicRequests;

LRESULT CALLBACK RecordSounds(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        g_Sounds.push_back(static_cast<int>(wParam));
        return 0;
    }
    if (uMsg == WM_GAME_MUSIC)
    {
        // The progress value is read while the message is handled, so a later change to it does
        // not alter the record.
        g_MusicRequests.push_back(
            {static_cast<int>(wParam), static_cast<int>(lParam), g_Progress.m_nMusicAction});
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
} // namespace

void cContactTest::SetUp()
{
    cPlaySceneTest::SetUp();
    g_SystemData.m_nCompat759Damage = 0;
    g_SystemData.m_nCompat759Shot = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordSounds;
    wc.lpszClassName = "MgContactSounds";
    // From the second test on the class already exists and this call fails; the result is ignored
    // because the first registration carries the same procedure.
    RegisterClassA(&wc);
    m_hSoundWnd =
        CreateWindowExA(0, "MgContactSounds", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hSoundWnd, nullptr);
    m_hOldMain = GetMainWindow();
    SetMainWindow(m_hSoundWnd);
    g_Sounds.clear();
    g_MusicRequests.clear();
}

void cContactTest::TearDown()
{
    // The shots leave their owners' lists before the characters go.
    Scene().m_Shots.clear();
    for (auto& list : Scene().m_FactionShots)
        list.clear();
    // The old window goes back in before ours is destroyed, so the main window handle does not
    // name a dead window in between.
    SetMainWindow(m_hOldMain);
    DestroyWindow(m_hSoundWnd);
    g_SystemData.m_nCompat759Damage = 0;
    g_SystemData.m_nCompat759Shot = 0;
    cPlaySceneTest::TearDown();
}

void cContactTest::SyncBoxes(cChara& chara)
{
    // The edges are copied once, so a test that moves a character by hand has to call this again.
    for (cHitBox* pBox : {&chara.m_BodyBox, &chara.m_ShotBox})
    {
        pBox->m_dLeft = chara.m_dX;
        pBox->m_dTop = chara.m_dY;
        pBox->m_dRight = chara.m_dRight;
        pBox->m_dBottom = chara.m_dBottom;
    }
}

cStageChara& cContactTest::Chara(int nColumn, int nFaction, int nHP)
{
    cCharaSpec spec;
    spec.m_nColumn = nColumn;
    spec.m_nRow = m_Spec.m_nHeight - 2;
    spec.m_nFaction = nFaction;
    cStageChara& chara = AddStageChara(spec);
    chara.m_Entry.m_nHp = nHP;
    chara.m_nHP = nHP;
    chara.m_bOnScreen = 1;
    SyncBoxes(chara);
    return chara;
}

cPlayerChara& cContactTest::Player(int nColumn, int nFaction, int nHP)
{
    cCharaSpec spec;
    spec.m_nColumn = nColumn;
    spec.m_nRow = m_Spec.m_nHeight - 2;
    spec.m_nFaction = nFaction;
    cPlayerChara& player = AddPlayer(spec);
    player.m_Entry.m_nHp = nHP;
    player.m_nHP = nHP;
    player.m_bOnScreen = 1;
    SyncBoxes(player);
    return player;
}

cShotObj& cContactTest::ShotAt(const cChara& over, cChara* pOwner, int nFaction, int nPower)
{
    cShotObj shot;
    shot.m_nId = m_nNextId++;
    shot.m_bShot = 1;
    // An owner's faction wins over nFaction, which counts only when pOwner is null; the owner
    // number is then 0.
    shot.m_nFaction = pOwner ? pOwner->m_nFaction : nFaction;
    shot.m_pOwner = pOwner;
    shot.m_nOwnerId = pOwner ? pOwner->m_nId : 0;
    shot.m_bActive = 1;
    shot.m_bOnScreen = 1;
    shot.m_bFlying = 1;
    // A character at x 100 gets a shot from 102 to 109, inset by 2 from its top left corner.
    shot.m_dX = over.m_dX + 2;
    shot.m_dY = over.m_dY + 2;
    shot.m_dRight = shot.m_dX + 7;
    shot.m_dBottom = shot.m_dY + 7;
    shot.m_DamageBox.m_dLeft = shot.m_dX;
    shot.m_DamageBox.m_dTop = shot.m_dY;
    shot.m_DamageBox.m_dRight = shot.m_dRight;
    shot.m_DamageBox.m_dBottom = shot.m_dBottom;
    shot.m_Shot.m_nPower = nPower;
    shot.m_Shot.m_cImpact = 0;
    shot.m_Shot.m_sEffect = 0;
    shot.m_Shot.m_cItemPalette = 0;
    shot.m_Shot.m_bPierceChara = 0;
    shot.m_Shot.m_bPierceBlockChara = 0;
    shot.m_Shot.m_bVanishOnShot = 0;
    // The links must be made with the stored shot, since the local one ends with this method.
    cShotObj& stored = AddShot(Scene().m_Shots, shot);
    RegisterShotLinks(stored);
    return stored;
}

int cContactTest::AddFlow(cChara& chara, int nTrigger, int nSlot, int nId)
{
    cEdFlow flow;
    flow.m_cTrigger = static_cast<unsigned char>(nTrigger);
    flow.m_cId = static_cast<unsigned char>(nId);
    flow.m_vCond.clear();
    flow.m_vKeyCond.clear();
    flow.m_vCmd.clear();
    flow.m_bTimingTarget = nSlot >= 0 ? 1 : 0;
    flow.m_cTimingTarget = static_cast<unsigned char>(nSlot >= 0 ? nSlot : 0);
    chara.m_Entry.m_vFlow.push_back(flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    // The new flow was appended last, so its index is the count less one: the third flow gives 2.
    return chara.m_Flows.Count() - 1;
}

bool cContactTest::Started(const cChara& chara, int nFlow)
{
    return chara.m_Flows.At(nFlow).m_bRunning != 0;
}

void cContactTest::ResetFlows(cChara& chara)
{
    // Only running flows are ended; the frame's marks are cleared afterwards for all of them.
    for (cFlowInst& flow : chara.m_Flows)
        if (flow.m_bRunning)
            flow.End(chara);
    chara.ResetFlowFrameFlags();
}

std::vector<int> cContactTest::TakeSounds()
{
    std::vector<int> sounds;
    // Swapping with an empty list hands over the record and starts a new one in one step.
    sounds.swap(g_Sounds);
    return sounds;
}

std::vector<cContactTest::cMusicRequest> cContactTest::TakeMusic()
{
    std::vector<cMusicRequest> requests;
    requests.swap(g_MusicRequests);
    return requests;
}

} // namespace playtest
