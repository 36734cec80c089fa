// Every caption of a button and every static text in the editor's resource script reads whole in
// the dialog the template makes on the null host. Its lines, as the control lays them out with the
// dialog's font at its width, fit its height (a check box or button whose caption holds a line break
// draws it on two lines; "\n\r" ends one line); and in the dialog's picture the control shows as
// many dots of text as the same control with room to spare, so that nothing is wrapped away or cut
// at its edge (the installed face that stands in for the dialog font is wider than the design's in
// places: "出力 (10～15を推奨)" of the bitmap tool, 112 dots in 105, "左から、「ステージ」…" of the
// inheritance defaults, 285 in 271). With MOSSGROVE_DIALOG_PICTURES set to a folder, each dialog is
// also written there as a picture (dialog-<id>.bmp), to be looked at.
#include <windows.h>

#include <gtest/gtest.h>

#include "testsupport/window_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace templatecaptions
{

#ifndef BS_MULTILINE
#define BS_MULTILINE 0x00002000L // as the resource scripts give it
#endif

INT_PTR CALLBACK QuietProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

std::string TextOf(HWND h)
{
    char buf[2048] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

std::string ClassOf(HWND h)
{
    char buf[64] = "";
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

bool HasBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

// The text's rectangle as the control lays it out, and the room the control has for it; none for
// a control that draws no text of this kind.
struct cFit
{
    bool m_bText = false;
    LONG m_nNeed = 0;
    LONG m_nRoom = 0;
};

cFit FitOf(HWND hCtl)
{
    cFit fit;
    const std::string cls = ClassOf(hCtl);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    const std::string text = TextOf(hCtl);
    if (text.empty())
        return fit;
    RECT rc{};
    GetClientRect(hCtl, &rc);
    UINT format = DT_CALCRECT;
    LONG width = rc.right;
    if (lstrcmpiA(cls.c_str(), "Button") == 0)
    {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            return fit;
        const bool bPush = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
        if (!bPush)
            width -= 17; // the box and the gap beside it
        else if (HasBreak(text) || (style & BS_MULTILINE))
            width -= 6;
        format |= (HasBreak(text) || (style & BS_MULTILINE)) ? DT_WORDBREAK : DT_SINGLELINE;
    }
    else if (lstrcmpiA(cls.c_str(), "Static") == 0)
    {
        // The texts of several lines; the picture test below holds the one-line texts to their
        // controls.
        const DWORD type = style & SS_TYPEMASK;
        if ((type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) || !HasBreak(text))
            return fit;
        format |= DT_WORDBREAK | DT_EXPANDTABS;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
    }
    else
        return fit;
    HDC dc = GetDC(hCtl);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hCtl, WM_GETFONT, 0, 0)));
    RECT calc{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &calc, format);
    SelectObject(dc, old);
    ReleaseDC(hCtl, dc);
    fit.m_bText = true;
    fit.m_nNeed = calc.bottom;
    fit.m_nRoom = rc.bottom;
    return fit;
}

// How many lines the text's breaks make: CR and LF, together in either order, end one line.
int LinesOf(const std::string& s)
{
    int n = 1;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\r' || s[i] == '\n')
        {
            ++n;
            if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n') && s[i + 1] != s[i])
                ++i;
        }
    return n;
}

// The runs of rows of the control's picture that hold text-coloured dots right of its check box:
// the lines of text it drew.
int DrawnLines(HWND hCtl)
{
    const cWindowPicture pic = ReadWindowPicture(hCtl);
    return RunsOf(RowsWith(pic, GetSysColor(COLOR_BTNTEXT), RECT{16, 0, pic.m_nWidth, pic.m_nHeight}));
}

// A plain window of the dialog face colour that the dialogs under test stand in.
void RegisterHostClass(const char* pszClass)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
}

HWND MakeHost(const char* pszClass, const char* pszTitle, int nWidth)
{
    return CreateWindowExA(0, pszClass, pszTitle, WS_POPUP | WS_VISIBLE, 0, 0, nWidth, 800, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

BOOL CALLBACK CollectChild(HWND h, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(h);
    return TRUE;
}

TEST(CaptionFit, EveryButtonCaptionAndEveryTextOfSeveralLinesFitsItsControl)
{
    static const char kHostClass[] = "MgCaptionFitHost";
    RegisterHostClass(kHostClass);
    HWND hHost = MakeHost(kHostClass, "host", 1100);
    ASSERT_NE(hHost, nullptr);
    int nTemplates = 0;
    for (int nId = 1; nId < 0x1000; ++nId)
    {
        if (!FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG))
            continue;
        ++nTemplates;
        HWND hDlg =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nId), hHost, &QuietProc, 0);
        if (!hDlg)
            continue;
        std::vector<HWND> vChildren;
        EnumChildWindows(hDlg, &CollectChild, reinterpret_cast<LPARAM>(&vChildren));
        bool bBreak = false;
        for (HWND hCtl : vChildren)
        {
            if (GetParent(hCtl) != hDlg)
                continue;
            const cFit fit = FitOf(hCtl);
            if (!fit.m_bText)
                continue;
            bBreak = bBreak || HasBreak(TextOf(hCtl));
            // A line's top and bottom dot hold no ink of the font: a control that cuts them off
            // still shows its text whole.
            EXPECT_LE(fit.m_nNeed, fit.m_nRoom + 2)
                << "template " << nId << ", control " << GetDlgCtrlID(hCtl) << " \"" << TextOf(hCtl)
                << "\": its lines need " << fit.m_nNeed << " dots, it has " << fit.m_nRoom;
        }
        if (bBreak)
        {
            ShowWindow(hDlg, SW_SHOWNA);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            // The check boxes with a line break, as drawn: a line of the picture for each line.
            for (HWND hCtl : vChildren)
            {
                const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
                const DWORD type = style & BS_TYPEMASK;
                if (GetParent(hCtl) != hDlg || lstrcmpiA(ClassOf(hCtl).c_str(), "Button") != 0 ||
                    (type != BS_AUTOCHECKBOX && type != BS_CHECKBOX) || !HasBreak(TextOf(hCtl)))
                    continue;
                EXPECT_EQ(DrawnLines(hCtl), LinesOf(TextOf(hCtl)))
                    << "template " << nId << ", control " << GetDlgCtrlID(hCtl) << " \"" << TextOf(hCtl)
                    << "\"";
            }
        }
        DestroyWindow(hDlg);
    }
    EXPECT_GT(nTemplates, 90) << "the program holds the editor's script";
    DestroyWindow(hHost);
    UnregisterClassA(kHostClass, GetModuleHandleA(nullptr));
}

// Where a control draws its text and in which colour: inside a push button's edge, right of a check
// box or radio button's box, the label row of a group box; grey when it is disabled.
struct cTextArea
{
    bool m_bText = false;
    RECT m_rc{};
    COLORREF m_Ink = 0;
};

cTextArea TextAreaOf(HWND hCtl, int nLineHeight)
{
    cTextArea area;
    if (TextOf(hCtl).empty())
        return area;
    RECT rc{};
    GetClientRect(hCtl, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    const std::string cls = ClassOf(hCtl);
    COLORREF ink;
    if (lstrcmpiA(cls.c_str(), "Button") == 0)
    {
        const DWORD type = style & BS_TYPEMASK;
        ink = GetSysColor(COLOR_BTNTEXT);
        if (type == BS_GROUPBOX)
            rc.bottom = std::min<LONG>(rc.bottom, nLineHeight);
        else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE))
            rc = RECT{3, 3, rc.right - 3, rc.bottom - 3};
        else if (style & BS_LEFTTEXT)
            rc.right -= 16;
        else
            rc.left += 16;
    }
    else if (lstrcmpiA(cls.c_str(), "Static") == 0)
    {
        const DWORD type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE &&
            type != SS_LEFTNOWORDWRAP)
            return area;
        ink = GetSysColor(COLOR_WINDOWTEXT);
    }
    else
        return area;
    area.m_bText = true;
    area.m_rc = rc;
    area.m_Ink = (style & WS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : ink;
    return area;
}

// The rows of the control that a sibling covers (a group box covers nothing: it draws its frame
// and label only). Rows of check boxes packed seven dialog units apart overlap their neighbours by
// a dot, as in the design.
std::vector<bool> CoveredRows(HWND hCtl)
{
    RECT rc{};
    GetWindowRect(hCtl, &rc);
    std::vector<bool> vCovered(static_cast<size_t>(std::max<LONG>(rc.bottom - rc.top, 0)), false);
    for (HWND h = GetWindow(GetParent(hCtl), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        if (h == hCtl || !IsWindowVisible(h) ||
            (lstrcmpiA(ClassOf(h).c_str(), "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX))
            continue;
        RECT other{};
        GetWindowRect(h, &other);
        if (other.left >= rc.right || other.right <= rc.left)
            continue;
        for (LONG y = std::max(other.top, rc.top); y < std::min(other.bottom, rc.bottom); ++y)
            vCovered[static_cast<size_t>(y - rc.top)] = true;
    }
    return vCovered;
}

// The dots of its text that a control shows in the picture, leaving out the rows given.
int TextDots(HWND hCtl, int nLineHeight, const std::vector<bool>& vSkip)
{
    const cTextArea area = TextAreaOf(hCtl, nLineHeight);
    if (!area.m_bText)
        return 0;
    const cWindowPicture pic = ReadWindowPicture(hCtl);
    int nDots = 0;
    for (LONG y = area.m_rc.top; y < area.m_rc.bottom; ++y)
        if (static_cast<size_t>(y) >= vSkip.size() || !vSkip[static_cast<size_t>(y)])
            nDots += DotsWith(pic, area.m_Ink, RECT{area.m_rc.left, y, area.m_rc.right, y + 1});
    return nDots;
}

// The same control (class, style, text and font) in hParent with room to spare: one that wraps its
// text (a static text of the left, centre or right kind, a button of several lines) as wide as it
// is and as tall as its lines need, one that keeps its text on one line as high as it is and as
// wide as the line needs; never smaller than it is. As in the size test, a control two dots lower
// than its lines counts as tall enough.
HWND RoomyCopy(HWND hCtl, HWND hParent)
{
    const std::string text = TextOf(hCtl);
    const std::string cls = ClassOf(hCtl);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    bool bWrap;
    if (lstrcmpiA(cls.c_str(), "Static") == 0)
    {
        const DWORD type = style & SS_TYPEMASK;
        bWrap = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(style & SS_CENTERIMAGE);
    }
    else
        bWrap = (style & BS_TYPEMASK) != BS_GROUPBOX && ((style & BS_MULTILINE) || HasBreak(text));
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(hCtl, WM_GETFONT, 0, 0));
    RECT rc{};
    GetClientRect(hCtl, &rc);
    HDC dc = GetDC(hCtl);
    HGDIOBJ old = SelectObject(dc, hFont);
    RECT need{0, 0, rc.right, 0};
    DrawTextA(dc, text.c_str(), -1, &need,
              DT_CALCRECT | DT_EXPANDTABS | (bWrap ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(hCtl, dc);
    const LONG nWidth = bWrap ? rc.right : std::max<LONG>(rc.right, need.right + 40);
    const LONG nHeight = bWrap ? std::max<LONG>(rc.bottom, need.bottom - 2) : rc.bottom;
    HWND h = CreateWindowExA(0, cls.c_str(), text.c_str(), (style & ~WS_TABSTOP) | WS_VISIBLE, 0, 0, nWidth,
                             nHeight, hParent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (h)
        SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    return h;
}

TEST(CaptionFit, EveryCaptionShowsAllOfItsTextInTheDialogsPicture)
{
    const char* pszPictures = std::getenv("MOSSGROVE_DIALOG_PICTURES");
    static const char kHostClass[] = "MgCaptionDotsHost";
    RegisterHostClass(kHostClass);
    HWND hHost = MakeHost(kHostClass, "host", 1100);
    // The copies with room to spare, away from the dialogs.
    HWND hRoom = MakeHost(kHostClass, "room", 2400);
    ASSERT_NE(hHost, nullptr);
    ASSERT_NE(hRoom, nullptr);
    int nChecked = 0;
    for (int nId = 1; nId < 0x1000; ++nId)
    {
        if (!FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG))
            continue;
        HWND hDlg =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nId), hHost, &QuietProc, 0);
        if (!hDlg)
            continue;
        ShowWindow(hDlg, SW_SHOWNA);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        std::vector<HWND> vChildren;
        EnumChildWindows(hDlg, &CollectChild, reinterpret_cast<LPARAM>(&vChildren));
        TEXTMETRICA tm{};
        {
            HDC dc = GetDC(hDlg);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hDlg, WM_GETFONT, 0, 0)));
            GetTextMetricsA(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(hDlg, dc);
        }
        for (HWND hCtl : vChildren)
        {
            if (GetParent(hCtl) != hDlg || !IsWindowVisible(hCtl) || !TextAreaOf(hCtl, tm.tmHeight).m_bText)
                continue;
            const std::vector<bool> vCovered = CoveredRows(hCtl);
            const int nShown = TextDots(hCtl, tm.tmHeight, vCovered);
            HWND hCopy = RoomyCopy(hCtl, hRoom);
            ASSERT_NE(hCopy, nullptr);
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            // A copy as low as the control draws its line on the same rows.
            RECT rcCtl{}, rcCopy{};
            GetClientRect(hCtl, &rcCtl);
            GetClientRect(hCopy, &rcCopy);
            const int nWhole =
                TextDots(hCopy, tm.tmHeight, rcCopy.bottom == rcCtl.bottom ? vCovered : std::vector<bool>());
            DestroyWindow(hCopy);
            ++nChecked;
            // Characters drawn closer together may share a dot here and there.
            EXPECT_GE(nShown * 100, nWhole * 98)
                << "template " << nId << ", control " << GetDlgCtrlID(hCtl) << " \"" << TextOf(hCtl)
                << "\": " << nShown << " dots of text shown of " << nWhole;
        }
        if (pszPictures)
        {
            const bool bChild = (GetWindowLongA(hDlg, GWL_STYLE) & WS_CHILD) != 0;
            WritePictureBmp(ReadWindowPicture(bChild ? hHost : hDlg),
                            std::string(pszPictures) + "/dialog-" + std::to_string(nId) + ".bmp");
        }
        DestroyWindow(hDlg);
    }
    EXPECT_GT(nChecked, 1000) << "the program holds the editor's script";
    DestroyWindow(hRoom);
    DestroyWindow(hHost);
    UnregisterClassA(kHostClass, GetModuleHandleA(nullptr));
}

} // namespace templatecaptions
