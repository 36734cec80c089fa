// The host: what shows the windows and where their input comes from. The window manager tells it
// what changed; it feeds input back through the calls at the end of this header. Two exist: the
// SDL host (real windows) and the null host (no display; tests drive input and read pixels).
// Internal to the platform layer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace plat
{

class cHost
{
public:
    virtual ~cHost() = default;
    virtual const char* Name() const = 0;

    // A top-level window's position, size, visibility, state, title, owner or z-order changed, or it
    // was created. Any thread, no window manager lock held.
    virtual void WindowChanged(HWND hTop) { (void)hTop; }
    virtual void WindowDestroyed(HWND hTop) { (void)hTop; }
    // Pixels of a top-level window's store changed (store coordinates).
    virtual void PixelsChanged(HWND hTop, const RECT& rc)
    {
        (void)hTop;
        (void)rc;
    }
    // Called by every message retrieval; a host that must run on one thread does its work when
    // called there. The interval is how long a waiting retrieval may sleep before it calls again.
    virtual void Pump() {}
    virtual DWORD PumpIntervalMs() { return INFINITE; }

    virtual void CursorChanged() {}
    virtual void WarpCursor(POINT ptScreen) { (void)ptScreen; }
    virtual void Beep() {}
    // Where the focus window's composition is drawn (screen coordinates); rc empty: text input ends.
    virtual void TextInputArea(const RECT& rcScreen) { (void)rcScreen; }
};

// The work area the host's desktop leaves to windows (screen coordinates).
void SetHostWorkArea(const RECT& rc);

// The environment variable through which ShellExecuteA hands a child its show command.
constexpr const char* kShowCommandVariable = "MOSSGROVE_SHOW_COMMAND";

// The SDL host, started on the calling thread (which must be the one that runs the program's
// windows); null when no display can be opened.
cHost* StartSdlHost();

// The null host until PlatformStartup picks another.
cHost& Host();
void SetHost(cHost* pHost);
cHost& NullHost();

// ---- Input from the host ----------------------------------------------------------------------------
// Any thread. Each goes to the thread that owns the window concerned and becomes messages there;
// those that return a DWORD give that thread (0 when no window took it).

DWORD InputMouseMove(POINT ptScreen);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON at the cursor.
DWORD InputMouseButton(UINT uVkButton, bool bDown);
// The press of a quick click, to be followed by InputMouseButton (uVkButton, false): as that press,
// and the thread that takes it generates no WM_TIMER until it has taken the release. A hand's quick
// click is let go long before any repeat delay, so a repeat that the press starts (an up-down's
// arrow) must not fire in the time the caller takes between the two, however long that is.
DWORD InputMouseClickPress(UINT uVkButton);
void InputMouseWheel(int nDelta);
// cp932Char: what the key types with the host's layout (one character, empty when none or unknown).
DWORD InputKey(UINT uVk, UINT uScan, bool bExtended, bool bDown, const std::string& cp932Char);
// The composition text (CP932) and its caret; empty text while composing clears it.
void InputComposition(const std::string& cp932Text, int nCursorBytes);
// The composition ended with a result (empty: cancelled).
DWORD InputCompositionResult(const std::string& cp932Text);
// The user asked to close the window from its frame: WM_SYSCOMMAND SC_CLOSE.
void InputCloseRequest(HWND hTop);
// The user minimised, maximised or restored the window through its frame (SC_MINIMIZE, ...).
void InputSysCommand(HWND hTop, UINT uCommand);
// The user moved or sized the window's client area (screen coordinates of the client area).
void InputClientMoved(HWND hTop, const RECT& rcClientScreen);
// The host's window got or lost the keyboard focus of the desktop.
void InputActivated(HWND hTop);
void InputDeactivated();
// Files were dropped at the point (screen coordinates): absolute Linux paths in UTF-8. The window
// there that accepts files (or its nearest parent that does) gets one WM_DROPFILES.
void InputDropFiles(POINT ptScreen, const std::vector<std::string>& utf8Paths);
// Whether the thread has retrieved all the input given to it and has since found its queue empty:
// it did what that input asked for and came back for more (true when the thread is gone).
bool InputHandled(DWORD dwThread);

// The keyboard scan code (set 1) of a virtual key, for the key messages' lParam; 0 when unknown.
UINT ScanCodeOfVk(UINT uVk);

// For hosts showing a window: its client size and a copy of its pixels (0x00RRGGBB, top-down),
// with the caret inverted when it is in this window and in its visible blink phase.
bool CopyWindowPixels(HWND hTop, std::vector<DWORD>& out, LONG* pnWidth, LONG* pnHeight, bool bCaret);
// What the host shows for a top-level window.
struct cTopWindowInfo
{
    bool m_bExists = false;
    bool m_bVisible = false;
    bool m_bMinimized = false;
    bool m_bMaximized = false;
    bool m_bEnabled = true;
    bool m_bTopmost = false;
    bool m_bResizable = false;
    bool m_bDecorated = true;
    bool m_bNoActivate = false; // WS_EX_NOACTIVATE: never takes the keyboard from the program's windows
    // The buttons of its title bar, as the style gives a caption them: a window without WS_SYSMENU
    // has none, and its title the whole bar.
    bool m_bCloseBox = true;
    bool m_bMinimizeBox = true;
    bool m_bMaximizeBox = true;
    RECT m_rcClient{0, 0, 0, 0}; // screen
    std::string m_strUtf8Title;
    HWND m_hOwner = nullptr;
    HICON m_hIcon = nullptr; // WM_SETICON's big icon, else its small one, else the class's
};
cTopWindowInfo GetTopWindowInfo(HWND hTop);
// The cursor that the windows asked for: 0 none shown, else the IDC_ number.
int CurrentCursorShape();

} // namespace plat
