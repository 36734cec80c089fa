// Painting: the top-level windows' pixel stores, window DCs drawing into them, update rectangles,
// WM_PAINT.
#include "gdi/gdi_surface.h"
#include "host/host.h"
#include "kernel/thread.h"
#include "user/window_manager.h"

#include <algorithm>

namespace plat
{
namespace
{

// Keeps each window's pending paint work as flags and one update rectangle, turns that into
// WM_PAINT, and lets device contexts draw into the pixel store of the top-level window.
// Invalidation marks a window and the children it overlaps, then wakes their queues; GeneratePaint
// or UpdateWindow finds the marked windows, and BeginPaint takes the marks and clips the DC to the
// rectangle until EndPaint. Window state is read and changed under WmLock, which is released
// before a window procedure is called, so handles are looked up again afterwards.
bool Intersect(RECT& out, const RECT& a, const RECT& b)
{
    // The result is built in full before it is assigned, so out may be the same object as a or b,
    // as several callers here need.
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (out.right <= out.left || out.bottom <= out.top)
    {
        // Touching edges count as empty: {0,0,10,10} and {10,0,20,10} share no pixel and give all
        // zeros.
        out = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

// Grows acc to the bounding box of both: {10,10,20,20} with {50,50,60,60} gives {10,10,60,60}, gap
// included. An unset acc of zeros would drag the box to the origin, so callers start with a plain
// assignment.
void Union(RECT& acc, const RECT& r)
{
    acc = RECT{std::min(acc.left, r.left), std::min(acc.top, r.top), std::max(acc.right, r.right),
               std::max(acc.bottom, r.bottom)};
}

RECT ClientBox(const cWindow& w)
{
    return RECT{0, 0, w.m_rcClient.right - w.m_rcClient.left, w.m_rcClient.bottom - w.m_rcClient.top};
}

// Under WmLock: where a DC of the window draws. bWhole: the whole window (GetWindowDC).
void ViewOf(cWindow& w, bool bWhole, const RECT* prcPaint, POINT* pOrigin, RECT* pVisible)
{
    POINT o = ClientOriginInStore(w);
    if (bWhole)
    {
        // m_rcClient is relative to the window's own corner, so subtracting it moves the origin
        // from client to window. With the client at (8,30) and its origin at (108,130) in the
        // store, a whole-window DC starts at (100,100).
        o.x -= w.m_rcClient.left;
        o.y -= w.m_rcClient.top;
    }
    // A hidden window keeps this empty rectangle, so everything drawn through the DC is clipped
    // away.
    RECT vis{0, 0, 0, 0};
    if (IsShownLocked(w))
        VisibleInStore(w, bWhole, &vis);
    if (prcPaint)
    {
        // The paint rectangle comes in client coordinates, while the visible part is in store
        // coordinates: with the origin at (100,50), {0,0,20,10} becomes {100,50,120,60}. An empty
        // paint rectangle therefore leaves nothing visible.
        RECT p{prcPaint->left + o.x, prcPaint->top + o.y, prcPaint->right + o.x, prcPaint->bottom + o.y};
        Intersect(vis, vis, p);
    }
    *pOrigin = o;
    *pVisible = vis;
}

// The pixels behind a window DC: the store of the window's top-level window and the window's place
// and visible part in it, looked up at every drawing call, so a DC kept across calls draws where the
// window is now (shown since, moved, hidden) and a DC outliving its window draws nothing. The store
// in use is held until the next call, so a resize on another thread cannot pull the pixels away in
// the middle of a drawing call.
class cWindowTarget : public cDcTarget
{
public:
    cWindowTarget(HWND hWnd, bool bWhole) : m_hWnd(hWnd), m_bWhole(bWhole) {}

    // Painting: the DC draws inside the update rectangle only (client coordinates); null ends it.
    void Restrict(const RECT* prcPaint)
    {
        // The lock pairs with the one in Describe, which reads these two fields. The rectangle is
        // copied, so the caller's may be a local.
        cWmGuard guard(WmLock());
        m_bPaint = prcPaint != nullptr;
        if (prcPaint)
            m_rcPaint = *prcPaint;
    }

    // Refreshes the cached fields that CurrentView and Touched hand out, so it has to run before
    // them in a drawing call. Returns false when the window or its store is gone.
    bool Describe(cPixelSurface& out) override
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(m_hWnd);
        cWindow* top = w ? TopLevelOf(w) : nullptr;
        if (!top || !top->m_pStore)
            return false;
        m_hTop = top->m_hWnd;
        // Sharing ownership is enough to keep the pixels in place, because ResizeStore swaps in a
        // new store and never resizes this one.
        m_pHeld = top->m_pStore;
        ViewOf(*w, m_bWhole, m_bPaint ? &m_rcPaint : nullptr, &m_ptView, &m_rcView);
        if (m_pHeld->m_Pixels.empty())
        {
            // A window without pixels (never shown, or of no size) still takes drawing calls, as
            // any hidden window does: they succeed and change nothing.
            static const std::shared_ptr<cBackStore> s_pNone = []
            {
                // A single black pixel shared by all such DCs. It makes the size test at the end
                // succeed, and the empty view set below keeps it from being drawn on.
                auto none = std::make_shared<cBackStore>();
                none->CopyResized(cBackStore{}, 1, 1);
                return none;
            }();
            m_pHeld = s_pNone;
            m_rcView = RECT{0, 0, 0, 0};
        }
        out = cPixelSurface{};
        out.m_pTop = reinterpret_cast<BYTE*>(m_pHeld->m_Pixels.data());
        out.m_nWidth = m_pHeld->m_nWidth;
        out.m_nHeight = m_pHeld->m_nHeight;
        // Four bytes a pixel with no padding between rows: a store 100 pixels wide has a pitch of
        // 400.
        out.m_nPitch = m_pHeld->m_nWidth * 4;
        out.m_nBitCount = 32;
        SetDefaultMasks(out);
        return out.m_nWidth > 0 && out.m_nHeight > 0;
    }

    bool CurrentView(POINT& ptOrigin, RECT& rcVisible) override
    {
        ptOrigin = m_ptView;
        rcVisible = m_rcView;
        return true;
    }

    void Touched(const RECT& rc) override { Host().PixelsChanged(m_hTop, rc); }
    bool ShowsDisplay() const override { return true; }

private:
    HWND m_hWnd;
    bool m_bWhole;
    bool m_bPaint = false;
    RECT m_rcPaint{0, 0, 0, 0};
    // What the last Describe found.
    HWND m_hTop = nullptr;
    std::shared_ptr<cBackStore> m_pHeld;
    POINT m_ptView{0, 0};
    RECT m_rcView{0, 0, 0, 0};
};

// Returns the window's kept DC for a CS_OWNDC class, making it on first use, or else a new DC that
// the caller must release. A null prcPaint means the whole area.
HDC MakeDc(HWND hWnd, bool bWhole, const RECT* prcPaint, bool* pbOwn)
{
    bool bOwnDc;
    HDC hdc;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A whole-window DC has another origin than the client DC, so it is never the kept one.
        bOwnDc = !bWhole && (w->m_pClass->m_Info.style & CS_OWNDC);
        hdc = bOwnDc ? w->m_hOwnDC : nullptr;
    }
    std::shared_ptr<cWindowTarget> target;
    if (hdc)
        target = std::dynamic_pointer_cast<cWindowTarget>(TargetOfDC(hdc));
    else
    {
        target = std::make_shared<cWindowTarget>(hWnd, bWhole);
        hdc = CreateTargetDC(target);
        if (bOwnDc)
        {
            cWmGuard guard(WmLock());
            // The lock was not held while the DC was made, so the window may be gone or another
            // thread may have stored its own DC first. In either case the new DC is deleted, and
            // the stored one wins.
            cWindow* w = FindWnd(hWnd);
            if (!w)
            {
                DeleteDC(hdc);
                return nullptr;
            }
            if (w->m_hOwnDC)
            {
                DeleteDC(hdc);
                hdc = w->m_hOwnDC;
                target = std::dynamic_pointer_cast<cWindowTarget>(TargetOfDC(hdc));
            }
            else
            {
                w->m_hOwnDC = hdc;
            }
        }
    }
    // Runs for null too: a kept DC may still carry the rectangle of an earlier BeginPaint, and
    // this lifts it.
    if (target)
        target->Restrict(prcPaint);
    if (pbOwn)
        *pbOwn = bOwnDc;
    return hdc;
}

MSG PaintMsg(HWND hWnd)
{
    MSG m{};
    m.hwnd = hWnd;
    m.message = WM_PAINT;
    return m;
}

// Pre-order: a parent before its children, top-level windows in z-order.
cWindow* FirstNeedingPaint(cWindow& w, HWND hFilter)
{
    // A hidden window ends the search for its whole subtree, since its children cannot be seen
    // either.
    if (!IsShownLocked(w))
        return nullptr;
    // A window that fails the filter is passed over, but its children are still searched. The
    // message range is given as 0, 0 because GeneratePaint has already checked it.
    if ((w.m_bUpdate || w.m_bInternalPaint || w.m_bNcPaint) &&
        PassesFilter(hFilter, 0, 0, PaintMsg(w.m_hWnd)))
        return &w;
    for (HWND hc : w.m_Children)
        if (cWindow* c = FindWnd(hc))
            if (cWindow* found = FirstNeedingPaint(*c, hFilter))
                return found;
    return nullptr;
}

// Gathers handles rather than pointers, because painting one window may destroy another later in
// the list.
void CollectNeedingPaint(cWindow& w, std::vector<HWND>& out)
{
    if (!IsShownLocked(w))
        return;
    if (w.m_bUpdate || w.m_bInternalPaint || w.m_bNcPaint)
        out.push_back(w.m_hWnd);
    for (HWND hc : w.m_Children)
        if (cWindow* c = FindWnd(hc))
            CollectNeedingPaint(*c, out);
}

} // namespace

void cBackStore::CopyResized(const cBackStore& from, LONG nWidth, LONG nHeight)
{
    // Clears this store first, so from must be a different object. Sizes must not be negative, or
    // the cast would ask for a huge buffer.
    m_Pixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Keeps the top left part, row by row because the row lengths differ. Going from 100x50 to
    // 80x60 copies 80 pixels of each of 50 rows and leaves the last 10 rows zero.
    for (LONG y = 0; y < std::min(nHeight, from.m_nHeight); ++y)
        std::copy_n(from.m_Pixels.begin() + static_cast<long>(y) * from.m_nWidth,
                    std::min(nWidth, from.m_nWidth), m_Pixels.begin() + static_cast<long>(y) * nWidth);
}

void ResizeStore(cWindow& w, LONG nWidth, LONG nHeight)
{
    nWidth = std::max<LONG>(nWidth, 0);
    nHeight = std::max<LONG>(nHeight, 0);
    if (!w.m_pStore || (w.m_pStore->m_nWidth == nWidth && w.m_pStore->m_nHeight == nHeight))
        return;
    // A new store, so that a drawing call holding the old one finishes on it.
    auto store = std::make_shared<cBackStore>();
    store->CopyResized(*w.m_pStore, nWidth, nHeight);
    w.m_pStore = store;
}

// A window made and kept hidden (a tool tip waiting for its tool, a dialog built before it shows)
// has no pixels to keep: what it would draw is clipped away, and showing it repaints it whole.
void FitStore(cWindow& w)
{
    if (!w.m_pStore)
        return;
    // Set once and not cleared here, so a window hidden again keeps its pixels.
    if (w.m_dwStyle & WS_VISIBLE)
        w.m_bStoreLive = true;
    const RECT store = w.m_bStoreLive ? StoreRectInWindow(w) : RECT{0, 0, 0, 0};
    ResizeStore(w, store.right - store.left, store.bottom - store.top);
}

void WakeOwner(cWindow& wnd)
{
    if (wnd.m_pQueue)
        WakeQueue(wnd.m_pQueue);
}

// Call under WmLock. prcClient is in client coordinates, null for the whole client area; the call
// repeats itself for each child the area overlaps.
void InvalidateLocked(cWindow& wnd, const RECT* prcClient, bool bErase, bool bFrame)
{
    if (!IsShownLocked(wnd))
        return;
    RECT client = ClientBox(wnd);
    RECT r;
    if (Intersect(r, prcClient ? *prcClient : client, client))
    {
        // m_rcUpdate means something only while m_bUpdate is set; after painting it still holds
        // the old rectangle, which must not be merged in.
        if (wnd.m_bUpdate)
            Union(wnd.m_rcUpdate, r);
        else
            wnd.m_rcUpdate = r;
        wnd.m_bUpdate = true;
        // An erase request sticks until painted: a later call without bErase does not cancel it.
        wnd.m_bErase = wnd.m_bErase || bErase;
    }
    // A child's frame is drawn into its parent's pixels; a top-level window's store holds its menu
    // bar and scroll bars, which WM_NCPAINT draws too (the rest of its frame is the host's).
    if (bFrame)
        wnd.m_bNcPaint = true;
    RECT area = prcClient ? *prcClient : client;
    for (HWND hc : wnd.m_Children)
    {
        cWindow* c = FindWnd(hc);
        RECT part;
        // A child's m_rcWindow is in this window's client coordinates, so it can be cut with the
        // area directly. The second cut drops what lies outside this client area.
        if (!c || !Intersect(part, area, c->m_rcWindow) || !Intersect(part, part, client))
            continue;
        // The offset from this client area to the child's: a child at (50,40) with its client at
        // (2,2) gives 52 and 42, so {60,50,70,60} becomes {8,8,18,18}.
        LONG dx = c->m_rcWindow.left + c->m_rcClient.left, dy = c->m_rcWindow.top + c->m_rcClient.top;
        RECT inChild{part.left - dx, part.top - dy, part.right - dx, part.bottom - dy};
        // True when the child has any frame at all, that is, when its client area is smaller than
        // its window, even if the part lies wholly inside the client.
        bool bTouchesFrame = c->m_rcClient.left > 0 || c->m_rcClient.top > 0 ||
                             c->m_rcClient.right < c->m_rcWindow.right - c->m_rcWindow.left ||
                             c->m_rcClient.bottom < c->m_rcWindow.bottom - c->m_rcWindow.top;
        InvalidateLocked(*c, &inChild, bErase, bTouchesFrame);
    }
    WakeOwner(wnd);
}

bool GeneratePaint(HWND hWnd, UINT wMin, UINT wMax, MSG* pMsg)
{
    // 0, 0 means no range. Otherwise WM_PAINT (0x000F) must lie within it, so a range of 0x0100 to
    // 0x0108 yields no paint message.
    if (!(wMin == 0 && wMax == 0) && !(wMin <= WM_PAINT && WM_PAINT <= wMax))
        return false;
    // A handle of -1 asks for thread messages only, and WM_PAINT belongs to a window.
    if (hWnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return false;
    cWmGuard guard(WmLock());
    DWORD dwSelf = CurrentThreadId();
    for (HWND h : Wm().m_TopLevel)
    {
        cWindow* w = FindWnd(h);
        if (!w || w->m_dwThreadId != dwSelf)
            continue;
        // The marks are not cleared here, so the same window is reported again until BeginPaint or
        // ValidateRect clears them.
        if (cWindow* found = FirstNeedingPaint(*w, hWnd))
        {
            *pMsg = MSG{};
            pMsg->hwnd = found->m_hWnd;
            pMsg->message = WM_PAINT;
            pMsg->time = GetTickCount();
            pMsg->pt = Wm().m_ptCursor;
            return true;
        }
    }
    return false;
}

bool CopyWindowPixels(HWND hTop, std::vector<DWORD>& out, LONG* pnWidth, LONG* pnHeight, bool bCaret)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hTop);
    if (!w || !w->m_pStore)
        return false;
    const cBackStore& s = *w->m_pStore;
    // A copy, so the caret inverted below never gets into the store itself.
    out = s.m_Pixels;
    *pnWidth = s.m_nWidth;
    *pnHeight = s.m_nHeight;
    if (!bCaret)
        return true;
    for (auto& [id, t] : Wm().m_Threads)
    {
        cWindow* cw = t.m_hCaret ? FindWnd(t.m_hCaret) : nullptr;
        if (!cw || TopLevelOf(cw) != w || t.m_nCaretHide > 0 || !IsShownLocked(*cw))
            continue;
        UINT blink = GetCaretBlinkTime();
        // With a blink time of 500 the caret shows during ticks 0 to 499 and is left out from 500
        // to 999. Zero means no blinking, and the test also avoids dividing by it.
        if (blink && (GetTickCount() / blink) % 2)
            continue;
        POINT o = ClientOriginInStore(*cw);
        RECT vis;
        if (!VisibleInStore(*cw, false, &vis))
            continue;
        RECT caret{o.x + t.m_ptCaret.x, o.y + t.m_ptCaret.y, o.x + t.m_ptCaret.x + t.m_szCaret.cx,
                   o.y + t.m_ptCaret.y + t.m_szCaret.cy};
        if (!Intersect(caret, caret, vis))
            continue;
        // XOR inverts the three colour bytes and leaves the top byte alone. A grey caret inverts
        // only pixels whose x + y is odd, a checkerboard.
        for (LONG y = caret.top; y < caret.bottom; ++y)
            for (LONG x = caret.left; x < caret.right; ++x)
                if (!t.m_bCaretGrey || ((x + y) & 1))
                    out[static_cast<size_t>(y) * s.m_nWidth + x] ^= 0x00FFFFFF;
    }
    return true;
}

} // namespace plat

using namespace plat;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint)
        return nullptr;
    bool bNc;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        bNc = w->m_bNcPaint;
        // Cleared before the message goes out, so a frame invalidated by the handler stays marked
        // for the next WM_PAINT.
        w->m_bNcPaint = false;
    }
    if (bNc)
        SendInternal(hWnd, WM_NCPAINT, 1, 0);
    RECT rcPaint{0, 0, 0, 0};
    bool bErase = false;
    {
        cWmGuard guard(WmLock());
        // Looked up again, since the WM_NCPAINT handler may have destroyed the window.
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return nullptr;
        // With no update pending the rectangle stays empty, and the DC then draws nothing.
        if (w->m_bUpdate)
            rcPaint = w->m_rcUpdate;
        bErase = w->m_bErase;
        // Taken before the application paints: whatever it invalidates from here on is new work
        // and brings another WM_PAINT.
        w->m_bUpdate = w->m_bErase = w->m_bInternalPaint = false;
    }
    HDC hdc = MakeDc(hWnd, false, &rcPaint, nullptr);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = rcPaint;
    lpPaint->fErase = bErase;
    // A nonzero answer means the background was erased, so fErase becomes FALSE; TRUE tells the
    // painter to do it.
    if (bErase && hdc)
        lpPaint->fErase = SendInternal(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint || !lpPaint->hdc)
        return FALSE;
    HDC hOwn = nullptr;
    {
        cWmGuard guard(WmLock());
        if (cWindow* w = FindWnd(hWnd))
            hOwn = w->m_hOwnDC;
    }
    // A kept DC outlives the painting and only loses its clip. If the window has died meanwhile,
    // hOwn is null and the DC is deleted.
    if (lpPaint->hdc == hOwn)
        MakeDc(hWnd, false, nullptr, nullptr); // back to the whole client area
    else
        DeleteDC(lpPaint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (!hWnd)
        return CreateCompatibleDC(nullptr); // the screen: nothing of ours to draw on
    return MakeDc(hWnd, false, nullptr, nullptr);
}

HDC GetWindowDC(HWND hWnd)
{
    if (!hWnd)
        return CreateCompatibleDC(nullptr);
    return MakeDc(hWnd, true, nullptr, nullptr);
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        // A kept DC stays with its window, so releasing it does nothing and reports success.
        if (w && w->m_hOwnDC == hDC)
            return 1;
    }
    return DeleteDC(hDC) ? 1 : 0;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    cWmGuard guard(WmLock());
    if (!hWnd)
    {
        // A null window repaints every top-level window, frames included.
        for (HWND h : Wm().m_TopLevel)
            if (cWindow* w = FindWnd(h))
                InvalidateLocked(*w, nullptr, bErase, true);
        return TRUE;
    }
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateLocked(*w, lpRect, bErase != FALSE, false);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // One rectangle per window: validating part of it keeps all of it to paint.
    if (!lpRect || (lpRect->left <= w->m_rcUpdate.left && lpRect->top <= w->m_rcUpdate.top &&
                    lpRect->right >= w->m_rcUpdate.right && lpRect->bottom >= w->m_rcUpdate.bottom))
    {
        // m_bNcPaint stays as it is, so a frame still waiting brings WM_PAINT even after the
        // client area is validated.
        w->m_bUpdate = false;
        w->m_bErase = false;
        w->m_bInternalPaint = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    std::vector<HWND> due;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A window procedure runs on its own thread only; the marks stay set for that thread's
        // GeneratePaint.
        if (w->m_dwThreadId != CurrentThreadId())
            return TRUE;
        CollectNeedingPaint(*w, due);
    }
    for (HWND h : due)
    {
        // An earlier window's procedure may have destroyed or already painted this one, so its
        // marks are checked again just before the call.
        bool bStill;
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(h);
            bStill = w && (w->m_bUpdate || w->m_bInternalPaint || w->m_bNcPaint);
        }
        if (bStill)
            CallProc(h, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, void* hrgnUpdate, UINT flags)
{
    if (hrgnUpdate)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (flags & RDW_INVALIDATE)
            InvalidateLocked(*w, lprcUpdate, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
        if (flags & RDW_INTERNALPAINT)
        {
            // Asks for WM_PAINT without adding to the update rectangle; if nothing else is
            // pending, BeginPaint reports an empty one.
            w->m_bInternalPaint = true;
            WakeOwner(*w);
        }
    }
    // Comes after the block because the marks must be final before painting: validation removes
    // what the same call may have added, and only then does UpdateWindow look for work.
    if (flags & RDW_VALIDATE)
        ValidateRect(hWnd, lprcUpdate);
    // RDW_ERASENOW alone also runs the full WM_PAINT, as erasing happens inside BeginPaint.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow(hWnd);
    return TRUE;
}
