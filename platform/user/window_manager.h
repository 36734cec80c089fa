// The window manager's state: classes, windows, the per-thread input state, and the helpers the
// user/ files share. Internal to the platform layer.
//
// Locking: one recursive lock (WmLock) guards everything here. It is never held while a window
// procedure, a hook or a timer procedure runs, nor while waiting; it may be held while taking the
// kernel's wait lock (posting, waking a queue), never the other way round.
#pragma once

#include "kernel/message_queue.h"

#include <functional>
#include <imm.h>
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat
{

std::recursive_mutex& WmLock();
typedef std::lock_guard<std::recursive_mutex> cWmGuard;

// Installs the queue hooks on first use; every entry point that makes window state calls it.
void EnsureWindowManager();
// FillRect's COLOR_ index + 1 brushes read the system colours (sys_colors.cpp).
void RegisterSysColors();
// The thread's keyboard hooks on a key message about to be retrieved; true: drop it. No lock held.
bool RunKeyboardHooks(const MSG& msg, bool bRemove);

struct cWindowClass
{
    std::string m_strName;
    ATOM m_Atom = 0;
    WNDCLASSEXA m_Info{}; // lpszClassName and lpszMenuName point into this object's strings
    std::string m_strMenuName;
    bool m_bMenuIsId = false;
    bool m_bSystem = false; // built in: every instance sees it
    int m_nWindows = 0;
};

// Pixels of a top-level window's client area, 32 bits (0x00RRGGBB), top-down. Child windows draw
// into their top-level window's store.
struct cBackStore
{
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::vector<DWORD> m_Pixels;
    // This store as from's pixels at the new size: what both cover kept, the rest black.
    void CopyResized(const cBackStore& from, LONG nWidth, LONG nHeight);
};

struct cWindow
{
    HWND m_hWnd = nullptr;
    std::shared_ptr<cWindowClass> m_pClass;
    DWORD m_dwThreadId = 0;
    std::shared_ptr<cMessageQueue> m_pQueue;
    HWND m_hParent = nullptr;     // child windows only
    HWND m_hOwner = nullptr;      // top-level windows only
    std::vector<HWND> m_Children; // z-order, topmost first
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    WNDPROC m_pfnProc = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LONG_PTR m_UserData = 0;
    LONG_PTR m_Id = 0;
    std::vector<BYTE> m_Extra;
    std::string m_strText;
    RECT m_rcWindow{0, 0, 0, 0}; // parent client coordinates (top-level: screen)
    RECT m_rcClient{0, 0, 0, 0}; // relative to m_rcWindow's top-left corner
    RECT m_rcRestore{0, 0, 0, 0};
    bool m_bHasRestore = false;
    std::vector<std::pair<std::string, HANDLE>> m_Props;
    // Painting: the update rectangle in client coordinates.
    bool m_bUpdate = false;
    RECT m_rcUpdate{0, 0, 0, 0};
    bool m_bErase = false;
    bool m_bNcPaint = false;
    bool m_bInternalPaint = false;
    bool m_bNoRedraw = false;             // WM_SETREDRAW FALSE
    std::shared_ptr<cBackStore> m_pStore; // top-level windows
    bool m_bStoreLive = false;            // shown once: the store has the window's size from then on
    HDC m_hOwnDC = nullptr;               // CS_OWNDC
    bool m_bDestroying = false;
    HICON m_hIconBig = nullptr;
    HICON m_hIconSmall = nullptr;
    std::string m_strTemplate; // "#104" or the name of the dialog template it was made from
};

// Another program's top-level window as FindWindowA found it.
struct cRemoteWindow
{
    HWND m_hLocal = nullptr;
    DWORD m_dwProcessId = 0;
    DWORD m_dwThreadId = 0;
    unsigned long long m_RemoteHandle = 0;
};

struct cTimer
{
    HWND m_hWnd;
    UINT_PTR m_uId;
    UINT m_uElapse;
    TIMERPROC m_pfnProc;
    DWORD m_dwDue;
    DWORD m_dwThreadId;
};

struct cHook
{
    HHOOK m_hHook;
    HOOKPROC m_pfnProc;
    DWORD m_dwThreadId;
    bool m_bRemoved = false;
};

// Input the host delivered, waiting to become messages on the thread that owns its window.
struct cRawInput
{
    enum eKind
    {
        kMouseMove,
        kButton,
        kWheel,
        kKey,
        kComposition,
        kCompositionEnd,
        kActivate,
        kDeactivate,
        kClientMoved,
    } m_Kind = kMouseMove;
    HWND m_hTop = nullptr; // the top-level window under the cursor (or with the capture)
    POINT m_pt{0, 0};      // screen
    UINT m_uVk = 0;        // key, or VK_LBUTTON / VK_RBUTTON / VK_MBUTTON
    bool m_bDown = false;
    bool m_bWasDown = false; // keys: already down before (auto-repeat)
    bool m_bAlt = false;     // keys: Alt and Ctrl as they were when the key came, not when it is read
    bool m_bCtrl = false;
    int m_nWheel = 0;
    UINT m_uScan = 0;
    bool m_bExtended = false;
    std::string m_strChar;   // CP932 character a key gives (empty: from the fixed layout)
    std::string m_strText;   // composition or result text, CP932
    int m_nCursor = 0;       // caret in the composition, bytes
    WPARAM m_uMouseKeys = 0; // MK_ flags after the event
    RECT m_rc{0, 0, 0, 0};   // kClientMoved: the new client area on the screen
    // Brought by the receiving thread's own pump during the look under way: that look leaves it to
    // the next one (see GenerateInput).
    bool m_bThisLook = false;
};

// A converted input message, with what it carries beside MSG: a key's character (for
// TranslateMessage) or the composition text that WM_IME_COMPOSITION reports.
struct cInputMsg
{
    MSG m_Msg;
    std::string m_strText;
    int m_nCursor = 0;
};

struct cThreadInput
{
    std::deque<cRawInput> m_Raw;
    std::deque<cInputMsg> m_Input; // converted, not yet retrieved
    bool m_bQuit = false;
    int m_nQuitCode = 0;
    HWND m_hActive = nullptr;
    HWND m_hFocus = nullptr;
    HWND m_hCapture = nullptr;
    // The character that the last generated WM_KEYDOWN gives, for TranslateMessage.
    MSG m_LastKey{};
    std::string m_strLastKeyChar;
    int m_nSendDepth = 0; // procedures running for another thread's SendMessageA
    // The button of a quick click whose release this thread has not taken yet: its timers wait
    // until then (see InputMouseClickPress); 0 when none.
    UINT m_uTimersHeldBy = 0;
    // Double-click detection.
    HWND m_hLastClick = nullptr;
    UINT m_uLastClickButton = 0;
    DWORD m_dwLastClickTime = 0;
    POINT m_ptLastClick{0, 0};
    bool m_bLastWasDouble = false;
    // The caret.
    HWND m_hCaret = nullptr;
    POINT m_ptCaret{0, 0};
    SIZE m_szCaret{0, 0};
    int m_nCaretHide = 1;
    bool m_bCaretGrey = false;
    // The input method.
    std::string m_strCompText;
    int m_nCompCursor = 0;
    std::string m_strResultText;
    bool m_bComposing = false;
    COMPOSITIONFORM m_CompForm{};
};

// The window manager's tables, under WmLock.
struct cWmState
{
    std::map<HWND, std::shared_ptr<cWindow>> m_Windows;
    std::vector<HWND> m_TopLevel; // z-order, topmost first
    std::map<HWND, cRemoteWindow> m_Remote;
    std::vector<std::shared_ptr<cWindowClass>> m_Classes;
    std::map<DWORD, cThreadInput> m_Threads;
    std::vector<cTimer> m_Timers;
    std::vector<std::shared_ptr<cHook>> m_Hooks;
    HWND m_hForeground = nullptr;
    HWND m_hGlobalCapture = nullptr; // the window with the capture, of whichever thread
    POINT m_ptCursor{0, 0};
    BYTE m_abKeyDown[256] = {};    // physical state (GetAsyncKeyState)
    BYTE m_abKeyPressed[256] = {}; // pressed since the last GetAsyncKeyState of the key
    BYTE m_abKeyState[256] = {};   // as of the retrieved messages (GetKeyState): 0x80 down, 1 toggled
    HCURSOR m_hCursor = nullptr;
    int m_nCursorCount = 0;
    UINT_PTR m_uNextTimerId = 0x7FFF;
    ULONG_PTR m_NextHandle = 0x10020;
};

// Under WmLock.
cWmState& Wm();
cWindow* FindWnd(HWND hWnd);
cThreadInput& ThreadInput(DWORD dwThreadId);
HWND NewHandle();
HWND DesktopHandle();

// Window procedures run through these (no lock held). CallProc runs on the calling thread.
LRESULT CallProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT SendInternal(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Runs fn on the window's own thread, as a message sent to it that no window procedure sees: for
// a reader of what that thread paints. False when the window is gone.
bool RunOnWindowThread(HWND hWnd, const std::function<void()>& fn);

// Geometry, under WmLock. Points in screen coordinates.
cWindow* TopLevelOf(cWindow* pWnd);
POINT ClientOriginOnScreen(cWindow& wnd);
POINT WindowOriginOnScreen(cWindow& wnd);
// Where the client area lies in its top-level window's store, and the part of that the window may
// draw on (clipped by every ancestor's client area); false when nothing of it can be drawn.
POINT ClientOriginInStore(cWindow& wnd);
// What a top-level window's store holds, relative to the window's top-left corner: the window less
// the frame the host draws (caption and borders), so the menu bar and the window's own scroll bars
// are drawn into the store beside the client area; it is what the host shows.
RECT StoreRectInWindow(const cWindow& top);
POINT StoreOriginOnScreen(cWindow& top);
bool VisibleInStore(cWindow& wnd, bool bWholeWindow, RECT* prcVisible);
// The window and all its ancestors have WS_VISIBLE and none switched redrawing off.
bool IsShownLocked(cWindow& wnd);
bool IsEnabledLocked(cWindow& wnd);
// Non-client sizes of a style (the frame AdjustWindowRectEx adds).
RECT FrameMargins(DWORD dwStyle, DWORD dwExStyle, bool bChild, bool bMenu);
// A top-level window whose frame the host draws (a caption or a sizing frame); the host shows any
// other top-level window whole, its borders drawn by the layer.
bool HostDrawsFrame(DWORD dwStyle);

// Painting, under WmLock.
void InvalidateLocked(cWindow& wnd, const RECT* prcClient, bool bErase, bool bFrame);
void WakeOwner(cWindow& wnd);
void ResizeStore(cWindow& w, LONG nWidth, LONG nHeight);
// Under WmLock: a top-level window's store at the size of its client area, or empty while the
// window was never shown.
void FitStore(cWindow& w);

// The work area (SPI_GETWORKAREA): the host's, else the screen less a task bar.
RECT WorkArea();
// The defaults DefWindowProcA gives WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
void DefWindowPosChanging(HWND hWnd, WINDOWPOS* wp);
void DefWindowPosChanged(HWND hWnd, const WINDOWPOS* wp);

// Activation and focus (no lock held).
void ActivateWindow(HWND hWnd, bool bByMouse);
void DeactivateForeground();
// After a window stops being able to be active (hidden, destroyed, disabled): activates its owner or
// another window of the thread.
void ActivateNextAfter(HWND hWnd);

// Runs the procedure on the window's thread: at once there, through SendInternal from elsewhere.
LRESULT CallProcAnyThread(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The MINMAXINFO a window starts from before WM_GETMINMAXINFO (screen-sized limits).
void FillDefaultMinMax(HWND hWnd, MINMAXINFO& mmi);
// Sends WM_NCCALCSIZE and keeps the client rectangle it gives; true when the client area's size
// changed.
bool RecalcClient(HWND hWnd);
// The client area's top-left corner in the parent's client coordinates (top-level: the screen), as
// WM_MOVE reports it.
POINT ClientOriginRelative(HWND hWnd);
// Whether another program's window still exists.
BOOL RemoteIsWindow(HWND hWnd);

// Sends to another program's window (WM_COPYDATA only).
LRESULT RemoteSend(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Posts to another program's top-level window (WM_CLOSE only, without parameters): 0 once that
// program has queued it, else ERROR_ACCESS_DENIED for any other message and
// ERROR_INVALID_WINDOW_HANDLE when the window or its program is gone.
DWORD RemotePost(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The retrieval filters of PeekMessageA for a message of ours (the window manager's lock may be
// held).
bool PassesFilter(HWND hFilter, UINT wMin, UINT wMax, const MSG& msg);
// Spans a look at the calling thread's queue (the host's pump and the generation after it): the
// input that the pump hands to this thread arrives after the look began, so the look does not take
// it. On Windows input that comes while the program works waits for its next retrieval, and the idle
// work a program does between two retrievals sees the new key and button states first.
class cOwnLook
{
public:
    cOwnLook();
    ~cOwnLook();
    cOwnLook(const cOwnLook&) = delete;
    cOwnLook& operator=(const cOwnLook&) = delete;
};
// Whether the thread has input it has not retrieved yet (raw or converted). Under WmLock.
bool InputWaitingLocked(DWORD dwThreadId);
// The generated messages of the calling thread, in the order retrieval looks at them. No lock held.
// With kLookOnly in wRemoveMsg: only whether input waits, converting none of it.
bool GenerateInput(HWND hWnd, UINT wMin, UINT wMax, UINT wRemoveMsg, MSG* pMsg);
bool GeneratePaint(HWND hWnd, UINT wMin, UINT wMax, MSG* pMsg);
bool GenerateTimer(HWND hWnd, UINT wMin, UINT wMax, UINT wRemoveMsg, MSG* pMsg, DWORD* pdwWakeMs);
bool IsTimerProc(HWND hWnd, UINT_PTR id, TIMERPROC proc);

// The host's view (host.h) of things that changed: under no lock.
void NotifyHostChanged(HWND hTop);

} // namespace plat
