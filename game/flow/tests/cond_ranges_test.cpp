// The range display of distance conditions read back as pixels on the null host: the band edges of
// each kind on both facings, circles below and above the cached radius, the colour cycle, and the
// rules that hide a range. Also the sight mask that a status operation on the sight renews.
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/flow/run_code.h"
#include "game/flow/status_op.h"
#include "game/play/tests/support/stage_draw_fixture.h"
#include "game/shell/game_window.h"
#include "project/command.h"
#include "project/flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using drawtest::cMode;
using drawtest::PixelAt;
using playtest::cCharaSpec;

const cMode kDD32 = {"DD32Window", false, 32, 1};
const cMode kDD8 = {"DD8Full", false, 8, 0};

class cCondRangeTest : public playtest::cStageDrawTest
{
protected:
    void TearDown() override
    {
        g_bStartedByEditor = 0;
        g_SystemData.m_nColorAnime = 0;
        cStageDrawTest::TearDown();
    }

    // A computer character at screen (100, 100) with a 32 x 32 graphic, its one flow holding the
    // condition.
    cStageChara& Chara(const cCond& cond)
    {
        m_Flow.m_vCond.assign(1, cond);
        cCharaSpec spec;
        spec.m_nControl = 1;
        cStageChara& c = AddStageChara(spec);
        c.m_rcScreen = {100, 100, 131, 131};
        c.m_nGraphW = c.m_nGraphH = 32;
        c.m_bOnScreen = 1;
        c.m_bActive = 1;
        c.m_Flows.assign(1, cFlowInst());
        c.m_Flows.At(0).m_pFlow = &m_Flow;
        return c;
    }

    static cCond Distance(int nKind, int nHalfBlocks, int nDots = 0, int nColour = 1)
    {
        cCond cond;
        cond.m_cKind = COND_DISTANCE;
        cond.m_cDistType = static_cast<unsigned char>(nKind);
        cond.m_nValue = nHalfBlocks;
        cond.m_sRightVar = static_cast<short>(nDots);
        cond.m_cLeftKind = 1; // shown
        cond.m_cLeftStatus = static_cast<unsigned char>(nColour);
        return cond;
    }

    void Draw()
    {
        DDFillSurface(&g_BackBufferSD, 1);
        Scene().DrawCondRanges(&g_BackBufferSD);
    }

    // The columns (or rows) of the screen that carry the colour on a line across the middle.
    std::string Marked(bool bRows, int nColour)
    {
        std::string s;
        for (int i = 0; i < (bRows ? 480 : 640); ++i)
        {
            const DWORD px = bRows ? PixelAt(&g_BackBufferSD, 300, i) : PixelAt(&g_BackBufferSD, i, 300);
            if (px == Colour(nColour))
                s += std::to_string(i) + " ";
        }
        return s;
    }

    // The same for any of the four colours of a group (the cycle's step is not looked at).
    std::string MarkedInGroup(bool bRows, int nFirst)
    {
        for (int k = 0; k < 4; ++k)
        {
            const std::string s = Marked(bRows, nFirst + k);
            if (!s.empty())
                return s;
        }
        return "";
    }

    // The step of the group's colour this frame shows: 0 to 3, -1 for none.
    int ShownStep(int nFirst)
    {
        for (int k = 0; k < 4; ++k)
            if (!Marked(false, nFirst + k).empty())
                return k;
        return -1;
    }

    cEdFlow m_Flow;
};

TEST_F(cCondRangeTest, BandEdgesByKindAndFacing)
{
    StartDrawing(kDD32);
    struct cCase
    {
        int m_nKind;
        int m_bRight;
        const char* m_pszEdges;
    };
    // Left 100, centre 116, far edge 132, D = 2 half blocks + 3 dots = 35.
    const cCase kCases[] = {
        {0, 0, "65 167 "},  {0, 1, "65 167 "}, {1, 1, "116 167 "}, {1, 0, "65 116 "}, {2, 1, "65 116 "},
        {2, 0, "116 167 "}, {3, 0, "65 167 "}, {4, 1, "116 167 "}, {5, 1, "65 116 "},
    };
    for (const cCase& c : kCases)
    {
        g_StageCharas.clear();
        for (auto& list : Scene().m_FactionCharas)
            list.clear();
        cStageChara& chara = Chara(Distance(c.m_nKind, 2, 3));
        chara.m_bRight = c.m_bRight;
        Draw();
        EXPECT_EQ(MarkedInGroup(c.m_nKind >= 3, 212), c.m_pszEdges)
            << "kind " << c.m_nKind << " facing right " << c.m_bRight;
    }
}

TEST_F(cCondRangeTest, TheColourStepsThroughItsGroupUnlessThePaletteCycles)
{
    for (const cMode& mode : {kDD32, kDD8})
    {
        StartDrawing(mode);
        g_SystemData.m_nColorAnime = mode.m_nBpp == 8 ? 1 : 0;
        g_StageCharas.clear();
        for (auto& list : Scene().m_FactionCharas)
            list.clear();
        Chara(Distance(0, 2, 0, 2)); // "青": 216..219
        std::vector<int> steps;
        for (int i = 0; i < 40; ++i)
        {
            Draw();
            steps.push_back(ShownStep(216));
        }
        if (mode.m_nBpp == 8)
        {
            EXPECT_EQ(steps, std::vector<int>(40, 0)) << "the palette cycles the colour itself";
            EXPECT_EQ(Marked(false, 216), "68 164 ");
            continue;
        }
        // Runs of eight frames per colour, in the group's order, after the first change.
        size_t nChange = 1;
        while (nChange < steps.size() && steps[nChange] == steps[nChange - 1])
            ++nChange;
        ASSERT_LE(nChange, 8u);
        for (size_t i = nChange; i < steps.size(); ++i)
            EXPECT_EQ(steps[i], (steps[nChange] + static_cast<int>((i - nChange) / 8)) % 4) << i;
    }
}

TEST_F(cCondRangeTest, CirclesBelowAndAboveTheCachedRadius)
{
    StartDrawing(kDD32);
    // Centre (116, 116); radius 2 half blocks = 32, drawn directly.
    Chara(Distance(6, 2, 0, 0));
    Draw();
    auto InGroup = [&](int x, int y, int nFirst)
    {
        const DWORD px = PixelAt(&g_BackBufferSD, x, y);
        for (int k = 0; k < 4; ++k)
            if (px == Colour(nFirst + k))
                return true;
        return false;
    };
    EXPECT_TRUE(InGroup(116 + 32, 116, 208));
    EXPECT_TRUE(InGroup(116, 116 - 32, 208));
    EXPECT_FALSE(InGroup(116 + 20, 116, 208));
    EXPECT_FALSE(InGroup(116 + 34, 116, 208));

    // Radius 100: stretched from the cache, its outline about 100 from the centre.
    m_Flow.m_vCond.At(0).m_nValue = 6;
    m_Flow.m_vCond.At(0).m_sRightVar = 4;
    for (int nColour : {0, 3})
    {
        m_Flow.m_vCond.At(0).m_cLeftStatus = static_cast<unsigned char>(nColour);
        for (int k = 0; k < 8; ++k)
        {
            Draw();
            int nHits = 0;
            for (int x = 116 + 95; x <= 116 + 103; ++x)
                nHits += PixelAt(&g_BackBufferSD, x, 116) != Colour(1);
            EXPECT_GT(nHits, 0) << "colour " << nColour;
            EXPECT_EQ(PixelAt(&g_BackBufferSD, 116 + 60, 116), Colour(1));
            EXPECT_EQ(PixelAt(&g_BackBufferSD, 116, 116), Colour(1));
            // The corners of the stretched square stay transparent.
            EXPECT_EQ(PixelAt(&g_BackBufferSD, 116 + 90, 116 + 90), Colour(1));
        }
        // The second colour redraws the cache: its outline is in that colour.
        int nOwn = 0;
        for (int x = 116 + 95; x <= 116 + 103; ++x)
            nOwn += InGroup(x, 116, 208 + 4 * nColour);
        EXPECT_GT(nOwn, 0) << "colour " << nColour;
    }
}

TEST_F(cCondRangeTest, RangesThatStayHidden)
{
    StartDrawing(kDD32);
    struct cCase
    {
        const char* m_pszWhat;
        int m_nDisplay;
        bool m_bTestPlay;
        bool m_bActive;
        int m_bShowAbsent;
        bool m_bTransparent;
        int m_bShowTransparent;
        bool m_bDead;
        bool m_bOnScreen;
        bool m_bShown;
    };
    const cCase kCases[] = {
        {"shown", 1, false, true, 0, false, 0, false, true, true},
        {"not shown", 0, false, true, 0, false, 0, false, true, false},
        {"test play only, in the game", 2, false, true, 0, false, 0, false, true, false},
        {"test play only, in test play", 2, true, true, 0, false, 0, false, true, true},
        {"before appearing", 1, false, false, 0, false, 0, false, true, false},
        {"before appearing, shown even then", 1, false, false, 1, false, 0, false, true, true},
        {"transparent", 1, false, true, 0, true, 0, false, true, false},
        {"transparent, shown even then", 1, false, true, 0, true, 1, false, true, true},
        {"dead", 1, false, true, 0, false, 0, true, true, false},
        {"off the screen", 1, false, true, 0, false, 0, false, false, false},
    };
    for (const cCase& c : kCases)
    {
        g_StageCharas.clear();
        for (auto& list : Scene().m_FactionCharas)
            list.clear();
        cCond cond = Distance(0, 2);
        cond.m_cLeftKind = static_cast<unsigned char>(c.m_nDisplay);
        cond.m_cRightKind = static_cast<unsigned char>(c.m_bShowAbsent);
        cond.m_cRightObject = static_cast<unsigned char>(c.m_bShowTransparent);
        cStageChara& chara = Chara(cond);
        chara.m_bActive = c.m_bActive;
        chara.m_Entry.m_bTransparent = c.m_bTransparent;
        chara.m_bDead = c.m_bDead;
        chara.m_bOnScreen = c.m_bOnScreen;
        g_bStartedByEditor = c.m_bTestPlay ? 1 : 0;
        Draw();
        bool bAny = false;
        for (int k = 0; k < 4; ++k)
            bAny = bAny || !Marked(false, 212 + k).empty();
        EXPECT_EQ(bAny, c.m_bShown) << c.m_pszWhat;
    }
}

TEST_F(cCondRangeTest, ASightChangeRenewsTheMask)
{
    StartDrawing(kDD32);
    cPlayerChara& player = AddPlayer(cCharaSpec{});
    player.m_Entry.m_cSight = 1;
    player.m_Entry.m_cSightRange = 2;
    player.m_nSightDots = 32;
    Scene().BuildSightMask(&g_Surfaces[65], &g_Surfaces[66]);
    ASSERT_EQ(g_Surfaces[65].m_nWidth, 1280 + 64);
    cEdCmd cmd;
    cmd.m_vnParam.assign(18, 0);
    cmd.m_vnParam.At(4) = STATUS_SIGHT;
    cmd.m_vnParam.At(7) = 5;
    StatusOperation(player, cmd);
    EXPECT_EQ(player.m_nSightDots, 80);
    EXPECT_EQ(g_Surfaces[65].m_nWidth, 1280 + 160);
    EXPECT_EQ(g_Surfaces[65].m_nHeight, 960 + 160);
    // Run code renews it the same way.
    EXPECT_EQ(RunCode("sight = 3", &player), 1);
    EXPECT_EQ(player.m_nSightDots, 48);
    EXPECT_EQ(g_Surfaces[65].m_nWidth, 1280 + 96);
    // A player without a sight has no mask to renew.
    player.m_Entry.m_cSight = 0;
    cmd.m_vnParam.At(7) = 1;
    StatusOperation(player, cmd);
    EXPECT_EQ(player.m_nSightDots, 16);
    EXPECT_EQ(g_Surfaces[65].m_nWidth, 1280 + 96);
}

} // namespace
