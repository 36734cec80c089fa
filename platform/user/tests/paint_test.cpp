// Painting into the windows' pixels: erasing, parents before children, clipping, redraw switched off,
// what enabling and disabling repaint.
#include "support/window_fixture.h"
#include "testsupport/window_picture.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <testhost_window.h>

namespace
{

class Painting : public ::testing::Test
{
protected:
    void TearDown() override { CleanUpWindows(); }
};

// Fills the window's top-left w x h dots red through a DC of its own, outside any painting.
void FillRedThroughDc(HWND h, LONG w, LONG ht)
{
    HDC hdc = GetDC(h);
    RECT all{0, 0, w, ht};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &all, red);
    DeleteObject(red);
    ReleaseDC(h, hdc);
}

TEST_F(Painting, ParentsPaintBeforeChildrenAndAChildDrawsOnlyInsideItself)
{
    HWND top = MakeTopWindow(50, 50, 100, 100);
    HWND child = MakeChild(top, 1, 10, 10, 30, 30, WS_BORDER);
    std::vector<HWND> order;
    Recorder().m_Handler = [&](HWND h, UINT u, WPARAM, LPARAM, LRESULT* r)
    {
        if (u != WM_PAINT)
            return false;
        order.push_back(h);
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        if (h == child)
        {
            // Reaches past the child on every side: only its client area may change.
            RECT all{-50, -50, 200, 200};
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(hdc, &all, red);
            DeleteObject(red);
        }
        EndPaint(h, &ps);
        *r = 0;
        return true;
    };
    PumpMessages();
    EXPECT_EQ(order, (std::vector<HWND>{top, child}));
    EXPECT_EQ(PlatformTest_GetPixel(top, 5, 5), RGB(255, 255, 255))
        << "erased with the class's window colour";
    EXPECT_EQ(PlatformTest_GetPixel(child, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PlatformTest_GetPixel(child, 27, 27), RGB(255, 0, 0));
    EXPECT_EQ(PlatformTest_GetPixel(top, 10, 10), RGB(0, 0, 0)) << "the child's border, drawn by WM_NCPAINT";
    EXPECT_EQ(PlatformTest_GetPixel(top, 41, 41), RGB(255, 255, 255)) << "outside the child";

    order.clear();
    RECT part{0, 0, 5, 5};
    InvalidateRect(top, &part, TRUE);
    PumpMessages();
    EXPECT_EQ(order, (std::vector<HWND>{top})) << "the child lies outside the invalid part";
    order.clear();
    InvalidateRect(top, nullptr, FALSE);
    PumpMessages();
    EXPECT_EQ(order, (std::vector<HWND>{top, child})) << "and inside the whole";
}

// A window made hidden holds no pixels (an overlapped default size is megabytes) until it is first
// shown; from then on its pixels follow its client area, hidden or not.
TEST_F(Painting, ATopLevelWindowKeepsPixelsOnlyOnceShown)
{
    auto clientSize = [](HWND h)
    {
        RECT rc;
        GetClientRect(h, &rc);
        return SIZE{rc.right, rc.bottom};
    };
    auto sameSize = [](SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; };
    HWND big = CreateWindowExA(0, RecordingClass(), "big", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(big, nullptr);
    ASSERT_GT(clientSize(big).cx, 100);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(big), SIZE{0, 0}));
    // Drawing while hidden goes nowhere, and fails nothing.
    HDC hdc = GetDC(big);
    RECT all{0, 0, 50, 50};
    EXPECT_NE(FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    ReleaseDC(big, hdc);
    SetWindowPos(big, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(big), SIZE{0, 0})) << "a hidden resize makes none either";

    ShowWindow(big, SW_SHOW);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(big), clientSize(big)));
    PumpMessages();
    EXPECT_EQ(PlatformTest_GetPixel(big, 10, 10), RGB(255, 255, 255)) << "painted whole when shown";
    SetWindowPos(big, nullptr, 0, 0, 240, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(big), clientSize(big)));
    ShowWindow(big, SW_HIDE);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(big), clientSize(big))) << "kept once shown";

    // Shown by its style alone.
    HWND other = CreateWindowExA(0, RecordingClass(), "other", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr,
                                 nullptr, nullptr);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(other), SIZE{0, 0}));
    SetWindowLongA(other, GWL_STYLE, GetWindowLongA(other, GWL_STYLE) | WS_VISIBLE);
    EXPECT_TRUE(sameSize(PlatformTest_StoreSize(other), SIZE{64, 32}));
}

// A top-level window without a caption or sizing frame is shown whole: the host draws no frame for
// it, so its own border (a drop-down list's, a tool tip's, a captionless dialog's) is drawn into its
// pixels by the layer.
TEST_F(Painting, AFramelessPopupDrawsItsOwnBorder)
{
    HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, 30, 40, 60, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    PumpMessages();
    HDC dc = GetWindowDC(popup);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "the frame's light outer edge";
    EXPECT_EQ(GetPixel(dc, 59, 49), GetSysColor(COLOR_3DDKSHADOW)) << "and its dark one";
    ReleaseDC(popup, dc);
    DestroyWindow(popup);
}

TEST_F(Painting, RedrawSwitchedOffStopsPaintingAndGetDcDrawsAtOnce)
{
    HWND top = MakeTopWindow(0, 0, 40, 40);
    PumpMessages();
    SendMessageA(top, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(top));
    InvalidateRect(top, nullptr, TRUE);
    Recorder().m_Messages.clear();
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_PAINT), 0);
    SendMessageA(top, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(top, nullptr, TRUE);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_PAINT), 1);

    HDC hdc = GetDC(top);
    ASSERT_NE(hdc, nullptr);
    SetPixel(hdc, 3, 4, RGB(0, 128, 255));
    ReleaseDC(top, hdc);
    EXPECT_EQ(PlatformTest_GetPixel(top, 3, 4), RGB(0, 128, 255));
    EXPECT_EQ(PlatformTest_GetPixel(top, 40, 4), CLR_INVALID);
}

// Disabling a window (the owner of a modal dialog) repaints nothing of it: what it shows stays, also
// what no WM_PAINT of its own would draw again. Only the controls that look disabled repaint, on
// their WM_ENABLE.
TEST_F(Painting, DisablingAWindowLeavesItsPictureAndItsControlsShowTheirState)
{
    HWND top = MakeTopWindow(0, 0, 120, 60);
    HWND button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 60, 10, 50, 24,
                                  top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    PumpMessages();
    HDC hdc = GetDC(top);
    SetPixel(hdc, 5, 5, RGB(0, 128, 255));
    ReleaseDC(top, hdc);
    auto buttonPicture = [button] { return ReadWindowPicture(button).m_vPixels; };
    const std::vector<DWORD> enabled = buttonPicture();
    for (const BOOL bEnable : {FALSE, TRUE})
    {
        Recorder().m_Messages.clear();
        EnableWindow(top, bEnable);
        PumpMessages();
        EXPECT_EQ(Recorder().Count(WM_ENABLE, top), 1);
        EXPECT_EQ(Recorder().Count(WM_ERASEBKGND, top) + Recorder().Count(WM_PAINT, top), 0) << bEnable;
        EXPECT_EQ(PlatformTest_GetPixel(top, 5, 5), RGB(0, 128, 255)) << bEnable;
    }
    EXPECT_TRUE(buttonPicture() == enabled);
    EnableWindow(button, FALSE);
    PumpMessages();
    EXPECT_FALSE(buttonPicture() == enabled) << "the disabled button's grey text";
    EnableWindow(button, TRUE);
    PumpMessages();
    EXPECT_TRUE(buttonPicture() == enabled);
}

// Disabling a window paints nothing again (a modal dialog disables its owner): a child whose redraw
// is off keeps its dots, which a repaint of its parent would cover, and a tab control that loses
// the focus paints only its row of tabs, not its display area where a sheet's page lies over it.
TEST_F(Painting, DisablingAWindowOrMovingTheFocusOffATabControlRepaintsNoSiblingsOrChildren)
{
    HWND top = MakeTopWindow(0, 0, 200, 120);
    HWND tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
                               0, 200, 120, top, nullptr, nullptr, nullptr);
    ASSERT_NE(tab, nullptr);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("page");
    SendMessageA(tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The page over the tab's display area, and a child of it drawn once and then left with its
    // redraw off.
    HWND page = MakeChild(top, 2, 10, 40, 180, 70);
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND kept = MakeChild(page, 3, 10, 10, 50, 30);
    SetFocus(tab);
    PumpMessages();
    FillRedThroughDc(kept, 50, 30);
    SendMessageA(kept, WM_SETREDRAW, FALSE, 0);
    Recorder().m_Messages.clear();
    EnableWindow(top, FALSE);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_PAINT, page), 0);
    EXPECT_EQ(PlatformTest_GetPixel(kept, 5, 5), RGB(255, 0, 0));
    EnableWindow(top, TRUE);
    SetFocus(tab);
    SetFocus(nullptr);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_PAINT, page), 0);
    EXPECT_EQ(PlatformTest_GetPixel(kept, 5, 5), RGB(255, 0, 0));
}

// A DC kept from GetDC (a picture control's, taken while its dialog is being made) draws where its
// window is when it draws: shown later, moved or covered since, as Windows recomputes a kept DC's
// visible region whenever windows change.
TEST_F(Painting, AKeptWindowDcFollowsItsWindowAfterShowAndMove)
{
    HWND top = MakeTopWindow(0, 0, 100, 100);
    ShowWindow(top, SW_HIDE);
    HWND child = MakeChild(top, 1, 10, 10, 30, 30);
    HDC hdc = GetDC(child);
    ASSERT_NE(hdc, nullptr);
    ShowWindow(top, SW_SHOWNA);
    PumpMessages();
    SetPixel(hdc, 2, 3, RGB(0, 128, 255));
    EXPECT_EQ(PlatformTest_GetPixel(child, 2, 3), RGB(0, 128, 255)) << "drawn after the window was shown";

    MoveWindow(child, 50, 40, 30, 30, TRUE);
    PumpMessages();
    SetPixel(hdc, 4, 5, RGB(255, 0, 128));
    EXPECT_EQ(PlatformTest_GetPixel(top, 54, 45), RGB(255, 0, 128)) << "at the window's new place";
    SetPixel(hdc, 40, 5, RGB(255, 0, 128));
    EXPECT_EQ(PlatformTest_GetPixel(top, 90, 45), RGB(255, 255, 255)) << "still clipped to the window";

    ShowWindow(child, SW_HIDE);
    SetPixel(hdc, 6, 6, RGB(0, 0, 0));
    EXPECT_EQ(PlatformTest_GetPixel(top, 56, 46), RGB(255, 255, 255)) << "a hidden window draws nothing";
    ReleaseDC(child, hdc);
}

// A picture control without a picture paints nothing: a program draws its view there through the
// control's DC, and the control's own painting must not wipe that out. With a picture it shows it.
TEST_F(Painting, APictureControlWithoutAPictureLeavesItsPixelsAlone)
{
    HWND top = MakeTopWindow(0, 0, 80, 80);
    HWND picture = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 10, 10, 30, 30, top,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(picture, nullptr);
    PumpMessages();
    FillRedThroughDc(picture, 30, 30);
    InvalidateRect(picture, nullptr, TRUE);
    PumpMessages();
    EXPECT_EQ(PlatformTest_GetPixel(picture, 5, 5), RGB(255, 0, 0));

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 4;
    bi.bmiHeader.biHeight = -4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP blue = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(blue, nullptr);
    for (int i = 0; i < 16; ++i)
        static_cast<DWORD*>(pBits)[i] = 0x0000FF;
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(blue));
    PumpMessages();
    EXPECT_EQ(PlatformTest_GetPixel(picture, 1, 1), RGB(0, 0, 255));
    DestroyWindow(picture);
    DeleteObject(blue);
}

} // namespace
