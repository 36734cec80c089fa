// The tool bar control: one row of image buttons, separators between them, check buttons and check
// groups, sized to its parent's width along the top (or bottom) when the parent forwards WM_SIZE.
// A click sends WM_COMMAND with the button's id to the parent.
#include "user/control_support.h"
#include "user/dialog_draw.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace plat
{

// Returns one strip with the images side by side, rows top-down. The references receive the size
// of the whole strip, not of one image.
std::vector<COLORREF> StandardSmallImages(int& nWidth, int& nHeight); // std_images.cpp

namespace
{

// Used when a separator does not give a width of its own in iBitmap.
constexpr int kDefaultSeparator = 8;
constexpr int kDividerHeight = 2; // the etched line along the top without CCS_NODIVIDER
constexpr int kMargin = 2;        // above and below the buttons
// Runs only while a button is hot. A timer set on a window needs an id that is unique within that
// window, so several bars can share the value.
constexpr UINT_PTR kHotTimer = 1;
constexpr COLORREF kMaskColour = RGB(192, 192, 192); // transparent in added bitmaps

// A copy of the pixels, so the bitmap they came from can be deleted. Each image has its own size
// because the standard images are 16 wide whatever bitmap size the bar uses.
struct cToolBarImage
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<COLORREF> m_vPx; // rows top-down; CLR_INVALID is transparent
};

// A button as the caller described it, and its place in client coordinates. The rectangle stays
// empty until LayoutToolBar has run.
struct cBarButton
{
    TBBUTTON m_Tb{};
    RECT m_rc{};
};

// The state of one bar: allocated in WM_NCCREATE, kept in the window long at offset 0 and deleted
// in WM_NCDESTROY. Buttons and images are only ever appended, so the indices held here and those
// handed to callers stay valid.
struct cToolbar
{
    // The parent at creation time. When it is null, a click changes the button but is reported to
    // nobody.
    HWND m_hNotify = nullptr;
    std::vector<cBarButton> m_vButtons;
    std::vector<cToolBarImage> m_vImages;
    int m_nStandardIndex = -1; // where the standard images start, once added
    // Runs parallel to m_vResourceIndices: entry i there is the first image cut from the bitmap
    // named by entry i here, so both must grow together.
    std::vector<std::pair<HINSTANCE, UINT_PTR>> m_vResourceBitmaps;
    std::vector<int> m_vResourceIndices;
    // Starts true, so a bar that was never told a structure size still accepts buttons; only a
    // wrong size blocks them.
    bool m_bStructSizeOk = true;
    SIZE m_szBitmap{16, 15};
    SIZE m_szButton{24, 22};
    // Once a button size was set explicitly, a later bitmap size no longer changes it.
    bool m_bButtonSizeSet = false;
    int m_nTracked = -1; // the button the left button went down on
    int m_nHot = -1;     // the button under the mouse (flat bars)
    // SetWindowPos in AutoSize brings WM_SIZE back to the bar, whose handler calls AutoSize again;
    // this flag ends that recursion.
    bool m_bSizing = false;
};

bool IsToolBarSeparator(const TBBUTTON& tb)
{
    return (tb.fsStyle & TBSTYLE_SEP) != 0;
}

// Returns the index of the first match, or -1. Of several buttons with the same id only the first
// can be reached by id.
int FindCommand(const cToolbar& t, WPARAM id)
{
    for (size_t i = 0; i < t.m_vButtons.size(); ++i)
        if (t.m_vButtons[i].m_Tb.idCommand == static_cast<int>(id))
            return static_cast<int>(i);
    return -1;
}

// Gives 2 + 2 = 4 with the divider and 0 + 2 = 2 with CCS_NODIVIDER.
int TopOfButtons(HWND h)
{
    return (GetWindowLongA(h, GWL_STYLE) & CCS_NODIVIDER ? 0 : kDividerHeight) + kMargin;
}

// A default bar with a divider is 4 + 22 + 2 = 28 high. The number of buttons plays no part, as
// there is a single row.
int ToolBarHeight(HWND h, const cToolbar& t)
{
    return TopOfButtons(h) + t.m_szButton.cy + kMargin;
}

// Places the buttons from left to right without wrapping. With default sizes, a button, a
// separator with iBitmap 0 and another button cover 0 to 24, 24 to 32 and 32 to 56. It must run
// after a change to the buttons or their size; it repaints nothing itself.
void LayoutToolBar(HWND h, cToolbar& t)
{
    int x = 0;
    const int top = TopOfButtons(h);
    for (cBarButton& b : t.m_vButtons)
    {
        // A separator has no image, so its iBitmap holds its width instead.
        const int w = IsToolBarSeparator(b.m_Tb) ? (b.m_Tb.iBitmap > 0 ? b.m_Tb.iBitmap : kDefaultSeparator)
                                                 : t.m_szButton.cx;
        b.m_rc = RECT{x, top, x + w, top + t.m_szButton.cy};
        x += w;
    }
}

// Takes -1 or an index out of range and then does nothing, so callers can pass m_nHot without a
// check.
void RedrawButton(HWND h, const cToolbar& t, int i)
{
    if (i >= 0 && i < static_cast<int>(t.m_vButtons.size()))
        InvalidateRect(h, &t.m_vButtons[static_cast<size_t>(i)].m_rc, FALSE);
}

// Along the top of the parent (CCS_TOP, the default) or its bottom (CCS_BOTTOM), as wide as its
// client area; CCS_NOPARENTALIGN keeps the place, CCS_NORESIZE the whole rectangle.
void AutoSize(HWND h, cToolbar& t)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    HWND parent = GetParent(h);
    if (!parent || (style & CCS_NORESIZE) || t.m_bSizing)
        return;
    RECT pc;
    GetClientRect(parent, &pc);
    const int height = ToolBarHeight(h, t);
    // CCS_BOTTOM consists of two bits that also occur in other styles, so the whole value is
    // compared. In a parent with 200 pixels of client height, a bar 28 high goes to 172.
    int x = 0, y = (style & CCS_BOTTOM) == CCS_BOTTOM ? pc.bottom - height : 0;
    if (style & CCS_NOPARENTALIGN)
    {
        RECT wr;
        GetWindowRect(h, &wr);
        // The window rectangle is in screen coordinates, while SetWindowPos places a child in its
        // parent's client area.
        POINT at{wr.left, wr.top};
        ScreenToClient(parent, &at);
        x = at.x;
        y = at.y;
    }
    t.m_bSizing = true;
    // The width runs from x to the right edge of the parent: with x at 40 in a client area 300
    // wide it is 260.
    SetWindowPos(h, nullptr, x, y, pc.right - x, height, SWP_NOZORDER | SWP_NOACTIVATE);
    t.m_bSizing = false;
}

// Bitmap pixels cut into images of the bar's bitmap size; kMaskColour becomes transparent.
int AddImagesFromBitmap(cToolbar& t, HBITMAP hbm, int nCount)
{
    BITMAP bm{};
    // GetObjectA returns the number of bytes written, so a handle that is not a bitmap fails the
    // comparison.
    if (!hbm || GetObjectA(hbm, sizeof bm, &bm) != sizeof bm)
        return -1;
    const int cx = t.m_szBitmap.cx, cy = t.m_szBitmap.cy;
    // Without a count, as many whole images are taken as fit: a bitmap 70 wide cut at 16 gives 4,
    // and the last 6 columns are ignored. One narrower than a single image gives 0 and fails.
    if (nCount <= 0)
        nCount = bm.bmWidth / cx;
    if (nCount <= 0)
        return -1;
    HDC mem = CreateCompatibleDC(nullptr);
    // SelectObject fails for a bitmap that is already selected into another device context; the
    // pixels cannot be read then.
    HGDIOBJ old = SelectObject(mem, hbm);
    if (!old)
    {
        DeleteDC(mem);
        return -1;
    }
    const int first = static_cast<int>(t.m_vImages.size());
    for (int i = 0; i < nCount; ++i)
    {
        cToolBarImage img;
        img.m_nWidth = cx;
        img.m_nHeight = cy;
        // Starts out transparent, so whatever lies beyond the edge of the bitmap, because it is
        // too low or the count too high, stays transparent.
        img.m_vPx.assign(static_cast<size_t>(cx) * cy, CLR_INVALID);
        for (int y = 0; y < cy && y < bm.bmHeight; ++y)
            for (int x = 0; x < cx && i * cx + x < bm.bmWidth; ++x)
            {
                const COLORREF c = GetPixel(mem, i * cx + x, y);
                if (c != kMaskColour && c != CLR_INVALID)
                    img.m_vPx[static_cast<size_t>(y) * cx + x] = c;
            }
        t.m_vImages.push_back(std::move(img));
    }
    // The bitmap has to leave the device context before AddBitmap can delete it.
    SelectObject(mem, old);
    DeleteDC(mem);
    return first;
}

int AddStandardImages(cToolbar& t)
{
    if (t.m_nStandardIndex >= 0)
        return t.m_nStandardIndex; // added once; a second request names the same images
    int w = 0, hgt = 0;
    const std::vector<COLORREF> strip = StandardSmallImages(w, hgt);
    // The strip is cut at 16 pixels, not at m_szBitmap: a strip 240 wide would give 15 images.
    const int cx = 16, count = w / cx;
    t.m_nStandardIndex = static_cast<int>(t.m_vImages.size());
    for (int i = 0; i < count; ++i)
    {
        cToolBarImage img;
        img.m_nWidth = cx;
        img.m_nHeight = hgt;
        img.m_vPx.resize(static_cast<size_t>(cx) * hgt);
        // The strip's rows are w pixels long, so pixel (3, 1) of image 2 comes from index 1 * w +
        // 2 * 16 + 3.
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < cx; ++x)
                img.m_vPx[static_cast<size_t>(y) * cx + x] = strip[static_cast<size_t>(y) * w + i * cx + x];
        t.m_vImages.push_back(std::move(img));
    }
    return t.m_nStandardIndex;
}

// Takes images from one of three sources: the standard set for HINST_COMMCTRL, a bitmap handle in
// nID when the instance is null, or else a bitmap resource of that module. Returns the index of
// the first image, or -1 on failure. A handle passed in is not deleted here.
LRESULT AddBitmap(cToolbar& t, WPARAM wParam, const TBADDBITMAP* p)
{
    if (!p)
        return -1;
    const int count = static_cast<int>(wParam);
    if (p->hInst == HINST_COMMCTRL)
        return p->nID == IDB_STD_SMALL_COLOR ? AddStandardImages(t) : -1;
    if (!p->hInst)
        return AddImagesFromBitmap(t, reinterpret_cast<HBITMAP>(p->nID), count);
    // A resource added before yields its existing images, whatever count comes with the second
    // request.
    for (size_t i = 0; i < t.m_vResourceBitmaps.size(); ++i)
        if (t.m_vResourceBitmaps[i] == std::make_pair(p->hInst, p->nID))
            return t.m_vResourceIndices[i];
    // If loading fails, the null handle makes AddImagesFromBitmap return -1. Nothing is remembered
    // then, so a later request tries again.
    HBITMAP hbm = LoadBitmapA(p->hInst, MAKEINTRESOURCEA(p->nID));
    const int first = AddImagesFromBitmap(t, hbm, count);
    if (hbm)
        DeleteObject(hbm);
    if (first >= 0)
    {
        t.m_vResourceBitmaps.emplace_back(p->hInst, p->nID);
        t.m_vResourceIndices.push_back(first);
    }
    return first;
}

// The check-group buttons around button i: those next to it that are check-group buttons too.
void ClearGroupOthers(HWND h, cToolbar& t, int i)
{
    // TBSTYLE_CHECKGROUP combines the check and the group bit; comparing the masked value demands
    // both, where a plain test would also accept an ordinary check button.
    auto inGroup = [&](int k)
    {
        const TBBUTTON& tb = t.m_vButtons[static_cast<size_t>(k)].m_Tb;
        return !IsToolBarSeparator(tb) && (tb.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
    };
    const int n = static_cast<int>(t.m_vButtons.size());
    // The search goes outwards from i and stops at the first button that is not in the group. With
    // two group buttons, a separator and a third group button, checking the first clears the
    // second but never the third.
    int first = i, last = i;
    while (first > 0 && inGroup(first - 1))
        --first;
    while (last + 1 < n && inGroup(last + 1))
        ++last;
    for (int k = first; k <= last; ++k)
        if (k != i && (t.m_vButtons[static_cast<size_t>(k)].m_Tb.fsState & TBSTATE_CHECKED))
        {
            t.m_vButtons[static_cast<size_t>(k)].m_Tb.fsState &= ~TBSTATE_CHECKED;
            RedrawButton(h, t, k);
        }
}

// The index must be valid. Checking a group button clears its neighbours; unchecking one leaves
// the group with no button checked.
void SetChecked(HWND h, cToolbar& t, int i, bool bCheck)
{
    TBBUTTON& tb = t.m_vButtons[static_cast<size_t>(i)].m_Tb;
    if (bCheck)
        tb.fsState |= TBSTATE_CHECKED;
    else
        tb.fsState &= ~TBSTATE_CHECKED;
    if (bCheck && (tb.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
        ClearGroupOthers(h, t, i);
    RedrawButton(h, t, i);
}

// Right and bottom edges are exclusive, so with 24 wide buttons x = 24 belongs to the second.
// Separators are passed over, but disabled buttons are found; callers test for TBSTATE_ENABLED.
int HitButton(const cToolbar& t, int x, int y)
{
    for (size_t i = 0; i < t.m_vButtons.size(); ++i)
    {
        const cBarButton& b = t.m_vButtons[i];
        if (!IsToolBarSeparator(b.m_Tb) && x >= b.m_rc.left && x < b.m_rc.right && y >= b.m_rc.top &&
            y < b.m_rc.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

// Tells dark parts from light ones by the sum of the channels, with the limit at 576. A grey of
// 128 sums to 384 and is ink; a grey of 192 reaches 576 and is not.
bool IsInk(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 192;
}

void DrawImage(HDC hdc, const cToolBarImage& img, int x0, int y0, bool bEnabled)
{
    if (bEnabled)
    {
        for (int y = 0; y < img.m_nHeight; ++y)
            for (int x = 0; x < img.m_nWidth; ++x)
                if (COLORREF c = img.m_vPx[static_cast<size_t>(y) * img.m_nWidth + x]; c != CLR_INVALID)
                    SetPixel(hdc, x0 + x, y0 + y, c);
        return;
    }
    // Disabled: the dark parts embossed, a highlight below and right of the shadow.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // The first pass draws the highlight one pixel to the right and down, the second the shadow in
    // place. The order matters: where the two overlap, the shadow has to win.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < img.m_nHeight; ++y)
            for (int x = 0; x < img.m_nWidth; ++x)
                if (COLORREF c = img.m_vPx[static_cast<size_t>(y) * img.m_nWidth + x];
                    c != CLR_INVALID && IsInk(c))
                    SetPixel(hdc, x0 + x + (pass ? 0 : 1), y0 + y + (pass ? 0 : 1), pass ? shadow : light);
}

void DrawButton(HWND h, const cToolbar& t, int i, HDC hdc)
{
    const cBarButton& b = t.m_vButtons[static_cast<size_t>(i)];
    const bool bFlat = (GetWindowLongA(h, GWL_STYLE) & TBSTYLE_FLAT) != 0;
    const RECT& rc = b.m_rc;
    if (IsToolBarSeparator(b.m_Tb))
    {
        // Only a flat bar shows a line, elsewhere the gap is enough. For a separator from 24 to 32
        // the dark line is at 27 and the light one at 28.
        if (bFlat)
        {
            const int x = (rc.left + rc.right) / 2 - 1;
            DrawLine(hdc, x, rc.top, x, rc.bottom, GetSysColor(COLOR_BTNSHADOW));
            DrawLine(hdc, x + 1, rc.top, x + 1, rc.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        return;
    }
    const BYTE state = b.m_Tb.fsState;
    const bool bEnabled = (state & TBSTATE_ENABLED) != 0;
    const bool bPressed = (state & TBSTATE_PRESSED) != 0;
    const bool bChecked = (state & TBSTATE_CHECKED) != 0;
    // A button can be disabled while it is hot, so the index alone does not decide.
    const bool bHot = i == t.m_nHot && bEnabled;
    if (bChecked && !bPressed)
    {
        // A checked button's face is dithered with the highlight colour.
        const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
        // One pixel is left free all round for the edge drawn next. The colours alternate with x +
        // y, which gives a checkerboard.
        for (LONG y = rc.top + 1; y < rc.bottom - 1; ++y)
            for (LONG x = rc.left + 1; x < rc.right - 1; ++x)
                SetPixel(hdc, x, y, ((x + y) & 1) ? light : face);
    }
    // A flat button that is neither pressed, checked nor hot gets no edge at all.
    if (bPressed || bChecked)
        DrawEdge3d(hdc, rc, true, !bFlat);
    else if (!bFlat)
        DrawEdge3d(hdc, rc, false, true);
    else if (bHot)
        DrawEdge3d(hdc, rc, false, false);
    const int imageIndex = b.m_Tb.iBitmap;
    // An index without an image is no error: the button keeps its edge and face and stays blank.
    if (imageIndex < 0 || imageIndex >= static_cast<int>(t.m_vImages.size()))
        return;
    const cToolBarImage& img = t.m_vImages[static_cast<size_t>(imageIndex)];
    const int shift = bPressed || bChecked ? 1 : 0;
    // Centres the image: 16 x 15 in a button of 24 x 22 starts 4 pixels in and 3 down. The shift
    // moves it one pixel right and down with a pressed or checked button.
    DrawImage(hdc, img, rc.left + (rc.right - rc.left - img.m_nWidth) / 2 + shift,
              rc.top + (rc.bottom - rc.top - img.m_nHeight) / 2 + shift, bEnabled);
}

// Lays down the background first, since a flat button at rest draws little more than its image.
// Then only the buttons that overlap the dirty rectangle are drawn.
void PaintToolBar(HWND h, cToolbar& t, HDC hdc, const RECT& dirty)
{
    RECT rc;
    GetClientRect(h, &rc);
    FillSysColor(hdc, rc, COLOR_BTNFACE);
    if (!(GetWindowLongA(h, GWL_STYLE) & CCS_NODIVIDER))
    {
        DrawLine(hdc, 0, 0, rc.right, 0, GetSysColor(COLOR_BTNSHADOW));
        DrawLine(hdc, 0, 1, rc.right, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    for (size_t i = 0; i < t.m_vButtons.size(); ++i)
    {
        const RECT& b = t.m_vButtons[i].m_rc;
        if (b.right > dirty.left && b.left < dirty.right && b.bottom > dirty.top && b.top < dirty.bottom)
            DrawButton(h, t, static_cast<int>(i), hdc);
    }
}

// Moves the hot look to button i, or to none for -1. Both the old and the new button are redrawn,
// and the timer runs exactly as long as some button is hot.
void SetHot(HWND h, cToolbar& t, int i)
{
    if (i == t.m_nHot)
        return;
    RedrawButton(h, t, t.m_nHot);
    t.m_nHot = i;
    RedrawButton(h, t, t.m_nHot);
    if (i >= 0)
        SetTimer(h, kHotTimer, 100, nullptr);
    else
        KillTimer(h, kHotTimer);
}

// The left button comes up: a click when it is still over the button it went down on.
void EndToolBarTracking(HWND h, cToolbar& t)
{
    // Taken over and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this same
    // window. With m_nTracked still set, that handler would clear TBSTATE_PRESSED and the click
    // would be lost.
    const int i = t.m_nTracked;
    t.m_nTracked = -1;
    if (GetCapture() == h)
        ReleaseCapture();
    if (i < 0 || i >= static_cast<int>(t.m_vButtons.size()))
        return;
    TBBUTTON& tb = t.m_vButtons[static_cast<size_t>(i)].m_Tb;
    // WM_MOUSEMOVE keeps TBSTATE_PRESSED in step with the mouse being over the button, so the bit
    // stands for the hit test. The enabled bit is read again because the button may have been
    // disabled while held down.
    const bool bClick = (tb.fsState & TBSTATE_PRESSED) && (tb.fsState & TBSTATE_ENABLED);
    tb.fsState &= ~TBSTATE_PRESSED;
    RedrawButton(h, t, i);
    if (!bClick)
        return;
    // Tested first, because a group button has the check bit as well and would otherwise be
    // switched off by a second click.
    if ((tb.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
        SetChecked(h, t, i, true);
    else if (tb.fsStyle & TBSTYLE_CHECK)
        SetChecked(h, t, i, !(tb.fsState & TBSTATE_CHECKED));
    // The message goes out last. The parent may add buttons or destroy the bar while handling it,
    // which would invalidate tb and t, so neither is used afterwards.
    const int id = tb.idCommand;
    if (t.m_hNotify)
        SendMessageA(t.m_hNotify, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(h));
}

// Handles the bar's own messages, painting and mouse. There is no state before WM_NCCREATE or
// after WM_NCDESTROY; messages that arrive then go straight to DefWindowProcA, as nearly all cases
// below dereference t.
LRESULT CALLBACK ToolbarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cToolbar* t = CtlState<cToolbar>(h);
    if (!t && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
        {
            auto* state = new cToolbar;
            state->m_hNotify = reinterpret_cast<const CREATESTRUCTA*>(lParam)->hwndParent;
            // Breaks out to DefWindowProcA afterwards, because its result decides whether the
            // creation goes on.
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(state));
            break;
        }
        case WM_NCDESTROY:
            // Cleared before the delete, so that a later message cannot find the freed state.
            SetWindowLongPtrA(h, 0, 0);
            delete t;
            break;
        case TB_BUTTONSTRUCTSIZE:
            t->m_bStructSizeOk = wParam == TBBUTTON_SIZE32 || wParam == sizeof(TBBUTTON);
            return 0;
        case TB_SETBITMAPSIZE:
        {
            const int cx = LOWORD(lParam), cy = HIWORD(lParam);
            // Images already added were cut at the old size, so the size is fixed from the first
            // one on.
            if (!t->m_vImages.empty() || cx <= 0 || cy <= 0)
                return FALSE;
            t->m_szBitmap = SIZE{cx, cy};
            // Buttons grow to fit but never shrink: 24 x 24 images give 32 x 31, while 16 x 15
            // images keep the default of 24 x 22.
            if (!t->m_bButtonSizeSet)
                t->m_szButton =
                    SIZE{std::max<LONG>(t->m_szButton.cx, cx + 8), std::max<LONG>(t->m_szButton.cy, cy + 7)};
            LayoutToolBar(h, *t);
            AutoSize(h, *t);
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case TB_SETBUTTONSIZE:
        {
            const int cx = LOWORD(lParam), cy = HIWORD(lParam);
            if (cx <= 0 || cy <= 0)
                return FALSE;
            t->m_szButton = SIZE{cx, cy};
            t->m_bButtonSizeSet = true;
            // The layout uses the new button size and AutoSize the height that follows from it, so
            // both run before the repaint.
            LayoutToolBar(h, *t);
            AutoSize(h, *t);
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case TB_ADDBITMAP:
            return AddBitmap(*t, wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
        case TB_ADDBUTTONSA:
        {
            const auto* p = reinterpret_cast<const TBBUTTON*>(lParam);
            // No buttons with a null pointer is accepted and adds nothing; a count without a
            // pointer is refused.
            if (!t->m_bStructSizeOk || (wParam && !p))
                return FALSE;
            for (WPARAM i = 0; i < wParam; ++i)
            {
                cBarButton b;
                b.m_Tb = p[i];
                // The pressed bit belongs to the mouse tracking. A button added with it would look
                // held down with no release to follow.
                b.m_Tb.fsState &= ~TBSTATE_PRESSED;
                t->m_vButtons.push_back(b);
            }
            // AutoSize is not needed here, since more buttons do not change the bar's height.
            LayoutToolBar(h, *t);
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case TB_BUTTONCOUNT:
            return static_cast<LRESULT>(t->m_vButtons.size());
        case TB_COMMANDTOINDEX:
            return FindCommand(*t, wParam);
        case TB_GETITEMRECT:
        {
            // Here wParam is an index, where the state messages below take a command id. It is
            // unsigned, so a negative index turns into a huge one and is refused.
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || wParam >= t->m_vButtons.size())
                return FALSE;
            *out = t->m_vButtons[wParam].m_rc;
            return TRUE;
        }
        case TB_SETSTATE:
        {
            const int i = FindCommand(*t, wParam);
            if (i < 0)
                return FALSE;
            // Replaces the whole state, so a value without TBSTATE_ENABLED disables the button.
            // Unlike TB_CHECKBUTTON, it leaves the neighbours in a check group as they are.
            t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState = static_cast<BYTE>(LOWORD(lParam));
            RedrawButton(h, *t, i);
            return TRUE;
        }
        case TB_GETSTATE:
        {
            const int i = FindCommand(*t, wParam);
            // An unknown id gives -1, because 0 is a possible state.
            return i < 0 ? -1 : t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState;
        }
        case TB_ENABLEBUTTON:
        {
            const int i = FindCommand(*t, wParam);
            if (i < 0)
                return FALSE;
            BYTE& s = t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState;
            s = LOWORD(lParam) ? (s | TBSTATE_ENABLED) : (s & ~TBSTATE_ENABLED);
            RedrawButton(h, *t, i);
            return TRUE;
        }
        case TB_CHECKBUTTON:
        {
            const int i = FindCommand(*t, wParam);
            if (i < 0)
                return FALSE;
            SetChecked(h, *t, i, LOWORD(lParam) != 0);
            return TRUE;
        }
        case TB_ISBUTTONCHECKED:
        {
            const int i = FindCommand(*t, wParam);
            return i < 0                                                                    ? -1
                   : (t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState & TBSTATE_CHECKED) ? TRUE
                                                                                            : FALSE;
        }
        case TB_AUTOSIZE:
            AutoSize(h, *t);
            return 0;
        // Serves both the bar's own size changes and a WM_SIZE forwarded by the parent. The size
        // in lParam is not used; AutoSize reads the parent's client area afresh.
        case WM_SIZE:
            AutoSize(h, *t);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        // Reports the background as erased, as PaintToolBar fills the whole client area itself;
        // erasing it before would only flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT& ps)
                                { PaintToolBar(h, *t, hdc, ps.rcPaint); });
        // With CS_DBLCLKS the second of two quick presses arrives as a double click. Treated as a
        // normal press, it keeps fast clicking from losing every other click.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            const int i = HitButton(*t, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (i < 0 || !(t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState & TBSTATE_ENABLED))
                return 0;
            t->m_nTracked = i;
            t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState |= TBSTATE_PRESSED;
            // With the capture, moves and the release reach the bar even when the mouse has left
            // it.
            SetCapture(h);
            RedrawButton(h, *t, i);
            return 0;
        }
        case WM_MOUSEMOVE:
        {
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (t->m_nTracked >= 0)
            {
                cBarButton& b = t->m_vButtons[static_cast<size_t>(t->m_nTracked)];
                const bool bInside =
                    x >= b.m_rc.left && x < b.m_rc.right && y >= b.m_rc.top && y < b.m_rc.bottom;
                // Flips the pressed look only when the mouse crosses the button's edge, so moves
                // within it or outside it cause no repaint.
                if (bInside != ((b.m_Tb.fsState & TBSTATE_PRESSED) != 0))
                {
                    b.m_Tb.fsState ^= TBSTATE_PRESSED;
                    RedrawButton(h, *t, t->m_nTracked);
                }
                return 0;
            }
            const int i = HitButton(*t, x, y);
            // A disabled button counts as none, so moving onto it also ends the hot look of the
            // previous one.
            SetHot(h, *t,
                   i >= 0 && (t->m_vButtons[static_cast<size_t>(i)].m_Tb.fsState & TBSTATE_ENABLED) ? i : -1);
            return 0;
        }
        case WM_LBUTTONUP:
            if (t->m_nTracked >= 0)
                EndToolBarTracking(h, *t);
            return 0;
        case WM_CAPTURECHANGED:
            // The capture went to another window in the middle of a press: the button comes up and
            // no command is sent. After a normal release m_nTracked is already -1, so this does
            // nothing.
            if (t->m_nTracked >= 0 && reinterpret_cast<HWND>(lParam) != h)
            {
                if (t->m_nTracked < static_cast<int>(t->m_vButtons.size()))
                    t->m_vButtons[static_cast<size_t>(t->m_nTracked)].m_Tb.fsState &= ~TBSTATE_PRESSED;
                RedrawButton(h, *t, t->m_nTracked);
                t->m_nTracked = -1;
            }
            return 0;
        case WM_TIMER:
            if (wParam == kHotTimer)
            {
                // The mouse may have left the bar without another message reaching it.
                POINT pt;
                GetCursorPos(&pt);
                const bool bOver = WindowFromPoint(pt) == h;
                ScreenToClient(h, &pt);
                // The timer can only keep the hot button or clear it; making another one hot is
                // left to WM_MOUSEMOVE. The WindowFromPoint test also covers a window lying over
                // the bar.
                SetHot(h, *t, bOver && HitButton(*t, pt.x, pt.y) == t->m_nHot ? t->m_nHot : -1);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterToolbarClass()
{
    RegisterControlClass(TOOLBARCLASSNAME, &ToolbarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat

// Builds a bar by sending it the messages a caller would send, in an order that matters: the
// structure size before the buttons, and the bitmap size before the images, which are cut at that
// size and then fix it.
HWND CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                     LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton, int dxBitmap,
                     int dyBitmap, UINT uStructSize)
{
    HINSTANCE hInst = hwnd ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE)) : nullptr;
    HWND h = CreateWindowExA(0, TOOLBARCLASSNAME, nullptr, ws, 0, 0, 0, 0, hwnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(wID)), hInst, nullptr);
    if (!h)
        return nullptr;
    SendMessageA(h, TB_BUTTONSTRUCTSIZE, uStructSize, 0);
    if (dxBitmap > 0 && dyBitmap > 0)
        SendMessageA(h, TB_SETBITMAPSIZE, 0, MAKELONG(dxBitmap, dyBitmap));
    if (dxButton > 0 && dyButton > 0)
        SendMessageA(h, TB_SETBUTTONSIZE, 0, MAKELONG(dxButton, dyButton));
    // The standard images are added even for a count of 0, since AddStandardImages takes the whole
    // set without looking at the count.
    if (nBitmaps > 0 || hBMInst == HINST_COMMCTRL)
    {
        TBADDBITMAP ab{hBMInst, wBMID};
        SendMessageA(h, TB_ADDBITMAP, static_cast<WPARAM>(std::max(nBitmaps, 0)),
                     reinterpret_cast<LPARAM>(&ab));
    }
    // A structure size the bar does not know means the buttons cannot be read: no bar at all.
    if (iNumButtons > 0 && !SendMessageA(h, TB_ADDBUTTONSA, static_cast<WPARAM>(iNumButtons),
                                         reinterpret_cast<LPARAM>(lpButtons)))
    {
        DestroyWindow(h);
        return nullptr;
    }
    return h;
}
