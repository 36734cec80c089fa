// The dialog base's tool bar operations on the null host: buttons with the standard images and with
// images from bitmap files (numbered from where the bar puts the images), separators that keep their
// width, files that cannot be loaded, and one tool tip per button owned by the window.
#include "common/dlg.h"
#include "testsupport/dialog_script.h"
#include "testsupport/temp_folder.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <testhost.h>
#include <testhost_window.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds one button for the tests. With TBSTYLE_SEP the image field is read by the tool bar as a
// width in pixels, and the state stays 0. The tip pointer is kept as given, so the text must
// outlive the button.
cToolButton Tb(int image, int id, BYTE style, const char* tip)
{
    cToolButton b{};
    b.m_Button.iBitmap = image;
    b.m_Button.idCommand = id;
    b.m_Button.fsState = style == TBSTYLE_SEP ? 0 : TBSTATE_ENABLED;
    b.m_Button.fsStyle = style;
    b.m_pszToolTip = tip;
    return b;
}

// A 24-bit BMP file whose 16 x 15 images are filled with the given colours.
void WriteBmp(const std::string& name, const std::vector<COLORREF>& colours)
{
    // BMP rows are padded to a multiple of 4 bytes. Five colours give w = 80 and 240 bytes of
    // pixels, so row = 243 / 4 * 4 = 240 and the file is 54 + 240 * 15 = 3654 bytes.
    const int w = 16 * static_cast<int>(colours.size()), h = 15, row = (w * 3 + 3) / 4 * 4;
    std::vector<unsigned char> out(54 + static_cast<size_t>(row) * h, 0);
    // BMP header fields are little-endian, so the lowest byte goes first whatever the host's byte
    // order. Fields not written keep the buffer's zeros, which for the compression field means
    // plain uncompressed pixels.
    auto put32 = [&](size_t at, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<DWORD>(out.size()));
    // The pixels start right after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<DWORD>(w));
    put32(22, static_cast<DWORD>(h));
    out[26] = 1;
    out[28] = 24;
    // A positive height means that rows are stored bottom-up. Each column has one colour from top
    // to bottom, so the row order makes no difference here.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = colours[static_cast<size_t>(x / 16)];
            const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
            // A 24-bit pixel is stored as blue, green, red, the reverse of the order in the RGB
            // macro.
            out[at] = GetBValue(c);
            out[at + 1] = GetGValue(c);
            out[at + 2] = GetRValue(c);
        }
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded at once.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
}

// EnumWindows callback. lParam points to a pair: the owner to look for, and the list that receives
// each tool tip window of that owner. Matching the owner keeps out tips that belong to other
// windows.
BOOL CALLBACK CollectTip(HWND h, LPARAM lParam)
{
    auto* found = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(lParam);
    char cls[64] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == TOOLTIPS_CLASS && GetWindow(h, GW_OWNER) == found->first)
        found->second.push_back(h);
    // TRUE keeps the enumeration going, since one window can own several tips.
    return TRUE;
}

// Gives each test an owner window with an empty tool bar for 16 x 15 images, and a cDlg whose
// handles are filled in by hand. The helpers look at the result from outside, through window
// messages, window enumeration and pixels.
class DlgToolbar : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "MgToolbarOwner";
        // The result is not checked: when an earlier test in the same process has registered the
        // class, this call fails and the existing class serves. The assertion on the window
        // catches a real failure.
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, "MgToolbarOwner", "", WS_POPUP | WS_VISIBLE, 40, 40, 320, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_pDlg = std::make_unique<cDlg>(0, nullptr, 0, nullptr);
        m_pDlg->m_hWnd = m_hWnd;
        m_pDlg->m_hInstance = GetModuleHandleA(nullptr);
        m_pDlg->m_hToolBar = CreateToolbarEx(m_hWnd, WS_CHILD | WS_VISIBLE, 132, 0, nullptr, 0, nullptr, 0, 0,
                                             0, 16, 15, TBBUTTON_SIZE32);
        ASSERT_NE(m_pDlg->m_hToolBar, nullptr);
        PumpMessages();
    }
    void TearDown() override
    {
        PlatformTest_UseRealClock();
        // A test may have destroyed the window itself. Destroying it here also takes the child
        // tool bar and the owned tips with it.
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        m_pDlg.reset();
        PumpMessages();
        cTempFolderTest::TearDown();
    }

    HWND Bar() const { return m_pDlg->m_hToolBar; }
    int Count() const { return static_cast<int>(SendMessageA(Bar(), TB_BUTTONCOUNT, 0, 0)); }
    std::vector<HWND> Tips() const
    {
        std::pair<HWND, std::vector<HWND>> found{m_hWnd, {}};
        EnumWindows(CollectTip, reinterpret_cast<LPARAM>(&found));
        return found.second;
    }
    RECT ItemRect(int i) const
    {
        RECT rc{};
        SendMessageA(Bar(), TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
        return rc;
    }
    // The colour in the middle of a button's 16 x 15 image.
    COLORREF ImageMiddle(int i) const
    {
        const RECT rc = ItemRect(i);
        // The offsets 4 and 3 lead from the button's corner to its image, and 7 and 7 from there
        // to the image's middle.
        return PlatformTest_GetPixel(Bar(), rc.left + 4 + 7, rc.top + 3 + 7);
    }
    // The tip that holds the tool named by the text pointer, and its text.
    std::string TipText(HWND tip, const char* id) const
    {
        // The buffer starts empty, so a tip that does not hold the tool gives an empty string.
        char buf[80] = "";
        TOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_SIZE32;
        ti.hwnd = Bar();
        // The address identifies the tool, not the characters. Callers must pass the very pointer
        // that was given with the button; an equal text elsewhere in memory may not match.
        ti.uId = reinterpret_cast<UINT_PTR>(id);
        ti.lpszText = buf;
        SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti));
        return buf;
    }
    // Rests the mouse on the middle of a button until its tip is due. Call
    // PlatformTest_UseManualClock first, because the wait is made by advancing that clock.
    void Hover(int i)
    {
        const RECT rc = ItemRect(i);
        POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(Bar(), &pt);
        PlatformTest_MouseMove(pt.x, pt.y);
        PumpMessages();
        // A tip's default initial delay is the double-click time, so one millisecond more makes
        // its timer due. The move has to be pumped before this, and the timer after it.
        PlatformTest_AdvanceClock(GetDoubleClickTime() + 1);
        PumpMessages();
    }

    HWND m_hWnd = nullptr;
    std::unique_ptr<cDlg> m_pDlg;
};

TEST_F(DlgToolbar, ABitmapFileThatCannotBeLoadedAddsNoButtonsAndNoTips)
{
    std::filesystem::create_directories("e_bmp");
    // Starts with the BMP signature but is only 16 bytes long, less than the 54 bytes of headers.
    std::ofstream("e_bmp/Damaged.bmp", std::ios::binary) << "BM not a picture";
    const cToolButton buttons[] = {Tb(0, 40044, TBSTYLE_CHECKGROUP, "普通"),
                                   Tb(1, 40045, TBSTYLE_CHECKGROUP, "直線")};
    for (const char* path : {"e_bmp\\ToolBar_Missing.bmp", "e_bmp\\Damaged.bmp"})
    {
        m_pDlg->AddToolbarButtonsFromFile(buttons, 2, path);
        EXPECT_EQ(Count(), 0) << path;
        EXPECT_TRUE(Tips().empty()) << path;
    }
    // The bar still takes buttons afterwards.
    const cToolButton save[] = {Tb(STD_FILESAVE, 40015, TBSTYLE_BUTTON, "上書き保存")};
    m_pDlg->AddToolbarButtons(save, 1);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Tips().size(), 1u);
}

TEST_F(DlgToolbar, ImagesFromAFileAreNumberedFromTheIndexTheBarReturns)
{
    const cToolButton standard[] = {Tb(STD_FILESAVE, 40015, TBSTYLE_BUTTON, "上書き保存"),
                                    Tb(0, 0, TBSTYLE_SEP, nullptr),
                                    Tb(STD_DELETE, 40043, TBSTYLE_BUTTON, "削除")};
    m_pDlg->AddToolbarButtons(standard, 3);
    const std::vector<COLORREF> colours{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                        RGB(255, 0, 255)};
    WriteBmp("e_bmp/ToolBar_Pen.bmp", colours);
    // Image numbers count from 0 within the file. The bar already holds the standard images, so
    // these numbers must be shifted by the index at which the file's images were added.
    const cToolButton pens[] = {
        Tb(0, 40044, TBSTYLE_CHECKGROUP, "普通"), Tb(1, 40045, TBSTYLE_CHECKGROUP, "直線"),
        Tb(2, 40046, TBSTYLE_CHECKGROUP, "矩形"), Tb(3, 40047, TBSTYLE_CHECKGROUP, "塗り潰し"),
        Tb(4, 40087, TBSTYLE_CHECKGROUP, "パラメーターの編集")};
    m_pDlg->AddToolbarButtonsFromFile(pens, 5, "e_bmp\\ToolBar_Pen.bmp");
    ASSERT_EQ(Count(), 8);
    PumpMessages();
    // The three standard entries take positions 0 to 2, so the pens are at 3 to 7.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ImageMiddle(3 + i), colours[static_cast<size_t>(i)]) << "pen button " << i;
    EXPECT_EQ(ImageMiddle(2), RGB(255, 0, 0)) << "the standard delete cross is still there";
    EXPECT_EQ(SendMessageA(Bar(), TB_COMMANDTOINDEX, 40087, 0), 7);
    EXPECT_EQ(Tips().size(), 8u) << "one tip per button, the separator's too";
}

TEST_F(DlgToolbar, ASeparatorKeepsItsWidthWhileButtonsMoveToTheStandardImages)
{
    // Images already on the bar put the standard ones further on.
    WriteBmp("e_bmp/ToolBar_Three.bmp", {RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)});
    HBITMAP hbm = static_cast<HBITMAP>(
        LoadImageA(nullptr, "e_bmp\\ToolBar_Three.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(hbm, nullptr);
    TBADDBITMAP three{nullptr, reinterpret_cast<UINT_PTR>(hbm)};
    // The message returns the index of the first image added; 0 shows that the bar had none
    // before.
    ASSERT_EQ(SendMessageA(Bar(), TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&three)), 0);
    DeleteObject(hbm);

    const cToolButton buttons[] = {Tb(STD_DELETE, 40043, TBSTYLE_BUTTON, "削除"),
                                   Tb(12, 0, TBSTYLE_SEP, nullptr),
                                   Tb(STD_DELETE, 40032, TBSTYLE_BUTTON, "削除")};
    m_pDlg->AddToolbarButtons(buttons, 3);
    PumpMessages();
    const RECT sep = ItemRect(1);
    // The three file images shift the standard ones by 3. That shift must apply to image numbers
    // only: adding it to a separator's 12 would widen it to 15.
    EXPECT_EQ(sep.right - sep.left, 12) << "not 12 + 3";
    // All the file's images are blue, so red cannot come from one of them.
    EXPECT_EQ(ImageMiddle(0), RGB(255, 0, 0)) << "the standard delete image, not an image of the file";
    EXPECT_EQ(ImageMiddle(2), RGB(255, 0, 0));
}

TEST_F(DlgToolbar, EachButtonHasItsOwnTipOverItsRectangleAndTipsGoWithTheWindow)
{
    PlatformTest_UseManualClock(5000);
    // Named arrays give each text one fixed address, which TipText needs to find the tool again.
    static const char kSave[] = "上書き保存";
    static const char kUndo[] = "元に戻す";
    static const char kRedo[] = "やり直し";
    const cToolButton buttons[] = {Tb(STD_FILESAVE, 40015, TBSTYLE_BUTTON, kSave),
                                   Tb(0, 0, TBSTYLE_SEP, nullptr), Tb(STD_UNDO, 40052, TBSTYLE_BUTTON, kUndo),
                                   Tb(STD_REDOW, 40053, TBSTYLE_BUTTON, kRedo)};
    m_pDlg->AddToolbarButtons(buttons, 4);
    const std::vector<HWND> tips = Tips();
    ASSERT_EQ(tips.size(), 4u);
    for (HWND tip : tips)
    {
        EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & TTS_ALWAYSTIP);
        // A popup of no size until it shows: no window's worth of pixels for each button.
        EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & WS_POPUP);
        RECT wr;
        GetWindowRect(tip, &wr);
        EXPECT_EQ(wr.right - wr.left, 0);
        EXPECT_EQ(PlatformTest_StoreSize(tip).cx, 0);
    }
    // The tools are named by the text pointers: one tip for each text.
    auto holders = [&](const char* text)
    {
        std::vector<HWND> v;
        for (HWND tip : Tips())
            if (TipText(tip, text) == text)
                v.push_back(tip);
        return v;
    };
    for (const char* text : {kSave, kUndo, kRedo})
        EXPECT_EQ(holders(text).size(), 1u) << text;

    auto shown = [&]
    {
        std::vector<HWND> v;
        for (HWND tip : Tips())
            if (IsWindowVisible(tip))
                v.push_back(tip);
        return v;
    };
    // The separator counts as a position, so redo is button 3.
    Hover(3);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(TipText(shown()[0], kRedo), kRedo);
    Hover(1);
    EXPECT_TRUE(shown().empty()) << "the separator's tip has no text";

    // An explicit index: a second tip for the first button.
    static const char kMore[] = "保存する";
    const cToolButton more = Tb(STD_FILESAVE, 40015, TBSTYLE_BUTTON, kMore);
    m_pDlg->AddButtonToolTip(&more, 0);
    ASSERT_EQ(Tips().size(), 5u);
    Hover(0);
    const std::vector<HWND> both{holders(kSave)[0], holders(kMore)[0]};
    std::vector<HWND> up = shown();
    // Enumeration follows the window order on screen, which can change as tips show, so both lists
    // are sorted before they are compared.
    std::sort(up.begin(), up.end());
    std::vector<HWND> expected = both;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(up, expected) << "both tips of the first button";

    // Owned windows are destroyed with their owner. The handles were collected earlier, because a
    // search by owner would find nothing after this.
    DestroyWindow(m_hWnd);
    for (HWND tip : tips)
        EXPECT_FALSE(IsWindow(tip));
}

} // namespace
