// The scene's frame as drawn on the null host: the shot sheets composed again when one was lost,
// a running screen effect taking the frame through the virtual back buffer, the pause menu's frame
// without objects, the object passes by z, a character whose death display has ended leaving the
// lists, and the hint line of a run the editor started.
#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/play/chara_graph.h"
#include "game/play/screen_effect_draw.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "project/system_data.h"
#include "support/stage_draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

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

TEST_P(cSceneDrawTest, ALostShotSheetHasBothSheetsComposedAgainBeforeTheFrame)
{
    // The shots of either facing in a colour of their own; the sheets hold a third one.
    constexpr int kShots = 40, kShotsOther = 41, kOld = 42;
    MakeSlot(20, 128, 480, kShots);
    MakeSlot(21, 128, 480, kShotsOther);
    // A sheet is cleared to the transparent colour, as a colour-keyed surface holds it.
    DDSURFACEDATA keyed{};
    ASSERT_TRUE(DDCreateSurface(&keyed, 16, 16, 1, 0, DTMEMORYTYPE_VIDEO_RT));
    DDFillSurface(&keyed, 0);
    const DWORD dwCleared = drawtest::PixelAt(&keyed, 0, 0);
    DDReleaseSurface(&keyed);
    struct
    {
        const char* pszName;
        int bLost0, bLost1;
    } const aCases[] = {
        {"neither lost", 0, 0},
        {"the first lost", 1, 0},
        {"the second lost", 0, 1},
        {"both lost", 1, 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        DDSURFACEDATA* lpSheet0 = MakeSlot(SLOT_SHOT_SHEET, 256, 960, kOld);
        DDSURFACEDATA* lpSheet1 = MakeSlot(SLOT_SHOT_SHEET + 1, 256, 960, kOld);
        lpSheet0->m_bLost = c.bLost0;
        lpSheet1->m_bLost = c.bLost1;
        Scene().m_nState = 2;
        Scene().Draw(1, 0, 1, 1);
        EXPECT_EQ(lpSheet0->m_bLost, 0);
        EXPECT_EQ(lpSheet1->m_bLost, 0);
        const bool bComposed = c.bLost0 || c.bLost1;
        // Each 16-dot cell centred in its 32-dot cell of the sheet, the rest cleared; the first
        // and the last cell of the sheet.
        for (const auto& [x, y] : {std::pair{8, 8}, std::pair{32 * 7 + 23, 32 * 29 + 23}})
        {
            EXPECT_EQ(drawtest::PixelAt(lpSheet0, x, y), Colour(bComposed ? kShots : kOld)) << x << "," << y;
            EXPECT_EQ(drawtest::PixelAt(lpSheet1, x, y), Colour(bComposed ? kShotsOther : kOld))
                << x << "," << y;
        }
        for (const auto& [x, y] : {std::pair{7, 8}, std::pair{8, 24}, std::pair{255, 959}})
        {
            EXPECT_EQ(drawtest::PixelAt(lpSheet0, x, y), bComposed ? dwCleared : Colour(kOld))
                << x << "," << y;
            EXPECT_EQ(drawtest::PixelAt(lpSheet1, x, y), bComposed ? dwCleared : Colour(kOld))
                << x << "," << y;
        }
    }
}

// A screen effect over the frame: the drawing goes to the virtual back buffer under Direct3D, so
// that the effect can take the whole frame as its picture; the screen gets it when it is shown.
class cSceneEffectDrawTest : public cSceneDrawTest
{
protected:
    void SetUp() override
    {
        cSceneDrawTest::SetUp();
        m_SavedEffects = g_Database.m_vScrEffect;
        m_SavedEffectsRev = g_Database.m_vScrEffectRev;
        MakeSlot(SLOT_SCREEN_WORK, 640, 480, 0, 0);
        MakeSlot(SLOT_SCREEN_WORK_PIXELS, 640, 480, 0, 0);
    }
    void TearDown() override
    {
        if (lpDTCon)
            lpDTCon->m_bVirtualBack = 0;
        ScrEffectTemplates.clear();
        ScrEffectTemplatesRev.clear();
        g_Database.m_vScrEffect = m_SavedEffects;
        g_Database.m_vScrEffectRev = m_SavedEffectsRev;
        cSceneDrawTest::TearDown();
    }

    // The effect of the kind started, with a move's position set.
    void StartEffect(int nKind, int nMoveX)
    {
        cEdScrEffect rec;
        rec.m_nKind = nKind;
        rec.m_nParam[0] = 10;
        g_Database.m_vScrEffect.assign(1, cEdScrEffect());
        g_Database.m_vScrEffect.push_back(rec);
        g_Database.m_vScrEffectRev = g_Database.m_vScrEffect;
        BuildScrEffectTemplates(ScrEffectTemplates, ScrEffectTemplatesRev);
        Scene().m_ScreenEffect.Start(1, 0, 0);
        Scene().m_ScreenEffect.m_nWorkX = nMoveX;
        Scene().m_ScreenEffect.m_nWorkY = 0;
    }

    bool Direct3D() const { return GetParam().m_bDirect3D; }

    // The pixel of the screen's own back buffer, past the virtual one.
    DWORD RealBack(int x, int y)
    {
        const int bVirtual = lpDTCon ? lpDTCon->m_bVirtualBack : 0;
        if (lpDTCon)
            lpDTCon->m_bVirtualBack = 0;
        const DWORD v = Back(x, y);
        if (lpDTCon)
            lpDTCon->m_bVirtualBack = bVirtual;
        return v;
    }

    // The frame's back buffer filled with the colour, nothing virtual on.
    void ClearScreen(int nColour)
    {
        DDSetVirtualBack(0);
        DDFillSurface(&g_BackBufferSD, static_cast<DWORD>(nColour));
    }

    cVector<cEdScrEffect> m_SavedEffects;
    cVector<cEdScrEffect> m_SavedEffectsRev;
};

TEST_P(cSceneEffectDrawTest, WithoutAnEffectTheFrameIsDrawnStraightIntoTheBackBuffer)
{
    cStageChara& chara = Chara(3, 0, 0);
    ClearScreen(99);
    Scene().m_nState = 2;
    Scene().Draw(1, 0, 1, 1);
    if (Direct3D())
    {
        EXPECT_EQ(lpDTCon->m_bVirtualBack, 0);
    }
    EXPECT_EQ(RealBack(chara.m_rcScreen.left + 16, chara.m_rcScreen.top + 16), Colour(kLeftColour));
}

TEST_P(cSceneEffectDrawTest, ARunningEffectTakesTheWholeFrameAsItsPicture)
{
    // A move by 64 dots to the right, frozen so that it stays there.
    cStageChara& chara = Chara(3, 0, 0);
    const int x = chara.m_rcScreen.left + 16, y = chara.m_rcScreen.top + 16;
    ClearScreen(99);
    StartEffect(1, 64);
    Scene().m_nState = 2;
    Scene().Draw(0, 1, 0, 1);
    ASSERT_NE(Scene().m_ScreenEffect.m_sNo, 0) << "the effect runs on";
    if (Direct3D())
    {
        // The screen's own buffer is left as it was until the frame is shown.
        EXPECT_EQ(lpDTCon->m_bVirtualBack, 1);
        EXPECT_EQ(RealBack(x, y), Colour(99));
        EXPECT_EQ(RealBack(x + 64, y), Colour(99));
        DDSetVirtualBack(0);
    }
    // The character moved with the frame, the strip it uncovered cleared.
    EXPECT_EQ(RealBack(x + 64, y), Colour(kLeftColour));
    EXPECT_EQ(RealBack(30, 300), Colour(16));
    EXPECT_EQ(RealBack(x + 64 - 32, y), RealBack(600, 300)) << "where the character stood is background";
}

TEST_P(cSceneEffectDrawTest, AnEffectEndingInTheFrameLeavesTheFrameOnTheScreen)
{
    // A kind without a routine ends at its first unfrozen step.
    cStageChara& chara = Chara(3, 0, 0);
    ClearScreen(99);
    StartEffect(40, 0);
    Scene().m_nState = 2;
    Scene().Draw(1, 0, 1, 1);
    EXPECT_EQ(Scene().m_ScreenEffect.m_sNo, 0);
    if (Direct3D())
    {
        EXPECT_EQ(lpDTCon->m_bVirtualBack, 0) << "switched off with the effect's end";
    }
    EXPECT_EQ(RealBack(chara.m_rcScreen.left + 16, chara.m_rcScreen.top + 16), Colour(kLeftColour));
}

INSTANTIATE_TEST_SUITE_P(Modes, cSceneEffectDrawTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<cMode>& info) { return info.param.m_pszName; });

INSTANTIATE_TEST_SUITE_P(Modes, cSceneDrawTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<cMode>& info) { return info.param.m_pszName; });

} // namespace
