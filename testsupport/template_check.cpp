#include "testsupport/template_check.h"

#include "testsupport/window_picture.h"

#include <testdraw.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace templatecheck
{
namespace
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

bool IsClass(HWND h, const char* pszClass)
{
    return lstrcmpiA(ClassOf(h).c_str(), pszClass) == 0;
}

DWORD StyleOf(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

bool IsGroupBox(HWND h)
{
    return IsClass(h, "Button") && (StyleOf(h) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A static frame draws its outline only, as a group box does.
bool IsFrame(HWND h)
{
    if (!IsClass(h, "Static"))
        return false;
    const DWORD type = StyleOf(h) & SS_TYPEMASK;
    return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME;
}

// A picture control without a picture draws nothing (the templates' placeholders, and the
// previews, which the programs draw later).
bool IsEmptyPicture(HWND h)
{
    if (!IsClass(h, "Static"))
        return false;
    const DWORD type = StyleOf(h) & SS_TYPEMASK;
    return (type == SS_BITMAP && !SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0)) ||
           (type == SS_ICON && !SendMessageA(h, STM_GETIMAGE, IMAGE_ICON, 0));
}

bool HasBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

// A text of the program's code page as the test's output shows it.
std::string Utf8Of(const std::string& s)
{
    const int nWide = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(nWide) + 1);
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), wide.data(), nWide);
    const int nOut = WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(nOut), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, out.data(), nOut, nullptr, nullptr);
    return out;
}

std::string Name(int nTemplate, HWND hCtl)
{
    return "template " + std::to_string(nTemplate) + ", control " +
           std::to_string(static_cast<short>(GetDlgCtrlID(hCtl))) + " \"" + TextOf(hCtl) + "\"";
}

// The dialog's children (not theirs).
std::vector<HWND> ChildrenOf(HWND hDlg)
{
    std::vector<HWND> v;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        v.push_back(h);
    return v;
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// ---- Lines fit ----------------------------------------------------------------------------------

// The text's height as the control lays it out, and the room the control has for it; none for a
// control that draws no text of this kind.
struct cFit
{
    bool m_bText = false;
    LONG m_nNeed = 0;
    LONG m_nRoom = 0;
};

cFit FitOf(HWND hCtl)
{
    cFit fit;
    const DWORD style = StyleOf(hCtl);
    const std::string text = TextOf(hCtl);
    if (text.empty())
        return fit;
    RECT rc{};
    GetClientRect(hCtl, &rc);
    UINT format = DT_CALCRECT;
    LONG width = rc.right;
    if (IsClass(hCtl, "Button"))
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
    else if (IsClass(hCtl, "Static"))
    {
        // The texts of several lines; the dots test holds the one-line texts to their controls.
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

void CheckLinesFit(int nId, HWND hDlg, std::vector<std::string>& vFaults)
{
    const std::vector<HWND> vChildren = ChildrenOf(hDlg);
    for (HWND hCtl : vChildren)
    {
        const cFit fit = FitOf(hCtl);
        // A line's top and bottom dot hold no ink of the font: a control that cuts them off still
        // shows its text whole.
        if (fit.m_bText && fit.m_nNeed > fit.m_nRoom + 2)
            vFaults.push_back(Name(nId, hCtl) + ": its lines need " + std::to_string(fit.m_nNeed) +
                              " dots, it has " + std::to_string(fit.m_nRoom));
    }
    // The check boxes with a line break, as drawn: a line of the picture for each line.
    for (HWND hCtl : vChildren)
    {
        const DWORD type = StyleOf(hCtl) & BS_TYPEMASK;
        if (!IsClass(hCtl, "Button") || (type != BS_AUTOCHECKBOX && type != BS_CHECKBOX) ||
            !HasBreak(TextOf(hCtl)))
            continue;
        const int nDrawn = DrawnLines(hCtl), nLines = LinesOf(TextOf(hCtl));
        if (nDrawn != nLines)
            vFaults.push_back(Name(nId, hCtl) + ": " + std::to_string(nDrawn) + " lines drawn of " +
                              std::to_string(nLines));
    }
}

// ---- Shown whole --------------------------------------------------------------------------------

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
    const DWORD style = StyleOf(hCtl);
    COLORREF ink;
    if (IsClass(hCtl, "Button"))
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
    else if (IsClass(hCtl, "Static"))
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
    for (HWND h : ChildrenOf(GetParent(hCtl)))
    {
        if (h == hCtl || !IsWindowVisible(h) || IsGroupBox(h))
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
// wide as the line needs; never smaller than it is. As in the lines check, a control two dots lower
// than its lines counts as tall enough.
HWND RoomyCopy(HWND hCtl, HWND hParent)
{
    const std::string text = TextOf(hCtl);
    const std::string cls = ClassOf(hCtl);
    const DWORD style = StyleOf(hCtl);
    bool bWrap;
    if (IsClass(hCtl, "Static"))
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

int LineHeightOf(HWND hDlg)
{
    TEXTMETRICA tm{};
    HDC dc = GetDC(hDlg);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hDlg, WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hDlg, dc);
    return tm.tmHeight;
}

void CheckShownWhole(int nId, HWND hDlg, HWND hRoom, int& nTexts, std::vector<std::string>& vFaults)
{
    const int nLineHeight = LineHeightOf(hDlg);
    for (HWND hCtl : ChildrenOf(hDlg))
    {
        if (!IsWindowVisible(hCtl) || !TextAreaOf(hCtl, nLineHeight).m_bText)
            continue;
        const std::vector<bool> vCovered = CoveredRows(hCtl);
        const int nShown = TextDots(hCtl, nLineHeight, vCovered);
        HWND hCopy = RoomyCopy(hCtl, hRoom);
        if (!hCopy)
        {
            vFaults.push_back(Name(nId, hCtl) + ": no copy could be made to compare it with");
            continue;
        }
        Pump();
        // A copy as low as the control draws its line on the same rows.
        RECT rcCtl{}, rcCopy{};
        GetClientRect(hCtl, &rcCtl);
        GetClientRect(hCopy, &rcCopy);
        const int nWhole =
            TextDots(hCopy, nLineHeight, rcCopy.bottom == rcCtl.bottom ? vCovered : std::vector<bool>());
        DestroyWindow(hCopy);
        ++nTexts;
        // Characters drawn closer together may share a dot here and there.
        if (nShown * 100 < nWhole * 98)
            vFaults.push_back(Name(nId, hCtl) + ": " + std::to_string(nShown) + " dots of text shown of " +
                              std::to_string(nWhole));
    }
}

// ---- Apart --------------------------------------------------------------------------------------

// A control's text as it draws it alone: its ink dots in the dialog's client area and the lines the
// text drawing laid out.
struct cDrawnText
{
    HWND m_hCtl = nullptr;
    std::vector<POINT> m_vInk;
    std::vector<cPlatformTestDrawnLine> m_vLines;
};

// The size of a group box's label: the box leaves the frame's top line out behind it.
SIZE LabelExtent(HWND hGroup)
{
    HDC dc = GetDC(hGroup);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hGroup, WM_GETFONT, 0, 0)));
    const std::string text = TextOf(hGroup);
    SIZE ext{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &ext);
    SelectObject(dc, old);
    ReleaseDC(hGroup, dc);
    return ext;
}

// The control painted again by itself over what its siblings drew there (a control fills what it
// paints; a group box paints its frame and label only, so its ink is read in the label's row).
cDrawnText DrawAlone(HWND hDlg, HWND hCtl, int nLineHeight)
{
    cDrawnText drawn;
    drawn.m_hCtl = hCtl;
    PlatformTest_RecordDrawnText(TRUE);
    InvalidateRect(hCtl, nullptr, TRUE);
    UpdateWindow(hCtl);
    drawn.m_vLines = PlatformTest_TakeDrawnText();
    PlatformTest_RecordDrawnText(FALSE);
    const cTextArea area = TextAreaOf(hCtl, nLineHeight);
    RECT rcText = area.m_rc;
    if (IsGroupBox(hCtl))
    {
        rcText.left = 8;
        rcText.right = std::min<LONG>(rcText.right, 8 + LabelExtent(hCtl).cx + 4);
    }
    const cWindowPicture pic = ReadWindowPicture(hCtl);
    POINT origin{0, 0};
    MapWindowPoints(hCtl, hDlg, &origin, 1);
    for (int y = std::max<int>(rcText.top, 0); y < std::min<int>(rcText.bottom, pic.m_nHeight); ++y)
        for (int x = std::max<int>(rcText.left, 0); x < std::min<int>(rcText.right, pic.m_nWidth); ++x)
            if (pic.Is(x, y, area.m_Ink))
                drawn.m_vInk.push_back(POINT{x + origin.x, y + origin.y});
    return drawn;
}

// The codes of the characters of code page 932 text (lead byte << 8 | trail byte for a double-byte
// one).
std::vector<unsigned> CodesOf(const std::string& s)
{
    std::vector<unsigned> v;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (IsDBCSLeadByte(b) && i + 1 < s.size())
        {
            v.push_back(static_cast<unsigned>(b) << 8 | static_cast<unsigned char>(s[i + 1]));
            ++i;
        }
        else
            v.push_back(b);
    }
    return v;
}

bool IsOneOf(unsigned code, const char* pszChars)
{
    const std::vector<unsigned> v = CodesOf(pszChars);
    return std::find(v.begin(), v.end(), code) != v.end();
}

bool IsWordChar(unsigned code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
           (code >= 0x824F && code <= 0x8258) || (code >= 0x8260 && code <= 0x8279) ||
           (code >= 0x8281 && code <= 0x829A);
}

std::string CharText(unsigned code)
{
    std::string s;
    if (code > 0xFF)
        s.push_back(static_cast<char>(code >> 8));
    s.push_back(static_cast<char>(code & 0xFF));
    return s;
}

// What is wrong with the breaks the wrapping made in a control's lines.
void CheckBreaks(int nId, HWND hCtl, const std::vector<cPlatformTestDrawnLine>& vLines,
                 std::vector<std::string>& vFaults)
{
    for (size_t i = 0; i < vLines.size(); ++i)
    {
        const std::vector<unsigned> line = CodesOf(vLines[i].m_strText);
        const bool bContinued = i > 0 && vLines[i - 1].m_bWrapped;
        if ((bContinued || vLines[i].m_bWrapped) && line.size() == 1)
            vFaults.push_back(Name(nId, hCtl) + ": \"" + vLines[i].m_strText + "\" stands alone on a line");
        if (!vLines[i].m_bWrapped || i + 1 >= vLines.size() || line.empty())
            continue;
        const std::vector<unsigned> next = CodesOf(vLines[i + 1].m_strText);
        if (next.empty())
            continue;
        const unsigned last = line.back(), first = next.front();
        if (IsWordChar(last) && IsWordChar(first))
            vFaults.push_back(Name(nId, hCtl) + ": a word breaks between \"" + CharText(last) + "\" and \"" +
                              CharText(first) + "\"");
        if (IsOneOf(first, "、。，．・：；？！ー）」』】ぁぃぅぇぉっゃゅょァィゥェォッャュョ)]},.:;?!"))
            vFaults.push_back(Name(nId, hCtl) + ": a line starts with \"" + CharText(first) + "\"");
        if (IsOneOf(last, "（「『【(["))
            vFaults.push_back(Name(nId, hCtl) + ": a line ends with \"" + CharText(last) + "\"");
    }
}

bool Inside(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// A control the texts must keep out of: its rectangle, or for a frame (a group box, a static frame)
// the band of its lines (a group box's two dots wide, starting half its label's line down) with one
// dot around them, except where a group box's label interrupts the top line.
struct cObstacle
{
    HWND m_hWnd = nullptr;
    RECT m_rc{};
    bool m_bFrame = false;
    RECT m_rcFrame{};
    RECT m_rcLabel{};
};

cObstacle ObstacleOf(HWND h)
{
    cObstacle o;
    o.m_hWnd = h;
    o.m_rc = RectInParent(h);
    o.m_bFrame = IsGroupBox(h) || IsFrame(h);
    if (!o.m_bFrame)
        return o;
    const bool bGroup = IsGroupBox(h);
    const SIZE label = bGroup && !TextOf(h).empty() ? LabelExtent(h) : SIZE{0, 0};
    const LONG nTop = o.m_rc.top + (bGroup ? LabelExtent(h).cy / 2 : 0);
    o.m_rcFrame = RECT{o.m_rc.left, nTop, o.m_rc.right, o.m_rc.bottom};
    if (label.cx > 0)
        o.m_rcLabel = RECT{o.m_rc.left + 8, nTop - 1, o.m_rc.left + 8 + label.cx + 4, nTop + 3};
    return o;
}

bool Hits(const cObstacle& o, POINT pt)
{
    if (!o.m_bFrame)
        return Inside(o.m_rc, pt);
    const RECT& f = o.m_rcFrame;
    const RECT outer{f.left - 1, f.top - 1, f.right + 1, f.bottom + 1};
    const RECT inner{f.left + 3, f.top + 3, f.right - 3, f.bottom - 3};
    return Inside(outer, pt) && !Inside(inner, pt) && !Inside(o.m_rcLabel, pt);
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT BoundsOf(const std::vector<POINT>& vDots)
{
    RECT rc{0, 0, 0, 0};
    for (size_t i = 0; i < vDots.size(); ++i)
        rc = i == 0 ? RECT{vDots[i].x, vDots[i].y, vDots[i].x + 1, vDots[i].y + 1}
                    : RECT{std::min(rc.left, vDots[i].x), std::min(rc.top, vDots[i].y),
                           std::max(rc.right, vDots[i].x + 1), std::max(rc.bottom, vDots[i].y + 1)};
    return rc;
}

void CheckApart(int nId, HWND hDlg, std::vector<std::string>& vFaults)
{
    const int nLineHeight = LineHeightOf(hDlg);
    std::vector<HWND> vShown;
    for (HWND h : ChildrenOf(hDlg))
        if (IsWindowVisible(h))
            vShown.push_back(h);
    std::vector<cDrawnText> vTexts;
    std::vector<cObstacle> vObstacles;
    for (HWND h : vShown)
    {
        if (!IsEmptyPicture(h))
            vObstacles.push_back(ObstacleOf(h));
        if (TextAreaOf(h, nLineHeight).m_bText)
            vTexts.push_back(DrawAlone(hDlg, h, nLineHeight));
    }
    RECT rcDlg{};
    GetClientRect(hDlg, &rcDlg);
    // Which text each dot of the dialog is ink of (-1: none).
    const LONG nWidth = std::max<LONG>(rcDlg.right, 1), nHeight = std::max<LONG>(rcDlg.bottom, 1);
    std::vector<int> vOwner(static_cast<size_t>(nWidth * nHeight), -1);
    auto at = [&](LONG x, LONG y) -> int*
    {
        return x >= 0 && y >= 0 && x < nWidth && y < nHeight ? &vOwner[static_cast<size_t>(y * nWidth + x)]
                                                             : nullptr;
    };
    for (size_t i = 0; i < vTexts.size(); ++i)
        for (const POINT& pt : vTexts[i].m_vInk)
            if (int* p = at(pt.x, pt.y); p && *p < 0)
                *p = static_cast<int>(i);
    for (size_t i = 0; i < vTexts.size(); ++i)
    {
        HWND hCtl = vTexts[i].m_hCtl;
        CheckBreaks(nId, hCtl, vTexts[i].m_vLines, vFaults);
        std::vector<HWND> vReported;
        auto report = [&](HWND hOther, const std::string& strWhat)
        {
            if (std::find(vReported.begin(), vReported.end(), hOther) != vReported.end())
                return;
            vReported.push_back(hOther);
            vFaults.push_back(Name(nId, hCtl) + ": its text " + strWhat + " control " +
                              std::to_string(static_cast<short>(GetDlgCtrlID(hOther))) + " \"" +
                              TextOf(hOther) + "\"");
        };
        const RECT rcInk = BoundsOf(vTexts[i].m_vInk);
        for (const cObstacle& o : vObstacles)
        {
            if (o.m_hWnd == hCtl ||
                !Overlap(rcInk, RECT{o.m_rc.left - 1, o.m_rc.top - 1, o.m_rc.right + 1, o.m_rc.bottom + 1}))
                continue;
            for (const POINT& pt : vTexts[i].m_vInk)
                if (Hits(o, pt))
                {
                    report(o.m_hWnd, o.m_bFrame ? "runs into the frame of" : "runs into");
                    break;
                }
        }
        // Another text's ink at a dot or next to one.
        for (const POINT& pt : vTexts[i].m_vInk)
            for (LONG dy = -1; dy <= 1; ++dy)
                for (LONG dx = -1; dx <= 1; ++dx)
                    if (const int* p = at(pt.x + dx, pt.y + dy); p && *p >= 0 && *p != static_cast<int>(i))
                        report(vTexts[static_cast<size_t>(*p)].m_hCtl, "touches the text of");
    }
}

} // namespace

cReport CheckEveryTemplate(int nChecks)
{
    cReport report;
    const char* pszPictures = std::getenv("MOSSGROVE_DIALOG_PICTURES");
    static const char kHostClass[] = "MgTemplateCheckHost";
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    // The window the child templates (a sheet's pages) are made in, and the one the copies with
    // room to spare are made in, away from the dialogs.
    HWND hHost = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND hRoom = CreateWindowExA(0, kHostClass, "room", WS_POPUP | WS_VISIBLE, 0, 0, 2400, 800, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hHost || !hRoom)
    {
        report.m_vFaults.push_back("no window to make the dialogs in");
        return report;
    }
    for (int nId = 1; nId < 0x1000; ++nId)
    {
        if (!FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG))
            continue;
        HWND hDlg =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nId), hHost, &QuietProc, 0);
        if (!hDlg)
        {
            report.m_vFaults.push_back("template " + std::to_string(nId) + " makes no dialog");
            continue;
        }
        ++report.m_nTemplates;
        ShowWindow(hDlg, SW_SHOWNA);
        Pump();
        if (nChecks & CHECK_LINES_FIT)
            CheckLinesFit(nId, hDlg, report.m_vFaults);
        if (nChecks & CHECK_SHOWN_WHOLE)
            CheckShownWhole(nId, hDlg, hRoom, report.m_nTexts, report.m_vFaults);
        if (nChecks & CHECK_APART)
            CheckApart(nId, hDlg, report.m_vFaults);
        if (pszPictures)
        {
            RedrawWindow(hDlg, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Pump();
            const bool bChild = (StyleOf(hDlg) & WS_CHILD) != 0;
            WritePictureBmp(ReadWindowPicture(bChild ? hHost : hDlg),
                            std::string(pszPictures) + "/dialog-" + std::to_string(nId) + ".bmp");
        }
        DestroyWindow(hDlg);
    }
    DestroyWindow(hRoom);
    DestroyWindow(hHost);
    UnregisterClassA(kHostClass, GetModuleHandleA(nullptr));
    for (std::string& strFault : report.m_vFaults)
        strFault = Utf8Of(strFault);
    return report;
}

} // namespace templatecheck
