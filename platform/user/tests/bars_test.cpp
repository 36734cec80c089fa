// Tool bars, tool tips and status bars on the null host: button layout, clicks and check groups,
// images from the standard set, bitmap files and resources read back as pixels, tips that appear
// after the delay on the manual clock and go away again, and status bars that follow their parent.
#include "data/bars_res.h"
#include "support/window_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <testhost.h>
#include <testhost_window.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// The colour the test bitmaps use where the button face is expected to show through.
const COLORREF kMaskGrey = RGB(192, 192, 192);

COLORREF Face()
{
    return GetSysColor(COLOR_BTNFACE);
}

HINSTANCE Self()
{
    return GetModuleHandleA(nullptr);
}

TBBUTTON Button(int image, int id, BYTE style = TBSTYLE_BUTTON, BYTE state = TBSTATE_ENABLED)
{
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = id;
    b.fsState = state;
    b.fsStyle = style;
    return b;
}

// In a separator iBitmap holds the width in pixels instead of an image number, and 0 asks for the
// default width.
TBBUTTON Separator(int width = 0)
{
    return Button(width, 0, TBSTYLE_SEP, 0);
}

RECT ItemRect(HWND bar, int index)
{
    // Starts with values no real button has, so that a failed call doesn't pass for a rectangle at
    // the origin.
    RECT rc{-1, -1, -1, -1};
    EXPECT_TRUE(SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc)));
    return rc;
}

POINT Centre(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// The WM_COMMAND ids the window got from the tool bar, in order.
std::vector<int> Commands(HWND parent, HWND bar)
{
    // Reads the recorder without emptying it, so the ids add up over a test until it clears
    // m_Messages itself.
    std::vector<int> ids;
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.hWnd == parent && r.uMsg == WM_COMMAND && reinterpret_cast<HWND>(r.lParam) == bar)
        {
            EXPECT_EQ(HIWORD(r.wParam), BN_CLICKED);
            ids.push_back(LOWORD(r.wParam));
        }
    return ids;
}

void ClickButton(HWND bar, int index)
{
    // The rectangle is asked for at each click, so the index stays right after buttons are added.
    // Pumping afterwards lets the bar handle the input before the test looks at the result.
    const POINT c = Centre(ItemRect(bar, index));
    PlatformTest_Click(bar, c.x, c.y, VK_LBUTTON);
    PumpMessages();
}

void MoveTo(HWND h, int x, int y)
{
    POINT pt{x, y};
    // The host moves the mouse in screen coordinates, while the tests think in those of a window.
    ClientToScreen(h, &pt);
    PlatformTest_MouseMove(pt.x, pt.y);
    PumpMessages();
}

// A 24-bit BMP file of w x h pixels from a function of (x, y).
template <typename F> std::vector<BYTE> MakeBmp(int w, int h, F colour)
{
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16,
    // while 48 pixels take 144 and need no padding.
    const int row = (w * 3 + 3) / 4 * 4;
    // The pixels follow 54 bytes of headers, 14 for the file and 40 for the bitmap. A picture of
    // 48 x 15 makes 54 + 15 * 144 = 2214 bytes.
    std::vector<BYTE> out(54 + static_cast<size_t>(row) * h, 0);
    // Writes a value with its lowest byte first, as the format asks, whatever the byte order of
    // the machine.
    auto put32 = [&](size_t at, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<DWORD>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<DWORD>(w));
    put32(22, static_cast<DWORD>(h));
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = colour(x, y);
            // A positive height means the rows are stored from the bottom up. In a picture 15 high
            // and 48 wide, the top row starts at 54 + 14 * 144 = 2070.
            const size_t at = 54 + static_cast<size_t>(h - 1 - y) * row + static_cast<size_t>(x) * 3;
            // The format stores blue first, then green and red.
            out[at] = GetBValue(c);
            out[at + 1] = GetGValue(c);
            out[at + 2] = GetRValue(c);
        }
    return out;
}

class Bars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the directory's name, so that tests run at the same time
        // don't write over each other's files.
        m_Dir = std::filesystem::temp_directory_path() /
                ("mg_bars_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
        m_hTop = MakeTopWindow(100, 100, 300, 200);
        PumpMessages();
    }
    void TearDown() override
    {
        // Goes back to the real clock in every test, also those that did not change it, so a
        // manual clock can't leak into the next one.
        PlatformTest_UseRealClock();
        CleanUpWindows();
        std::filesystem::remove_all(m_Dir);
    }

    HWND MakeBar(const std::vector<TBBUTTON>& buttons, DWORD extraStyle = 0)
    {
        // The bar gets the id 77, no images and no button size, just the image size of 16 x 15.
        // The 24 x 22 buttons the tests measure are therefore the control's own choice.
        HWND bar = CreateToolbarEx(m_hTop, WS_CHILD | WS_VISIBLE | extraStyle, 77, 0, nullptr, 0,
                                   buttons.empty() ? nullptr : buttons.data(),
                                   static_cast<int>(buttons.size()), 0, 0, 16, 15, TBBUTTON_SIZE32);
        EXPECT_NE(bar, nullptr);
        PumpMessages();
        return bar;
    }

    // A bitmap file's name in the Windows form the programs use.
    std::string WriteFile(const std::vector<BYTE>& bytes, const char* name)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its name is handed out.
        std::ofstream(m_Dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string path = (m_Dir / name).string();
        // Turns a host path such as /tmp/x/three.bmp into C:\tmp\x\three.bmp.
        std::replace(path.begin(), path.end(), '/', '\\');
        return "C:" + path;
    }

    HWND m_hTop = nullptr;
    std::filesystem::path m_Dir;
};

// ---- Tool bar ------------------------------------------------------------------------------------

TEST_F(Bars, ButtonsAreNumberedAndPlacedAndSeparatorsKeepTheirWidth)
{
    HWND bar = MakeBar({Button(0, 101), Separator(), Button(1, 102), Separator(20), Button(2, 103)});
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 5);
    EXPECT_EQ(GetDlgCtrlID(bar), 77);

    struct
    {
        // A button is 24 wide and a default separator 8, so the edges add up as 0, 24, 32, 56,
        // then 76 after the separator of 20, and 100.
        int index, left, right;
    } const cases[] = {{0, 0, 24}, {1, 24, 32}, {2, 32, 56}, {3, 56, 76}, {4, 76, 100}};
    for (const auto& c : cases)
    {
        const RECT rc = ItemRect(bar, c.index);
        EXPECT_EQ(rc.left, c.left) << "button " << c.index;
        EXPECT_EQ(rc.right, c.right) << "button " << c.index;
        EXPECT_EQ(rc.top, 4) << "below the divider";
        EXPECT_EQ(rc.bottom, 26);
    }
    RECT rc;
    EXPECT_FALSE(SendMessageA(bar, TB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&rc)));
    // Separators count as places, so the third real button has index 4.
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 103, 0), 4);

    // Buttons added later go to the end, one call at a time as the programs add them.
    TBBUTTON more = Button(3, 104);
    EXPECT_TRUE(SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&more)));
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 6);
    EXPECT_EQ(ItemRect(bar, 5).left, 100);
}

TEST_F(Bars, TheBarSpansItsParentAlongTheTopAndFollowsWmSize)
{
    HWND bar = MakeBar({Button(0, 101)});
    RECT wr, top;
    GetWindowRect(bar, &wr);
    GetWindowRect(m_hTop, &top);
    EXPECT_EQ(wr.left, top.left);
    EXPECT_EQ(wr.top, top.top);
    EXPECT_EQ(wr.right - wr.left, 300);
    EXPECT_EQ(wr.bottom - wr.top, 28) << "one row: divider, margins and a 22-pixel button";

    // Resizing the parent is not enough for the bar. The test passes WM_SIZE on by hand, as a
    // program's window procedure would, and expects the bar to take the new width while keeping
    // its height.
    SetWindowPos(m_hTop, nullptr, 0, 0, 420, 150, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(bar, WM_SIZE, SIZE_RESTORED, MAKELONG(420, 150));
    GetWindowRect(bar, &wr);
    EXPECT_EQ(wr.right - wr.left, 420);
    EXPECT_EQ(wr.bottom - wr.top, 28);
}

TEST_F(Bars, StructureSizesTheSystemWritesAreAcceptedOthersRefused)
{
    struct
    {
        WPARAM size;
        bool bAccepted;
    } const cases[] = {{TBBUTTON_SIZE32, true}, {sizeof(TBBUTTON), true}, {16, false}, {24, false}};
    for (const auto& c : cases)
    {
        HWND bar = MakeBar({});
        // Replaces the size MakeBar gave. The bar has to know how long one structure is before it
        // can read any buttons, so an unknown size must make TB_ADDBUTTONS fail and leave the
        // count at 0.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, c.size, 0);
        TBBUTTON b = Button(0, 5);
        EXPECT_EQ(SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b)) != 0, c.bAccepted)
            << "size " << c.size;
        EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), c.bAccepted ? 1 : 0);
        DestroyWindow(bar);
    }
    TBBUTTON b = Button(0, 5);
    EXPECT_EQ(CreateToolbarEx(m_hTop, WS_CHILD, 1, 0, nullptr, 0, &b, 1, 0, 0, 0, 0, 12), nullptr)
        << "buttons of an unknown size cannot be read";
}

TEST_F(Bars, AClickSendsTheButtonsIdToTheParentUnlessDisabledOrReleasedOutside)
{
    HWND bar = MakeBar({Button(0, 101), Separator(), Button(1, 102)});
    // Clicked from right to left, so that the expected 102, 101 shows the order of the clicks and
    // not that of the buttons.
    ClickButton(bar, 2);
    ClickButton(bar, 0);
    EXPECT_EQ(Commands(m_hTop, bar), (std::vector<int>{102, 101}));
    ClickButton(bar, 1);
    EXPECT_EQ(Commands(m_hTop, bar).size(), 2u) << "a separator is no button";

    // Pressed on a button, released elsewhere: no command, and the button is up again.
    Recorder().m_Messages.clear();
    const RECT rc = ItemRect(bar, 0);
    MoveTo(bar, Centre(rc).x, Centre(rc).y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PumpMessages();
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 101, 0), TBSTATE_ENABLED | TBSTATE_PRESSED);
    // The three items end at 24 + 8 + 24 = 56, so x = 200 is still within the bar but on no
    // button. The pressed state has to go as soon as the cursor leaves, with the mouse button
    // still held.
    MoveTo(bar, 200, 10);
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 101, 0), TBSTATE_ENABLED);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_TRUE(Commands(m_hTop, bar).empty());

    // TB_SETSTATE without TBSTATE_ENABLED disables; TB_ENABLEBUTTON enables again.
    EXPECT_TRUE(SendMessageA(bar, TB_SETSTATE, 101, MAKELONG(0, 0)));
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 101, 0), 0);
    ClickButton(bar, 0);
    EXPECT_TRUE(Commands(m_hTop, bar).empty());
    EXPECT_TRUE(SendMessageA(bar, TB_ENABLEBUTTON, 101, MAKELONG(TRUE, 0)));
    ClickButton(bar, 0);
    EXPECT_EQ(Commands(m_hTop, bar), (std::vector<int>{101}));
    // An id no button has: setting its state fails, and asking for it gives -1, which can't be
    // mistaken for a state.
    EXPECT_FALSE(SendMessageA(bar, TB_SETSTATE, 999, MAKELONG(TBSTATE_ENABLED, 0)));
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 999, 0), -1);
}

TEST_F(Bars, CheckGroupsActAsRadioButtonsBetweenSeparators)
{
    // Clicks go by index and commands by id, and the two drift apart here: indexes 0 to 2 are ids
    // 1 to 3, indexes 4 and 5 are ids 4 and 5, and index 7 is id 6.
    HWND bar = MakeBar({Button(0, 1, TBSTYLE_CHECKGROUP), Button(1, 2, TBSTYLE_CHECKGROUP),
                        Button(2, 3, TBSTYLE_CHECKGROUP), Separator(), Button(3, 4, TBSTYLE_CHECKGROUP),
                        Button(4, 5, TBSTYLE_CHECKGROUP), Separator(), Button(5, 6, TBSTYLE_CHECK)});
    // Lists the checked ids. The test for more than 0 matters because an unknown id answers -1,
    // which would count as true.
    auto checked = [&]
    {
        std::vector<int> ids;
        for (int id = 1; id <= 6; ++id)
            if (SendMessageA(bar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(id), 0) > 0)
                ids.push_back(id);
        return ids;
    };
    ClickButton(bar, 0);
    ClickButton(bar, 4);
    EXPECT_EQ(checked(), (std::vector<int>{1, 4})) << "the groups apart from each other";
    ClickButton(bar, 2);
    EXPECT_EQ(checked(), (std::vector<int>{3, 4}));
    ClickButton(bar, 2);
    EXPECT_EQ(checked(), (std::vector<int>{3, 4})) << "a click on the checked one keeps it checked";
    // The second click on the checked button changes nothing but still sends its command, hence 3
    // twice.
    EXPECT_EQ(Commands(m_hTop, bar), (std::vector<int>{1, 4, 3, 3}));

    EXPECT_TRUE(SendMessageA(bar, TB_CHECKBUTTON, 2, MAKELONG(TRUE, 0)));
    EXPECT_EQ(checked(), (std::vector<int>{2, 4})) << "checking from the program clears the group too";
    // Sets button 5 without clearing button 4 of the same group, unlike TB_CHECKBUTTON just
    // before.
    SendMessageA(bar, TB_SETSTATE, 5, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0));
    EXPECT_EQ(checked(), (std::vector<int>{2, 4, 5})) << "TB_SETSTATE sets the state as given";

    ClickButton(bar, 7);
    EXPECT_EQ(SendMessageA(bar, TB_ISBUTTONCHECKED, 6, 0), TRUE);
    ClickButton(bar, 7);
    EXPECT_EQ(SendMessageA(bar, TB_ISBUTTONCHECKED, 6, 0), FALSE) << "a check button toggles";
    EXPECT_EQ(SendMessageA(bar, TB_ISBUTTONCHECKED, 42, 0), -1);
}

TEST_F(Bars, ImagesFromAFileAreNumberedAfterTheStandardOnesAndDrawn)
{
    // Three images: red, green, blue; each has a mask-grey corner that lets the face show through
    // (here a pixel of a different grey would show).
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    const std::string path = WriteFile(
        MakeBmp(48, 15, [&](int x, int y) { return x % 16 < 3 && y < 3 ? kMaskGrey : colours[x / 16]; }),
        "three.bmp");
    HWND bar = MakeBar({});
    TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    // The answer is the number of the first image added, so 0 for an empty bar.
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&std)), 0);
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&std)), 0) << "added once";

    HBITMAP hbm =
        static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 48, 15, LR_LOADFROMFILE));
    ASSERT_NE(hbm, nullptr);
    // With a null instance, nID is taken as a bitmap handle instead of a resource id.
    TBADDBITMAP file{nullptr, reinterpret_cast<UINT_PTR>(hbm)};
    const LRESULT first = SendMessageA(bar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&file));
    // This also shows that the second request for the standard set added nothing; otherwise the
    // number would be 30.
    EXPECT_EQ(first, 15) << "after the fifteen standard images";
    DeleteObject(hbm); // the bar keeps its own copy
    // With first = 15 the images are 17 (blue), 15 (red), the standard cross, 16 (green, checked)
    // and the cross again. The last has state 0, so it is disabled. The mixed order shows that the
    // image number decides, not the position.
    std::vector<TBBUTTON> buttons{
        Button(static_cast<int>(first) + 2, 1), Button(static_cast<int>(first), 2), Button(STD_DELETE, 3),
        Button(static_cast<int>(first) + 1, 4, TBSTYLE_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED),
        Button(STD_DELETE, 5, TBSTYLE_BUTTON, 0)};
    SendMessageA(bar, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    PumpMessages();

    // The 16 x 15 image sits in the middle of the 24 x 22 button: at (+4, +3).
    auto pixel = [&](int index, int x, int y)
    {
        // The offsets centre the image: (24 - 16) / 2 = 4 across and (22 - 15) / 2 = 3 down,
        // rounded down.
        const RECT rc = ItemRect(bar, index);
        return PlatformTest_GetPixel(bar, rc.left + 4 + x, rc.top + 3 + y);
    };
    EXPECT_EQ(pixel(0, 8, 8), RGB(0, 0, 255));
    EXPECT_EQ(pixel(1, 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(pixel(1, 1, 1), Face()) << "mask grey is transparent";
    EXPECT_EQ(pixel(2, 7, 7), RGB(255, 0, 0)) << "the middle of the standard delete cross";
    EXPECT_EQ(pixel(2, 7, 1), Face());
    EXPECT_EQ(pixel(3, 9, 9), RGB(0, 160, 0));
    EXPECT_EQ(pixel(3, 15, 14), RGB(0, 160, 0)) << "a checked button's image is pushed one pixel";
    EXPECT_EQ(pixel(4, 7, 7), GetSysColor(COLOR_BTNSHADOW)) << "a disabled image is embossed";

    // Neither an instance nor a handle: there is nothing to add, and -1 sets this apart from a
    // first image number of 0.
    TBADDBITMAP bad{nullptr, 0};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&bad)), -1);
}

TEST_F(Bars, ImagesFromABitmapResource)
{
    // The buttons are there before the images they name, so they have nothing to show at first.
    // That is the reason for the InvalidateRect after TB_ADDBITMAP.
    HWND bar = MakeBar({Button(0, 1), Button(1, 2)});
    TBADDBITMAP res{Self(), IDB_BARS_TWO};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&res)), 0);
    InvalidateRect(bar, nullptr, FALSE);
    PumpMessages();
    const RECT a = ItemRect(bar, 0), b = ItemRect(bar, 1);
    EXPECT_EQ(PlatformTest_GetPixel(bar, a.left + 4 + 5, a.top + 3 + 5), RGB(0, 0, 255));
    EXPECT_EQ(PlatformTest_GetPixel(bar, b.left + 4 + 5, b.top + 3 + 5), RGB(255, 128, 0));
    // The same column as the orange pixel above, but in row 0 of the image.
    EXPECT_EQ(PlatformTest_GetPixel(bar, b.left + 4 + 5, b.top + 3), Face()) << "the grey top row";
}

TEST_F(Bars, StandardImagesAreAllDrawnAndRedoMirrorsUndo)
{
    // A small window: every pixel read copies the window.
    SetWindowPos(m_hTop, nullptr, 0, 0, 370, 30, SWP_NOMOVE | SWP_NOZORDER);
    // Fifteen buttons of 24 pixels need 360, which the window's width of 370 holds in one row.
    HWND bar = MakeBar({});
    TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std));
    std::vector<TBBUTTON> buttons;
    // Button i shows image i, so the STD_ constants serve as button indexes further down.
    for (int i = STD_CUT; i <= STD_PRINT; ++i)
        buttons.push_back(Button(i, 100 + i));
    SendMessageA(bar, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    PumpMessages();
    auto image = [&](int i)
    {
        std::vector<COLORREF> px;
        const RECT rc = ItemRect(bar, i);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x)
                px.push_back(PlatformTest_GetPixel(bar, rc.left + 4 + x, rc.top + 3 + y));
        return px;
    };
    std::vector<std::vector<COLORREF>> all;
    for (int i = STD_CUT; i <= STD_PRINT; ++i)
    {
        all.push_back(image(i));
        // Pixels in the face colour count as empty. More than 10 of the 240 must differ, which is
        // enough to tell a picture from a stray dot.
        EXPECT_GT(std::count_if(all.back().begin(), all.back().end(), [](COLORREF c) { return c != Face(); }),
                  10)
            << "image " << i << " has a picture";
    }
    // Compares each of the 105 pairs once, so two constants that drew the same picture would be
    // found.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i], all[j]) << "images " << i << " and " << j;
    // Column x of redo must equal column 15 - x of undo. ASSERT stops at the first difference
    // instead of reporting up to 240 of them.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(all[STD_REDOW][static_cast<size_t>(y * 16 + x)],
                      all[STD_UNDO][static_cast<size_t>(y * 16 + 15 - x)]);
}

// ---- Tool tip ------------------------------------------------------------------------------------

class ToolTips : public Bars
{
protected:
    void SetUp() override
    {
        Bars::SetUp();
        // Set before any tip exists, so the tips' waits run on the manual clock and pass just when
        // Rest moves it on.
        PlatformTest_UseManualClock(1000);
        m_hBar = MakeBar({Button(STD_FILESAVE, 40015), Separator(), Button(STD_UNDO, 40052)});
    }

    HWND AddTip(int index, const char* text, UINT cbSize = TTTOOLINFOA_SIZE32)
    {
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, m_hTop, nullptr, Self(), nullptr);
        EXPECT_NE(tip, nullptr);
        TOOLINFOA ti{};
        ti.cbSize = cbSize;
        // Has the tip watch the bar's messages by itself. The tests therefore never pass mouse
        // messages on to it.
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = m_hBar;
        // The text's address serves as the tool's id. Later messages about this tool have to carry
        // the same value.
        ti.uId = reinterpret_cast<UINT_PTR>(text);
        // The button's place at this moment, in the bar's client coordinates. Just this rectangle
        // belongs to the tip, although it watches the whole bar.
        ti.rect = ItemRect(m_hBar, index);
        ti.hinst = Self();
        ti.lpszText = const_cast<char*>(text);
        EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
        return tip;
    }

    void Rest(DWORD ms)
    {
        // Moving the clock makes timers due; pumping afterwards delivers them. One without the
        // other would show no change.
        PlatformTest_AdvanceClock(ms);
        PumpMessages();
    }

    void OverButton(int index)
    {
        const POINT c = Centre(ItemRect(m_hBar, index));
        MoveTo(m_hBar, c.x, c.y);
    }

    HWND m_hBar = nullptr;
};

TEST_F(ToolTips, TheTipAppearsAfterTheDelayNearTheCursorAndHidesOnLeaving)
{
    HWND tip = AddTip(0, "上書き保存");
    OverButton(0);
    // The delay expected here is the double-click time: 10 ms short of it nothing shows, and the
    // next 20 ms go 10 past it.
    Rest(GetDoubleClickTime() - 10);
    EXPECT_FALSE(IsWindowVisible(tip)) << "not before the delay";
    Rest(20);
    ASSERT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(GetWindow(tip, GW_OWNER), m_hTop);
    EXPECT_NE(GetActiveWindow(), tip) << "a tip takes no activation";

    RECT wr;
    GetWindowRect(tip, &wr);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(wr.left, cursor.x);
    EXPECT_GT(wr.top, cursor.y) << "below the cursor";
    EXPECT_LT(wr.top, cursor.y + 40);
    EXPECT_GT(wr.right - wr.left, 30) << "as wide as its text";
    EXPECT_EQ(PlatformTest_GetPixel(tip, 1, 1), GetSysColor(COLOR_INFOBK));
    RECT cr;
    GetClientRect(tip, &cr);
    // Adds up the pixels in the text colour; each comparison counts as 0 or 1. A missing text
    // would leave too few.
    int ink = 0;
    for (int y = 0; y < cr.bottom; ++y)
        for (int x = 0; x < cr.right; ++x)
            ink += PlatformTest_GetPixel(tip, x, y) == GetSysColor(COLOR_INFOTEXT);
    EXPECT_GT(ink, 20) << "the text is drawn";

    // Onto the other button: this tip is not for it.
    OverButton(2);
    // Checked before the clock moves on, so leaving the tool must hide the tip at once and not at
    // the next timer.
    EXPECT_FALSE(IsWindowVisible(tip));
    Rest(GetDoubleClickTime() * 2);
    EXPECT_FALSE(IsWindowVisible(tip));

    // Back, then out of the bar altogether: no message reaches the bar, the tip still goes.
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip));
    // The point lies well below the bar, which is 28 high, so the bar gets no message about the
    // move. The tip has to notice by itself, hence the 200 ms before the check.
    MoveTo(m_hTop, 150, 150);
    Rest(200);
    EXPECT_FALSE(IsWindowVisible(tip));
}

// Made as an overlapped window of the default size would be: a tip is still a popup, with no pixels
// until it first shows, and then only its text's size.
TEST_F(ToolTips, ATipIsAPopupWithNoPixelsUntilItShowsAtItsTextsSize)
{
    HWND tip = AddTip(0, "上書き保存");
    EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & WS_POPUP);
    // Read before the first show: the tip was created with default sizes, and those must not lead
    // to any pixels being set aside.
    SIZE store = PlatformTest_StoreSize(tip);
    EXPECT_EQ(store.cx, 0);
    EXPECT_EQ(store.cy, 0);
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip));
    // A tip draws its own border: its pixels are the whole window.
    RECT wr;
    GetWindowRect(tip, &wr);
    store = PlatformTest_StoreSize(tip);
    EXPECT_EQ(store.cx, wr.right - wr.left);
    EXPECT_EQ(store.cy, wr.bottom - wr.top);
    EXPECT_LT(store.cx, 200);
    EXPECT_LT(store.cy, 40);
}

TEST_F(ToolTips, TheMouseMustRestAndAClickOrKeyPutsTheTipAwayUntilTheMouseLeaves)
{
    HWND tip = AddTip(0, "上書き保存");
    const RECT rc = ItemRect(m_hBar, 0);
    MoveTo(m_hBar, rc.left + 3, rc.top + 3);
    // The four waits of half the delay make two full delays together, but a move of one pixel
    // after each of them means the mouse has not rested for a whole one.
    for (int i = 0; i < 4; ++i)
    {
        Rest(GetDoubleClickTime() / 2);
        MoveTo(m_hBar, rc.left + 4 + i, rc.top + 4 + i);
    }
    EXPECT_FALSE(IsWindowVisible(tip)) << "moving within the tool starts the wait again";
    Rest(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip));

    // This is the point where the loop's last move ended (3 + 4 = 7), so what hides the tip is the
    // click and not a movement.
    PlatformTest_Click(m_hBar, rc.left + 7, rc.top + 7, VK_LBUTTON);
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(tip)) << "hidden by the click";
    Rest(GetDoubleClickTime() * 3);
    EXPECT_FALSE(IsWindowVisible(tip)) << "and stays hidden over the same tool";

    // Leaving the tool and coming back ends the suppression that the click began.
    OverButton(2);
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip)) << "back again after leaving";
    // Sent straight to the bar and not pumped: the tip must react while the message is being
    // handled.
    SendMessageA(m_hBar, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(IsWindowVisible(tip)) << "hidden by a key";

    // The automatic pop-down.
    OverButton(2);
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip));
    // The mouse stays still here. The tip is expected to go by itself after ten times the delay.
    Rest(GetDoubleClickTime() * 10 + 1);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(ToolTips, ToolsAreAddedUpdatedRemovedAndDeactivated)
{
    HWND tip = AddTip(0, "元に戻す");
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // The bar's window procedure while the tip is watching. It is compared again at the end, after
    // the tool has been removed.
    const WNDPROC watched = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hBar, GWLP_WNDPROC));

    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hBar;
    ti.uId = 7;
    ti.lpszText = const_cast<char*>("x");
    ti.cbSize = 30;
    EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)))
        << "unknown structure size";
    ti.cbSize = sizeof ti;
    // A handle that belongs to no window. Together with the wrong size above, this must leave the
    // tool count at 1.
    ti.hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7777));
    EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) << "no such window";
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    // The text by the tool's window and id.
    char buf[80] = "";
    TOOLINFOA q{};
    q.cbSize = TTTOOLINFOA_SIZE32;
    q.hwnd = m_hBar;
    // The right window with an id that was not added. Both have to match, so the buffer must stay
    // empty.
    q.uId = 0;
    q.lpszText = buf;
    SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&q));
    EXPECT_STREQ(buf, "") << "another id names no tool";
    const char* kText = "元に戻す";
    q.uId = reinterpret_cast<UINT_PTR>(kText);
    SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&q));
    EXPECT_STREQ(buf, "元に戻す");
    // A copy of q, so it names the same tool by window and id, and just the text differs.
    TOOLINFOA u = q;
    u.lpszText = const_cast<char*>("やり直し");
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&u));
    SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&q));
    EXPECT_STREQ(buf, "やり直し");

    // Switched off, it stays away.
    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    EXPECT_FALSE(IsWindowVisible(tip));
    SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
    // Switching the tip on again shows nothing by itself; the mouse enters the tool afresh to
    // start the wait.
    OverButton(2);
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    EXPECT_TRUE(IsWindowVisible(tip));

    // Removing the tools gives the bar its own procedure back.
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&q));
    // The tip was on show a moment ago, so removing its tool has to hide it as well.
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hBar, GWLP_WNDPROC)), watched);
    // With its own procedure back in place, the bar must still turn a click into the command
    // 40015.
    ClickButton(m_hBar, 0);
    EXPECT_EQ(Commands(m_hTop, m_hBar), (std::vector<int>{40015}));
}

TEST_F(ToolTips, ATipPerButtonAndTipsGoWithTheirOwner)
{
    // Three tips watch the same bar, each for one button's rectangle. Of the three, just the one
    // under the mouse may show.
    HWND save = AddTip(0, "上書き保存");
    HWND undo = AddTip(2, "元に戻す");
    HWND none = AddTip(1, nullptr); // a separator's tip has no text and never shows
    OverButton(2);
    Rest(GetDoubleClickTime() + 1);
    EXPECT_FALSE(IsWindowVisible(save));
    EXPECT_TRUE(IsWindowVisible(undo));
    OverButton(1);
    Rest(GetDoubleClickTime() + 1);
    EXPECT_FALSE(IsWindowVisible(undo));
    EXPECT_FALSE(IsWindowVisible(none));

    // One tip gone, the other still works.
    DestroyWindow(undo);
    // The destroyed tip was added between the other two. The bar's messages must still reach the
    // first one after it has gone.
    OverButton(0);
    Rest(GetDoubleClickTime() + 1);
    EXPECT_TRUE(IsWindowVisible(save));

    // The bar goes first: the tip forgets its tools.
    DestroyWindow(m_hBar);
    EXPECT_EQ(SendMessageA(save, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(save));
    // Lets time pass after the bar has been destroyed, so a timer left over from its tools would
    // run now and must do no harm.
    Rest(GetDoubleClickTime() * 2);

    // The tips were created with this window as their owner, so destroying it must take them
    // along.
    DestroyWindow(m_hTop);
    EXPECT_FALSE(IsWindow(save));
    EXPECT_FALSE(IsWindow(none));
}

// ---- Status bar ----------------------------------------------------------------------------------

TEST_F(Bars, AStatusBarSitsAtTheBottomAndFollowsItsParent)
{
    HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "準備完了", m_hTop, 1);
    ASSERT_NE(sb, nullptr);
    PumpMessages();
    EXPECT_EQ(GetDlgCtrlID(sb), 1);
    char text[32] = "";
    GetWindowTextA(sb, text, sizeof text);
    EXPECT_STREQ(text, "準備完了") << "the first part's text";
    RECT wr, top;
    GetWindowRect(sb, &wr);
    GetWindowRect(m_hTop, &top);
    EXPECT_EQ(wr.left, top.left);
    EXPECT_EQ(wr.right, top.right);
    EXPECT_EQ(wr.bottom, top.bottom);
    EXPECT_EQ(wr.bottom - wr.top, 20);

    // The parent's frame moves it away; the forwarded WM_SIZE puts it back.
    SetWindowPos(m_hTop, nullptr, 0, 0, 250, 260, SWP_NOMOVE | SWP_NOZORDER);
    // Puts the bar somewhere wrong on purpose, 60 wide at y = 100. The WM_SIZE that follows must
    // then restore both its width and its place at the bottom.
    SetWindowPos(sb, nullptr, 0, 100, 60, 20, SWP_NOZORDER);
    SendMessageA(sb, WM_SIZE, SIZE_RESTORED, MAKELONG(250, 260));
    PumpMessages();
    GetWindowRect(sb, &wr);
    GetWindowRect(m_hTop, &top);
    EXPECT_EQ(wr.right - wr.left, 250);
    EXPECT_EQ(wr.bottom, top.bottom);
    EXPECT_EQ(wr.top, top.bottom - 20);

    // The size grip in the corner.
    RECT cr;
    GetClientRect(sb, &cr);
    // Looks for a shadow pixel of the grip near the lower corner. The pixel at the top of the same
    // column must be plain face colour, so the grip doesn't fill the whole height.
    EXPECT_EQ(PlatformTest_GetPixel(sb, cr.right - 1, cr.bottom - 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PlatformTest_GetPixel(sb, cr.right - 1, 1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Bars, StatusBarTextsPartsAndTheSimpleMode)
{
    SetWindowPos(m_hTop, nullptr, 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER);
    // Created with no size at all: the bar takes its size from the parent. The menu argument of a
    // child window is its id, here 2.
    HWND sb = CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hTop,
                              reinterpret_cast<HMENU>(2), Self(), nullptr);
    ASSERT_NE(sb, nullptr);
    PumpMessages();
    // Counts text-coloured pixels in a part. It stays 2 pixels inside to miss the border, and
    // looks at no more than about 80 columns to limit the number of reads.
    auto inkIn = [&](const RECT& rc)
    {
        int n = 0;
        for (LONG y = rc.top + 2; y < rc.bottom - 2; ++y)
            for (LONG x = rc.left + 2; x < std::min<LONG>(rc.right - 2, rc.left + 80); ++x)
                n += PlatformTest_GetPixel(sb, x, y) == GetSysColor(COLOR_BTNTEXT);
        return n;
    };
    RECT part0;
    ASSERT_TRUE(SendMessageA(sb, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part0)));
    EXPECT_EQ(inkIn(part0), 0);
    EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("座標 (3,4)")));
    PumpMessages();
    EXPECT_GT(inkIn(part0), 10);

    // An edge of -1 means up to the right end of the bar, so the parts are 0 to 100 and 100 to the
    // end.
    const int edges[] = {100, -1}; // (the window is 200 wide)
    EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
    EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("右")));
    // Two parts have the indexes 0 and 1, so index 2 must be refused.
    EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("no part")));
    char buf[64] = "";
    // The low word is the length in bytes: two Japanese characters of 2 bytes, a space and the
    // five characters of "(3,4)" make 10. The high word is the drawing type, 0 for part 0 and
    // SBT_POPOUT for part 1 below.
    EXPECT_EQ(SendMessageA(sb, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buf)), MAKELONG(10, 0));
    EXPECT_STREQ(buf, "座標 (3,4)") << "a part keeps its text when the parts change";
    EXPECT_EQ(SendMessageA(sb, SB_GETTEXTLENGTHA, 1, 0), MAKELONG(2, SBT_POPOUT));
    int got[4] = {};
    // There is room for four edges but just two parts, and the answer is the number of parts.
    EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 2);
    EXPECT_EQ(got[0], 100);
    EXPECT_EQ(got[1], -1);
    RECT part1;
    SendMessageA(sb, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part1));
    RECT cr;
    GetClientRect(sb, &cr);
    // Greater than 100 and not equal to it, because a gap separates the parts.
    EXPECT_GT(part1.left, 100);
    EXPECT_EQ(part1.right, cr.right) << "without a grip the last part reaches the end";
    SendMessageA(sb, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part0));
    EXPECT_EQ(part0.right, 100);

    // The simple text shows instead of the parts while simple mode is on.
    SendMessageA(sb, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(""));
    // Part 0 was emptied on the line before, so any ink found there from now on can come from the
    // simple text alone.
    SendMessageA(sb, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("簡易表示の文字"));
    PumpMessages();
    EXPECT_EQ(inkIn(part0), 0) << "not shown before SB_SIMPLE";
    SendMessageA(sb, SB_SIMPLE, TRUE, 0);
    PumpMessages();
    EXPECT_TRUE(SendMessageA(sb, SB_ISSIMPLE, 0, 0));
    EXPECT_GT(inkIn(part0), 10);
    SendMessageA(sb, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "簡易表示の文字");
    SendMessageA(sb, SB_SIMPLE, FALSE, 0);
    PumpMessages();
    // Leaving simple mode brings the parts back, and part 0 is still empty.
    EXPECT_EQ(inkIn(part0), 0);
}

} // namespace
