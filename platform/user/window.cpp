// Windows: the table, creation and destruction, parents and owners, window longs, properties, text.
#include "host/host.h"
#include "kernel/thread.h"
#include "user/menu_internal.h"
#include "user/remote_window.h"
#include "user/window_class.h"
#include "user/window_manager.h"

#include <algorithm>
#include <cstring>

namespace plat
{

// Keeps the process's window table and builds the Win32 window calls on it. One recursive lock
// guards a shared state holding windows by handle, the top-level z-order and per-thread input.
// CreateWindowExA enters a window under the lock, then releases it before sending the creation
// messages; DestroyWindow runs the reverse, messages first and table removal last. Window
// procedures and enumeration callbacks can call back in and destroy windows, so code looks a
// handle up again after such a call instead of keeping a pointer. The longs, properties and text
// calls at the end work on the same window records or forward messages to the window.
std::recursive_mutex& WmLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex; // threads may use it during exit
    return *lock;
}

cWmState& Wm()
{
    // Allocated once and not deleted, like the lock, so no static destructor takes the tables away
    // from threads still running at exit.
    static cWmState* state = new cWmState;
    return *state;
}

// Returns a borrowed pointer, or null for an unknown handle. It stays good only while the caller
// holds the lock or a shared_ptr to the window; after releasing the lock, look the handle up
// again.
cWindow* FindWnd(HWND hWnd)
{
    auto& windows = Wm().m_Windows;
    auto it = windows.find(hWnd);
    return it == windows.end() ? nullptr : it->second.get();
}

// Returns a reference into the shared state, so hold the lock for as long as it is used.
cThreadInput& ThreadInput(DWORD dwThreadId)
{
    return Wm().m_Threads[dwThreadId];
}

// Call with the lock held, since the counter is read and then advanced by 4. Handles are not
// recycled when a window dies, so a stale handle fails its lookup instead of reaching a newer
// window.
HWND NewHandle()
{
    ULONG_PTR value = Wm().m_NextHandle;
    Wm().m_NextHandle += 4;
    return reinterpret_cast<HWND>(value);
}

// The desktop is a fixed handle, not a window made by CreateWindowExA. That is why callers compare
// with it explicitly: IsWindow accepts it, while creation and SetParent turn it into a null
// parent.
HWND DesktopHandle()
{
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));
}

// Climbs parent links only, not owners. A window without a parent is its own result; a null
// argument or a parent missing from the table gives null.
cWindow* TopLevelOf(cWindow* pWnd)
{
    while (pWnd && pWnd->m_hParent)
        pWnd = FindWnd(pWnd->m_hParent);
    return pWnd;
}

namespace
{

// Where overlapped windows with CW_USEDEFAULT go: a cascade from the top-left corner.
int g_nCascade = 0;

bool IsOwnThread(const cWindow& w)
{
    return w.m_dwThreadId == CurrentThreadId();
}

void RemoveFromList(std::vector<HWND>& list, HWND h)
{
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

// Destroys the window's part of the tables once its procedures have had their messages.
void ForgetLocked(cWindow& w)
{
    cWmState& wm = Wm();
    {
        // The window's own thread holds these references, which need not be looked up through the
        // current thread. Any left behind would name a handle that no longer resolves.
        cThreadInput* t = &ThreadInput(w.m_dwThreadId);
        if (t->m_hFocus == w.m_hWnd)
            t->m_hFocus = nullptr;
        if (t->m_hActive == w.m_hWnd)
            t->m_hActive = nullptr;
        if (t->m_hCapture == w.m_hWnd)
            t->m_hCapture = nullptr;
        if (t->m_hCaret == w.m_hWnd)
            t->m_hCaret = nullptr;
        if (t->m_hLastClick == w.m_hWnd)
            t->m_hLastClick = nullptr;
        // Input already converted for the window is dropped with it.
        auto& input = t->m_Input;
        input.erase(std::remove_if(input.begin(), input.end(),
                                   [&](const cInputMsg& m) { return m.m_Msg.hwnd == w.m_hWnd; }),
                    input.end());
    }
    if (wm.m_hForeground == w.m_hWnd)
        wm.m_hForeground = nullptr;
    if (wm.m_hGlobalCapture == w.m_hWnd)
        wm.m_hGlobalCapture = nullptr;
    auto& timers = wm.m_Timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const cTimer& t) { return t.m_hWnd == w.m_hWnd; }),
        timers.end());
    // The window must leave the same list that creation put it in: its parent's children, or the
    // top-level list. DestroyWindow removes descendants before their parent, so the parent is
    // normally still found here.
    if (w.m_hParent)
    {
        if (cWindow* p = FindWnd(w.m_hParent))
            RemoveFromList(p->m_Children, w.m_hWnd);
    }
    else
    {
        RemoveFromList(wm.m_TopLevel, w.m_hWnd);
    }
    // Balances the increment in CreateWindowExA, so the class count matches the windows still in
    // the table.
    w.m_pClass->m_nWindows--;
    w.m_Props.clear();
}

// Every descendant, parents first.
void CollectTree(HWND h, std::vector<HWND>& out)
{
    // The root is always element 0, which EnumChildWindows relies on when it starts at 1. For A
    // with children B and C, and D inside B, the result is A, B, D, C; read backwards, it gives
    // descendants before their ancestors. Call with the lock held.
    out.push_back(h);
    cWindow* w = FindWnd(h);
    if (!w)
        return;
    std::vector<HWND> children = w->m_Children;
    for (HWND c : children)
        CollectTree(c, out);
}

} // namespace

} // namespace plat

using namespace plat;

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                     LPVOID lpParam)
{
    EnsureWindowManager();
    EnsureBuiltinClasses();
    std::shared_ptr<cMessageQueue> queue = CurrentQueue(); // the window's messages need its queue
    HWND hWnd;
    CREATESTRUCTA cs{};
    {
        // The lock covers only lookup, validation and entry into the tables. It is released before
        // the first message, because window procedures run arbitrary code and may need other
        // threads to make progress.
        cWmGuard guard(WmLock());
        std::shared_ptr<cWindowClass> cls = lpClassName ? FindClassLocked(lpClassName, hInstance) : nullptr;
        if (!cls)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (hWndParent == DesktopHandle())
            hWndParent = nullptr;
        cWindow* parent = hWndParent ? FindWnd(hWndParent) : nullptr;
        if (hWndParent && !parent)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        bool bChild = (dwStyle & WS_CHILD) != 0;
        if (bChild && !parent)
        {
            SetLastError(1406L); // ERROR_TLW_WITH_WSCHILD
            return nullptr;
        }
        auto w = std::make_shared<cWindow>();
        hWnd = NewHandle();
        w->m_hWnd = hWnd;
        w->m_pClass = cls;
        w->m_dwThreadId = CurrentThreadId();
        w->m_pQueue = queue;
        // Overlapped windows always have a caption, as on Windows.
        if (!bChild && !(dwStyle & WS_POPUP))
            dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
        w->m_dwStyle = dwStyle & ~WS_VISIBLE; // shown below, once created
        w->m_dwExStyle = dwExStyle;
        w->m_pfnProc = cls->m_Info.lpfnWndProc;
        w->m_hInstance = hInstance;
        w->m_Extra.assign(static_cast<size_t>(cls->m_Info.cbWndExtra), 0);
        // The hMenu argument has two meanings: for a child it is the control ID, for a top-level
        // window it is the menu bar attached further down.
        if (bChild)
        {
            w->m_hParent = hWndParent;
            w->m_Id = reinterpret_cast<LONG_PTR>(hMenu);
        }
        else if (parent)
        {
            // Ownership is held between top-level windows, so a control passed as parent is
            // replaced by the window that contains it. A message box given a button as parent is
            // owned by the button's dialog.
            w->m_hOwner = TopLevelOf(parent)->m_hWnd;
        }
        if (X == CW_USEDEFAULT)
        {
            if (!bChild && !(dwStyle & WS_POPUP))
            {
                // The offset wraps after eight windows: the first opens at 40, the eighth at 40 +
                // 26 * 7 = 222, and the ninth at 40 again. Y is replaced along with X, whatever
                // the caller passed for it.
                X = 40 + 26 * (g_nCascade % 8);
                Y = 40 + 26 * (g_nCascade % 8);
                g_nCascade++;
            }
            else
            {
                X = Y = 0;
            }
        }
        if (nWidth == CW_USEDEFAULT)
        {
            if (!bChild && !(dwStyle & WS_POPUP))
            {
                nWidth = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
                nHeight = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
            }
            else
            {
                nWidth = nHeight = 0;
            }
        }
        w->m_rcWindow = RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
        RECT m = FrameMargins(w->m_dwStyle, dwExStyle, bChild, false);
        // The client rectangle is relative to the window's own corner. The max calls keep it from
        // turning inside out: with a width of 10 and side margins of 8, the right edge would be 2,
        // so it is held at 8 and the client is empty.
        w->m_rcClient = RECT{m.left, m.top, std::max<LONG>(m.left, nWidth - m.right),
                             std::max<LONG>(m.top, nHeight - m.bottom)};
        if (!bChild)
            w->m_pStore = std::make_shared<cBackStore>();
        cls->m_nWindows++;
        Wm().m_Windows[hWnd] = w;
        if (bChild)
        {
            // New children go in front, so the list runs from the newest sibling to the oldest.
            // The up-down's UDS_AUTOBUDDY lookup depends on this: GW_HWNDNEXT from a control being
            // created finds the sibling made just before it.
            parent->m_Children.insert(parent->m_Children.begin(), hWnd);
        }
        else
        {
            auto& tops = Wm().m_TopLevel;
            auto at = tops.begin();
            // The top-level list runs front to back with topmost windows first. An ordinary window
            // skips that leading group: with two topmost windows and one ordinary one in the list,
            // it goes in at index 2. A topmost window goes straight to the front.
            if (!(dwExStyle & WS_EX_TOPMOST))
                while (at != tops.end() && FindWnd(*at) && (FindWnd(*at)->m_dwExStyle & WS_EX_TOPMOST))
                    ++at;
            tops.insert(at, hWnd);
        }
        cs.lpCreateParams = lpParam;
        cs.hInstance = hInstance;
        cs.hMenu = hMenu;
        cs.hwndParent = hWndParent;
        cs.cx = nWidth;
        cs.cy = nHeight;
        cs.x = X;
        cs.y = Y;
        cs.style = static_cast<LONG>(dwStyle);
        cs.lpszName = lpWindowName;
        cs.lpszClass = lpClassName;
        cs.dwExStyle = dwExStyle;
    }
    bool bChild = (dwStyle & WS_CHILD) != 0;
    if (!bChild)
    {
        StartWindowListener();
        MINMAXINFO mmi{};
        FillDefaultMinMax(hWnd, mmi);
        CallProc(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    // A top-level window's hMenu is its menu bar, there before the client area is first computed.
    if (!bChild && hMenu)
        AttachWindowMenu(hWnd, hMenu);
    // A zero result from WM_NCCREATE cancels creation. The error is set after DestroyWindow
    // because the teardown sends messages and may overwrite the last error.
    if (!CallProc(hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
    {
        DestroyWindow(hWnd);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    RecalcClient(hWnd);
    // WM_CREATE signals failure with -1, not with zero as WM_NCCREATE does. A procedure may also
    // destroy its own window during these messages, hence the IsWindow tests before going on and
    // before cleaning up.
    if (!IsWindow(hWnd) || CallProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        if (IsWindow(hWnd))
            DestroyWindow(hWnd);
        return nullptr;
    }
    if (!IsWindow(hWnd))
        return nullptr;
    RECT rc;
    GetClientRect(hWnd, &rc);
    // The first WM_SIZE and WM_MOVE are sent even for a hidden window, so a procedure can lay out
    // its contents before it is shown. The low word carries the width or x, the high word the
    // height or y.
    CallProc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELONG(rc.right, rc.bottom));
    POINT origin = ClientOriginRelative(hWnd);
    CallProc(hWnd, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
    if (!bChild)
        NotifyHostChanged(hWnd);
    // WS_VISIBLE was left out of the stored style, and ShowWindow now makes the window visible
    // with its usual side effects. The local dwStyle still has the caller's bit. If both are
    // given, WS_MAXIMIZE wins over WS_MINIMIZE.
    if (IsWindow(hWnd) && (dwStyle & WS_VISIBLE))
    {
        if (dwStyle & WS_MAXIMIZE)
            ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        else if (dwStyle & WS_MINIMIZE)
            ShowWindow(hWnd, SW_SHOWMINIMIZED);
        else
            ShowWindow(hWnd, SW_SHOW);
    }
    // Showing the window runs its procedure again, so the handle is returned only if the window
    // survived that.
    return IsWindow(hWnd) ? hWnd : nullptr;
}

// Works in stages: mark and hide the window, destroy the windows it owns, send WM_DESTROY down the
// tree, then send WM_NCDESTROY and remove the records from the bottom up. Only the thread that
// created the window may do this.
BOOL DestroyWindow(HWND hWnd)
{
    std::vector<HWND> owned;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!IsOwnThread(*w))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls DestroyWindow again on the same window gets success at once, and
        // the outer call finishes the job. Without this flag the teardown would recurse.
        if (w->m_bDestroying)
            return TRUE;
        w->m_bDestroying = true;
        // The owned handles are gathered first and destroyed after the loop, since each nested
        // DestroyWindow erases from the map being walked.
        if (!w->m_hParent)
            for (const auto& [h, other] : Wm().m_Windows)
                if (other->m_hOwner == hWnd && !other->m_bDestroying)
                    owned.push_back(h);
    }
    // Hidden first, so that nothing paints or activates it any more.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ActivateNextAfter(hWnd);
    for (HWND h : owned)
        DestroyWindow(h);
    std::vector<HWND> tree;
    {
        // The tree is collected only now, because hiding the window and destroying its owned
        // windows ran code that may have added or removed children. Marking the whole tree makes a
        // DestroyWindow on a child from a handler return early, leaving that child to the loops
        // below.
        cWmGuard guard(WmLock());
        CollectTree(hWnd, tree);
        for (HWND h : tree)
            if (cWindow* w = FindWnd(h))
                w->m_bDestroying = true;
        cThreadInput& t = ThreadInput(CurrentThreadId());
        if (std::find(tree.begin(), tree.end(), t.m_hFocus) != tree.end())
            t.m_hFocus = nullptr;
        if (std::find(tree.begin(), tree.end(), t.m_hCapture) != tree.end())
        {
            t.m_hCapture = nullptr;
            Wm().m_hGlobalCapture = nullptr;
        }
    }
    // WM_DESTROY goes to parents first, while their children still exist and can be queried.
    // WM_NCDESTROY goes in reverse, so a child has its last message and leaves the table before
    // its parent does.
    for (HWND h : tree)
        CallProc(h, WM_DESTROY, 0, 0);
    bool bTop = false;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
    {
        CallProc(*it, WM_NCDESTROY, 0, 0);
        ForgetWindowMenu(*it);
        std::shared_ptr<cWindow> keep; // destroyed after the lock is released
        HDC hOwnDC = nullptr;
        {
            cWmGuard guard(WmLock());
            auto found = Wm().m_Windows.find(*it);
            if (found == Wm().m_Windows.end())
                continue;
            keep = found->second;
            if (!keep->m_hParent)
                bTop = true;
            ForgetLocked(*keep);
            // The DC handle is copied out here so that DeleteDC can run after the lock is
            // released.
            hOwnDC = keep->m_hOwnDC;
            Wm().m_Windows.erase(found);
        }
        if (hOwnDC)
            DeleteDC(hOwnDC);
    }
    // The host is told only about top-level windows; children are given no backing store of their
    // own at creation.
    if (bTop)
        Host().WindowDestroyed(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    {
        cWmGuard guard(WmLock());
        if (FindWnd(hWnd) || hWnd == DesktopHandle())
            return TRUE;
        if (!Wm().m_Remote.count(hWnd))
            return FALSE;
    }
    // Reached only for a handle listed as remote. The query is made outside the lock so that it
    // does not hold up other threads' window calls.
    return RemoteIsWindow(hWnd);
}

// Looks at any depth but follows parent links only: a window is not its own child, and an owned
// dialog is not a child of its owner.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    while (w && w->m_hParent)
    {
        if (w->m_hParent == hWndParent)
            return TRUE;
        w = FindWnd(w->m_hParent);
    }
    return FALSE;
}

HWND GetParent(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A child gives its parent and a top-level window gives its owner, which may be null. Use
    // GetAncestor with GA_PARENT when an owner must not be mistaken for a parent.
    return w->m_hParent ? w->m_hParent : w->m_hOwner;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWndChild);
    if (hWndNewParent == DesktopHandle())
        hWndNewParent = nullptr;
    cWindow* p = hWndNewParent ? FindWnd(hWndNewParent) : nullptr;
    if (!w || (hWndNewParent && !p) || !(w->m_dwStyle & WS_CHILD) || !p)
    {
        // Turning children into top-level windows and back is not needed by the system.
        SetLastError(w && p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Refuses a move that would close a loop. If A contains B, then putting A under B climbs from
    // B to A and fails, as does putting A under itself. A loop would keep TopLevelOf and
    // CollectTree from ending.
    for (cWindow* a = p; a; a = a->m_hParent ? FindWnd(a->m_hParent) : nullptr)
        if (a == w)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND hOld = w->m_hParent;
    if (cWindow* old = FindWnd(hOld))
    {
        // The old parent is invalidated because the area the child covered now has to be drawn by
        // it.
        InvalidateLocked(*old, nullptr, true, false);
        RemoveFromList(old->m_Children, hWndChild);
    }
    w->m_hParent = hWndNewParent;
    p->m_Children.insert(p->m_Children.begin(), hWndChild);
    InvalidateLocked(*w, nullptr, true, true);
    return hOld;
}

HWND GetDesktopWindow()
{
    return DesktopHandle();
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (uCmd == GW_OWNER)
        return w->m_hOwner;
    if (uCmd == GW_CHILD)
        return w->m_Children.empty() ? nullptr : w->m_Children.front();
    const std::vector<HWND>* siblings = &Wm().m_TopLevel;
    if (w->m_hParent)
        siblings = &FindWnd(w->m_hParent)->m_Children;
    // Lists run front to back, so next means further behind. With siblings C, B, A and hWnd as B,
    // GW_HWNDNEXT gives A, GW_HWNDPREV gives C and GW_HWNDFIRST gives C. Stepping past either end
    // gives null.
    auto it = std::find(siblings->begin(), siblings->end(), hWnd);
    switch (uCmd)
    {
        case GW_HWNDFIRST:
            return siblings->front();
        case GW_HWNDLAST:
            return siblings->back();
        case GW_HWNDNEXT:
            return it + 1 == siblings->end() ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return it == siblings->begin() ? nullptr : *(it - 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hwnd);
    if (!w)
        return nullptr;
    switch (gaFlags)
    {
        case GA_PARENT:
            // Unlike GetParent, this never returns an owner; a top-level window gets the desktop.
            return w->m_hParent ? w->m_hParent : DesktopHandle();
        case GA_ROOT:
            return TopLevelOf(w)->m_hWnd;
        case GA_ROOTOWNER:
        {
            cWindow* t = TopLevelOf(w);
            // Climbs the owner chain and stops at an owner that is no longer in the table. For a
            // button in a dialog owned by a frame, GA_ROOT gives the dialog and GA_ROOTOWNER the
            // frame.
            while (t->m_hOwner && FindWnd(t->m_hOwner))
                t = FindWnd(t->m_hOwner);
            return t->m_hWnd;
        }
    }
    return nullptr;
}

// Walks a snapshot of all descendants, not just direct children, and runs the callback without the
// lock. Windows destroyed along the way are skipped, and ones created meanwhile are not visited.
// The result is TRUE even when the callback stops the walk.
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    std::vector<HWND> tree;
    {
        cWmGuard guard(WmLock());
        if (!FindWnd(hWndParent))
            return FALSE;
        CollectTree(hWndParent, tree);
    }
    for (size_t i = 1; i < tree.size(); ++i)
        if (IsWindow(tree[i]) && !lpEnumFunc(tree[i], lParam))
            break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    std::vector<HWND> tops;
    {
        cWmGuard guard(WmLock());
        // Copied for the same reason as in EnumChildWindows: the callback may reorder, create or
        // destroy top-level windows.
        tops = Wm().m_TopLevel;
    }
    for (HWND h : tops)
        if (IsWindow(h) && !lpEnumFunc(h, lParam))
            break;
    return TRUE;
}

// Windows in the local table belong to this process; others are answered from the remote table. On
// failure the result is 0 and the caller's process ID variable is left untouched.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    cWmGuard guard(WmLock());
    if (cWindow* w = FindWnd(hWnd))
    {
        if (lpdwProcessId)
            *lpdwProcessId = GetCurrentProcessId();
        return w->m_dwThreadId;
    }
    auto it = Wm().m_Remote.find(hWnd);
    if (it == Wm().m_Remote.end())
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpdwProcessId)
        *lpdwProcessId = it->second.m_dwProcessId;
    return it->second.m_dwThreadId;
}

// ---- Window longs --------------------------------------------------------------------------------

namespace
{

// Reads either a named negative index or an offset into the class's extra bytes. A false result
// means the index is not valid for this width, even though pValue may have been written, so
// callers must check the result first.
bool ReadLong(cWindow& w, int nIndex, LONG_PTR* pValue, bool bPtr)
{
    switch (nIndex)
    {
        case GWL_STYLE:
            *pValue = static_cast<LONG>(w.m_dwStyle);
            return true;
        case GWL_EXSTYLE:
            *pValue = static_cast<LONG>(w.m_dwExStyle);
            return true;
        case GWL_ID:
            *pValue = w.m_Id;
            return true;
        case GWL_USERDATA:
            *pValue = w.m_UserData;
            return true;
        case GWLP_WNDPROC:
            *pValue = reinterpret_cast<LONG_PTR>(w.m_pfnProc);
            // Code and handle values need pointer width, so the procedure, instance and parent
            // indexes are accepted only from the Ptr calls.
            return bPtr;
        case GWLP_HINSTANCE:
            *pValue = reinterpret_cast<LONG_PTR>(w.m_hInstance);
            return bPtr;
        case GWLP_HWNDPARENT:
            *pValue = reinterpret_cast<LONG_PTR>(w.m_hParent ? w.m_hParent : w.m_hOwner);
            return bPtr;
    }
    size_t width = bPtr ? sizeof(LONG_PTR) : sizeof(LONG);
    // The whole value must fit. With 8 extra bytes and 8-byte pointers, a pointer read at 0 fits,
    // but one at 4 would end at 12 and fails; a 4-byte LONG at 4 ends at 8 and fits.
    if (nIndex < 0 || static_cast<size_t>(nIndex) + width > w.m_Extra.size())
        return false;
    if (bPtr)
    {
        LONG_PTR v;
        // Offsets need not be aligned for the type, so the bytes are copied rather than read
        // through a cast pointer.
        std::memcpy(&v, &w.m_Extra[nIndex], sizeof(v));
        *pValue = v;
    }
    else
    {
        LONG v;
        std::memcpy(&v, &w.m_Extra[nIndex], sizeof(v));
        *pValue = v;
    }
    return true;
}

// Validates and fetches the old value under the lock, releases it to send WM_STYLECHANGING, then
// locks again to store. Indexes other than the two styles send no messages.
LONG_PTR WriteLong(HWND hWnd, int nIndex, LONG_PTR value, bool bPtr)
{
    STYLESTRUCT ss{};
    LONG_PTR old = 0;
    bool bStyle = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (!ReadLong(*w, nIndex, &old, bPtr))
        {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        if (bStyle)
        {
            ss.styleOld = static_cast<DWORD>(old);
            ss.styleNew = static_cast<DWORD>(value);
        }
    }
    // The procedure gets a pointer to ss and may edit styleNew, so the code below stores that
    // field and not the caller's value.
    if (bStyle)
        CallProcAnyThread(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&ss));
    bool bVisibilityChanged = false;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        // The message may have destroyed the window, so the earlier pointer cannot be reused.
        if (!w)
            return 0;
        switch (nIndex)
        {
            case GWL_STYLE:
                // XOR leaves the bits that differ, so this is true when either visibility or the
                // enabled state flips. Changing only a control's own style bits, for example,
                // causes no repaint here.
                bVisibilityChanged = ((w->m_dwStyle ^ ss.styleNew) & (WS_VISIBLE | WS_DISABLED)) != 0;
                w->m_dwStyle = ss.styleNew;
                break;
            case GWL_EXSTYLE:
                w->m_dwExStyle = ss.styleNew;
                break;
            case GWL_ID:
                w->m_Id = bPtr ? value : static_cast<LONG>(value);
                break;
            case GWL_USERDATA:
                w->m_UserData = bPtr ? value : static_cast<LONG>(value);
                break;
            case GWLP_WNDPROC:
                w->m_pfnProc = reinterpret_cast<WNDPROC>(value);
                break;
            case GWLP_HINSTANCE:
                w->m_hInstance = reinterpret_cast<HINSTANCE>(value);
                break;
            case GWLP_HWNDPARENT:
                // Only a top-level window's owner can be changed this way. For a child the call
                // stores nothing; SetParent is what moves it between child lists.
                if (!w->m_hParent)
                    w->m_hOwner = reinterpret_cast<HWND>(value);
                break;
            default:
                // The offset needs no second range check: ReadLong already accepted it at this
                // same width.
                if (bPtr)
                    std::memcpy(&w->m_Extra[nIndex], &value, sizeof(value));
                else
                {
                    LONG v = static_cast<LONG>(value);
                    std::memcpy(&w->m_Extra[nIndex], &v, sizeof(v));
                }
        }
        if (bVisibilityChanged && nIndex == GWL_STYLE)
        {
            if (w->m_hParent)
            {
                if (cWindow* p = FindWnd(w->m_hParent))
                    InvalidateLocked(*p, nullptr, true, false);
            }
            else
            {
                FitStore(*w);
            }
            InvalidateLocked(*w, nullptr, true, true);
        }
    }
    if (bStyle)
        CallProcAnyThread(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&ss));
    if (bStyle)
        NotifyHostChanged(GetAncestor(hWnd, GA_ROOT));
    // Zero can be a genuine old value, so the last error is cleared on success. A caller that gets
    // 0 can then tell the two cases apart.
    SetLastError(0);
    return old;
}

} // namespace

LONG GetWindowLongA(HWND hWnd, int nIndex)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    LONG_PTR v = 0;
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!ReadLong(*w, nIndex, &v, false))
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(v);
}

// The old value is cut to 32 bits, so pointers stored in the extra bytes have to go through the
// Ptr version, as the up-down control does with its state.
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    return static_cast<LONG>(WriteLong(hWnd, nIndex, dwNewLong, false));
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    LONG_PTR v = 0;
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!ReadLong(*w, nIndex, &v, true))
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return v;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return WriteLong(hWnd, nIndex, dwNewLong, true);
}

// ---- Properties ----------------------------------------------------------------------------------

namespace
{

// Makes property names case-insensitive for ASCII letters and gives integer atoms a text form:
// "UpDownOwner" becomes "UPDOWNOWNER" and atom 5 becomes "#5", the same key as the string "#5".
// Callers must reject null first, because it would pass as atom 0.
std::string PropKey(LPCSTR lpString)
{
    if (IS_INTRESOURCE(lpString))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(lpString));
    std::string key = lpString;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return key;
}

} // namespace

// Replaces the value if the key exists, so a name appears once per window. Null data keeps the
// entry with a null value, which is how the up-down detaches from a buddy.
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w || !lpString)
    {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::string key = PropKey(lpString);
    for (auto& p : w->m_Props)
        if (p.first == key)
        {
            p.second = hData;
            return TRUE;
        }
    w->m_Props.emplace_back(key, hData);
    return TRUE;
}

// A missing property and one stored as null both read as null.
HANDLE GetPropA(HWND hWnd, LPCSTR lpString)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w || !lpString)
        return nullptr;
    std::string key = PropKey(lpString);
    for (auto& p : w->m_Props)
        if (p.first == key)
            return p.second;
    return nullptr;
}

// Hands back the stored value without freeing it. Releasing whatever it refers to is up to the
// caller, also when a window is destroyed with properties still set, since those are merely
// dropped.
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w || !lpString)
        return nullptr;
    std::string key = PropKey(lpString);
    for (auto it = w->m_Props.begin(); it != w->m_Props.end(); ++it)
        if (it->first == key)
        {
            HANDLE h = it->second;
            w->m_Props.erase(it);
            return h;
        }
    return nullptr;
}

// ---- Text ----------------------------------------------------------------------------------------

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Text is set by message rather than written to the record, so subclasses and controls with
    // their own text handling see the change. A null string is sent as an empty one.
    return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) != 0;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0)
        return 0;
    // Terminated before anything can fail, so the caller has an empty string to read even for an
    // invalid window. ReadBuddy depends on this, as it parses the buffer without looking at the
    // returned length.
    lpString[0] = 0;
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd)
{
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}
