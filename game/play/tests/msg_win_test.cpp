// Message and picture windows: the variable references of a text, the window size of a text, the
// window's place for every position kind over frames with and without follow, the screen clamp, the
// opening animation, the display time, the update at its interval (a new size replacing the surface
// at its place), a lost surface, the anchor gone, a surface that could not be made, the video-memory
// rule, the pictures, and the item pick-up's pop-up.
#include "game/play/msg_win.h"

#include "common/main_window.h"
#include "game/draw/font.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/play/chara_graph.h"
#include "game/play/picture_win.h"
#include "game/play/tests/support/play_fixture.h"
#include "game/shell/display_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using drawtest::cMode;

int g_nCloseRequests = 0;
void CountClose(HWND)
{
    ++g_nCloseRequests;
}

// The rectangle of the pixels that differ from the background; empty (w 0) when none does.
struct cDrawn
{
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const cDrawn& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const cDrawn& d)
{
    return os << "(" << d.x << "," << d.y << " " << d.w << "x" << d.h << ")";
}

cDrawn DrawnRect(DDSURFACEDATA* lpSD, DWORD dwBackground)
{
    const std::vector<DWORD> pixels = drawtest::ReadPixels(lpSD);
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < lpSD->m_nHeight; ++y)
        for (int x = 0; x < lpSD->m_nWidth; ++x)
            if (pixels[static_cast<size_t>(y) * lpSD->m_nWidth + x] != dwBackground)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return cDrawn{};
    return cDrawn{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A text window with every setting that matters here; the rest as the message command leaves them.
struct cTextWin
{
    const char* m_pszText = "abcd";
    int m_nPos = 7;
    int m_nX = 0, m_nY = 0, m_nDX = 0, m_nDY = 0;
    int m_bAutoAdjust = 0;
    int m_bFollow = 1;
    int m_nTimeKind = 1;
    int m_nFrames = 0;
    int m_bPauseFlag = 0;
    int m_nAnchorId = 0;
    int m_bAfterKey = 0;
    int m_bSubst = 0, m_bAutoUpdate = 0, m_nInterval = 0;
    int m_bWindowFrame = 0;

    cMsgWin Make() const
    {
        return cMsgWin(cMsgWin::kText, m_pszText, 0, 0, 0, m_nPos, m_nX, m_nY, m_nDX, m_nDY, m_bAutoAdjust,
                       m_bFollow, m_nTimeKind, m_nFrames, m_bPauseFlag, m_nAnchorId, m_bAfterKey, m_bSubst,
                       m_bAutoUpdate, m_nInterval, m_bWindowFrame, 0, 0);
    }
};

class MsgWinTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        g_nCloseRequests = 0;
        m_pfnOldCloser = SetMainWindowCloser(CountClose);
        g_Progress.m_vnCommonVar.assign(1001, 0);
    }
    void TearDown() override
    {
        Scene().m_MsgWins.clear();
        DDReleaseSurfaceList(g_MsgWinSurfaces);
        g_MsgWinSurfaces.clear();
        g_MsgWinDescs.clear();
        if (m_bDrawing)
        {
            g_Fonts[kMsgWinFont].Release();
            DDReleaseSurface(&g_Surfaces[SLOT_SYSTEM_SHEET]);
            g_Surfaces[SLOT_SYSTEM_SHEET] = DDSURFACEDATA{};
            DDReleaseSurface(&m_Dst);
            DDReleaseSurface(&m_Box);
            DDReleaseSurface(&m_Picture);
        }
        PlatformTest_SetVideoMemoryBudget(0);
        SetMainWindowCloser(m_pfnOldCloser);
        g_Progress.m_vnCommonVar.assign(1001, 0);
        cPlaySceneTest::TearDown();
    }

    // The drawing layer in the mode, the windows' font as the game makes it (16 dots on a 16-dot
    // grid, so texts measure on the grid: four letters make a window of 66 x 18), a back buffer filled with
    // colour 5, the box picture and the system sheet with its icon cell at (0, 48).
    void StartDrawing(const cMode& mode)
    {
        ASSERT_TRUE(m_Env.Start(mode));
        m_bDrawing = true;
        ASSERT_TRUE(DDCreateSurface(&m_Box, 64, 64, 0, 0));
        DDFillSurface(&m_Box, 7);
        ASSERT_TRUE(
            g_Fonts[kMsgWinFont].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, &m_Box, 1, 240, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 640, 480, 0, 0));
        ClearBack();
        ASSERT_TRUE(DDCreateSurface(&g_Surfaces[SLOT_SYSTEM_SHEET], 64, 64, 1, 0));
        DDFillSurface(&g_Surfaces[SLOT_SYSTEM_SHEET], 0);
        DDFillRect(&g_Surfaces[SLOT_SYSTEM_SHEET], 0, 48, 16, 16, 9);
    }
    void ClearBack()
    {
        DDFillSurface(&m_Dst, 5);
        m_dwBack = drawtest::PixelAt(&m_Dst, 0, 0);
    }
    // The window's frame on a cleared back buffer: its result and what it drew.
    cDrawn DrawFrame(cMsgWin& win, int bFrozen = 0, int* lpnResult = nullptr)
    {
        ClearBack();
        const int nResult = win.Draw(&m_Dst, bFrozen);
        if (lpnResult)
            *lpnResult = nResult;
        return DrawnRect(&m_Dst, m_dwBack);
    }
    // The window's text surface made opaque, so that its whole rectangle shows where it is drawn.
    static void MakeOpaque(cMsgWin& win) { DDFillSurface(win.m_pSurface, 9); }

    void SetScroll(double dX, double dY)
    {
        Scene().m_ScrollX.m_dPos = dX;
        Scene().m_ScrollY.m_dPos = dY;
    }

    drawtest::cDrawEnvironment m_Env;
    bool m_bDrawing = false;
    MainWindowCloser m_pfnOldCloser = nullptr;
    DDSURFACEDATA m_Dst{};
    DDSURFACEDATA m_Box{};
    DDSURFACEDATA m_Picture{};
    DWORD m_dwBack = 0;
};

const cMode kD3D32{"D3D32Window", true, 32, 1};
const cMode kDD16{"DD16Window", false, 16, 1};

class MsgWinDrawTest : public MsgWinTest, public ::testing::WithParamInterface<cMode>
{
protected:
    void SetUp() override
    {
        MsgWinTest::SetUp();
        StartDrawing(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, MsgWinDrawTest, ::testing::Values(kD3D32, kDD16), drawtest::ModeName);

TEST_F(MsgWinTest, ReferencesExpandAsWrittenAndOthersStayInTheText)
{
    g_Progress.m_vnCommonVar.At(5) = 42;
    g_Progress.m_vnCommonVar.At(6) = 7;
    g_Progress.m_vnCommonVar.At(7) = 0;
    g_Progress.m_vnCommonVar.At(8) = INT_MIN;
    g_Progress.m_vnCommonVar.At(1000) = 1000;
    Scene().m_StageVars.At(5) = -7;
    Scene().m_StageVars.At(999) = 999;
    struct cCase
    {
        const char* m_pszText;
        const char* m_pszWant;
    } cases[] = {
        {"#C5.", "42"},
        {"#c5_4", "  42"},
        {"#C5_4z.", "0042"},
        {"#C5_p", "+42"},
        {"#S5_3", "-  7"},
        {"#S5_3z", "-007"},
        {"#5.", "#5."},
        {"#C0.", "#C0."},
        {"#C.", "#C."},
        {"#C1001.", "#C1001."},
        {"#C1000.", "1000"},
        {"#S999.", "999"},
        // The stage list ends at 999: its 1000 stays as written rather than reading past the list.
        {"#S1000.", "#S1000."},
        // A long digit run is refused without overflowing; leading zeros do not count.
        {"#C99999999999999999999.", "#C99999999999999999999."},
        {"#C0000000000000000000005.", "42"},
        // The width keeps one digit: the second of two.
        {"#C6_12", " 7"},
        {"#C7_3", "  0"},
        {"#C7_3z", "000"},
        {"#C7_p", "+0"},
        {"#C8.", "-2147483648"},
        {"#C8_p", "-2147483648"},
        {"#C5_1", "42"},
        // Common wins when both marks are written.
        {"#S5C.", "42"},
        // "." goes with the reference, any other byte stays.
        {"a#C5.b", "a42b"},
        {"a#C5b", "a42b"},
        {"#C5..", "42."},
        {"#C5_4zq.", "0042q."},
        {"#C5あ", "42あ"},
        {"あ#C5.い", "あ42い"},
        // A refused "#" is passed over, and the next reference still expands; the field is not read
        // again.
        {"##C5.", "#42"},
        {"#C5.#S5.", "42-7"},
        {"#X#C5.", "#X42"},
        {"", ""},
        {"#", "#"},
    };
    for (const cCase& c : cases)
    {
        std::string strText = c.m_pszText;
        cMsgWin::ExpandText(strText);
        EXPECT_EQ(strText, c.m_pszWant) << c.m_pszText;
    }
    EXPECT_EQ(g_nCloseRequests, 0);
}

TEST_F(MsgWinTest, AnAcceptedNumberBeyondTheCommonListShowsElementZeroAndClosesTheGame)
{
    g_Progress.m_vnCommonVar.assign(10, 3);
    std::string strText = "[#C20.]";
    cMsgWin::ExpandText(strText);
    EXPECT_EQ(strText, "[3]");
    EXPECT_EQ(g_nCloseRequests, 1);
}

TEST_F(MsgWinTest, TheTimerAndTheIconsTakeTheOpenersSettingsAndNoSurface)
{
    cStageChara& c = AddStageChara({});
    c.PopupAt(3, 7, 2);
    ASSERT_EQ(Scene().m_MsgWins.size(), 1u);
    const cMsgWin& pop = Scene().m_MsgWins.front();
    EXPECT_EQ(pop.m_nKind, cMsgWin::kGraphicIcon);
    EXPECT_EQ(pop.m_nIconKind, 3);
    EXPECT_EQ(pop.m_nIconNo, 7);
    EXPECT_EQ(pop.m_nIconShift, 2);
    EXPECT_EQ(pop.m_nPos, 4);
    EXPECT_EQ(pop.m_bFollow, 1);
    EXPECT_EQ(pop.m_nTimeKind, 2);
    EXPECT_EQ(pop.m_nFrames, 30);
    EXPECT_EQ(pop.m_bPauseFlag, 0);
    EXPECT_EQ(pop.m_nAnchorId, c.m_nId);
    EXPECT_EQ(pop.m_nW, 16);
    EXPECT_EQ(pop.m_nH, 16);
    EXPECT_EQ(pop.m_pSurface, nullptr);

    const cMsgWin life = MakeExtraLifeNotice(9);
    EXPECT_EQ(life.m_nKind, cMsgWin::kSystemIcon);
    EXPECT_EQ(life.m_nPos, 4);
    EXPECT_EQ(life.m_nFrames, 30);
    EXPECT_EQ(life.m_bPauseFlag, 1);
    EXPECT_EQ(life.m_nAnchorId, 9);

    const cMsgWin wait = MakeWaitTimer(12);
    EXPECT_EQ(wait.m_nKind, cMsgWin::kTimer);
    EXPECT_EQ(wait.m_nPos, 0);
    EXPECT_EQ(wait.m_bFollow, 1);
    EXPECT_EQ(wait.m_nTimeKind, 2);
    EXPECT_EQ(wait.m_nFrames, 12);
    EXPECT_EQ(wait.m_bPauseFlag, 1);
    for (const cMsgWin* p : {&pop, &life, &wait})
    {
        EXPECT_EQ(p->m_bGrow, 0);
        EXPECT_EQ(p->m_bSubst | p->m_bAutoUpdate | p->m_bWindowFrame | p->m_bHasId | p->m_bAutoAdjust, 0);
        EXPECT_EQ(p->m_nDX | p->m_nDY, 0);
    }
    EXPECT_TRUE(g_MsgWinSurfaces.empty());
}

TEST_F(MsgWinTest, TheMessageCommandsFramesAndAnchorsFollowItsSettings)
{
    EXPECT_EQ(MessageWinFrames(5, 0), 30);
    EXPECT_EQ(MessageWinFrames(5, 1), 1) << "shown for one frame";
    cStageChara& self = AddStageChara({});
    EXPECT_EQ(MessageWinAnchor(4, self), 0) << "no player yet";
    cPlayerChara& player = AddPlayer({});
    ASSERT_NE(player.m_nId, self.m_nId);
    const int want[] = {0, self.m_nId, self.m_nId, self.m_nId, player.m_nId, player.m_nId, player.m_nId,
                        0, 0};
    for (int nPos = 0; nPos <= 8; ++nPos)
        EXPECT_EQ(MessageWinAnchor(nPos, self), want[nPos]) << nPos;
}

TEST_F(MsgWinTest, ThePopUpDoesNotCountDownWhileFrozenAndEndsAfterItsThirtyFrames)
{
    cStageChara& c = AddStageChara({});
    c.PopupAt(1, 1, 0);
    cMsgWin& pop = Scene().m_MsgWins.front();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pop.Draw(nullptr, 1), 0);
    EXPECT_EQ(pop.m_nFrames, 30);
    int nDrawn = 0;
    while (pop.Draw(nullptr, 0) == 0 && nDrawn < 100)
        ++nDrawn;
    EXPECT_EQ(nDrawn, 30);

    // The wait's timer runs down in the nested loop too (its pause flag), and draws nothing.
    cMsgWin wait = MakeWaitTimer(2);
    EXPECT_EQ(wait.Draw(nullptr, 1), 0);
    EXPECT_EQ(wait.Draw(nullptr, 1), 0);
    EXPECT_EQ(wait.Draw(nullptr, 1), 1);
}

TEST_F(MsgWinTest, AWindowWithoutASurfaceDrawsNothingUntilItsTimeIsUp)
{
    // Nothing runs the drawing layer here: the surface cannot be made.
    cTextWin spec;
    spec.m_nTimeKind = 2;
    spec.m_nFrames = 2;
    spec.m_bWindowFrame = 1;
    cMsgWin win = spec.Make();
    EXPECT_EQ(g_nCloseRequests, 1) << "the game is asked to close";
    ASSERT_EQ(g_MsgWinSurfaces.size(), 1u);
    EXPECT_EQ(win.m_pSurface, &g_MsgWinSurfaces.front());
    DDSURFACEDATA back{};
    EXPECT_EQ(win.Draw(&back, 0), 0);
    EXPECT_EQ(win.Draw(&back, 0), 0);
    EXPECT_EQ(win.Draw(&back, 0), 1);
    EXPECT_TRUE(g_MsgWinSurfaces.empty());
    EXPECT_TRUE(g_MsgWinDescs.empty());
}

TEST_P(MsgWinDrawTest, TextsMeasureByTheirLinesOnAGridAndThroughGdi)
{
    struct cCase
    {
        const char* m_pszText;
        int m_nW, m_nH;
    } cases[] = {
        {"abcd", 66, 18}, {"ab\nあいう", 50, 34}, {"ab\n", 34, 34}, {"\n\n", 2, 50}, {"", 2, 18},
    };
    for (const cCase& c : cases)
    {
        int nW = 0, nH = 0;
        MeasureMsgText(&nW, &nH, c.m_pszText);
        EXPECT_EQ(nW, c.m_nW) << c.m_pszText;
        EXPECT_EQ(nH, c.m_nH) << c.m_pszText;
    }
    // A font without a grid: GDI measures, the longest line counts and every line, an empty one
    // too, is one line high.
    g_Fonts[kMsgWinFont].m_nPitch = 0;
    const HWND hOldMain = GetMainWindow();
    SetMainWindow(m_Env.Window());
    int nW1 = 0, nH1 = 0, nW2 = 0, nH2 = 0, nW3 = 0, nH3 = 0;
    MeasureMsgText(&nW1, &nH1, "ab");
    MeasureMsgText(&nW2, &nH2, "ab\n\nabab");
    MeasureMsgText(&nW3, &nH3, "ab\n");
    EXPECT_GT(nW1, 2);
    EXPECT_EQ(nH1, 18);
    EXPECT_GT(nW2, nW1);
    EXPECT_EQ(nH2, 50);
    EXPECT_EQ(nW3, nW1);
    EXPECT_EQ(nH3, 34);
    SetMainWindow(hOldMain);
    g_Fonts[kMsgWinFont].m_nPitch = 16;
}

TEST_P(MsgWinDrawTest, AWindowOnTheGameFontsGridHoldsItsWholeText)
{
    // The game's fonts are made with no character width and draw on their 16-dot grid: a window
    // measured by the letters' own narrower widths showed "HELLO HERO" as "HELLO I".
    ASSERT_EQ(g_Fonts[kMsgWinFont].m_nCharWidth, 0);
    // Where GDI would measure, as in the game: in a context of the main window.
    const HWND hOldMain = GetMainWindow();
    SetMainWindow(m_Env.Window());
    for (const char* pszText : {"HELLO HERO", "HP\nあいうえおかきくけこ", "i"})
    {
        SCOPED_TRACE(pszText);
        cTextWin spec;
        spec.m_pszText = pszText;
        cMsgWin win = spec.Make();
        ClearBack();
        ASSERT_NE(g_Fonts[kMsgWinFont].DrawText(&m_Dst, 1, 1, pszText), 0);
        const cDrawn text = DrawnRect(&m_Dst, m_dwBack);
        ASSERT_GT(text.w, 0);
        EXPECT_LE(text.x + text.w, win.m_nW - 1) << "the text's last column inside the window";
        EXPECT_LE(text.y + text.h, win.m_nH - 1);
        EXPECT_EQ(win.m_pSurface->m_nWidth, win.m_nW);
    }
    int nW = 0, nH = 0;
    MeasureMsgText(&nW, &nH, "HELLO HERO");
    EXPECT_EQ(nW, 10 * 16 + 2);
    EXPECT_EQ(nH, 18);
    SetMainWindow(hOldMain);
}

TEST_P(MsgWinDrawTest, OpenSizesTheWindowMakesItsSurfaceAndKeepsItOnReuse)
{
    g_Progress.m_vnCommonVar.At(3) = 12345;
    cTextWin spec;
    spec.m_pszText = "n=#C3.";
    spec.m_bSubst = 1;
    spec.m_nTimeKind = 0;
    cMsgWin win = spec.Make();
    EXPECT_EQ(win.m_Text, "n=12345");
    EXPECT_EQ(win.m_SourceText, "n=#C3.");
    EXPECT_EQ(win.m_nW, 7 * 16 + 2);
    EXPECT_EQ(win.m_nH, 18);
    ASSERT_EQ(g_MsgWinSurfaces.size(), 1u);
    EXPECT_EQ(win.m_pSurface, &g_MsgWinSurfaces.front());
    EXPECT_EQ(win.m_pSurfaceInfo, &g_MsgWinDescs.front());
    EXPECT_EQ(win.m_pSurface->m_nWidth, win.m_nW);
    EXPECT_EQ(win.m_pSurface->m_nHeight, win.m_nH);
    EXPECT_EQ(win.m_bGrow, 1) << "a key-wait window that follows no other";
    EXPECT_EQ(g_nCloseRequests, 0);

    // Reused in place at the same size: the same surface, the latch and the animation start again.
    win.m_bLatched = 1;
    DDSURFACEDATA* lpOld = win.m_pSurface;
    win.Open(cMsgWin::kText, "n=54321", 0, 0, 0, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(win.m_pSurface, lpOld);
    EXPECT_EQ(g_MsgWinSurfaces.size(), 1u);
    EXPECT_EQ(win.m_bLatched, 0);
    EXPECT_EQ(win.m_bGrow, 0) << "after another key-wait message";
    EXPECT_EQ(win.m_dGrow, 0.0);

    // Only a key wait animates.
    for (int nTimeKind : {1, 2})
    {
        spec.m_nTimeKind = nTimeKind;
        EXPECT_EQ(spec.Make().m_bGrow, 0) << nTimeKind;
    }
    EXPECT_EQ(g_MsgWinSurfaces.size(), 3u);
}

TEST_P(MsgWinDrawTest, EachPositionKindPlacesTheWindowAndFollowKeepsItOnTheScreenOrTheStage)
{
    cStageChara& c = AddStageChara({});
    const int nId = c.m_nId;
    struct cCase
    {
        int m_nPos, m_bFollow;
        int m_nX1, m_nY1; // the first frame
        int m_nX2, m_nY2; // after the stage scrolled and the character moved
    } cases[] = {
        {0, 0, 291, 228, 249, 197}, {0, 1, 291, 228, 291, 228}, {1, 0, 164, 243, 133, 218},
        {1, 1, 164, 243, 164, 243}, {2, 0, 164, 302, 133, 277}, {3, 0, 164, 272, 133, 247},
        {4, 0, 164, 243, 133, 218}, {5, 1, 164, 302, 164, 302}, {6, 0, 164, 272, 133, 247},
        {7, 0, 164, 189, 122, 158}, {7, 1, 164, 189, 164, 189}, {8, 0, 163, 178, 122, 148},
        {8, 1, 163, 178, 163, 178},
    };
    for (const cCase& k : cases)
    {
        SetScroll(320.7, 330.2);
        cChara* pAnchor = FindCharaById(nId);
        ASSERT_NE(pAnchor, nullptr);
        pAnchor->m_dX = 500.6;
        pAnchor->m_dY = 600.9;
        pAnchor->m_nGraphW = 32;
        pAnchor->m_nGraphH = 40;
        pAnchor->m_nGraphOfsX = 3;
        pAnchor->m_nGraphOfsY = 6;
        cTextWin spec;
        spec.m_nPos = k.m_nPos;
        spec.m_bFollow = k.m_bFollow;
        spec.m_nX = 5;
        spec.m_nY = 6;
        spec.m_nDX = 4;
        spec.m_nDY = -3;
        spec.m_nAnchorId = k.m_nPos >= 1 && k.m_nPos <= 6 ? nId : 0;
        cMsgWin win = spec.Make();
        MakeOpaque(win);
        EXPECT_EQ(DrawFrame(win), (cDrawn{k.m_nX1, k.m_nY1, 66, 18}))
            << "position " << k.m_nPos << " follow " << k.m_bFollow;
        SetScroll(361.2, 360.2);
        pAnchor->m_dX += 10;
        pAnchor->m_dY += 5;
        EXPECT_EQ(DrawFrame(win), (cDrawn{k.m_nX2, k.m_nY2, 66, 18}))
            << "position " << k.m_nPos << " follow " << k.m_bFollow;
    }
}

TEST_P(MsgWinDrawTest, AutoAdjustKeepsTheWindowInsideTheScreenBelowTheTopLine)
{
    struct cCase
    {
        int m_nDX, m_nDY, m_nX, m_nY;
    } cases[] = {
        {-5, 0, 0, 32},  {572, 0, 572, 32}, {573, 0, 574, 32}, {600, 0, 574, 32},  {0, -20, 0, 20},
        {0, -12, 0, 20}, {0, 428, 0, 460},  {0, 429, 0, 462},  {-40, 500, 0, 462},
    };
    for (const cCase& k : cases)
    {
        cTextWin spec;
        spec.m_nY = 1;
        spec.m_nDX = k.m_nDX;
        spec.m_nDY = k.m_nDY;
        spec.m_bAutoAdjust = 1;
        cMsgWin win = spec.Make();
        MakeOpaque(win);
        EXPECT_EQ(DrawFrame(win), (cDrawn{k.m_nX, k.m_nY, 66, 18})) << k.m_nDX << "," << k.m_nDY;
    }
}

TEST_P(MsgWinDrawTest, TheFramedBoxGrowsFromTheCentreOverNineFramesBeforeTheTextShows)
{
    cTextWin spec;
    spec.m_nX = 2;
    spec.m_nY = 3;
    spec.m_nTimeKind = 0;
    spec.m_bWindowFrame = 1;
    cMsgWin win = spec.Make();
    ASSERT_EQ(win.m_bGrow, 1);
    // Each box with its frame of one dot around it.
    const cDrawn want[] = {{92, 103, 8, 3}, {}, {}, {}, {79, 99, 35, 11}, {}, {}, {}, {66, 95, 61, 18}};
    for (int k = 1; k <= 9; ++k)
    {
        const cDrawn drawn = DrawFrame(win);
        if (want[k - 1].w != 0)
        {
            EXPECT_EQ(drawn, want[k - 1]) << "frame " << k;
        }
        EXPECT_LE(drawn.w, 66 * k / 10 + 2) << "frame " << k;
    }
    // From the tenth frame on the window's surface: the text's box drawn at (1, 1), its frame
    // filling the window to the edges.
    EXPECT_EQ(DrawFrame(win), (cDrawn{64, 96, 66, 18}));
    EXPECT_EQ(DrawFrame(win), (cDrawn{64, 96, 66, 18}));

    // Without the frame the growing window shows nothing, then the text.
    spec.m_bWindowFrame = 0;
    cMsgWin bare = spec.Make();
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(DrawFrame(bare).w, 0) << "frame " << k;
    EXPECT_GT(DrawFrame(bare).w, 0);
}

TEST_P(MsgWinDrawTest, AWindowOfFFramesIsDrawnFTimesAndGivesItsSurfaceBack)
{
    cTextWin other;
    cMsgWin keep = other.Make();
    for (int nFrames : {1, 3})
    {
        cTextWin spec;
        spec.m_nTimeKind = 2;
        spec.m_nFrames = nFrames;
        cMsgWin win = spec.Make();
        MakeOpaque(win);
        ASSERT_EQ(g_MsgWinSurfaces.size(), 2u);
        // Frozen without the pause flag, the frames stand still.
        EXPECT_GT(DrawFrame(win, 1).w, 0);
        int nDrawn = 0;
        int nResult = 0;
        for (;;)
        {
            const cDrawn d = DrawFrame(win, 0, &nResult);
            if (nResult)
            {
                EXPECT_EQ(d.w, 0) << "nothing in the frame it ends";
                break;
            }
            ++nDrawn;
            ASSERT_LT(nDrawn, 10);
        }
        EXPECT_EQ(nDrawn, nFrames);
        ASSERT_EQ(g_MsgWinSurfaces.size(), 1u);
        EXPECT_EQ(&g_MsgWinSurfaces.front(), keep.m_pSurface) << "the other window's surface stays";
        EXPECT_EQ(g_MsgWinDescs.size(), 1u);
    }
    // With the pause flag the frames run down while frozen too.
    cTextWin paused;
    paused.m_nTimeKind = 2;
    paused.m_nFrames = 1;
    paused.m_bPauseFlag = 1;
    cMsgWin win = paused.Make();
    EXPECT_EQ(win.Draw(&m_Dst, 1), 0);
    EXPECT_EQ(win.Draw(&m_Dst, 1), 1);
}

TEST_P(MsgWinDrawTest, TheUpdateRewritesTheTextAtItsIntervalAndANewSizeReplacesTheSurfaceInPlace)
{
    Scene().m_StageVars.At(1) = 5;
    cTextWin spec;
    spec.m_pszText = "v=#S1.";
    spec.m_bSubst = 1;
    spec.m_bAutoUpdate = 1;
    spec.m_nInterval = 3;
    cMsgWin win = spec.Make();
    cTextWin other;
    cMsgWin after = other.Make();
    ASSERT_EQ(win.m_Text, "v=5");
    ASSERT_EQ(&g_MsgWinSurfaces.front(), win.m_pSurface);

    Scene().m_StageVars.At(1) = 7;
    Scene().m_nFrame = 4;
    win.Draw(&m_Dst, 0);
    EXPECT_EQ(win.m_Text, "v=5") << "between the intervals";

    DDSURFACEDATA* lpFirst = win.m_pSurface;
    Scene().m_nFrame = 6;
    win.Draw(&m_Dst, 0);
    EXPECT_EQ(win.m_Text, "v=7");
    EXPECT_EQ(win.m_pSurface, lpFirst) << "the same size keeps the surface";
    cTextWin fresh;
    fresh.m_pszText = "v=7";
    cMsgWin ref = fresh.Make();
    EXPECT_EQ(drawtest::ReadPixels(win.m_pSurface), drawtest::ReadPixels(ref.m_pSurface)) << "rendered again";

    Scene().m_StageVars.At(1) = 123;
    Scene().m_nFrame = 9;
    win.Draw(&m_Dst, 0);
    EXPECT_EQ(win.m_Text, "v=123");
    EXPECT_EQ(win.m_nW, 5 * 16 + 2);
    ASSERT_EQ(g_MsgWinSurfaces.size(), 3u);
    EXPECT_EQ(win.m_pSurface, &g_MsgWinSurfaces.front()) << "at the old surface's place";
    EXPECT_EQ(win.m_pSurfaceInfo, &g_MsgWinDescs.front());
    EXPECT_EQ(win.m_pSurface->m_nWidth, 82);
    EXPECT_EQ(&*std::next(g_MsgWinSurfaces.begin()), after.m_pSurface);
    fresh.m_pszText = "v=123";
    cMsgWin ref2 = fresh.Make();
    EXPECT_EQ(drawtest::ReadPixels(win.m_pSurface), drawtest::ReadPixels(ref2.m_pSurface));
}

TEST_P(MsgWinDrawTest, ALostSurfaceIsRenderedAgainBeforeItIsDrawn)
{
    cTextWin spec;
    cMsgWin win = spec.Make();
    cMsgWin ref = spec.Make();
    DDFillSurface(win.m_pSurface, 9);
    win.m_pSurface->m_bLost = 1;
    win.Draw(&m_Dst, 0);
    EXPECT_EQ(win.m_pSurface->m_bLost, 0);
    EXPECT_EQ(drawtest::ReadPixels(win.m_pSurface), drawtest::ReadPixels(ref.m_pSurface));
}

TEST_P(MsgWinDrawTest, AGoneAnchorEndsATextWindowAndHidesAnIconUntilItHasAPlace)
{
    cStageChara& c = AddStageChara({});
    c.m_dX = 500.0;
    c.m_dY = 600.0;
    c.m_nGraphW = c.m_nGraphH = 32;
    c.m_nGraphOfsX = c.m_nGraphOfsY = 0;
    const int nId = c.m_nId;
    SetScroll(320.0, 320.0);
    cTextWin spec;
    spec.m_nPos = 1;
    spec.m_nAnchorId = nId;
    cMsgWin text = spec.Make();
    cMsgWin icon = MakeExtraLifeNotice(nId);
    cMsgWin late = MakeExtraLifeNotice(nId);
    // The icon rises a dot every four frames over the character's head.
    EXPECT_EQ(DrawFrame(icon), (cDrawn{180 + 16 - 8, 280 - 16, 16, 16}));
    for (int k = 2; k < 30; ++k)
        icon.Draw(&m_Dst, 0);

    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    ASSERT_EQ(FindCharaById(nId), nullptr);
    int nResult = 0;
    EXPECT_EQ(DrawFrame(text, 0, &nResult).w, 0);
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(g_MsgWinSurfaces.empty()) << "the text window gave its surface back";
    // The icon that had its place keeps it (7 dots higher in its last frame); the one that never had
    // one is not drawn.
    EXPECT_EQ(DrawFrame(icon, 0, &nResult), (cDrawn{188, 264 - 7, 16, 16}));
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(DrawFrame(late, 0, &nResult).w, 0);
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(late.m_bLatched, 0);
    EXPECT_EQ(icon.Draw(&m_Dst, 0), 1);
}

TEST_P(MsgWinDrawTest, UnderDirectDrawAWindowGoesToSystemMemoryWhenVideoMemoryRunsShort)
{
    cTextWin spec;
    EXPECT_EQ(spec.Make().m_pSurface->m_bSystemMemory, 0);
    // A budget that leaves about a megabyte free of at least six: room for the window, but less
    // than a fifth.
    ASSERT_TRUE(DDCreateSurface(&m_Picture, 2048, 1024, 0, 0));
    constexpr unsigned long long kMegabyte = 1ull << 20;
    constexpr unsigned long long kLarge = 1ull << 31;
    PlatformTest_SetVideoMemoryBudget(kLarge);
    int nFree = 0, nTotal = 0;
    GetVideoMemory(&nFree, &nTotal);
    const unsigned long long nUsed = kLarge - static_cast<unsigned long long>(nFree) * kMegabyte;
    PlatformTest_SetVideoMemoryBudget(nUsed + kMegabyte + kMegabyte / 2);
    GetVideoMemory(&nFree, &nTotal);
    if (!GetParam().m_bDirect3D)
    {
        ASSERT_GE(nTotal, 6);
        ASSERT_LT(nFree * 100 / nTotal, 20);
    }
    cMsgWin win = spec.Make();
    EXPECT_EQ(win.m_pSurface->m_bSystemMemory, GetParam().m_bDirect3D ? 0 : 1);
    EXPECT_EQ(g_nCloseRequests, 0);
}

TEST_P(MsgWinDrawTest, PicturesStandOnTheStageOrLatchTheScreenAndScaleFromTheWholePicture)
{
    ASSERT_TRUE(DDCreateSurface(&m_Picture, 20, 10, 1, 0));
    DDFillSurface(&m_Picture, 9);
    SetScroll(320.7, 330.2);
    struct cCase
    {
        int m_bFollow, m_nScale, m_nW, m_nH;
        cDrawn m_First, m_Scrolled;
    } cases[] = {
        {0, 100, 20, 10, {80, 20, 20, 10}, {60, 10, 20, 10}},
        {1, 100, 20, 10, {80, 20, 20, 10}, {80, 20, 20, 10}},
        {0, 100, 8, 4, {80, 20, 8, 4}, {60, 10, 8, 4}},
        {0, 200, 40, 20, {80, 20, 40, 20}, {60, 10, 40, 20}},
        {1, 50, 10, 5, {80, 20, 10, 5}, {80, 20, 10, 5}},
    };
    for (const cCase& k : cases)
    {
        SetScroll(320.7, 330.2);
        cPictureWin pic;
        pic.Set(0, 400.5, 350.9, k.m_nW, k.m_nH, k.m_bFollow, 0, k.m_nScale, 1, 0, 0, 0, 0);
        EXPECT_EQ(pic.m_bScaled, k.m_nScale != 100);
        ClearBack();
        EXPECT_EQ(pic.Draw(&m_Dst, &m_Picture, 0), 0);
        EXPECT_EQ(DrawnRect(&m_Dst, m_dwBack), k.m_First) << k.m_bFollow << " " << k.m_nScale;
        SetScroll(340.2, 340.9);
        ClearBack();
        pic.Draw(&m_Dst, &m_Picture, 0);
        EXPECT_EQ(DrawnRect(&m_Dst, m_dwBack), k.m_Scrolled) << k.m_bFollow << " " << k.m_nScale;
    }
    // Timed: F frames, frozen ones not counted without the pause flag, nothing drawn at the end.
    cPictureWin pic;
    pic.Set(0, 400.0, 350.0, 20, 10, 0, 1, 100, 2, 2, 0, 1, 5);
    EXPECT_EQ(pic.Draw(&m_Dst, &m_Picture, 1), 0);
    EXPECT_EQ(pic.Draw(&m_Dst, &m_Picture, 0), 0);
    EXPECT_EQ(pic.Draw(&m_Dst, &m_Picture, 0), 0);
    ClearBack();
    EXPECT_EQ(pic.Draw(&m_Dst, &m_Picture, 0), 1);
    EXPECT_EQ(DrawnRect(&m_Dst, m_dwBack).w, 0);
    pic.Set(0, 400.0, 350.0, 20, 10, 0, 1, 100, 2, 0, 1, 1, 5);
    EXPECT_EQ(pic.Draw(&m_Dst, &m_Picture, 1), 1) << "the pause flag counts frozen frames";
}

} // namespace
