// What a multi-line edit adds to the edit control: its text shown as lines (broken at CR LF and,
// without ES_AUTOHSCROLL or WS_HSCROLL, wrapped at the width), the caret moved by lines and pages,
// the line queries (EM_GETLINECOUNT, EM_LINEINDEX, ...), scrolling by EM_LINESCROLL, EM_SCROLL and
// the window's own scroll bars, and the input method's composition drawn on the caret's line.
#include "user/dialog_draw.h"
#include "user/edit_internal.h"

#include <imm.h>

#include <algorithm>
#include <cstring>

namespace plat
{

DWORD EditStyle(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

bool EditIsMulti(HWND h)
{
    return (EditStyle(h) & ES_MULTILINE) != 0;
}

namespace
{

bool Wraps(DWORD style)
{
    return (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

// A window scroll bar makes an edit scroll that way as the ES_AUTO* style would.
bool ScrollsVertically(DWORD style)
{
    return (style & (ES_AUTOVSCROLL | WS_VSCROLL)) != 0;
}

int WrapWidth(HWND h, const cEdit& e)
{
    if (!Wraps(EditStyle(h)))
        return 0;
    const RECT f = EditFormatRect(h, e);
    return std::max<LONG>(0, f.right - f.left);
}

int Height(const cEdit& e)
{
    cEditMeasure m(e.m_hFont);
    return m.LineHeight();
}

// Where line i starts across: the format rectangle's left, scrolled, or aligned when it fits.
int LineLeft(HWND h, const cEdit& e, cEditMeasure& m, const cEditLine& line)
{
    const RECT f = EditFormatRect(h, e);
    const DWORD align = EditStyle(h) & (ES_CENTER | ES_RIGHT);
    if (align)
    {
        const int room = f.right - f.left;
        const int w = m.Width(e.m_strText, line.m_nStart, line.m_nEnd);
        if (w <= room)
            return f.left + (align == ES_RIGHT ? room - w : (room - w) / 2);
    }
    return f.left - e.m_nScroll;
}

int LineTop(HWND h, const cEdit& e, int nLineHeight, int i)
{
    return EditFormatRect(h, e).top + (i - e.m_nTopLine) * nLineHeight;
}

int MaxTopLine(HWND h, cEdit& e)
{
    return std::max(0, static_cast<int>(EditLines(h, e).size()) - EditVisibleLines(h, e));
}

// The position in the line nearest to x (client coordinates); *pbAtEnd: x lies past the end of a
// wrapped line, so the caret belongs at its end rather than at the next line's start.
size_t NearestInLine(HWND h, cEdit& e, cEditMeasure& m, int i, int x, bool* pbAtEnd)
{
    const std::vector<cEditLine>& lines = EditLines(h, e);
    const cEditLine& line = lines[static_cast<size_t>(i)];
    int at = LineLeft(h, e, m, line);
    if (pbAtEnd)
        *pbAtEnd = false;
    for (size_t p = line.m_nStart; p < line.m_nEnd; p = EditNext(e.m_strText, p, true))
    {
        const int w = m.CharWidth(e.m_strText, p);
        if (x < at + (w + 1) / 2)
            return p;
        at += w;
    }
    if (pbAtEnd)
        *pbAtEnd = line.m_nNext == line.m_nEnd && static_cast<size_t>(i) + 1 < lines.size();
    return line.m_nEnd;
}

int Widest(HWND h, cEdit& e)
{
    cEditMeasure m(e.m_hFont);
    int widest = 0;
    for (const cEditLine& l : EditLines(h, e))
        widest = std::max(widest, m.Width(e.m_strText, l.m_nStart, l.m_nEnd));
    return widest;
}

int MaxScroll(HWND h, cEdit& e)
{
    const RECT f = EditFormatRect(h, e);
    return std::max(0, Widest(h, e) - static_cast<int>(f.right - f.left));
}

void UpdateBars(HWND h, cEdit& e)
{
    const DWORD style = EditStyle(h);
    if (!(style & (WS_VSCROLL | WS_HSCROLL)))
        return;
    const std::vector<cEditLine>& lines = EditLines(h, e);
    if (style & WS_VSCROLL)
    {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        si.nMax = static_cast<int>(lines.size()) - 1;
        si.nPage = static_cast<UINT>(EditVisibleLines(h, e));
        si.nPos = e.m_nTopLine;
        SetScrollInfo(h, SB_VERT, &si, TRUE);
    }
    if (style & WS_HSCROLL)
    {
        const int widest = Widest(h, e);
        const RECT f = EditFormatRect(h, e);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        si.nMax = std::max(widest, e.m_nScroll + static_cast<int>(f.right - f.left)); // room for the caret
        si.nPage = static_cast<UINT>(std::max<LONG>(0, f.right - f.left));
        si.nPos = e.m_nScroll;
        SetScrollInfo(h, SB_HORZ, &si, TRUE);
    }
}

// Redraws after the view moved without the caret moving.
void Scrolled(HWND h, cEdit& e)
{
    InvalidateRect(h, nullptr, FALSE);
    MultiPlaceCaret(h, e);
}

void ScrollLinesTo(HWND h, cEdit& e, int nTop)
{
    nTop = std::clamp(nTop, 0, MaxTopLine(h, e));
    if (nTop == e.m_nTopLine)
        return;
    e.m_nTopLine = nTop;
    Scrolled(h, e);
}

void ScrollPixelsTo(HWND h, cEdit& e, int nScroll)
{
    nScroll = Wraps(EditStyle(h)) ? 0 : std::clamp(nScroll, 0, std::max(MaxScroll(h, e), e.m_nScroll));
    if (nScroll == e.m_nScroll)
        return;
    e.m_nScroll = nScroll;
    Scrolled(h, e);
}

// Brings the caret into view: lines up and down, pixels across.
void ScrollLinesToCaret(HWND h, cEdit& e)
{
    const int cl = EditCaretLine(h, e);
    const int vis = EditVisibleLines(h, e);
    if (cl < e.m_nTopLine)
        e.m_nTopLine = cl;
    else if (cl >= e.m_nTopLine + vis)
        e.m_nTopLine = cl - vis + 1;
    if (Wraps(EditStyle(h)))
    {
        e.m_nScroll = 0;
        return;
    }
    cEditMeasure m(e.m_hFont);
    const cEditLine& line = EditLines(h, e)[static_cast<size_t>(cl)];
    const RECT f = EditFormatRect(h, e);
    const int room = f.right - f.left;
    const int x =
        m.Width(e.m_strText, line.m_nStart, e.m_nCaret) + m.Width(e.m_strComp, 0, e.m_strComp.size());
    if (x - e.m_nScroll > room)
        e.m_nScroll = x - room + room / 4;
    if (x < e.m_nScroll)
        e.m_nScroll = std::max(0, x - room / 4);
}

int AverageCharWidth(const cEdit& e)
{
    cEditMeasure m(e.m_hFont);
    const std::string x = "x";
    return std::max(1, m.CharWidth(x, 0));
}

} // namespace

RECT EditFormatRect(HWND h, const cEdit& e)
{
    if (e.m_bHasFormat)
        return e.m_rcFormat;
    RECT rc;
    GetClientRect(h, &rc);
    rc.left += kEditMargin;
    rc.right = std::max(rc.left, rc.right - kEditMargin);
    if (EditStyle(h) & ES_MULTILINE)
        rc.top = std::min<LONG>(rc.bottom, 1);
    return rc;
}

const std::vector<cEditLine>& EditLines(HWND h, cEdit& e)
{
    const bool bMulti = EditIsMulti(h);
    const int wrap = WrapWidth(h, e);
    if (e.m_vLines.empty() || e.m_strLayoutText != e.m_strText || e.m_hLayoutFont != e.m_hFont ||
        e.m_nLayoutWrap != wrap || e.m_bLayoutMulti != bMulti)
    {
        cEditMeasure m(e.m_hFont);
        e.m_vLines = EditBreakLines(e.m_strText, m, bMulti, wrap);
        e.m_strLayoutText = e.m_strText;
        e.m_hLayoutFont = e.m_hFont;
        e.m_nLayoutWrap = wrap;
        e.m_bLayoutMulti = bMulti;
    }
    return e.m_vLines;
}

int EditVisibleLines(HWND h, cEdit& e)
{
    const RECT f = EditFormatRect(h, e);
    return std::max(1, static_cast<int>(f.bottom - f.top) / Height(e));
}

bool EditFitsVertically(HWND h, cEdit& e, const std::string& candidate)
{
    const DWORD style = EditStyle(h);
    if (!(style & ES_MULTILINE) || ScrollsVertically(style))
        return true;
    cEditMeasure m(e.m_hFont);
    const size_t n = EditBreakLines(candidate, m, true, WrapWidth(h, e)).size();
    return static_cast<int>(n) <= EditVisibleLines(h, e);
}

int EditCaretLine(HWND h, cEdit& e)
{
    const std::vector<cEditLine>& lines = EditLines(h, e);
    const int l = EditLineOf(lines, e.m_nCaret);
    if (e.m_bAtEnd && l > 0)
    {
        const cEditLine& up = lines[static_cast<size_t>(l) - 1];
        if (up.m_nEnd == e.m_nCaret && up.m_nNext == e.m_nCaret)
            return l - 1;
    }
    return l;
}

void MultiPlaceCaret(HWND h, cEdit& e)
{
    e.m_nTopLine = std::clamp(e.m_nTopLine, 0, MaxTopLine(h, e));
    UpdateBars(h, e);
    if (!e.m_bFocus)
        return;
    cEditMeasure m(e.m_hFont);
    const int cl = EditCaretLine(h, e);
    const cEditLine& line = EditLines(h, e)[static_cast<size_t>(cl)];
    const int left = LineLeft(h, e, m, line);
    const int x = left + m.Width(e.m_strText, line.m_nStart, e.m_nCaret);
    const int y = LineTop(h, e, m.LineHeight(), cl);
    SetCaretPos(x + m.Width(e.m_strComp, 0, e.m_strComp.size()), y);
    if (HIMC imc = ImmGetContext(h))
    {
        COMPOSITIONFORM cf{};
        cf.dwStyle = CFS_POINT;
        cf.ptCurrentPos = POINT{x, y};
        ImmSetCompositionWindow(imc, &cf);
        ImmReleaseContext(h, imc);
    }
}

void MultiCaretMoved(HWND h, cEdit& e)
{
    if (e.m_bFocus)
        ScrollLinesToCaret(h, e);
    MultiPlaceCaret(h, e);
}

void MultiPaint(HWND h, cEdit& e, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    const bool bReadOnly = (EditStyle(h) & ES_READONLY) != 0;
    HBRUSH bg = CtlColorBrush(h, hdc, (bReadOnly || !bEnabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(hdc, &rc, bg);
    HGDIOBJ oldFont = SelectCtlFont(hdc, e.m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    const COLORREF textColor = GetSysColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    cEditMeasure m(e.m_hFont);
    const int lh = m.LineHeight();
    const std::vector<cEditLine>& lines = EditLines(h, e);
    const int caretLine = EditCaretLine(h, e);
    const size_t lo = std::min(e.m_nAnchor, e.m_nCaret), hi = std::max(e.m_nAnchor, e.m_nCaret);
    const bool bShowSel = lo != hi && (e.m_bFocus || (EditStyle(h) & ES_NOHIDESEL));
    const int last = std::min(static_cast<int>(lines.size()), e.m_nTopLine + EditVisibleLines(h, e) + 1);
    for (int i = e.m_nTopLine; i < last; ++i)
    {
        const cEditLine& line = lines[static_cast<size_t>(i)];
        const int x = LineLeft(h, e, m, line);
        const int y = LineTop(h, e, lh, i);
        const bool bComp = !e.m_strComp.empty() && i == caretLine;
        // The line, with the composition in it at the caret on the caret's line.
        std::string shown = e.m_strText.substr(line.m_nStart, line.m_nEnd - line.m_nStart);
        if (bComp)
            shown.insert(e.m_nCaret - line.m_nStart, e.m_strComp);
        SetTextColor(hdc, textColor);
        TextOutA(hdc, x, y, shown.c_str(), static_cast<int>(shown.size()));
        const size_t a = std::max(lo, line.m_nStart), b = std::min(hi, line.m_nEnd);
        if (bShowSel && a < b)
        {
            const int x0 = x + m.Width(e.m_strText, line.m_nStart, a);
            const int x1 = x0 + m.Width(e.m_strText, a, b);
            RECT sel{x0, y, x1, y + lh};
            FillSysColor(hdc, sel, COLOR_HIGHLIGHT);
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutA(hdc, x0, y, e.m_strText.c_str() + a, static_cast<int>(b - a));
        }
        if (bComp)
        {
            const int x0 = x + m.Width(e.m_strText, line.m_nStart, e.m_nCaret);
            const int x1 = x0 + m.Width(e.m_strComp, 0, e.m_strComp.size());
            DrawLine(hdc, x0, y + lh - 1, x1, y + lh - 1, textColor);
        }
    }
    SelectObject(hdc, oldFont);
}

size_t MultiCharAt(HWND h, cEdit& e, int x, int y, bool* pbAtEnd)
{
    cEditMeasure m(e.m_hFont);
    const int lh = m.LineHeight();
    const RECT f = EditFormatRect(h, e);
    const int rel = y - f.top;
    const int row = rel < 0 ? -1 - (-rel - 1) / lh : rel / lh; // rounds toward minus infinity
    const int count = static_cast<int>(EditLines(h, e).size());
    const int i = std::clamp(e.m_nTopLine + row, 0, count - 1);
    return NearestInLine(h, e, m, i, x, pbAtEnd);
}

bool MultiKey(HWND h, cEdit& e, WPARAM vk, bool bShift, bool bCtrl)
{
    const std::vector<cEditLine>& lines = EditLines(h, e);
    const int count = static_cast<int>(lines.size());
    const int cl = EditCaretLine(h, e);
    switch (vk)
    {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        {
            cEditMeasure m(e.m_hFont);
            const cEditLine& line = lines[static_cast<size_t>(cl)];
            if (e.m_nWantX < 0)
                e.m_nWantX =
                    LineLeft(h, e, m, line) + e.m_nScroll + m.Width(e.m_strText, line.m_nStart, e.m_nCaret);
            const int want = e.m_nWantX;
            const int page = vk == VK_PRIOR || vk == VK_NEXT ? EditVisibleLines(h, e) : 1;
            const int target = std::clamp(cl + (vk == VK_UP || vk == VK_PRIOR ? -page : page), 0, count - 1);
            if (page > 1)
                e.m_nTopLine = std::clamp(e.m_nTopLine + (target - cl), 0, MaxTopLine(h, e));
            bool bAtEnd = false;
            const size_t to = NearestInLine(h, e, m, target, want - e.m_nScroll, &bAtEnd);
            EditMoveCaret(h, e, to, bShift);
            e.m_nWantX = want;
            if (bAtEnd)
            {
                e.m_bAtEnd = true;
                EditChanged(h, e);
            }
            return true;
        }
        case VK_HOME:
            EditMoveCaret(h, e, bCtrl ? 0 : lines[static_cast<size_t>(cl)].m_nStart, bShift);
            return true;
        case VK_END:
        {
            if (bCtrl)
            {
                EditMoveCaret(h, e, e.m_strText.size(), bShift);
                return true;
            }
            const cEditLine& line = lines[static_cast<size_t>(cl)];
            const bool bWrapped = line.m_nNext == line.m_nEnd && cl + 1 < count;
            EditMoveCaret(h, e, line.m_nEnd, bShift);
            if (bWrapped)
            {
                e.m_bAtEnd = true;
                EditChanged(h, e);
            }
            return true;
        }
        default:
            return false;
    }
}

bool MultiMessage(HWND h, cEdit& e, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const bool bMulti = EditIsMulti(h);
    switch (msg)
    {
        case EM_GETLINECOUNT:
            *pResult = static_cast<LRESULT>(EditLines(h, e).size());
            return true;
        case EM_LINEINDEX:
        {
            const std::vector<cEditLine>& lines = EditLines(h, e);
            const int i = static_cast<int>(wParam) < 0 ? EditCaretLine(h, e) : static_cast<int>(wParam);
            *pResult = i < static_cast<int>(lines.size())
                           ? static_cast<LRESULT>(lines[static_cast<size_t>(i)].m_nStart)
                           : -1;
            return true;
        }
        case EM_LINEFROMCHAR:
        {
            const std::vector<cEditLine>& lines = EditLines(h, e);
            if (static_cast<int>(wParam) < 0)
                *pResult = e.m_nAnchor == e.m_nCaret ? EditCaretLine(h, e)
                                                     : EditLineOf(lines, std::min(e.m_nAnchor, e.m_nCaret));
            else
                *pResult = EditLineOf(lines, std::min<size_t>(wParam, e.m_strText.size()));
            return true;
        }
        case EM_LINELENGTH:
        {
            const std::vector<cEditLine>& lines = EditLines(h, e);
            if (static_cast<int>(wParam) < 0)
            {
                // The characters on the selection's lines that are not selected.
                const size_t lo = std::min(e.m_nAnchor, e.m_nCaret), hi = std::max(e.m_nAnchor, e.m_nCaret);
                const cEditLine& a = lines[static_cast<size_t>(EditLineOf(lines, lo))];
                const cEditLine& b = lines[static_cast<size_t>(EditLineOf(lines, hi))];
                *pResult = static_cast<LRESULT>((lo - a.m_nStart) + (b.m_nEnd > hi ? b.m_nEnd - hi : 0));
                return true;
            }
            const cEditLine& l =
                lines[static_cast<size_t>(EditLineOf(lines, std::min<size_t>(wParam, e.m_strText.size())))];
            *pResult = static_cast<LRESULT>(l.m_nEnd - l.m_nStart);
            return true;
        }
        case EM_GETLINE:
        {
            // The buffer's first WORD gives its size; the line is copied without a terminating zero.
            *pResult = 0;
            if (!lParam)
                return true;
            const std::vector<cEditLine>& lines = EditLines(h, e);
            const size_t i = bMulti ? static_cast<size_t>(wParam) : 0;
            if (i >= lines.size())
                return true;
            WORD room;
            std::memcpy(&room, reinterpret_cast<void*>(lParam), sizeof room);
            const cEditLine& l = lines[i];
            const std::string line = e.m_strText.substr(l.m_nStart, l.m_nEnd - l.m_nStart);
            const size_t n = EditSnap(line, std::min<size_t>(room, line.size()), false);
            std::memcpy(reinterpret_cast<char*>(lParam), line.data(), n);
            *pResult = static_cast<LRESULT>(n);
            return true;
        }
        case EM_GETFIRSTVISIBLELINE:
            if (bMulti)
                *pResult = e.m_nTopLine;
            else
            {
                // A single-line edit answers with its first character in view.
                cEditMeasure m(e.m_hFont);
                size_t p = 0;
                for (int x = 0; p < e.m_strText.size(); p = EditNext(e.m_strText, p, false))
                {
                    x += m.CharWidth(e.m_strText, p);
                    if (x > e.m_nScroll)
                        break;
                }
                *pResult = static_cast<LRESULT>(p);
            }
            return true;
        case EM_LINESCROLL:
            if (!bMulti)
            {
                *pResult = FALSE;
                return true;
            }
            if (wParam)
                ScrollPixelsTo(h, e, e.m_nScroll + static_cast<int>(wParam) * AverageCharWidth(e));
            ScrollLinesTo(h, e, e.m_nTopLine + static_cast<int>(lParam));
            *pResult = TRUE;
            return true;
        case EM_SCROLL:
        {
            *pResult = FALSE;
            if (!bMulti)
                return true;
            const int vis = EditVisibleLines(h, e);
            int delta;
            switch (wParam)
            {
                case SB_LINEUP:
                    delta = -1;
                    break;
                case SB_LINEDOWN:
                    delta = 1;
                    break;
                case SB_PAGEUP:
                    delta = -vis;
                    break;
                case SB_PAGEDOWN:
                    delta = vis;
                    break;
                default:
                    return true;
            }
            const int old = e.m_nTopLine;
            ScrollLinesTo(h, e, e.m_nTopLine + delta);
            *pResult = MAKELONG(static_cast<WORD>(static_cast<short>(e.m_nTopLine - old)), TRUE);
            return true;
        }
        case EM_SCROLLCARET:
            if (bMulti)
            {
                ScrollLinesToCaret(h, e);
                Scrolled(h, e);
            }
            else
                EditChanged(h, e);
            *pResult = TRUE;
            return true;
        case EM_GETRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = EditFormatRect(h, e);
            *pResult = 0;
            return true;
        case EM_SETRECT:
        case EM_SETRECTNP:
            e.m_bHasFormat = lParam != 0;
            if (lParam)
                e.m_rcFormat = *reinterpret_cast<const RECT*>(lParam);
            if (msg == EM_SETRECT)
                EditChanged(h, e);
            *pResult = 0;
            return true;
        case WM_VSCROLL:
        case WM_HSCROLL:
        {
            *pResult = 0;
            if (!bMulti)
                return true;
            const bool bVert = msg == WM_VSCROLL;
            NotifyParent(h, bVert ? EN_VSCROLL : EN_HSCROLL);
            if (!IsWindow(h))
                return true;
            const int vis = EditVisibleLines(h, e);
            const RECT f = EditFormatRect(h, e);
            const int line = bVert ? 1 : AverageCharWidth(e);
            const int page = bVert ? vis : std::max<int>(1, f.right - f.left);
            const int pos = bVert ? e.m_nTopLine : e.m_nScroll;
            int to = pos;
            switch (LOWORD(wParam))
            {
                case SB_LINEUP:
                    to = pos - line;
                    break;
                case SB_LINEDOWN:
                    to = pos + line;
                    break;
                case SB_PAGEUP:
                    to = pos - page;
                    break;
                case SB_PAGEDOWN:
                    to = pos + page;
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    to = HIWORD(wParam);
                    break;
                case SB_TOP:
                    to = 0;
                    break;
                case SB_BOTTOM:
                    to = bVert ? MaxTopLine(h, e) : MaxScroll(h, e);
                    break;
                default:
                    return true;
            }
            if (bVert)
                ScrollLinesTo(h, e, to);
            else
                ScrollPixelsTo(h, e, to);
            return true;
        }
        case WM_MOUSEWHEEL:
            if (!bMulti)
                return false;
            ScrollLinesTo(h, e, e.m_nTopLine - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            *pResult = 0;
            return true;
        default:
            return false;
    }
}

} // namespace plat
