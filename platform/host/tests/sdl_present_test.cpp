// What the SDL host shows of the drawing interfaces' frames, without a display: the fitted
// rectangle of a full-screen frame, the scaling, and how a windowed frame and GDI's pixels meet.
#include "../sdl/sdl_present.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Only a shift by exactly the frame the desktop reports is the desktop's frame put at the window's
// place; any other place is the desktop's choice, and a window without a frame is never shifted.
TEST(SdlPresent, OnlyAShiftByExactlyTheFrameCountsAsTheFramesShift)
{
    struct
    {
        POINT asked, now;
        int nLeft, nTop;
        bool bShifted;
    } cases[] = {
        {{100, 200}, {101, 220}, 1, 20, true},
        {{0, 0}, {4, 24}, 4, 24, true},
        {{-50, -30}, {-49, -10}, 1, 20, true},  // left of and above the display
        {{100, 200}, {100, 220}, 0, 20, true},  // a title bar without side borders
        {{100, 200}, {100, 200}, 1, 20, false}, // the desktop kept the window's place
        {{100, 200}, {101, 219}, 1, 20, false},
        {{100, 200}, {102, 240}, 1, 20, false}, // twice the frame: not this show's shift
        {{100, 200}, {300, 150}, 1, 20, false}, // the desktop placed it itself
        {{100, 200}, {100, 200}, 0, 0, false},  // no frame, or none reported
        {{100, 200}, {99, 180}, -1, -20, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::ShiftedByBorders(c.asked, c.now, c.nLeft, c.nTop), c.bShifted)
            << c.asked.x << "," << c.asked.y << " -> " << c.now.x << "," << c.now.y << " frame " << c.nLeft
            << "," << c.nTop;
}

TEST(SdlPresent, FullScreenFramesFitTheScreenWithTheirAspectKept)
{
    struct
    {
        LONG sw, sh, dw, dh;
        RECT want;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {640, 480, 1024, 768, {0, 0, 1024, 768}},     // the same aspect: no bars
        {640, 480, 1920, 1080, {240, 0, 1680, 1080}}, // wider screen: bars left and right
        {640, 480, 1280, 1024, {0, 32, 1280, 992}},   // taller screen: bars above and below
        {640, 480, 801, 480, {80, 0, 720, 480}},      // an odd bar width: the spare pixel on the right
        {640, 480, 100, 1000, {0, 462, 100, 537}},
        {640, 480, 1, 1, {0, 0, 1, 1}},
        {640, 480, 0, 768, {0, 0, 0, 0}},
        {0, 480, 1024, 768, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        RECT got = plat::FitKeepingAspect(c.sw, c.sh, c.dw, c.dh);
        EXPECT_TRUE(SameRect(got, c.want))
            << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh << ": " << got.left << "," << got.top
            << "," << got.right << "," << got.bottom;
    }
}

TEST(SdlPresent, ScalingTakesTheNearestPixelClipsAndSkips)
{
    const DWORD src[4] = {1, 2, 3, 4}; // 2 x 2
    std::vector<DWORD> dst(5 * 4, 9);
    // Doubled to 4 x 4 at (-1, 0): the first column falls off the left edge.
    plat::ScaleFrame(src, 2, 2, dst.data(), 5, 4, RECT{-1, 0, 3, 4}, {RECT{2, 3, 5, 4}});
    const std::vector<DWORD> want = {
        1, 2, 2, 9, 9, //
        1, 2, 2, 9, 9, //
        3, 4, 4, 9, 9, //
        3, 4, 9, 9, 9, // (2, 3) is skipped
    };
    EXPECT_EQ(dst, want);
    // Shrunk: every other pixel.
    const DWORD big[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    DWORD small[4] = {};
    plat::ScaleFrame(big, 4, 4, small, 2, 2, RECT{0, 0, 2, 2});
    EXPECT_EQ(std::vector<DWORD>(small, small + 4), (std::vector<DWORD>{1, 3, 9, 11}));
}

// A window's client area of 8 x 6 in GDI grey, and a frame of 4 x 3 for the part at (2, 1).
class FrameBook : public ::testing::Test
{
protected:
    HWND Top() { return reinterpret_cast<HWND>(0x1234); }
    std::vector<DWORD> Gdi() { return std::vector<DWORD>(8 * 6, kGrey); }
    std::vector<DWORD> Shown()
    {
        std::vector<DWORD> px = Gdi();
        LONG w = 8, h = 6;
        EXPECT_TRUE(m_Book.Compose(Top(), px, w, h, 8, 6));
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 6);
        return px;
    }
    void Present(DWORD colour)
    {
        std::vector<DWORD> frame(4 * 3, colour);
        m_Book.Frame(Top(), frame.data(), 4, 3, false, RECT{2, 1, 6, 4});
    }
    static constexpr DWORD kGrey = 0xC0C0C0;
    plat::cFrameBook m_Book;
};

TEST_F(FrameBook, AWindowedFrameCoversItsAreaUntilGdiPaintsThere)
{
    std::vector<DWORD> px = Gdi();
    LONG w = 8, h = 6;
    EXPECT_FALSE(m_Book.Compose(Top(), px, w, h, 8, 6)) << "no frame: GDI's pixels alone";
    Present(0xFF0000);
    EXPECT_EQ(m_Book.TakeChanged(), std::set<HWND>{Top()});
    EXPECT_TRUE(m_Book.TakeChanged().empty());
    px = Shown();
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 8; ++x)
            EXPECT_EQ(px[y * 8 + x], (x >= 2 && x < 6 && y >= 1 && y < 4) ? 0xFF0000u : kGrey)
                << x << "," << y;

    // GDI paints a corner of the frame's area and a place outside it: the corner shows GDI's pixels,
    // every repaint after (the caret's blink, an exposure) too, until the next frame.
    m_Book.Painted(Top(), RECT{0, 0, 3, 2});
    m_Book.Painted(Top(), RECT{7, 5, 8, 6});
    for (int repaint = 0; repaint < 2; ++repaint)
    {
        px = Shown();
        EXPECT_EQ(px[1 * 8 + 2], kGrey);
        EXPECT_EQ(px[1 * 8 + 3], 0xFF0000u);
        EXPECT_EQ(px[2 * 8 + 2], 0xFF0000u);
    }
    Present(0x0000FF);
    px = Shown();
    EXPECT_EQ(px[1 * 8 + 2], 0x0000FFu);
    EXPECT_EQ(px[0], kGrey);

    // Many small paints merge into the area that holds them: the frame still gives way there.
    for (LONG x = 0; x < 20; ++x)
        m_Book.Painted(Top(), RECT{2 + x % 4, 1, 3 + x % 4, 2});
    px = Shown();
    for (LONG x = 2; x < 6; ++x)
        EXPECT_EQ(px[1 * 8 + x], kGrey);
    EXPECT_EQ(px[2 * 8 + 2], 0x0000FFu);
}

TEST_F(FrameBook, AFullScreenFrameIsTheWholePictureAndAloneHoldsDialogMode)
{
    // Left half red, right half blue, into a screen wider than 4:3.
    std::vector<DWORD> frame(640 * 480);
    for (LONG y = 0; y < 480; ++y)
        for (LONG x = 0; x < 640; ++x)
            frame[y * 640 + x] = x < 320 ? 0xFF0000 : 0x0000FF;
    m_Book.SetDialogs(Top(), true);
    EXPECT_FALSE(m_Book.Dialogs(Top())) << "no frame yet";
    m_Book.Frame(Top(), frame.data(), 640, 480, true, RECT{0, 0, 0, 0});
    EXPECT_TRUE(m_Book.FullScreen(Top()));
    EXPECT_EQ(m_Book.FullScreenWindows(), std::vector<HWND>{Top()});
    std::vector<DWORD> px = Gdi();
    LONG w = 8, h = 6;
    m_Book.Painted(Top(), RECT{0, 0, 800, 480}); // GDI's pixels of a full-screen window do not show
    ASSERT_TRUE(m_Book.Compose(Top(), px, w, h, 800, 480));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 480);
    ASSERT_EQ(px.size(), 800u * 480u);
    for (LONG y : {0L, 479L})
    {
        EXPECT_EQ(px[y * 800 + 79], 0u);
        EXPECT_EQ(px[y * 800 + 80], 0xFF0000u);
        EXPECT_EQ(px[y * 800 + 399], 0xFF0000u);
        EXPECT_EQ(px[y * 800 + 400], 0x0000FFu);
        EXPECT_EQ(px[y * 800 + 719], 0x0000FFu);
        EXPECT_EQ(px[y * 800 + 720], 0u);
    }

    m_Book.TakeChanged();
    m_Book.SetDialogs(Top(), true);
    EXPECT_TRUE(m_Book.Dialogs(Top()));
    EXPECT_EQ(m_Book.TakeChanged(), std::set<HWND>{Top()});
    // Back to a window: no full screen, no dialog mode.
    Present(0x00FF00);
    EXPECT_FALSE(m_Book.FullScreen(Top()));
    EXPECT_FALSE(m_Book.Dialogs(Top()));
    m_Book.Forget(Top());
    EXPECT_FALSE(m_Book.HasFrame(Top()));
    EXPECT_TRUE(m_Book.TakeChanged().empty());
}

TEST(SdlPresent, AChildWindowsFrameLandsOnItsPartOfTheTopLevelWindow)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgPresentChild";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND top = CreateWindowExA(0, "MgPresentChild", "", WS_POPUP, 100, 50, 40, 30, nullptr, nullptr, nullptr,
                               nullptr);
    HWND child = CreateWindowExA(0, "MgPresentChild", "", WS_CHILD | WS_VISIBLE, 10, 5, 8, 6, top, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);

    plat::cSdlPresent target;
    RECT rc;
    ASSERT_TRUE(target.GetClientRectOnScreen(child, rc));
    EXPECT_TRUE(SameRect(rc, RECT{110, 55, 118, 61}));
    EXPECT_FALSE(target.GetClientRectOnScreen(reinterpret_cast<HWND>(0x7777), rc));

    std::vector<DWORD> frame(8 * 6, 0x123456);
    target.PresentFrame(child, frame.data(), 8, 6, false);
    EXPECT_TRUE(target.Frames().HasFrame(top));
    EXPECT_FALSE(target.Frames().HasFrame(child)) << "frames are kept by top-level window";
    std::vector<DWORD> px(40 * 30, 0);
    LONG w = 40, h = 30;
    ASSERT_TRUE(target.Frames().Compose(top, px, w, h, 40, 30));
    EXPECT_EQ(px[5 * 40 + 9], 0u);
    EXPECT_EQ(px[5 * 40 + 10], 0x123456u);
    EXPECT_EQ(px[10 * 40 + 17], 0x123456u);
    EXPECT_EQ(px[11 * 40 + 17], 0u);
    EXPECT_EQ(px[10 * 40 + 18], 0u);
    DestroyWindow(top);
}

} // namespace
