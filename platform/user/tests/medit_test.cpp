// The multi-line edit on the null host (line queries over CR LF and double-byte text, wrapping, the
// caret moved by lines, Enter in dialogs, the input method on a lower line, a parent rewriting the
// text from EN_UPDATE, scrolling) and the standard scroll bars of windows (their room, their pixels,
// clicks, thumb drags and repeats).
#include "data/medit_res.h"
#include "support/window_fixture.h"

#include <gtest/gtest.h>
#include <testhost_window.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::string MeditText(HWND h)
{
    char buf[512];
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

std::pair<DWORD, DWORD> Sel(HWND h)
{
    DWORD lo = 0, hi = 0;
    SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    return {lo, hi};
}

void MeditType(const char* ascii)
{
    for (const char* p = ascii; *p; ++p)
    {
        const char ch[2] = {*p, 0};
        const UINT vk =
            (*p >= 'a' && *p <= 'z') ? UINT(*p - 'a' + 'A') : UINT(static_cast<unsigned char>(*p));
        PlatformTest_Key(vk, TRUE, ch);
        PlatformTest_Key(vk, FALSE, "");
    }
}

void WithKey(UINT modifier, UINT vk)
{
    PlatformTest_Key(modifier, TRUE, "");
    PlatformTest_TypeKey(vk);
    PlatformTest_Key(modifier, FALSE, "");
}

// Widths in the edits' default font, to place text against the control's width.
int TextWidth(const std::string& s)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

int LineHeight()
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

LRESULT LineIndex(HWND h, int line)
{
    return SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
}

std::vector<LRESULT> LineStarts(HWND h)
{
    std::vector<LRESULT> out;
    const LRESULT n = SendMessageA(h, EM_GETLINECOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        out.push_back(LineIndex(h, static_cast<int>(i)));
    return out;
}

class MultiLineEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hTop = MakeTopWindow(100, 100, 400, 300);
        PumpMessages();
        Recorder().m_Messages.clear();
    }
    void TearDown() override
    {
        PlatformTest_MouseMove(0, 0);
        CleanUpWindows();
    }
    HWND Edit(DWORD style, int w, int h, const char* text = "")
    {
        HWND e = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 10, 10, w, h,
                                 m_hTop, reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), nullptr, nullptr);
        PumpMessages();
        return e;
    }
    // The notifications of the edit, in order.
    std::vector<WORD> Notifications() const
    {
        std::vector<WORD> out;
        for (const cRecorded& r : Recorder().m_Messages)
            if (r.hWnd == m_hTop && r.uMsg == WM_COMMAND && LOWORD(r.wParam) == 77)
                out.push_back(HIWORD(r.wParam));
        return out;
    }
    HWND m_hTop = nullptr;
};

TEST_F(MultiLineEdit, LineQueriesCountCrLfAndDoubleByteCharacters)
{
    // Lines: "ab" at 0, "日本語" at 4, "" at 12, "xyz" at 14.
    HWND e = Edit(ES_AUTOHSCROLL, 200, 100, "ab\r\n日本語\r\n\r\nxyz");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(LineStarts(e), (std::vector<LRESULT>{0, 4, 12, 14}));
    EXPECT_EQ(LineIndex(e, 4), -1) << "past the last line";
    struct
    {
        WPARAM ich;
        LRESULT line, length;
    } cases[] = {{0, 0, 2}, {2, 0, 2}, {4, 1, 6}, {9, 1, 6}, {12, 2, 0}, {14, 3, 3}, {17, 3, 3}, {99, 3, 3}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, c.ich, 0), c.line) << "char " << c.ich;
        EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, c.ich, 0), c.length) << "char " << c.ich;
    }

    // EM_GETLINE: the size in the buffer's first WORD, no terminating zero, never half a character.
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    *reinterpret_cast<WORD*>(buf) = 10;
    ASSERT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 6);
    EXPECT_EQ(std::string(buf, 7), std::string("日本語") + "#");
    *reinterpret_cast<WORD*>(buf) = 3;
    ASSERT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 2);
    EXPECT_EQ(std::string(buf, 2), "日");
    *reinterpret_cast<WORD*>(buf) = 10;
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buf)), 0);

    // -1 stands for the caret's line; with a selection, for the unselected rest of its lines.
    SendMessageA(e, EM_SETSEL, 6, 6);
    EXPECT_EQ(LineIndex(e, -1), 4);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    SendMessageA(e, EM_SETSEL, 1, 6);
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 1 + 4);
    // A selection end inside CR LF or a double-byte character moves to the boundary before it.
    SendMessageA(e, EM_SETSEL, 3, 5);
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{2, 4}));
}

TEST_F(MultiLineEdit, WrapsAtTheWidthWithoutSplittingADoubleByteCharacter)
{
    // Room for two kanji and half of a third: "表" has "\" as its second byte.
    const std::string kanji = "表示";
    const int room = TextWidth(kanji) + TextWidth("示") / 2;
    HWND e = Edit(0, room + 4, 100, "表示表示表");
    EXPECT_EQ(LineStarts(e), (std::vector<LRESULT>{0, 4, 8}));

    // A hard break still ends its line.
    SetWindowTextA(e, "表示\r\n表示表");
    EXPECT_EQ(LineStarts(e), (std::vector<LRESULT>{0, 6, 10}));
    // The format rectangle is what the text wraps in.
    RECT format{};
    SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.right - format.left, room);
    format.right = format.left + TextWidth("表") + 1;
    SendMessageA(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(LineStarts(e), (std::vector<LRESULT>{0, 2, 6, 8, 10}));
    SendMessageA(e, EM_SETRECT, 0, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3) << "back to the client area";

    // Latin text wraps after a space (a space at the edge hangs there); a word longer than the line
    // is cut between characters, with as much on the line as fits.
    const int latin = TextWidth("aa aa");
    HWND w = Edit(0, latin + 4, 100, "aa aa aa aa");
    EXPECT_EQ(LineStarts(w), (std::vector<LRESULT>{0, 6}));
    SetWindowTextA(w, "aa aaa");
    EXPECT_EQ(LineStarts(w), (std::vector<LRESULT>{0, 3}));
    const std::string word(20, 'a');
    SetWindowTextA(w, word.c_str());
    const std::vector<LRESULT> starts = LineStarts(w);
    ASSERT_GE(starts.size(), 2u);
    const size_t first = static_cast<size_t>(starts[1]);
    EXPECT_LE(TextWidth(word.substr(0, first)), latin);
    EXPECT_GT(TextWidth(word.substr(0, first + 1)), latin);
}

TEST_F(MultiLineEdit, UpAndDownKeepTheColumnAndHomeAndEndStayOnTheLine)
{
    HWND e = Edit(ES_AUTOHSCROLL, 300, 100, "abcdef\r\nab\r\nabcdef");
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 5, 5);
    struct
    {
        UINT vk;
        DWORD caret;
    } steps[] = {
        {VK_DOWN, 10},  // the short line's end
        {VK_DOWN, 17},  // back to column 5 on the third line
        {VK_DOWN, 17},  // nothing below
        {VK_UP, 10},    // ...
        {VK_UP, 5},     // the column kept all the way
        {VK_END, 6},    // the end of the first line, not of the text
        {VK_DOWN, 10},  //
        {VK_HOME, 8},   // the start of the second line
        {VK_RIGHT, 9},  //
        {VK_RIGHT, 10}, //
        {VK_RIGHT, 12}, // over CR LF in one step
        {VK_LEFT, 10},  //
    };
    for (const auto& s : steps)
    {
        PlatformTest_TypeKey(s.vk);
        PumpMessages();
        EXPECT_EQ(Sel(e).second, s.caret) << "after key " << s.vk;
    }
    // Shift+Up selects back to the same column of the line above; Backspace deletes CR LF whole.
    SendMessageA(e, EM_SETSEL, 17, 17);
    WithKey(VK_SHIFT, VK_UP);
    PumpMessages();
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{10, 17}));
    SendMessageA(e, EM_SETSEL, 8, 8);
    PlatformTest_TypeKey(VK_BACK);
    PumpMessages();
    EXPECT_EQ(MeditText(e), "abcdefab\r\nabcdef");
    EXPECT_EQ(Sel(e).second, 6u);
}

TEST_F(MultiLineEdit, TheCaretStaysOnTheLineItWasMovedToAtAWrap)
{
    HWND e = Edit(0, TextWidth("abc de") + 4, 100, "abc defgh");
    SetFocus(e);
    const int lh = LineHeight();
    SendMessageA(e, EM_SETSEL, 0, 0);
    PlatformTest_TypeKey(VK_END);
    PumpMessages();
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(Sel(e).second, 4u);
    EXPECT_LT(caret.y, lh) << "End leaves the caret after the first line's space, not on the second line";
    EXPECT_GT(caret.x, TextWidth("abc"));
    PlatformTest_TypeKey(VK_RIGHT);
    PumpMessages();
    GetCaretPos(&caret);
    EXPECT_GE(caret.y, lh) << "moving on takes it to the next line";
}

TEST(MultiLineEditDialog, EnterBreaksTheLineOnlyWithWantReturn)
{
    std::vector<int> commands;
    struct cCtx
    {
        std::vector<int>* pCommands;
    } ctx{&commands};
    HWND hDlg = CreateDialogParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MEDIT), nullptr,
        [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> INT_PTR
        {
            if (msg == WM_INITDIALOG)
                SetWindowLongPtrA(h, DWLP_USER, lParam);
            if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
                reinterpret_cast<cCtx*>(GetWindowLongPtrA(h, DWLP_USER))
                    ->pCommands->push_back(LOWORD(wParam));
            return msg == WM_INITDIALOG;
        },
        reinterpret_cast<LPARAM>(&ctx));
    ASSERT_NE(hDlg, nullptr);
    ShowWindow(hDlg, SW_SHOW);
    auto pump = [&]
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(hDlg, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
    };
    pump();
    HWND want = GetDlgItem(hDlg, IDC_MEDIT_WANT), plain = GetDlgItem(hDlg, IDC_MEDIT_PLAIN);
    ASSERT_TRUE(want && plain);

    SetFocus(want);
    MeditType("a");
    PlatformTest_TypeKey(VK_RETURN);
    MeditType("b");
    pump();
    EXPECT_EQ(MeditText(want), "a\r\nb");
    EXPECT_TRUE(commands.empty()) << "the edit kept Enter";
    EXPECT_EQ(SendMessageA(want, EM_GETLINECOUNT, 0, 0), 2);

    SetFocus(plain);
    MeditType("c");
    PlatformTest_TypeKey(VK_RETURN);
    pump();
    EXPECT_EQ(MeditText(plain), "c");
    EXPECT_EQ(commands, std::vector<int>{IDOK}) << "Enter went to the default button";
    // Ctrl+Enter still breaks the line; Tab still leaves the edit.
    WithKey(VK_CONTROL, VK_RETURN);
    pump();
    EXPECT_EQ(MeditText(plain), "c\r\n");
    PlatformTest_TypeKey(VK_TAB);
    pump();
    EXPECT_NE(GetFocus(), plain);
    DestroyWindow(hDlg);
    PumpMessages();
}

TEST_F(MultiLineEdit, TheCompositionIsDrawnAndTypedOnTheCaretsLine)
{
    HWND e = Edit(ES_AUTOHSCROLL, 300, 100, "ab\r\ncd");
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 6, 6);
    PumpMessages();
    const int lh = LineHeight();
    PlatformTest_Composition("日本", 4);
    PumpMessages();
    UpdateWindow(m_hTop);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_GE(caret.y, lh) << "the caret stays on the second line";
    EXPECT_LT(caret.y, 2 * lh);
    EXPECT_GE(caret.x, TextWidth("cd日本"));
    // The composition is drawn after "cd" on the second line, underlined, and nothing of it on the
    // first line: count text-coloured pixels between the end of "cd" and the caret (the edit is at
    // (10, 10) of the top window, without a border).
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    HDC dc = GetDC(e); // reads the same pixels as PlatformTest_GetPixel, without a copy of them each time
    auto inkIn = [&](int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 2 + TextWidth("cd") + 1; x < caret.x - 1; ++x)
                n += GetPixel(dc, x, y) == ink;
        return n;
    };
    ASSERT_EQ(GetPixel(dc, 1, 1), PlatformTest_GetPixel(m_hTop, 11, 11));
    const int underline = caret.y + lh - 1;
    EXPECT_GE(inkIn(underline, underline + 1), TextWidth("日本") - 4) << "the underline";
    EXPECT_GT(inkIn(caret.y, underline), 10) << "the composition's characters";
    EXPECT_EQ(inkIn(0, lh), 0) << "the first line";
    ReleaseDC(e, dc);
    EXPECT_EQ(MeditText(e), "ab\r\ncd") << "a composition is not text yet";

    PlatformTest_CompositionResult("日本");
    PumpMessages();
    EXPECT_EQ(MeditText(e), "ab\r\ncd日本");
    EXPECT_EQ(Sel(e).second, 10u);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
}

TEST_F(MultiLineEdit, AParentRewritingTheTextFromEnUpdateGetsOneNestedRoundAndKeepsTheSelection)
{
    HWND e = Edit(ES_AUTOHSCROLL, 300, 100, "ab\r\ncd");
    int updates = 0;
    // As the text filter does it, but with no guard of its own: read, write back upper-cased,
    // restore the selection.
    Recorder().m_Handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT*)
    {
        if (h != m_hTop || msg != WM_COMMAND || HIWORD(wParam) != EN_UPDATE)
            return false;
        ++updates;
        EXPECT_LE(updates, 10) << "the rewrite recursed";
        if (updates > 10)
            return true;
        std::string s = MeditText(e);
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        const auto sel = Sel(e);
        SetWindowTextA(e, s.c_str());
        SendMessageA(e, EM_SETSEL, sel.first, sel.second);
        return true;
    };
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 2, 2);
    Recorder().m_Messages.clear();
    updates = 0;
    MeditType("x");
    PumpMessages();
    EXPECT_EQ(MeditText(e), "ABX\r\nCD");
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{3, 3}));
    EXPECT_EQ(updates, 2) << "the typed change and the parent's own rewrite";
    const std::vector<WORD> n = Notifications();
    EXPECT_EQ(std::count(n.begin(), n.end(), EN_CHANGE), 2);
    // Enter and a second line keep working under the rewrite.
    PlatformTest_TypeKey(VK_RETURN);
    MeditType("y");
    PumpMessages();
    EXPECT_EQ(MeditText(e), "ABX\r\nY\r\nCD");
    EXPECT_EQ(Sel(e).second, 6u);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);

    // A parent that inserts more text from EN_UPDATE is held to one nested round the same way.
    Recorder().m_Handler = nullptr;
    SetWindowTextA(e, "");
    int inserts = 0;
    Recorder().m_Handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT*)
    {
        if (h == m_hTop && msg == WM_COMMAND && HIWORD(wParam) == EN_UPDATE && ++inserts <= 10)
            SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
        return false;
    };
    MeditType("q");
    PumpMessages();
    EXPECT_EQ(MeditText(e), "q!!");
    EXPECT_EQ(inserts, 2);

    // A parent that destroys the edit from EN_UPDATE leaves nothing dangling.
    Recorder().m_Handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT*)
    {
        if (h == m_hTop && msg == WM_COMMAND && HIWORD(wParam) == EN_UPDATE && IsWindow(e))
            DestroyWindow(e);
        return false;
    };
    MeditType("z");
    PumpMessages();
    EXPECT_FALSE(IsWindow(e));
}

TEST_F(MultiLineEdit, ScrollsByItsBarMessagesByLinesAndToTheCaret)
{
    const int lh = LineHeight();
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += std::string(i ? "\r\n" : "") + "line" + std::to_string(i);
    // Three lines show (the format rectangle starts one pixel down).
    HWND e = Edit(ES_AUTOHSCROLL | WS_VSCROLL, 200, 3 * lh + 1 + 2, text.c_str());
    auto top = [&] { return SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0); };
    auto bar = [&]
    {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(e, SB_VERT, &si);
        return si;
    };
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(bar().nMax, 9);
    EXPECT_EQ(bar().nPage, 3u);
    struct
    {
        WPARAM code;
        LRESULT top;
    } steps[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 4}, {MAKELONG(SB_THUMBTRACK, 6), 6},    {SB_BOTTOM, 7},
                 {SB_LINEDOWN, 7}, {SB_PAGEUP, 4},   {MAKELONG(SB_THUMBPOSITION, 2), 2}, {SB_TOP, 0},
                 {SB_LINEUP, 0}};
    for (const auto& s : steps)
    {
        SendMessageA(e, WM_VSCROLL, s.code, 0);
        EXPECT_EQ(top(), s.top) << "code " << LOWORD(s.code);
        EXPECT_EQ(bar().nPos, s.top) << "the bar follows";
    }
    EXPECT_TRUE(SendMessageA(e, EM_LINESCROLL, 0, 5));
    EXPECT_EQ(top(), 5);
    EXPECT_TRUE(SendMessageA(e, EM_LINESCROLL, 0, -2));
    EXPECT_EQ(top(), 3);
    EXPECT_EQ(SendMessageA(e, EM_SCROLL, SB_LINEUP, 0), MAKELONG(static_cast<WORD>(-1), TRUE));
    EXPECT_EQ(top(), 2);
    EXPECT_EQ(SendMessageA(e, EM_SCROLL, SB_PAGEDOWN, 0), MAKELONG(3, TRUE));
    EXPECT_EQ(top(), 5);

    // The caret brings its line into view; pixels show the top line's text.
    SetFocus(e);
    WithKey(VK_CONTROL, VK_HOME);
    PumpMessages();
    EXPECT_EQ(top(), 0);
    WithKey(VK_CONTROL, VK_END);
    PumpMessages();
    EXPECT_EQ(top(), 7);
    PlatformTest_TypeKey(VK_PRIOR);
    PumpMessages();
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 6);
    EXPECT_EQ(top(), 4);
}

TEST_F(MultiLineEdit, ScrollsAcrossByItsHorizontalBar)
{
    const std::string longLine(60, 'm');
    HWND e = Edit(ES_AUTOHSCROLL | WS_HSCROLL, 100, 60, (longLine + "\r\nx").c_str());
    RECT format{};
    SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int room = format.right - format.left, widest = TextWidth(longLine);
    ASSERT_GT(widest, room);
    SendMessageA(e, WM_HSCROLL, SB_LINEDOWN, 0);
    const int step = GetScrollPos(e, SB_HORZ);
    EXPECT_GT(step, 0);
    SendMessageA(e, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(GetScrollPos(e, SB_HORZ), step + room);
    SendMessageA(e, WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(GetScrollPos(e, SB_HORZ), widest - room) << "the widest line's end at the right edge";
    SendMessageA(e, WM_HSCROLL, MAKELONG(SB_THUMBTRACK, 5), 0);
    EXPECT_EQ(GetScrollPos(e, SB_HORZ), 5);
    // The caret follows the scroll, and brings the view back when it moves.
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, 0);
    PumpMessages();
    EXPECT_EQ(GetScrollPos(e, SB_HORZ), 0);
    PlatformTest_TypeKey(VK_END);
    PumpMessages();
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_GT(GetScrollPos(e, SB_HORZ), 0);
    EXPECT_LE(caret.x, format.right);
}

TEST_F(MultiLineEdit, LimitsReadOnlyAndAFixedNumberOfLines)
{
    HWND limited = Edit(ES_AUTOHSCROLL | ES_AUTOVSCROLL, 200, 60, "");
    SendMessageA(limited, EM_SETLIMITTEXT, 5, 0);
    SetFocus(limited);
    MeditType("abc");
    PlatformTest_TypeKey(VK_RETURN); // CR LF: 5 bytes
    MeditType("d");
    PumpMessages();
    EXPECT_EQ(MeditText(limited), "abc\r\n");
    const std::vector<WORD> n = Notifications();
    EXPECT_NE(std::find(n.begin(), n.end(), EN_MAXTEXT), n.end());

    HWND fixed = Edit(ES_AUTOHSCROLL, 200, 2 * LineHeight() + 3, "");
    SetFocus(fixed);
    MeditType("a");
    PlatformTest_TypeKey(VK_RETURN);
    MeditType("b");
    PlatformTest_TypeKey(VK_RETURN); // a third line does not fit without vertical scrolling
    MeditType("c");
    PumpMessages();
    EXPECT_EQ(MeditText(fixed), "a\r\nbc");

    HWND ro = Edit(ES_AUTOHSCROLL | ES_READONLY, 200, 60, "x\r\ny");
    SetFocus(ro);
    SendMessageA(ro, EM_SETSEL, 3, 3);
    MeditType("z");
    PlatformTest_TypeKey(VK_RETURN);
    PlatformTest_TypeKey(VK_BACK);
    PlatformTest_TypeKey(VK_UP);
    PumpMessages();
    EXPECT_EQ(MeditText(ro), "x\r\ny");
    EXPECT_EQ(Sel(ro).second, 0u) << "the caret still moves";
}

// ---- The standard scroll bars of windows -----------------------------------------------------------

class WindowBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hTop = MakeTopWindow(100, 100, 400, 300);
        PumpMessages();
    }
    void TearDown() override
    {
        PlatformTest_MouseMove(0, 0);
        CleanUpWindows();
    }
    // A child with the bars at (20, 20) of 120 x 100 (no border), range 0..99, page 10.
    HWND Child(DWORD bars)
    {
        HWND h = MakeChild(m_hTop, 5, 20, 20, 120, 100, bars);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        if (bars & WS_VSCROLL)
            SetScrollInfo(h, SB_VERT, &si, TRUE);
        if (bars & WS_HSCROLL)
            SetScrollInfo(h, SB_HORZ, &si, TRUE);
        UpdateWindow(m_hTop);
        PumpMessages();
        Recorder().m_Messages.clear();
        return h;
    }
    // The window's WM_VSCROLL / WM_HSCROLL codes (with their position) in order.
    std::vector<std::pair<WORD, WORD>> Scrolls(HWND h, UINT msg = WM_VSCROLL)
    {
        std::vector<std::pair<WORD, WORD>> out;
        for (const cRecorded& r : Recorder().m_Messages)
            if (r.hWnd == h && r.uMsg == msg)
            {
                EXPECT_EQ(r.lParam, 0) << "a window's own bar sends lParam 0";
                out.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
            }
        return out;
    }
    POINT OnScreen(HWND h, int x, int y) // window coordinates of h
    {
        RECT rc;
        GetWindowRect(h, &rc);
        return POINT{rc.left + x, rc.top + y};
    }
    void Press(POINT pt)
    {
        PlatformTest_MouseMove(pt.x, pt.y);
        PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    }
    HWND m_hTop = nullptr;
};

TEST_F(WindowBars, TheBarsTakeTheirRoomFromTheClientArea)
{
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    struct
    {
        DWORD style;
        LONG w, h;
    } cases[] = {{0, 120, 100},
                 {WS_VSCROLL, 120 - cx, 100},
                 {WS_HSCROLL, 120, 100 - cy},
                 {WS_VSCROLL | WS_HSCROLL, 120 - cx, 100 - cy},
                 {WS_VSCROLL | WS_BORDER, 118 - cx, 98}};
    for (const auto& c : cases)
    {
        HWND h = MakeChild(m_hTop, 1, 0, 0, 120, 100, c.style);
        RECT rc;
        GetClientRect(h, &rc);
        EXPECT_EQ(rc.right, c.w) << std::hex << c.style;
        EXPECT_EQ(rc.bottom, c.h) << std::hex << c.style;
        DestroyWindow(h);
    }
    // A top-level window too.
    HWND top = CreateWindowExA(0, RecordingClass(), "t", WS_POPUP | WS_VSCROLL, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    RECT rc;
    GetClientRect(top, &rc);
    EXPECT_EQ(rc.right, 200 - cx);
    // The hit codes.
    HWND h = Child(WS_VSCROLL | WS_HSCROLL);
    auto hit = [&](int x, int y)
    {
        const POINT p = OnScreen(h, x, y);
        return SendMessageA(h, WM_NCHITTEST, 0, MAKELONG(p.x, p.y));
    };
    EXPECT_EQ(hit(10, 10), HTCLIENT);
    EXPECT_EQ(hit(120 - cx + 2, 10), HTVSCROLL);
    EXPECT_EQ(hit(10, 100 - cy + 2), HTHSCROLL);
}

TEST_F(WindowBars, TheBarIsDrawnWithItsThumbWhereThePositionIs)
{
    HWND h = Child(WS_VSCROLL | WS_HSCROLL);
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // The vertical bar: x 103..120, y 0..83 of the child at (20, 20) of the top window.
    const int barX = 20 + 120 - cx, length = 100 - cy;
    auto pixel = [&](int along) { return PlatformTest_GetPixel(m_hTop, barX + cx / 2, 20 + along); };
    const COLORREF face = GetSysColor(COLOR_BTNFACE), track = GetSysColor(COLOR_SCROLLBAR);
    ASSERT_NE(face, track);
    // Arrows of SM_CYVSCROLL at both ends, the thumb (page 10 of 100, at least 8) right below the
    // upper arrow, the track below it.
    const int arrow = cx, thumbMiddle = arrow + 4;
    EXPECT_EQ(pixel(thumbMiddle), face);
    EXPECT_EQ(pixel(length - arrow - 3), track);
    EXPECT_EQ(PlatformTest_GetPixel(m_hTop, 20 + 120 - 2, 20 + 100 - 2), face) << "the corner";
    // The arrow's glyph is drawn in the text colour at its middle.
    HDC dc = GetWindowDC(h);
    int ink = 0;
    for (int y = length - arrow + 4; y < length - 4; ++y)
        for (int x = 120 - cx + 4; x < 120 - 4; ++x)
            ink += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
    ReleaseDC(h, dc);
    EXPECT_GT(ink, 4);

    // Moving the position moves the thumb at once.
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 90, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_EQ(pixel(thumbMiddle), track);
    EXPECT_EQ(pixel(length - arrow - 3), face);
    // A range that fits its page leaves no thumb.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = 9;
    si.nPage = 10;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_EQ(pixel(thumbMiddle), track);
    EXPECT_EQ(pixel(length - arrow - 3), track);
}

TEST_F(WindowBars, ABarSetWhileItsWindowIsHiddenIsDrawnWhenItShows)
{
    // A list filled before its dialog shows, and the closed list of a combo box: the bar moves while
    // nothing of it can be seen, and showing the window draws it where its position now is.
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), track = GetSysColor(COLOR_SCROLLBAR);
    for (bool bHiddenParent : {true, false})
    {
        SCOPED_TRACE(bHiddenParent ? "the parent hidden" : "the window itself hidden");
        HWND hParent = bHiddenParent ? MakeChild(m_hTop, 7, 0, 0, 300, 200) : m_hTop;
        HWND h = MakeChild(hParent, 5, 20, 20, 120, 100, WS_VSCROLL);
        ShowWindow(bHiddenParent ? hParent : h, SW_HIDE);
        PumpMessages();
        for (int nMax = 0; nMax < 100; ++nMax)
        {
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, nMax, 10, nMax, 0};
            SetScrollInfo(h, SB_VERT, &si, TRUE);
        }
        ShowWindow(bHiddenParent ? hParent : h, SW_SHOW);
        PumpMessages();
        // Position 99 of 0..99, page 10: the thumb right above the lower arrow, the track above it.
        auto pixel = [&](int along) { return PlatformTest_GetPixel(m_hTop, 20 + 120 - cx / 2, 20 + along); };
        EXPECT_EQ(pixel(100 - cx - 4), face) << "the thumb";
        EXPECT_EQ(pixel(cx + 4), track) << "the track";
        DestroyWindow(bHiddenParent ? hParent : h);
        PumpMessages();
    }
}

TEST_F(WindowBars, ATopLevelWindowsBarIsDrawnAndClickedBesideItsClientArea)
{
    // A captioned window: the host draws the caption and frame, the bar is the window manager's. Its
    // range is set while it is hidden, so the bar is drawn when the window shows (WM_NCPAINT).
    HWND top = CreateWindowExA(0, RecordingClass(), "bars", WS_POPUP | WS_CAPTION | WS_VSCROLL, 50, 60, 200,
                               150, nullptr, nullptr, nullptr, nullptr);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 90, 0};
    SetScrollInfo(top, SB_VERT, &si, TRUE);
    ShowWindow(top, SW_SHOW);
    PumpMessages();
    RECT wr, cr;
    GetWindowRect(top, &wr);
    GetClientRect(top, &cr);
    POINT c{0, 0};
    ClientToScreen(top, &c);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(cr.right, 200 - 2 * GetSystemMetrics(SM_CXDLGFRAME) - cx);
    // Read back through a window DC: the thumb (position 90 of 0..99, page 10) sits above the lower
    // arrow, the track above it; the client area keeps its own pixels at the same place as before.
    HDC dc = GetWindowDC(top);
    const int barX = c.x - wr.left + cr.right + cx / 2, barBottom = c.y - wr.top + cr.bottom;
    EXPECT_EQ(GetPixel(dc, barX, barBottom - cx - 4), GetSysColor(COLOR_BTNFACE)) << "the thumb";
    EXPECT_EQ(GetPixel(dc, barX, c.y - wr.top + cx + 3), GetSysColor(COLOR_SCROLLBAR)) << "the track";
    ReleaseDC(top, dc);
    EXPECT_EQ(PlatformTest_GetPixel(top, 5, 5), GetSysColor(COLOR_WINDOW));

    Recorder().m_Messages.clear();
    Press(POINT{c.x + cr.right + cx / 2, c.y + cr.bottom - 3});
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(Scrolls(top), (std::vector<std::pair<WORD, WORD>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(WindowBars, ClicksOnArrowsAndPageAreasSendTheirCodes)
{
    HWND h = Child(WS_VSCROLL);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int x = 120 - cx / 2;
    struct
    {
        int y;
        WORD code;
    } cases[] = {{3, SB_LINEUP}, {100 - 3, SB_LINEDOWN}, {60, SB_PAGEDOWN}};
    for (const auto& c : cases)
    {
        Recorder().m_Messages.clear();
        Press(OnScreen(h, x, c.y));
        PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        PumpMessages();
        const std::vector<std::pair<WORD, WORD>> expected{{c.code, 0}, {SB_ENDSCROLL, 0}};
        EXPECT_EQ(Scrolls(h), expected) << "at " << c.y;
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // Above the thumb once the window moved it down.
    SetScrollPos(h, SB_VERT, 50, TRUE);
    Recorder().m_Messages.clear();
    Press(OnScreen(h, x, cx + 2));
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(Scrolls(h), (std::vector<std::pair<WORD, WORD>>{{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}));
    // No range: nothing is sent.
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    Recorder().m_Messages.clear();
    Press(OnScreen(h, x, 100 - 3));
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_TRUE(Scrolls(h).empty());
}

TEST_F(WindowBars, DraggingTheThumbTracksThenSetsThePosition)
{
    HWND h = Child(WS_HSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL), arrow = GetSystemMetrics(SM_CXHSCROLL);
    // Horizontal bar of 120: track 120 - 2 * 17 = 86, thumb max(86 * 10 / 100, 8) = 8, so 78 pixels
    // carry the 90 positions.
    const int room = 120 - 2 * arrow - 8, span = 90;
    int trackSeen = -1;
    Recorder().m_Handler = [&](HWND w, UINT msg, WPARAM wParam, LPARAM, LRESULT*)
    {
        if (w == h && msg == WM_HSCROLL && LOWORD(wParam) == SB_THUMBTRACK)
        {
            SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(h, SB_HORZ, &si);
            trackSeen = si.nTrackPos;
        }
        if (w == h && msg == WM_HSCROLL && LOWORD(wParam) == SB_THUMBPOSITION)
            SetScrollPos(h, SB_HORZ, HIWORD(wParam), TRUE);
        return false;
    };
    const int y = 100 - cy / 2;
    Press(OnScreen(h, arrow + 4, y));
    const POINT a = OnScreen(h, arrow + 4 + 26, y), b = OnScreen(h, arrow + 4 + 52, y);
    PlatformTest_MouseMove(a.x, a.y);
    PlatformTest_MouseMove(b.x, b.y);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    const WORD p1 = static_cast<WORD>((26 * span + room / 2) / room),
               p2 = static_cast<WORD>((52 * span + room / 2) / room);
    const std::vector<std::pair<WORD, WORD>> expected{
        {SB_THUMBTRACK, p1}, {SB_THUMBTRACK, p2}, {SB_THUMBPOSITION, p2}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(Scrolls(h, WM_HSCROLL), expected);
    EXPECT_EQ(trackSeen, p2) << "GetScrollInfo gives the track position while dragging";
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), p2);
}

TEST_F(WindowBars, AHeldArrowRepeatsUntilReleased)
{
    HWND h = Child(WS_VSCROLL);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    Press(OnScreen(h, 120 - cx / 2, 100 - 3));
    // The release comes from another thread while the bar's loop runs.
    std::thread release(
        []
        {
            Sleep(800);
            PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        });
    PumpMessages();
    release.join();
    PumpMessages();
    const std::vector<std::pair<WORD, WORD>> s = Scrolls(h);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.back().first, SB_ENDSCROLL);
    for (size_t i = 0; i + 1 < s.size(); ++i)
        EXPECT_EQ(s[i].first, SB_LINEDOWN);
}

TEST_F(WindowBars, AMultiLineEditScrollsByItsOwnBar)
{
    const int lh = LineHeight();
    HWND e = CreateWindowExA(0, "EDIT", "1\r\n2\r\n3\r\n4\r\n5\r\n6",
                             WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 10, 10, 100, 2 * lh + 1,
                             m_hTop, nullptr, nullptr, nullptr);
    UpdateWindow(m_hTop);
    PumpMessages();
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    RECT rc;
    GetWindowRect(e, &rc);
    Press(POINT{rc.right - cx / 2, rc.bottom - 3});
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 1);
}

} // namespace
