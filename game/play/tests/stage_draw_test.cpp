// The stage's layers, sight mask, status panel and time digits as drawn on the null host: where a
// layer's picture lands for each kind of scrolling, which layers count as drawn, the mask's hole,
// the panel's geometry and the warning count.
#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/play/chara_graph.h"
#include "game/play/numeric.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/timing.h"
#include "support/stage_draw_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using drawtest::cMode;
using drawtest::PixelAt;
using playtest::cCharaSpec;

const cMode kStageDrawDD32 = {"DD32Window", false, 32, 1};
const cMode kStageDrawD3D32 = {"D3D32Window", true, 32, 1};

// A layer picture of 4 x 3 cells of 16 dots, cell (i, j) in colour 20 + i + 4j.
constexpr int kPicW = 64;
constexpr int kPicH = 48;
int CellColour(int px, int py)
{
    return 20 + px / 16 + 4 * (py / 16);
}

class cLayerDrawTest : public playtest::cStageDrawTest
{
protected:
    void SetUp() override
    {
        cStageDrawTest::SetUp();
        g_LoadedStage.m_vScrollLayer.clear();
    }

    cScrollLayer& AddLayer(int bFront = 0)
    {
        cScrollLayer layer;
        layer.SetDefault();
        layer.m_nShowAtStart = 1;
        layer.m_nFront = bFront;
        layer.m_dSpeedX = layer.m_dSpeedY = 1.0;
        layer.m_nAutoScrollX = layer.m_nAutoScrollY = 0;
        layer.m_dExtra[0] = layer.m_dExtra[1] = 0.0;
        g_LoadedStage.m_vScrollLayer.push_back(layer);
        return g_LoadedStage.m_vScrollLayer.back();
    }

    void MakeLayerPicture(int nLayer)
    {
        DDSURFACEDATA* lpPic = MakeSlot(GRAPHIC_SLOT_FIRST_BACK_LAYER + nLayer, kPicW, kPicH, 0);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i)
                DDFillRect(lpPic, 16 * i, 16 * j, 16, 16, static_cast<DWORD>(20 + i + 4 * j));
    }

    // The screen shows the picture from (ox, oy) on, wrapped.
    void ExpectTiled(int ox, int oy, const std::string& strWhat)
    {
        for (const int x : {0, 1, 15, 63, 64, 320, 639})
            for (const int y : {0, 1, 40, 47, 48, 479})
            {
                const int px = static_cast<int>(((static_cast<int64_t>(x) + ox) % kPicW + kPicW) % kPicW);
                const int py = static_cast<int>(((static_cast<int64_t>(y) + oy) % kPicH + kPicH) % kPicH);
                ASSERT_EQ(Back(x, y), Colour(CellColour(px, py))) << strWhat << " at " << x << "," << y;
            }
    }
};

TEST_F(cLayerDrawTest, PictureOffsetsFollowTheScrollByTheLayersOwnRules)
{
    struct cCase
    {
        const char* m_pszWhat;
        double m_dScrollX, m_dScrollY;
        double m_dSpeedX, m_dSpeedY;
        int m_bAutoX, m_bAutoY;
        double m_dPosX, m_dPosY;
        int m_nOffsetX, m_nOffsetY;
    };
    // The margin is 320 dots on each axis.
    const cCase kCases[] = {
        // Horizontal rounds the scroll position first, vertical truncates it.
        {"parallax 1", 320.6, 330.9, 1.0, 1.0, 0, 0, 0, 0, 1, 10},
        {"parallax 0.5", 420.0, 421.0, 0.5, 0.5, 0, 0, 0, 0, 50, 50},
        {"parallax 0.5 rounds then scales", 321.5, 321.9, 0.5, 0.5, 0, 0, 0, 0, 1, 0},
        {"left of the margin", 300.0, 310.0, 1.0, 1.0, 0, 0, 0, 0, -20, -10},
        {"negative parallax truncates toward zero", 330.0, 330.0, -0.25, -0.25, 0, 0, 0, 0, -2, -2},
        {"fixed layer", 900.0, 700.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0},
        {"auto-scroll stays fixed to the stage", 330.7, 321.0, 3.0, 3.0, 1, 1, 5.5, 2.9, 16, 3},
    };
    for (const cMode& mode : {kStageDrawDD32, kStageDrawD3D32})
    {
        StartDrawing(mode);
        g_LoadedStage.m_vScrollLayer.clear();
        cScrollLayer& layer = AddLayer();
        MakeLayerPicture(0);
        for (const cCase& c : kCases)
        {
            layer.m_dSpeedX = c.m_dSpeedX;
            layer.m_dSpeedY = c.m_dSpeedY;
            layer.m_nAutoScrollX = c.m_bAutoX;
            layer.m_nAutoScrollY = c.m_bAutoY;
            layer.m_dExtra[0] = c.m_dPosX;
            layer.m_dExtra[1] = c.m_dPosY;
            Scene().m_ScrollX.m_dPos = c.m_dScrollX;
            Scene().m_ScrollY.m_dPos = c.m_dScrollY;
            DDFillSurface(&g_BackBufferSD, 1);
            Scene().DrawLayers(&g_BackBufferSD, 0);
            ExpectTiled(c.m_nOffsetX, c.m_nOffsetY, std::string(mode.m_pszName) + " " + c.m_pszWhat);
        }
    }
}

TEST_F(cLayerDrawTest, LayerScrollMovesAutoLayersAndWrapsOnce)
{
    StartDrawing(kStageDrawDD32);
    MakeLayerPicture(0);
    cScrollLayer& layer = AddLayer();
    layer.m_nAutoScrollX = 1;
    layer.m_dSpeedX = 3.0;
    layer.m_dSpeedY = 2.0;
    struct cStep
    {
        double m_dBefore, m_dAfter;
    };
    // Speed 3 across a 64-dot picture: one correction keeps it inside.
    for (const cStep& s : {cStep{10.0, 7.0}, {1.0, 62.0}, {0.0, 61.0}, {3.0, 0.0}})
    {
        layer.m_dExtra[0] = s.m_dBefore;
        Scene().StepLayerScroll();
        EXPECT_DOUBLE_EQ(layer.m_dExtra[0], s.m_dAfter) << s.m_dBefore;
        EXPECT_DOUBLE_EQ(layer.m_dExtra[1], 0.0) << "the vertical axis does not scroll by itself";
    }
    layer.m_dSpeedX = -2.0;
    layer.m_dExtra[0] = 63.0;
    Scene().StepLayerScroll();
    EXPECT_DOUBLE_EQ(layer.m_dExtra[0], 1.0);
    // Vertical with a 48-dot picture.
    layer.m_nAutoScrollY = 1;
    layer.m_dExtra[1] = 1.0;
    Scene().StepLayerScroll();
    EXPECT_DOUBLE_EQ(layer.m_dExtra[1], 47.0);
}

TEST_F(cLayerDrawTest, WhatCountsAsDrawnBehindTheCharacters)
{
    StartDrawing(kStageDrawDD32);
    const DWORD dwEmpty = Colour(16);
    // No layer at all, and a layer that is not shown: colour 16.
    DDFillSurface(&g_BackBufferSD, 1);
    Scene().DrawLayers(&g_BackBufferSD, 0);
    EXPECT_EQ(Back(100, 100), dwEmpty);
    cScrollLayer& hidden = AddLayer();
    hidden.m_nShowAtStart = 0;
    MakeLayerPicture(0);
    DDFillSurface(&g_BackBufferSD, 1);
    Scene().DrawLayers(&g_BackBufferSD, 0);
    EXPECT_EQ(Back(100, 100), dwEmpty);

    // A shown picture layer without a surface is skipped: still colour 16 behind.
    g_LoadedStage.m_vScrollLayer.clear();
    AddLayer();
    DDReleaseSurface(&g_Surfaces[GRAPHIC_SLOT_FIRST_BACK_LAYER]);
    g_Surfaces[GRAPHIC_SLOT_FIRST_BACK_LAYER] = DDSURFACEDATA{};
    DDFillSurface(&g_BackBufferSD, 1);
    Scene().DrawLayers(&g_BackBufferSD, 0);
    EXPECT_EQ(Back(100, 100), dwEmpty);
    // A layer in front is not drawn behind, and the front pass never clears.
    g_LoadedStage.m_vScrollLayer.At(0).m_nFront = 1;
    DDFillSurface(&g_BackBufferSD, 1);
    Scene().DrawLayers(&g_BackBufferSD, 1);
    EXPECT_EQ(Back(100, 100), Colour(1));

    // A colour layer counts as drawn.
    g_LoadedStage.m_vScrollLayer.clear();
    cScrollLayer& colour = AddLayer();
    colour.m_nColorOnly = 1;
    colour.m_nColor = 40;
    DDFillSurface(&g_BackBufferSD, 1);
    Scene().DrawLayers(&g_BackBufferSD, 0);
    EXPECT_EQ(Back(100, 100), Colour(40));
}

TEST_F(cLayerDrawTest, TheFirstLayerBehindCoversTheScreenAndLetsTheEmptyColourThrough)
{
    for (const cMode& mode : {kStageDrawDD32, kStageDrawD3D32})
    {
        StartDrawing(mode);
        g_LoadedStage.m_vScrollLayer.clear();
        // Two pictures each with a transparent (colour 0) left half.
        AddLayer();
        AddLayer();
        for (int i = 0; i < 2; ++i)
        {
            DDSURFACEDATA* lpPic = MakeSlot(GRAPHIC_SLOT_FIRST_BACK_LAYER + i, kPicW, kPicH, 0);
            DDFillRect(lpPic, 32, 0, 32, kPicH, static_cast<DWORD>(50 + i));
        }
        Scene().m_ScrollX.m_dPos = 320.0;
        Scene().m_ScrollY.m_dPos = 320.0;
        DDFillSurface(&g_BackBufferSD, 7);
        Scene().DrawLayers(&g_BackBufferSD, 0);
        // The first layer's transparent half replaces what was there; the second shows the first
        // through its own.
        EXPECT_EQ(Back(40, 10), Colour(51)) << mode.m_pszName;
        EXPECT_NE(Back(10, 10), Colour(7)) << mode.m_pszName;
        // Both see-through: the empty stage's colour 16 shows, never the key colour.
        EXPECT_EQ(Back(10, 10), Colour(16)) << mode.m_pszName;
        // The same two layers in front are both see-through.
        for (int i = 0; i < 2; ++i)
            g_LoadedStage.m_vScrollLayer.At(i).m_nFront = 1;
        DDFillSurface(&g_BackBufferSD, 7);
        Scene().DrawLayers(&g_BackBufferSD, 1);
        EXPECT_EQ(Back(10, 10), Colour(7)) << mode.m_pszName;
        EXPECT_EQ(Back(40, 10), Colour(51)) << mode.m_pszName;
    }
}

class cSightMaskTest : public playtest::cStageDrawTest
{
};

TEST_F(cSightMaskTest, TheHoleTakesTheShapeOfTheSight)
{
    StartDrawing(kStageDrawDD32);
    cPlayerChara& player = AddPlayer(cCharaSpec{});
    DDSURFACEDATA* lpMask = &g_Surfaces[65];
    DDSURFACEDATA* lpStencil = &g_Surfaces[66];
    const DWORD dwDark = Colour(16), dwClear = Colour(0);
    struct cCase
    {
        int m_nKind;
        int m_nRange; // half blocks
        bool m_bRound;
    };
    for (const cCase& c : {cCase{1, 5, true}, {2, 5, true}, {3, 5, false}, {4, 5, false}, {1, 0, false}})
    {
        player.m_Entry.m_cSight = static_cast<signed char>(c.m_nKind);
        player.m_nSightDots = c.m_nRange * 16;
        const int r = player.m_nSightDots;
        Scene().BuildSightMask(lpMask, lpStencil);
        const std::string strWhat =
            "kind " + std::to_string(c.m_nKind) + " range " + std::to_string(c.m_nRange);
        ASSERT_EQ(lpMask->m_nWidth, 1280 + 2 * r) << strWhat;
        ASSERT_EQ(lpMask->m_nHeight, 960 + 2 * r) << strWhat;
        const int cx = lpMask->m_nWidth / 2, cy = lpMask->m_nHeight / 2;
        EXPECT_EQ(PixelAt(lpMask, 0, 0), dwDark) << strWhat;
        if (r == 0)
        {
            EXPECT_EQ(PixelAt(lpMask, cx, cy), dwDark) << strWhat << ": no sight covers everything";
            continue;
        }
        EXPECT_EQ(PixelAt(lpMask, cx, cy), dwClear) << strWhat;
        EXPECT_EQ(PixelAt(lpMask, cx - r + 2, cy), dwClear) << strWhat;
        EXPECT_EQ(PixelAt(lpMask, cx, cy - r - 2), dwDark) << strWhat;
        EXPECT_EQ(PixelAt(lpMask, cx + r + 1, cy), dwDark) << strWhat;
        // The square's corner is open, the circle's is not.
        EXPECT_EQ(PixelAt(lpMask, cx - r + 2, cy - r + 2), c.m_bRound ? dwDark : dwClear) << strWhat;
    }
}

class cStatusDrawTest : public playtest::cStageDrawTest
{
protected:
    void SetUp() override
    {
        cStageDrawTest::SetUp();
        g_SystemData.m_vStatus.assign(5, cSysStatusItem());
        for (cSysStatusItem& item : g_SystemData.m_vStatus)
            item.m_nShow = 0;
    }
    void TearDown() override
    {
        g_SystemData.m_vStatus.clear();
        cStageDrawTest::TearDown();
    }

    // The system sheet with each symbol, gauge and bar in a colour of its own.
    void MakeSystemSheet()
    {
        DDSURFACEDATA* lpSheet = MakeSlot(SLOT_SYSTEM_SHEET, 256, 256, 0);
        for (int i = 0; i < 5; ++i)
            DDFillRect(lpSheet, 16 * i, 32, 16, 16, static_cast<DWORD>(60 + i));
        for (int k = 0; k < 2; ++k)
        {
            DDFillRect(lpSheet, 64 * k, 128, 50, 16, static_cast<DWORD>(70 + k)); // gauge
            DDFillRect(lpSheet, 64 * k, 144, 50, 16, static_cast<DWORD>(72 + k)); // bar
            DDFillRect(lpSheet, 64 * k, 160, 50, 16, static_cast<DWORD>(74 + k)); // warning bar
        }
    }

    cSysStatusItem& Item(int i) { return g_SystemData.m_vStatus.At(i); }
};

TEST_F(cStatusDrawTest, ItemsShareThePanelWidthEvenly)
{
    StartDrawing(kStageDrawDD32, true);
    MakeSystemSheet();
    Scene().m_bShowStatus = 1;
    // A single item 160 wide, as a five-character label with 5 digits would be.
    Item(1).m_nShow = 1;
    Item(1).m_nSymbol = 1;
    Item(1).m_nMaxDigits = 9;
    // 16 + 144 = 160: gap (638 - 160) / 2 = 239.
    g_Progress.m_nStageScore = 12345;
    Scene().DrawStatus(&g_BackBufferSD);
    EXPECT_EQ(Back(239, 3), Colour(61));
    EXPECT_EQ(Back(254, 18), Colour(61));
    EXPECT_NE(Back(238, 3), Colour(61));
    // Its digits right of the symbol.
    int nInk = 0;
    for (int y = 3; y < 19; ++y)
        for (int x = 255; x < 255 + 5 * 16; ++x)
            nInk += Back(x, y) != Colour(0);
    EXPECT_GT(nInk, 20);

    // World score, lives and HP with symbols: widths 16 + 3 x 16, 16 + 50 and 16 + 2 x 16.
    Item(1).m_nShow = 0;
    for (int i : {0, 2, 4})
    {
        Item(i).m_nShow = 1;
        Item(i).m_nSymbol = 1;
    }
    Item(0).m_nMaxDigits = 3;
    Item(4).m_nMaxDigits = 2;
    cPlayerChara& player = AddPlayer(cCharaSpec{});
    player.m_Entry.m_nHp = 60;
    player.m_nHP = 30;
    Item(2).m_nBarThreshold = 10;
    Item(2).m_nThresholdUnit = 0;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().DrawStatus(&g_BackBufferSD);
    const int w0 = 64, w2 = 66, w4 = 48;
    const int nGap = (638 - w0 - w2 - w4) / 4;
    EXPECT_EQ(Back(nGap, 3), Colour(60));
    const int x2 = nGap + w0 + nGap;
    EXPECT_EQ(Back(x2, 3), Colour(62));
    // Half the HP: a bar of 25 over the gauge.
    EXPECT_EQ(Back(x2 + 16, 10), Colour(72));
    EXPECT_EQ(Back(x2 + 16 + 24, 10), Colour(72));
    EXPECT_EQ(Back(x2 + 16 + 25, 10), Colour(70));
    EXPECT_EQ(Back(x2 + 16 + 49, 10), Colour(70));
    EXPECT_EQ(Back(x2 + w2 + nGap, 3), Colour(64));

    // At or below the warning level (in percent here) the bar takes its warning colour.
    Item(2).m_nBarThreshold = 50;
    Item(2).m_nThresholdUnit = 1;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().DrawStatus(&g_BackBufferSD);
    EXPECT_EQ(Back(x2 + 16, 10), Colour(74));
    // A maximum of 0 shows an empty gauge; a value above its maximum a full one, no further.
    player.m_Entry.m_nHp = 0;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().DrawStatus(&g_BackBufferSD);
    EXPECT_EQ(Back(x2 + 16, 10), Colour(70));
    player.m_Entry.m_nHp = 10;
    player.m_nHP = 2000000000;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().DrawStatus(&g_BackBufferSD);
    EXPECT_EQ(Back(x2 + 16 + 49, 10), Colour(72));
    EXPECT_NE(Back(x2 + 16 + 50, 10), Colour(72));

    // Switched off: nothing.
    Scene().m_bShowStatus = 0;
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().DrawStatus(&g_BackBufferSD);
    EXPECT_EQ(Back(nGap, 3), Colour(0));
    g_Progress.m_nStageScore = 0;
}

TEST_F(cStatusDrawTest, UnlimitedLivesShowADash)
{
    StartDrawing(kStageDrawDD32, true);
    MakeSystemSheet();
    Scene().m_bShowStatus = 1;
    Item(4).m_nShow = 1;
    Item(4).m_nSymbol = 1;
    Item(4).m_nMaxDigits = 6;
    auto Ink = [&]()
    {
        DDFillSurface(&g_BackBufferSD, 0);
        Scene().DrawStatus(&g_BackBufferSD);
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 640; ++x)
                n += Back(x, y) != Colour(0) && Back(x, y) != Colour(64);
        return n;
    };
    g_Progress.m_nLives = 999999;
    const int nDash = Ink();
    g_Progress.m_nLives = 888888;
    const int nDigits = Ink();
    EXPECT_GT(nDash, 0);
    EXPECT_LT(nDash * 4, nDigits) << "one dash, not six digits";
    g_Progress.m_nLives = 0;
}

// Records the system sounds the main window is asked for.
std::vector<WPARAM> g_Sounds;
LRESULT CALLBACK RecordSounds(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        g_Sounds.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST_F(cStatusDrawTest, TimeDigitsAndTheWarningCount)
{
    StartDrawing(kStageDrawDD32);
    DDSURFACEDATA* lpDigits = MakeSlot(51, 320, 192, 0);
    for (int d = 0; d < 10; ++d)
        DDFillRect(lpDigits, 32 * d, 160, 32, 32, static_cast<DWORD>(80 + d));
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordSounds;
    wc.lpszClassName = "MgStageDrawSound";
    RegisterClassA(&wc);
    HWND hWnd =
        CreateWindowExA(0, "MgStageDrawSound", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    const HWND hOld = GetMainWindow();
    SetMainWindow(hWnd);
    g_LoadedStage.m_nWarningTime = 10;

    // Three digits fill the field from 272; one digit stands 32 further right.
    Scene().m_nTimeLeft = 123;
    Scene().DrawTimeLimit(&g_BackBufferSD, 0);
    EXPECT_EQ(Back(272, 24), Colour(81));
    EXPECT_EQ(Back(304, 55), Colour(82));
    EXPECT_EQ(Back(336, 24), Colour(83));
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().m_nTimeLeft = 7;
    Scene().DrawTimeLimit(&g_BackBufferSD, 0);
    EXPECT_EQ(Back(303, 24), Colour(0));
    EXPECT_EQ(Back(304, 24), Colour(87));
    EXPECT_EQ(Back(335, 24), Colour(87));
    EXPECT_EQ(Back(336, 24), Colour(0));

    // The count sounds on the frames where the time's frame counter stands at 0, within the
    // warning time, and only when asked to.
    struct cCase
    {
        int m_nTime;
        int m_bWarn;
        bool m_bAtZero;
        bool m_bSounds;
    };
    for (const cCase& c : {cCase{10, 1, true, true},
                           {11, 1, true, false},
                           {0, 1, true, false},
                           {5, 0, true, false},
                           {5, 1, false, false},
                           {1, 1, true, true}})
    {
        FrameSkipCounter(0, 0);
        if (!c.m_bAtZero)
            FrameSkipCounter(1, 60);
        g_Sounds.clear();
        Scene().m_nTimeLeft = c.m_nTime;
        Scene().DrawTimeLimit(&g_BackBufferSD, c.m_bWarn);
        EXPECT_EQ(g_Sounds, c.m_bSounds ? std::vector<WPARAM>{13} : std::vector<WPARAM>{})
            << "time " << c.m_nTime << " warn " << c.m_bWarn << " at zero " << c.m_bAtZero;
    }
    // No time limit: no digits, no sound.
    Scene().m_bNoTimeLimit = 1;
    FrameSkipCounter(0, 0);
    g_Sounds.clear();
    DDFillSurface(&g_BackBufferSD, 0);
    Scene().m_nTimeLeft = 5;
    Scene().DrawTimeLimit(&g_BackBufferSD, 1);
    EXPECT_TRUE(g_Sounds.empty());
    EXPECT_EQ(Back(304, 24), Colour(0));
    FrameSkipCounter(0, 0);
    SetMainWindow(hOld);
    DestroyWindow(hWnd);
}

} // namespace
