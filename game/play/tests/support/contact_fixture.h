// Characters and shots that touch, made in code on the play-scene fixture: characters whose body
// and shot boxes are their block boxes, shots with their damage box over a spot, flows that only
// note that their trigger started them (and whom it named), and a record of the sounds asked for.
#pragma once

#include "game/play/tests/support/play_fixture.h"

#include <windows.h>

#include <vector>

namespace playtest
{

class cContactTest : public cPlaySceneTest
{
public:
    // A music request as the main window got it, with the loop value the progress record held then.
    struct cMusicRequest
    {
        int m_nAction;
        int m_nMusic;
        int m_nValueThen;
        bool operator==(const cMusicRequest&) const = default;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // A character on screen with full HP (also its maximum), in the faction's list.
    cStageChara& Chara(int nColumn, int nFaction, int nHP = 100);
    cPlayerChara& Player(int nColumn, int nFaction, int nHP = 100);
    // The body and shot boxes where the block box now is.
    static void SyncBoxes(cChara& chara);
    // A shot (or sword) of the owner's faction, or of nFaction without owner, its block and damage
    // boxes over the character's block box; filed in the scene's lists and with its owner.
    cShotObj& ShotAt(const cChara& over, cChara* pOwner, int nFaction = -1, int nPower = 10);
    // A flow of the trigger without commands; with nSlot 0..3 the character that the trigger names
    // becomes that target. Its index.
    static int AddFlow(cChara& chara, int nTrigger, int nSlot = -1, int nId = 0);
    static bool Started(const cChara& chara, int nFlow);
    // Lets the flows be started again: ended, and the frame's marks cleared.
    static void ResetFlows(cChara& chara);
    // The sounds asked for since the last call.
    std::vector<int> TakeSounds();
    std::vector<cMusicRequest> TakeMusic();

private:
    HWND m_hSoundWnd = nullptr;
    HWND m_hOldMain = nullptr;
};

} // namespace playtest
