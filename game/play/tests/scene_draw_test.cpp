// The scene's frame as drawn on the null host: the pause menu's frame without objects, the object
// passes by z, a character whose death display has ended leaving the lists, and the hint line of a
// run the editor started.
#include "game/files/globals.h"
#include "game/play/chara_graph.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "project/system_data.h"
#include "support/stage_draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using drawtest::cMode;
using playtest::cCharaSpec;

const cMode kModes[] = {
    {"DD32Window", false, 32, 1},
    {"D3D32Window", true, 32, 1},
};

// The character sheet of either facing in a colour of its own.
constexpr int kLeftColour = 5;
constexpr int kRightColour = 6;

class cSceneDrawTest : public playtest::cStageDrawTest, public ::testing::WithParamInterface<cMode>
{
protected:
    void SetUp() override
    {
        cStageDrawTest::SetUp();
        g_SystemData.m_nHideObjInPause = 0;
        g_LoadedStage.m_nZOrderOn = 0;
        g_LoadedStage.m_vScrollLayer.clear();
        StartDrawing(GetParam(), true);
        MakeSlot(SLOT_CHARA_FIRST, 512, 480, kLeftColour);
        MakeSlot(SLOT_CHARA_FIRST + 1, 512, 480, kRightColour);
        MakeSlot(SLOT_CHARA_STRETCH, 512, 480, kLeftColour);
        MakeSlot(SLOT_CHARA_STRETCH + 1, 512, 480, kRightColour);
        // Every bit of the frame drawn outside the play area is kept off the places looked at.
        Scene().m_bNoTimeLimit = 1;
        Scene().m_nTimeLeft = 999;
    }

    void TearDown() override
    {
        g_SystemData.m_nHideObjInPause = 0;
        g_SystemData.m_vstrTerm.clear();
        g_bTestPlay = 0;
        g_bStartedByEditor = 0;
        cStageDrawTest::TearDown();
    }

    // A character on screen at the cell, facing as asked, of the z.
    cStageChara& Chara(int nColumn, int bFacesRight, int nZ)
    {
        cCharaSpec spec;
        spec.m_nColumn = nColumn;
        spec.m_nRow = 5;
        spec.m_bFacesRight = bFacesRight;
        cStageChara& chara = AddStageChara(spec);
        chara.m_Entry.m_cGraphicKind = 1;
        chara.m_Entry.m_cZ = static_cast<signed char>(nZ);
        chara.m_nGraphic = 1;
        chara.m_bOnScreen = 1;
        return chara;
    }

    // The pixel at the middle of where the character stands on screen.
    DWORD At(const cChara& chara) { return Back(chara.m_rcScreen.left + 16, chara.m_rcScreen.top + 16); }
    // What the frame shows where nothing stands (the stage's background).
    DWORD Empty() { return Back(600, 300); }
};

TEST_P(cSceneDrawTest, ThePauseMenuHidesTheObjectsOnlyWhenTheSystemSaysSoAndNothingPlays)
{
    struct
    {
        const char* pszName;
        int nState, bPlaying, bHide;
        bool bDrawn;
    } const aCases[] = {
        {"pause menu, hide on", 3, 0, 1, false},
        {"pause menu, hide off", 3, 0, 0, true},
        {"pause menu, hide on, drawn by the frame", 3, 1, 1, true},
        {"stage end, hide on", 4, 0, 1, true},
    };
    cStageChara& chara = Chara(3, 0, 0);
    for (const auto& c : aCases)
    {
        DDFillSurface(&g_BackBufferSD, 0);
        Scene().m_nState = c.nState;
        g_SystemData.m_nHideObjInPause = c.bHide;
        Scene().Draw(c.bPlaying, 1, 0, 1);
        EXPECT_EQ(At(chara), c.bDrawn ? Colour(kLeftColour) : Empty()) << c.pszName;
    }
}

TEST_P(cSceneDrawTest, WithZOrderTheHigherZIsDrawnOverWhateverCameFirst)
{
    cStageChara& back = Chara(3, 0, 3);
    cStageChara& front = Chara(3, 1, 1);
    Scene().m_nState = 2;
    // One pass: the list's order, the later character on top.
    Scene().Draw(1, 1, 0, 1);
    EXPECT_EQ(At(back), Colour(kRightColour));
    // Eight passes: z 3 after z 1.
    g_LoadedStage.m_nZOrderOn = 1;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().Draw(1, 1, 0, 1);
    EXPECT_EQ(At(front), Colour(kLeftColour));
    // A z outside the eight passes is never drawn with the order on.
    front.m_Entry.m_cZ = 9;
    back.m_Entry.m_cZ = 9;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().Draw(1, 1, 0, 1);
    EXPECT_EQ(At(front), Empty());
}

TEST_P(cSceneDrawTest, ACharacterWhoseDeathDisplayEndedLeavesBothLists)
{
    cStageChara& dying = Chara(3, 0, 0);
    cStageChara& living = Chara(8, 0, 0);
    dying.m_bDead = 1; // a computer character without an effect ends its display at once
    const cStageChara* pDying = &dying;
    Scene().m_nState = 2;
    Scene().Draw(1, 0, 0, 1);
    ASSERT_EQ(g_StageCharas.size(), 1u);
    EXPECT_EQ(&g_StageCharas.front(), &living);
    const cList<cChara*>& faction = Scene().m_FactionCharas.At(living.m_nFaction);
    EXPECT_EQ(std::count(faction.begin(), faction.end(), pDying), 0);
    EXPECT_EQ(At(living), Colour(kLeftColour));
}

TEST_P(cSceneDrawTest, TheHintLineBelongsToRunsTheEditorStarted)
{
    g_SystemData.m_vstrTerm.assign(30, "");
    g_SystemData.m_vstrTerm[26] = "XXXXXXXXXXXXXXXXXXXX";
    g_SystemData.m_vstrTerm[27] = "XXXX";
    struct
    {
        const char* pszName;
        int bEditor, bTestPlay, bHintOn;
        int nHalfWidth; // dots either side of the centre that the text covers; 0 none
    } const aCases[] = {
        {"normal play", 0, 0, 1, 0},
        {"started by the editor", 1, 0, 1, 160},
        {"single-stage test play", 1, 1, 1, 32},
        {"hint off", 1, 1, 0, 0},
    };
    for (const auto& c : aCases)
    {
        g_bStartedByEditor = c.bEditor;
        g_bTestPlay = c.bTestPlay;
        DDFillSurface(&g_BackBufferSD, 0);
        Scene().Draw(0, 1, 0, c.bHintOn);
        int nLeft = 640, nRight = -1;
        const DWORD dwEmpty = Empty();
        for (int y = 456; y < 472; ++y)
            for (int x = 0; x < 640; ++x)
                if (Back(x, y) != dwEmpty)
                {
                    nLeft = std::min(nLeft, x);
                    nRight = std::max(nRight, x);
                }
        if (c.nHalfWidth == 0)
        {
            EXPECT_EQ(nRight, -1) << c.pszName;
            continue;
        }
        // The text stays within its cells, centred on 320.
        EXPECT_GE(nLeft, 320 - c.nHalfWidth) << c.pszName;
        EXPECT_LT(nLeft, 320 - c.nHalfWidth + 16) << c.pszName;
        EXPECT_LT(nRight, 320 + c.nHalfWidth) << c.pszName;
        EXPECT_GE(nRight, 320 + c.nHalfWidth - 16) << c.pszName;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, cSceneDrawTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<cMode>& info) { return info.param.m_pszName; });

} // namespace
