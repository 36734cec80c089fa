// The tab control: tabs over a display area. The layout is worked out from the control's width and
// font whenever it is needed, so a change of size, font or items shows at once. With TCS_MULTILINE
// tabs that do not fit go on into further rows, each row stretched to the full width, and the row of
// the selected tab is moved next to the display area; without it the row scrolls with two arrows.
#include "user/control_support.h"
#include "user/dialog_draw.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat
{
namespace
{

constexpr int kPadding = 6; // text to tab edge, each side
constexpr int kMinTab = 24; // the narrowest tab
constexpr int kEdge = 2;    // the selected tab stands out by this much
constexpr int kInset = 4;   // from the control's edges to the display area
// Two arrows stand side by side at the right end, so a scrolling row loses 32 pixels to them.
constexpr int kTabArrowWidth = 16;

struct cTab
{
    std::string m_strText;
    // The program's own value for the tab. It is stored and handed back, and has no effect on
    // layout or drawing.
    LPARAM m_lParam = 0;
};

// The state of one control. It is created in WM_NCCREATE, found again through the window's extra
// bytes at offset 0 and deleted in WM_NCDESTROY.
struct cTabCtrl
{
    std::vector<cTab> m_vItems;
    // Either -1 for no selection or a valid index into m_vItems. Inserting and deleting tabs
    // adjust it so that it stays on the same tab.
    int m_nCur = -1;
    int m_nFirst = 0; // the first tab shown by a single row that scrolls
    bool m_bFocus = false;
    // The handle stays the property of whoever sent WM_SETFONT; nothing here deletes it.
    HFONT m_hFont = nullptr;
};

// The result of one layout pass, in client coordinates. It isn't kept between messages, so there
// is nothing to bring up to date when an item, the font or the size changes.
struct cLayout
{
    std::vector<RECT> m_vRects; // each tab, not counting the selected tab's stand-out
    int m_nRows = 1;
    int m_nHeader = 0;      // from the top to the display frame
    bool m_bArrows = false; // a single row that does not fit
};

// The right and bottom edges don't belong to the tab, so a point on the border between two
// neighbours hits just one of them.
bool InsideTab(const RECT& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

DWORD TabStyle(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

// Text widths and the row height in the control's font.
void Measure(HWND h, const cTabCtrl& t, std::vector<int>& widths, int& rowHeight)
{
    HDC hdc = GetDC(h);
    HGDIOBJ old = SelectCtlFont(hdc, t.m_hFont);
    SIZE sz{0, 0};
    // A capital and a letter that goes below the line give the height of the font, so a control
    // without tabs has a row height too.
    GetTextExtentPoint32A(hdc, "Ag", 2, &sz);
    rowHeight = sz.cy + 2 * 3;
    widths.clear();
    for (const cTab& tab : t.m_vItems)
    {
        SIZE ext{0, 0};
        GetTextExtentPoint32A(hdc, tab.m_strText.c_str(), static_cast<int>(tab.m_strText.size()), &ext);
        // A text 40 pixels wide gives a tab of 40 + 12 = 52. One of 5 pixels would give 17 and is
        // raised to 24.
        widths.push_back(std::max(kMinTab, static_cast<int>(ext.cx) + 2 * kPadding));
    }
    // The old font has to be back in the DC before the DC is released.
    SelectObject(hdc, old);
    ReleaseDC(h, hdc);
}

// The width is a parameter, and not read from the window, because TCM_ADJUSTRECT asks for the
// layout of sizes the control doesn't have yet.
cLayout LayoutTabs(HWND h, const cTabCtrl& t, int width)
{
    cLayout l;
    std::vector<int> widths;
    int rowHeight = 0;
    Measure(h, t, widths, rowHeight);
    const int n = static_cast<int>(widths.size());
    l.m_vRects.assign(static_cast<size_t>(n), RECT{0, 0, 0, 0});
    // At least 1, so that a control with no width yet doesn't work with negative room.
    const int room = std::max(1, width - 2 * kEdge);
    if (TabStyle(h) & TCS_MULTILINE)
    {
        // Rows in tab order, as many tabs in each as fit (at least one).
        std::vector<std::pair<int, int>> rows; // first tab, count
        int i = 0;
        while (i < n)
        {
            int used = 0, count = 0;
            // The first tab of a row is taken even if it is wider than the room. Without that,
            // count would stay 0 and the outer loop would not end. With widths 60, 60, 60 and room
            // for 130 the rows are tabs 0 and 1, then tab 2.
            while (i + count < n && (count == 0 || used + widths[size_t(i + count)] <= room))
                used += widths[size_t(i + count++)];
            rows.push_back({i, count});
            i += count;
        }
        // A control without tabs still has one empty row. It keeps the header's height and the
        // remainder below from dividing by zero.
        if (rows.empty())
            rows.push_back({0, 0});
        l.m_nRows = static_cast<int>(rows.size());
        // Stays 0 when no tab is selected, so the first row then lies next to the display area.
        int selRow = 0;
        for (int r = 0; r < l.m_nRows; ++r)
            if (t.m_nCur >= rows[size_t(r)].first &&
                t.m_nCur < rows[size_t(r)].first + rows[size_t(r)].second)
                selRow = r;
        for (int r = 0; r < l.m_nRows; ++r)
        {
            // The selected tab's row is at the bottom, the rows after it above it in turn.
            const int fromBottom = (r - selRow + l.m_nRows) % l.m_nRows;
            // With three rows of height 20 and the selection in row 1, row 1 is 0 from the bottom
            // (top 42), row 2 is 1 (top 22) and row 0 is 2 (top 2). Adding m_nRows before the
            // remainder keeps r - selRow from going negative.
            const int top = kEdge + (l.m_nRows - 1 - fromBottom) * rowHeight;
            const auto [first, count] = rows[size_t(r)];
            int used = 0;
            for (int k = 0; k < count; ++k)
                used += widths[size_t(first + k)];
            // A single row keeps its natural widths. The lower bound of 0 is for a tab wider than
            // the room, which would otherwise be made narrower.
            const int extra = l.m_nRows > 1 ? std::max(0, room - used) : 0;
            int x = kEdge;
            for (int k = 0; k < count; ++k)
            {
                int w = widths[size_t(first + k)];
                // The space left over is shared out evenly and the last tab takes the remainder,
                // so the row ends exactly at the edge: 10 spare pixels among three tabs give 3, 3
                // and 4.
                if (count)
                    w += extra / count + (k == count - 1 ? extra % count : 0);
                l.m_vRects[size_t(first + k)] = RECT{x, top, x + w, top + rowHeight};
                x += w;
            }
        }
    }
    else
    {
        int total = 0;
        for (int w : widths)
            total += w;
        l.m_bArrows = total > room;
        // Tabs scrolled away get places left of the edge instead of being left out, so indexes
        // still match the items. With widths 60 and 50 and m_nFirst = 1, tab 0 runs from -58 to 2
        // and tab 1 from 2 to 52.
        int x = kEdge;
        for (int k = 0; k < std::min(t.m_nFirst, n); ++k)
            x -= widths[size_t(k)];
        for (int k = 0; k < n; ++k)
        {
            l.m_vRects[size_t(k)] = RECT{x, kEdge, x + widths[size_t(k)], kEdge + rowHeight};
            x += widths[size_t(k)];
        }
    }
    l.m_nHeader = kEdge + l.m_nRows * rowHeight;
    return l;
}

cLayout LayoutNow(HWND h, const cTabCtrl& t)
{
    RECT rc;
    GetClientRect(h, &rc);
    return LayoutTabs(h, t, rc.right);
}

// The selected tab's rectangle while it stands out: 2 pixels to the left, top and right, and 1
// down over the display frame's upper edge. It overlaps the neighbours, so hit testing has to try
// it first and painting has to draw it last.
RECT Standing(const RECT& r)
{
    return RECT{r.left - kEdge, r.top - kEdge, r.right + kEdge, r.bottom + 1};
}

// In a client area 300 wide the back arrow runs from 268 to 284 and the forward arrow from 284 to
// 300.
RECT ArrowRect(HWND h, const cLayout& l, int which) // 0 back, 1 forward
{
    RECT rc;
    GetClientRect(h, &rc);
    const int right = rc.right - (which ? 0 : kTabArrowWidth);
    return RECT{right - kTabArrowWidth, kEdge, right, l.m_nHeader - 1};
}

int TabHitTest(HWND h, const cTabCtrl& t, POINT pt)
{
    const cLayout l = LayoutNow(h, t);
    if (l.m_bArrows)
    {
        const RECT back = ArrowRect(h, l, 0);
        // Tabs may reach under the arrows, so the arrows' area is ruled out before any tab is
        // tried.
        if (pt.x >= back.left && pt.y < l.m_nHeader)
            return -1;
    }
    if (t.m_nCur >= 0 && t.m_nCur < static_cast<int>(l.m_vRects.size()))
    {
        const RECT r = Standing(l.m_vRects[size_t(t.m_nCur)]);
        if (InsideTab(r, pt))
            return t.m_nCur;
    }
    for (size_t i = 0; i < l.m_vRects.size(); ++i)
        if (InsideTab(l.m_vRects[i], pt))
            return static_cast<int>(i);
    return -1;
}

// Sends the notification and waits for the answer, so nm may live on the stack. Without a parent
// the answer is 0, which UserSelect takes as consent.
LRESULT NotifyCode(HWND h, UINT code)
{
    NMHDR nm{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
    HWND parent = GetParent(h);
    return parent ? SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// Scrolls a single row so that the selected tab is in view.
void Reveal(HWND h, cTabCtrl& t)
{
    if ((TabStyle(h) & TCS_MULTILINE) || t.m_nCur < 0)
        return;
    if (t.m_nCur < t.m_nFirst)
        t.m_nFirst = t.m_nCur;
    RECT rc;
    GetClientRect(h, &rc);
    // Moves the row on by one tab until the selected one ends before the arrows. With three tabs
    // of 100 in a width of 250 the limit is 218: tab 2 ends at 302 with m_nFirst = 0 and at 202
    // with m_nFirst = 1, where the loop stops.
    for (;;)
    {
        const cLayout l = LayoutTabs(h, t, rc.right);
        const int limit = l.m_bArrows ? rc.right - 2 * kTabArrowWidth : rc.right;
        // The first test ends the loop for a tab too wide to fit at all: it becomes the first one
        // shown.
        if (t.m_nFirst >= t.m_nCur || l.m_vRects[size_t(t.m_nCur)].right <= limit)
            break;
        ++t.m_nFirst;
    }
}

// The user's change of tab: the parent may refuse it.
void UserSelect(HWND h, cTabCtrl& t, int index)
{
    // The key handlers rely on this range check: the arrow keys pass -1 or the item count at the
    // ends of the row, and nothing happens.
    if (index < 0 || index >= static_cast<int>(t.m_vItems.size()) || index == t.m_nCur)
        return;
    // A nonzero answer refuses the change. The parent may also have destroyed the control while
    // answering, and t would then be deleted, hence the IsWindow test before t is used again.
    if (NotifyCode(h, TCN_SELCHANGING) || !IsWindow(h))
        return;
    t.m_nCur = index;
    Reveal(h, t);
    InvalidateRect(h, nullptr, FALSE);
    // Sent last, with the new selection in place, so a parent that asks for TCM_GETCURSEL now gets
    // the new tab. Nothing touches t afterwards, in case the parent destroys the control here.
    NotifyCode(h, TCN_SELCHANGE);
}

void DrawTab(HDC hdc, const RECT& r, const std::string& text, bool bEnabled)
{
    FillSysColor(hdc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom}, COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW);
    // Light on the left and top, shadow and dark on the right. There is no line at the bottom,
    // where the tab meets the display area.
    DrawLine(hdc, r.left, r.bottom - 1, r.left, r.top + 1, light);
    DrawLine(hdc, r.left + 1, r.top, r.right - 2, r.top, light);
    DrawLine(hdc, r.right - 2, r.top + 1, r.right - 2, r.bottom, shadow);
    DrawLine(hdc, r.right - 1, r.top + 2, r.right - 1, r.bottom, dark);
    DrawCtlText(hdc, text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, bEnabled);
}

void PaintTabs(HWND h, const cTabCtrl& t, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const cLayout l = LayoutTabs(h, t, rc.right);
    FillSysColor(hdc, rc, COLOR_BTNFACE);
    const RECT frame{0, l.m_nHeader, rc.right, rc.bottom};
    DrawEdge3d(hdc, frame, false, true);
    HGDIOBJ oldFont = SelectCtlFont(hdc, t.m_hFont);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    const int limit = l.m_bArrows ? rc.right - 2 * kTabArrowWidth : rc.right;
    // Leaves out tabs wholly scrolled off to the left or starting beyond the limit. One that is
    // partly under the arrows is drawn in full, and the arrows are painted over it further down.
    for (size_t i = 0; i < l.m_vRects.size(); ++i)
        if (static_cast<int>(i) != t.m_nCur && l.m_vRects[i].right > 0 && l.m_vRects[i].left < limit)
            DrawTab(hdc, l.m_vRects[i], t.m_vItems[i].m_strText, bEnabled);
    if (t.m_nCur >= 0 && t.m_nCur < static_cast<int>(l.m_vRects.size()))
    {
        const RECT r = Standing(l.m_vRects[size_t(t.m_nCur)]);
        if (r.right > 0 && r.left < limit)
        {
            DrawTab(hdc, r, t.m_vItems[size_t(t.m_nCur)].m_strText, bEnabled);
            // The selected tab opens into the display area.
            FillSysColor(hdc, RECT{r.left + 1, l.m_nHeader, r.right - 2, l.m_nHeader + 2}, COLOR_BTNFACE);
            if (t.m_bFocus)
                DrawFocusFrame(hdc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
        }
    }
    if (l.m_bArrows)
        for (int which = 0; which < 2; ++which)
        {
            const RECT a = ArrowRect(h, l, which);
            FillSysColor(hdc, a, COLOR_BTNFACE);
            DrawEdge3d(hdc, a, false, true);
            const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
            const COLORREF c = GetSysColor(COLOR_BTNTEXT);
            // Builds a triangle from four upright lines, each reaching one pixel further up and
            // down than the last. The back arrow grows rightwards from its tip, the forward arrow
            // leftwards.
            for (int i = 0; i < 4; ++i)
                if (which == 0)
                    DrawLine(hdc, cx - 2 + i, cy - i, cx - 2 + i, cy + i + 1, c);
                else
                    DrawLine(hdc, cx + 1 - i, cy - i, cx + 1 - i, cy + i + 1, c);
        }
    SelectObject(hdc, oldFont);
}

// WS_CLIPSIBLINGS: the sheet's pages lie over the display area. The DC does not leave out the
// siblings above the control, so those the paint reached are painted again over it.
void RepaintSiblingsAbove(HWND h, const RECT& rcPaint)
{
    if (!(GetWindowLongA(h, GWL_STYLE) & WS_CLIPSIBLINGS) || rcPaint.right <= rcPaint.left ||
        rcPaint.bottom <= rcPaint.top)
        return;
    // GetWindowRect gives the siblings in screen coordinates, so the painted area is brought to
    // the same ones before they are compared.
    RECT painted = rcPaint;
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&painted), 2);
    for (HWND s = GetWindow(h, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV))
    {
        RECT r;
        if (!IsWindowVisible(s) || !GetWindowRect(s, &r))
            continue;
        RECT both{std::max(r.left, painted.left), std::max(r.top, painted.top),
                  std::min(r.right, painted.right), std::min(r.bottom, painted.bottom)};
        if (both.right <= both.left || both.bottom <= both.top)
            continue;
        MapWindowPoints(nullptr, s, reinterpret_cast<POINT*>(&both), 2);
        // This marks the area as invalid without painting at once; the siblings draw it when their
        // own WM_PAINT comes.
        RedrawWindow(s, &both, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

// Fields the mask doesn't name keep their values. That lets an insertion start from an empty tab
// and TCM_SETITEM change the text or the value alone.
void ReadItem(const TCITEMA& in, cTab& tab)
{
    if ((in.mask & TCIF_TEXT) && in.pszText)
        tab.m_strText = in.pszText;
    if (in.mask & TCIF_PARAM)
        tab.m_lParam = in.lParam;
}

LRESULT CALLBACK TabCtrlProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cTabCtrl* t = CtlState<cTabCtrl>(h);
    // Messages can arrive before WM_NCCREATE has made the state and after WM_NCDESTROY has removed
    // it. Apart from those two cases, the code below may use t without a test.
    if (!t && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    const int count = t ? static_cast<int>(t->m_vItems.size()) : 0;
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cTabCtrl));
            break;
        case WM_NCDESTROY:
            // Cleared before the delete, so that a later message finds no state instead of a
            // dangling pointer.
            SetWindowLongPtrA(h, 0, 0);
            delete t;
            break;
        case TCM_GETITEMCOUNT:
            return count;
        case TCM_INSERTITEMA:
        {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (!item || static_cast<int>(wParam) < 0)
                return -1;
            // An index past the end appends: 10 with three tabs becomes 3, and that real position
            // is returned.
            const int at = std::min(static_cast<int>(wParam), count);
            cTab tab;
            ReadItem(*item, tab);
            t->m_vItems.insert(t->m_vItems.begin() + at, tab);
            // With nothing selected, tab 0 becomes the selection. Otherwise the selection follows
            // its tab: inserting at 1 while tab 2 is selected makes it 3. The parent is not
            // notified in either case.
            if (t->m_nCur < 0)
                t->m_nCur = 0;
            else if (at <= t->m_nCur)
                ++t->m_nCur;
            InvalidateRect(h, nullptr, FALSE);
            return at;
        }
        case TCM_SETITEMA:
        case TCM_GETITEMA:
        {
            auto* item = reinterpret_cast<TCITEMA*>(lParam);
            const int at = static_cast<int>(wParam);
            if (!item || at < 0 || at >= count)
                return FALSE;
            cTab& tab = t->m_vItems[size_t(at)];
            if (msg == TCM_SETITEMA)
            {
                ReadItem(*item, tab);
                InvalidateRect(h, nullptr, FALSE);
                return TRUE;
            }
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0)
            {
                // One byte is kept back for the terminator, so cchTextMax = 8 copies at most 7.
                // Longer text is cut off.
                const size_t n = std::min(tab.m_strText.size(), static_cast<size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, tab.m_strText.data(), n);
                item->pszText[n] = '\0';
            }
            if (item->mask & TCIF_PARAM)
                item->lParam = tab.m_lParam;
            return TRUE;
        }
        case TCM_DELETEITEM:
        {
            const int at = static_cast<int>(wParam);
            if (at < 0 || at >= count)
                return FALSE;
            t->m_vItems.erase(t->m_vItems.begin() + at);
            if (at == t->m_nCur)
                t->m_nCur = -1;
            else if (at < t->m_nCur)
                --t->m_nCur;
            // count is still the number before the deletion, so count - 2 is the last index left.
            // With four tabs and m_nFirst = 3, it drops to 2.
            t->m_nFirst = std::clamp(t->m_nFirst, 0, std::max(0, count - 2));
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            t->m_vItems.clear();
            t->m_nCur = -1;
            t->m_nFirst = 0;
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        case TCM_GETITEMRECT:
        {
            const int at = static_cast<int>(wParam);
            if (at < 0 || at >= count || !lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = LayoutNow(h, *t).m_vRects[size_t(at)];
            return TRUE;
        }
        case TCM_GETCURSEL:
            return t->m_nCur;
        case TCM_SETCURSEL:
        {
            const int at = static_cast<int>(wParam);
            if (at < 0 || at >= count)
                return -1;
            const int old = t->m_nCur;
            t->m_nCur = at;
            // Has to follow the change of m_nCur, which it reads. Unlike UserSelect, a selection
            // made by the program sends the parent no notification.
            Reveal(h, *t);
            InvalidateRect(h, nullptr, FALSE);
            return old;
        }
        case TCM_GETROWCOUNT:
            return LayoutNow(h, *t).m_nRows;
        case TCM_ADJUSTRECT:
        {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r)
                return 0;
            if (wParam)
            {
                // Here the rectangle is the display area, and the number of rows depends on the
                // control's width, so the insets are added before the layout. With a header of 22,
                // (4, 26, 204, 146) gives (0, 0, 208, 150), and the other branch turns that back
                // again.
                const int width = r->right - r->left + 2 * kInset;
                const int header = LayoutTabs(h, *t, width).m_nHeader;
                *r = RECT{r->left - kInset, r->top - kInset - header, r->right + kInset, r->bottom + kInset};
            }
            else
            {
                const int header = LayoutTabs(h, *t, r->right - r->left).m_nHeader;
                *r = RECT{r->left + kInset, r->top + header + kInset, r->right - kInset, r->bottom - kInset};
            }
            return 0;
        }
        case WM_SETFONT:
            t->m_hFont = reinterpret_cast<HFONT>(wParam);
            if (lParam)
                InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(t->m_hFont);
        case WM_GETDLGCODE:
            // Ctrl+Tab turns the tabs rather than moving the focus.
            return DLGC_WANTARROWS |
                   ((wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) ? DLGC_WANTTAB : 0);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        {
            // The focus frame lies on the selected tab: only the row of tabs is painted again, not
            // the display area under the sheet's page, which would be painted again over it.
            t->m_bFocus = msg == WM_SETFOCUS;
            RECT rc;
            GetClientRect(h, &rc);
            // kEdge more than the header, because the selected tab opens over the top two lines of
            // the display frame.
            rc.bottom = std::min<LONG>(rc.bottom, LayoutTabs(h, *t, rc.right).m_nHeader + kEdge);
            InvalidateRect(h, &rc, FALSE);
            return 0;
        }
        case WM_SIZE:
        case WM_ENABLE:
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            // PaintTabs fills the whole client area itself, so erasing first would just add
            // flicker.
            return 1;
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(h, &ps);
            if (hdc)
                PaintTabs(h, *t, hdc);
            EndPaint(h, &ps);
            // After EndPaint, ps still holds the painted rectangle in client coordinates.
            RepaintSiblingsAbove(h, ps.rcPaint);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const cLayout l = LayoutNow(h, *t);
            if (l.m_bArrows && pt.y < l.m_nHeader && pt.x >= ArrowRect(h, l, 0).left)
            {
                // The arrows scroll the row; the selection stays.
                const int step = pt.x >= ArrowRect(h, l, 1).left ? 1 : -1;
                // Scrolling goes as far as the last tab standing first, so the row can't be pushed
                // out of sight altogether.
                t->m_nFirst = std::clamp(t->m_nFirst + step, 0, std::max(0, count - 1));
                InvalidateRect(h, nullptr, FALSE);
                return 0;
            }
            const int hit = TabHitTest(h, *t, pt);
            if (hit < 0)
                return 0;
            if (!(TabStyle(h) & TCS_FOCUSNEVER))
                SetFocus(h);
            UserSelect(h, *t, hit);
            return 0;
        }
        case WM_KEYDOWN:
        {
            const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // Without tabs the remainder in the Ctrl+Tab case would divide by zero.
            if (count == 0)
                break;
            switch (wParam)
            {
                case VK_TAB:
                    if (!bCtrl)
                        break;
                    // Goes round at both ends. With four tabs and tab 0 selected, Shift gives (0 +
                    // 3) % 4 = 3. A lone tab leads back to itself, which UserSelect ignores.
                    UserSelect(h, *t, ((t->m_nCur < 0 ? 0 : t->m_nCur) + (bShift ? count - 1 : 1)) % count);
                    return 0;
                case VK_LEFT:
                case VK_UP:
                    // The arrow keys stop at the ends rather than going round, as UserSelect
                    // refuses -1 and count.
                    UserSelect(h, *t, t->m_nCur - 1);
                    return 0;
                case VK_RIGHT:
                case VK_DOWN:
                    UserSelect(h, *t, t->m_nCur + 1);
                    return 0;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterTabCtrlClass()
{
    // CS_HREDRAW and CS_VREDRAW repaint the whole control on a change of size, since every tab may
    // move. With CS_DBLCLKS the second of two quick presses comes as WM_LBUTTONDBLCLK, which is
    // handled like the first.
    RegisterControlClass(WC_TABCONTROLA, &TabCtrlProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat
