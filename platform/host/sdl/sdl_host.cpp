// The SDL host: each top-level window an SDL window showing its client area; SDL's input turned
// into the window manager's input. SDL's video runs on the thread that started it, so every SDL call
// happens in Pump on that thread; other threads only leave work for it.
#include "host/host.h"
#include "host/sdl/sdl_present.h"
#include "host/sdl/sdl_title_buttons.h"
#include "gdi/gdi_surface.h"
#include "kernel/cp932.h"
#include "kernel/thread.h"
#include "mm/joystick.h"
#include "mm/mixer.h"
#include "user/resource_image.h"

#include <SDL.h>

#include <map>
#include <mutex>
#include <set>
#include <unistd.h>

namespace plat
{
namespace
{

UINT VkOfKey(const SDL_Keysym& k)
{
    SDL_Keycode c = k.sym;
    if (c >= SDLK_a && c <= SDLK_z)
        return static_cast<UINT>('A' + (c - SDLK_a));
    if (c >= SDLK_0 && c <= SDLK_9)
        return static_cast<UINT>('0' + (c - SDLK_0));
    if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (k.scancode - SDL_SCANCODE_F1);
    if (k.scancode >= SDL_SCANCODE_KP_1 && k.scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD1 + (k.scancode - SDL_SCANCODE_KP_1);
    switch (k.scancode)
    {
        case SDL_SCANCODE_KP_0:
            return VK_NUMPAD0;
        case SDL_SCANCODE_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDL_SCANCODE_KP_PLUS:
            return VK_ADD;
        case SDL_SCANCODE_KP_MINUS:
            return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PERIOD:
            return VK_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE:
            return VK_DIVIDE;
        case SDL_SCANCODE_KP_ENTER:
            return VK_RETURN;
        case SDL_SCANCODE_RETURN:
            return VK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return VK_MENU;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_PAUSE:
            return VK_PAUSE;
        case SDL_SCANCODE_PRINTSCREEN:
            return VK_SNAPSHOT;
        case SDL_SCANCODE_APPLICATION:
            return VK_APPS;
        case SDL_SCANCODE_LGUI:
            return VK_LWIN;
        case SDL_SCANCODE_RGUI:
            return VK_RWIN;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDL_SCANCODE_SCROLLLOCK:
            return VK_SCROLL;
        case SDL_SCANCODE_LANG1:
            return VK_KANA;
        case SDL_SCANCODE_LANG2:
            return VK_KANJI;
        case SDL_SCANCODE_INTERNATIONAL4:
            return VK_CONVERT;
        case SDL_SCANCODE_INTERNATIONAL5:
            return VK_NONCONVERT;
        default:
            break;
    }
    switch (c)
    {
        case ';':
        case ':':
            return VK_OEM_1;
        case '=':
        case '+':
            return VK_OEM_PLUS;
        case ',':
            return VK_OEM_COMMA;
        case '-':
            return VK_OEM_MINUS;
        case '.':
            return VK_OEM_PERIOD;
        case '/':
            return VK_OEM_2;
        case '`':
        case '@':
            return VK_OEM_3;
        case '[':
            return VK_OEM_4;
        case '\\':
            return VK_OEM_5;
        case ']':
            return VK_OEM_6;
        case '\'':
        case '^':
            return VK_OEM_7;
    }
    return 0;
}

struct cShown
{
    SDL_Window* m_pWindow = nullptr;
    cTopWindowInfo m_Info;
    // The desktop has not placed the window at the program's place since it was made or the
    // program moved it hidden: its next show may need the desktop's shift taken back.
    bool m_bPlaceOnShow = true;
    // Shown at m_ptAsked since m_dwPlacingSince; where the desktop puts it is not told yet.
    bool m_bPlacing = false;
    POINT m_ptAsked{0, 0};
    DWORD m_dwPlacingSince = 0;
};

// How long a shown window waits for the desktop's frame before its place counts as the desktop's.
constexpr DWORD kPlacingMs = 500;
// The longest a button's change waits for the program to take the one before (see NextEvent): a
// thread that leaves its input unread does not stop the mouse for longer.
constexpr DWORD kButtonWaitMs = 1000;

class cSdlHost : public cHost
{
public:
    explicit cSdlHost(DWORD dwThread) : m_dwThread(dwThread) {}

    const char* Name() const override { return "sdl"; }

    void WindowChanged(HWND hTop) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Changed.insert(hTop);
    }
    void WindowDestroyed(HWND hTop) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Changed.insert(hTop);
    }
    void PixelsChanged(HWND hTop, const RECT& rc) override
    {
        if (CurrentThreadId() != m_dwThread)
            m_bDrawnElsewhere.store(true, std::memory_order_relaxed);
        m_Present.Frames().Painted(hTop, rc);
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Dirty.insert(hTop);
    }
    // Only this thread's pumps show what is drawn and read the input. Drawing done on this thread is
    // followed by a retrieval that pumps at once; a program that draws on another thread (a game's
    // frames) and reads the input there each frame is pumped every millisecond, so that a frame is
    // shown, and a key seen, as soon as a loop that looks every millisecond would.
    DWORD PumpIntervalMs() override
    {
        if (CurrentThreadId() != m_dwThread)
            return INFINITE;
        return m_bDrawnElsewhere.load(std::memory_order_relaxed) ? 1 : 10;
    }
    void CursorChanged() override { m_bCursorChanged = true; }
    void WarpCursor(POINT pt) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_bWarp = true;
        m_ptWarp = pt;
    }
    void Beep() override
    {
        // SDL has no bell; a terminal, when there is one, rings.
        if (isatty(2))
            (void)!write(2, "\a", 1);
    }
    void TextInputArea(const RECT& rc) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_bTextRect = true;
        m_rcText = rc;
    }

    void Pump() override
    {
        if (CurrentThreadId() != m_dwThread)
            return;
        ApplyChanges();
        Events();
        SettlePlacing();
        PollSdlJoysticks();
        Present();
    }

    cSdlPresent& PresentTarget() { return m_Present; }

private:
    HWND WindowOf(Uint32 id)
    {
        for (auto& [h, s] : m_Shown)
            if (s.m_pWindow && SDL_GetWindowID(s.m_pWindow) == id)
                return h;
        return nullptr;
    }

    void ApplyChanges()
    {
        std::set<HWND> changed;
        bool bWarp, bTextRect;
        POINT ptWarp;
        RECT rcText;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            changed.swap(m_Changed);
            bWarp = m_bWarp;
            m_bWarp = false;
            ptWarp = m_ptWarp;
            bTextRect = m_bTextRect;
            m_bTextRect = false;
            rcText = m_rcText;
        }
        for (HWND h : changed)
            Apply(h);
        if (m_bPassFocus)
            PassFocus();
        if (bWarp)
            SDL_WarpMouseGlobal(ptWarp.x, ptWarp.y);
        if (bTextRect)
        {
            SDL_Rect r{rcText.left, rcText.top, rcText.right - rcText.left, rcText.bottom - rcText.top};
            SDL_SetTextInputRect(&r);
        }
        if (m_bCursorChanged.exchange(false))
        {
            int shape = CurrentCursorShape();
            SDL_ShowCursor(shape ? SDL_ENABLE : SDL_DISABLE);
            SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
            switch (shape)
            {
                case 32513:
                    id = SDL_SYSTEM_CURSOR_IBEAM;
                    break;
                case 32514:
                    id = SDL_SYSTEM_CURSOR_WAIT;
                    break;
                case 32515:
                    id = SDL_SYSTEM_CURSOR_CROSSHAIR;
                    break;
                case 32642:
                    id = SDL_SYSTEM_CURSOR_SIZENWSE;
                    break;
                case 32643:
                    id = SDL_SYSTEM_CURSOR_SIZENESW;
                    break;
                case 32644:
                    id = SDL_SYSTEM_CURSOR_SIZEWE;
                    break;
                case 32645:
                    id = SDL_SYSTEM_CURSOR_SIZENS;
                    break;
                case 32646:
                    id = SDL_SYSTEM_CURSOR_SIZEALL;
                    break;
                case 32648:
                    id = SDL_SYSTEM_CURSOR_NO;
                    break;
                case 32649:
                    id = SDL_SYSTEM_CURSOR_HAND;
                    break;
                case 32650:
                    id = SDL_SYSTEM_CURSOR_WAITARROW;
                    break;
            }
            if (!m_Cursors.count(id))
                m_Cursors[id] = SDL_CreateSystemCursor(id);
            if (m_Cursors[id])
                SDL_SetCursor(m_Cursors[id]);
        }
    }

    // A window that lies wholly outside every display (the editor's application window at 9999,
    // 9999) is not mapped while it shows normally: on Windows it is there but nobody sees it. It
    // still has activation, focus and messages; minimised it stands in the task bar as an icon.
    static bool OutsideEveryDisplay(const RECT& rc)
    {
        const int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i)
        {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) == 0 && rc.left < b.x + b.w && rc.right > b.x &&
                rc.top < b.y + b.h && rc.bottom > b.y)
                return false;
        }
        return n > 0;
    }

    // The task bar and the window manager show the program's icon.
    static void SetIcon(SDL_Window* pWindow, HICON hIcon)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> argb;
        if (!GetIconPixels(hIcon, w, h, argb) || w <= 0 || h <= 0 ||
            argb.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
            return;
        SDL_Surface* pIcon =
            SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!pIcon)
            return;
        SDL_SetWindowIcon(pWindow, pIcon);
        SDL_FreeSurface(pIcon);
    }

    void Apply(HWND h)
    {
        cTopWindowInfo info = GetTopWindowInfo(h);
        if (info.m_bExists && info.m_bVisible && !info.m_bMinimized && OutsideEveryDisplay(info.m_rcClient))
            info.m_bVisible = false;
        cShown& s = m_Shown[h];
        if (!info.m_bExists)
        {
            m_Present.Forget(h);
            if (s.m_pWindow)
            {
                GivingUpFocus(s.m_pWindow);
                SDL_DestroyWindow(s.m_pWindow);
            }
            m_Shown.erase(h);
            return;
        }
        int w = std::max<LONG>(1, info.m_rcClient.right - info.m_rcClient.left);
        int ht = std::max<LONG>(1, info.m_rcClient.bottom - info.m_rcClient.top);
        if (!s.m_pWindow)
        {
            // Menus, drop-down lists and tool tips are popups the desktop gives no focus.
            Uint32 flags = SDL_WINDOW_HIDDEN | (info.m_bDecorated ? 0 : SDL_WINDOW_BORDERLESS) |
                           (info.m_bResizable ? SDL_WINDOW_RESIZABLE : 0) |
                           (info.m_bNoActivate ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR : 0);
            s.m_pWindow = SDL_CreateWindow(info.m_strUtf8Title.c_str(), info.m_rcClient.left,
                                           info.m_rcClient.top, w, ht, flags);
            if (!s.m_pWindow)
                return;
            s.m_Info = cTopWindowInfo{};
        }
        const cTopWindowInfo& old = s.m_Info;
        if (info.m_strUtf8Title != old.m_strUtf8Title)
            SDL_SetWindowTitle(s.m_pWindow, info.m_strUtf8Title.c_str());
        if (info.m_hIcon != old.m_hIcon && info.m_hIcon)
            SetIcon(s.m_pWindow, info.m_hIcon);
        if (!info.m_bMinimized && !info.m_bMaximized && !m_Present.ShownFullScreen(h))
        {
            if (info.m_rcClient.left != old.m_rcClient.left || info.m_rcClient.top != old.m_rcClient.top)
            {
                SDL_SetWindowPosition(s.m_pWindow, info.m_rcClient.left, info.m_rcClient.top);
                s.m_bPlacing = false;
                if (!old.m_bVisible)
                    s.m_bPlaceOnShow = true;
            }
            if (w != old.m_rcClient.right - old.m_rcClient.left ||
                ht != old.m_rcClient.bottom - old.m_rcClient.top)
                SDL_SetWindowSize(s.m_pWindow, w, ht);
        }
        SDL_SetWindowResizable(s.m_pWindow, info.m_bResizable ? SDL_TRUE : SDL_FALSE);
        if (!m_Present.ShownFullScreen(h))
        {
            SDL_SetWindowBordered(s.m_pWindow, info.m_bDecorated ? SDL_TRUE : SDL_FALSE);
            // Asked again with every change of the frame, which rewrites the hints that name them.
            if (info.m_bDecorated &&
                (info.m_bDecorated != old.m_bDecorated || info.m_bResizable != old.m_bResizable ||
                 info.m_bCloseBox != old.m_bCloseBox || info.m_bMinimizeBox != old.m_bMinimizeBox ||
                 info.m_bMaximizeBox != old.m_bMaximizeBox))
                AskTitleButtons(s.m_pWindow, info.m_bCloseBox, info.m_bMinimizeBox, info.m_bMaximizeBox,
                                info.m_bResizable);
        }
        SDL_SetWindowAlwaysOnTop(s.m_pWindow,
                                 info.m_bTopmost && !m_Present.Frames().Dialogs(h) ? SDL_TRUE : SDL_FALSE);
        if (info.m_hOwner != old.m_hOwner && info.m_hOwner && m_Shown.count(info.m_hOwner) &&
            m_Shown[info.m_hOwner].m_pWindow)
            SDL_SetWindowModalFor(s.m_pWindow, m_Shown[info.m_hOwner].m_pWindow);
        if (info.m_bVisible && !old.m_bVisible)
        {
            // Popups and full-screen windows are placed by the program alone; a window without a
            // frame is not shifted by one.
            if (s.m_bPlaceOnShow && info.m_bDecorated && !info.m_bNoActivate && !info.m_bMinimized &&
                !info.m_bMaximized && !m_Present.ShownFullScreen(h) && !m_Present.Frames().FullScreen(h))
            {
                s.m_bPlacing = true;
                s.m_ptAsked = POINT{info.m_rcClient.left, info.m_rcClient.top};
                s.m_dwPlacingSince = GetTickCount();
            }
            s.m_bPlaceOnShow = false;
            SDL_ShowWindow(s.m_pWindow);
        }
        if (!info.m_bVisible && old.m_bVisible)
        {
            GivingUpFocus(s.m_pWindow);
            SDL_HideWindow(s.m_pWindow);
        }
        if (info.m_bMinimized && !old.m_bMinimized)
            SDL_MinimizeWindow(s.m_pWindow);
        else if (info.m_bMaximized && !old.m_bMaximized)
            SDL_MaximizeWindow(s.m_pWindow);
        else if (!info.m_bMinimized && !info.m_bMaximized && (old.m_bMinimized || old.m_bMaximized))
            SDL_RestoreWindow(s.m_pWindow);
        if (info.m_bVisible && GetForegroundWindow() == h && !info.m_bNoActivate)
            SDL_RaiseWindow(s.m_pWindow);
        s.m_Info = info;
        if (m_Present.Follow(h, s.m_pWindow, info))
            RaiseOthers(h);
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Dirty.insert(h);
    }

    // Once, after a show: the window goes back to the program's place when the desktop shifted it by
    // exactly its frame; any other place the desktop chose stays, and is told as a move. Moves seen
    // meanwhile wait for this, so the program never hears of the shift.
    void SettlePlacing()
    {
        for (auto& [h, s] : m_Shown)
        {
            if (!s.m_bPlacing || !s.m_pWindow)
                continue;
            if (!s.m_Info.m_bVisible || s.m_Info.m_bMinimized || s.m_Info.m_bMaximized ||
                m_Present.ShownFullScreen(h))
            {
                s.m_bPlacing = false;
                continue;
            }
            int x = 0, y = 0, nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
            SDL_GetWindowPosition(s.m_pWindow, &x, &y);
            const POINT now{x, y};
            const bool bBorders =
                SDL_GetWindowBordersSize(s.m_pWindow, &nTop, &nLeft, &nBottom, &nRight) == 0;
            if (bBorders && ShiftedByBorders(s.m_ptAsked, now, nLeft, nTop))
                SDL_SetWindowPosition(s.m_pWindow, s.m_ptAsked.x, s.m_ptAsked.y);
            else if (GetTickCount() - s.m_dwPlacingSince < kPlacingMs)
                continue;
            s.m_bPlacing = false;
            TellPlace(h, s);
        }
    }

    // The desktop moved or sized the window: the program hears of its new client area.
    void TellPlace(HWND h, cShown& s)
    {
        if (s.m_Info.m_bMinimized || s.m_Info.m_bMaximized || m_Present.ShownFullScreen(h))
            return;
        int x, y, w, ht;
        SDL_GetWindowPosition(s.m_pWindow, &x, &y);
        SDL_GetWindowSize(s.m_pWindow, &w, &ht);
        RECT rc{x, y, x + w, y + ht};
        const RECT& o = s.m_Info.m_rcClient;
        if (rc.left != o.left || rc.top != o.top || rc.right != o.right || rc.bottom != o.bottom)
        {
            s.m_Info.m_rcClient = rc;
            InputClientMoved(h, rc);
        }
    }

    // A window that goes while it has the keyboard (an owned dialog closing) leaves the desktop's
    // focus nowhere when no window manager picks the next one. Windows gives it to the window the
    // program activates then, so it goes there.
    void GivingUpFocus(SDL_Window* pWindow)
    {
        if (SDL_GetKeyboardFocus() == pWindow)
            m_bPassFocus = true;
    }

    // Waits until the program has activated a window shown here.
    void PassFocus()
    {
        auto it = m_Shown.find(GetForegroundWindow());
        if (it == m_Shown.end() || !it->second.m_pWindow || !it->second.m_Info.m_bVisible ||
            it->second.m_Info.m_bMinimized || it->second.m_Info.m_bNoActivate)
            return;
        m_bPassFocus = false;
        if (SDL_GetKeyboardFocus() == it->second.m_pWindow)
            return;
        SDL_RaiseWindow(it->second.m_pWindow);
        SDL_SetWindowInputFocus(it->second.m_pWindow);
    }

    // A full-screen window lets the program's other windows show over it.
    void RaiseOthers(HWND hFull)
    {
        for (auto& [h, s] : m_Shown)
            if (h != hFull && s.m_pWindow && s.m_Info.m_bVisible)
                SDL_RaiseWindow(s.m_pWindow);
    }

    POINT ToScreen(Uint32 windowId, int x, int y)
    {
        HWND h = WindowOf(windowId);
        if (!h)
            return POINT{x, y};
        const cTopWindowInfo& i = m_Shown[h].m_Info;
        m_Present.MapPoint(h, m_Shown[h].m_pWindow, x, y);
        return POINT{i.m_rcClient.left + x, i.m_rcClient.top + y};
    }

    // The files of one drop become one WM_DROPFILES, at the pointer when it lies over the window
    // the files were dropped on (SDL gives no drop point), else at the window's client centre.
    void DeliverDrop(Uint32 windowId)
    {
        std::vector<std::string> files;
        files.swap(m_DropFiles);
        HWND h = WindowOf(windowId);
        if (!h || files.empty())
            return;
        const RECT& rc = m_Shown[h].m_Info.m_rcClient;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        POINT pt{x, y};
        if (x < rc.left || y < rc.top || x >= rc.right || y >= rc.bottom)
            pt = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        InputDropFiles(pt, files);
    }

    // The next event to hand over, false when none is due. A change of a mouse button waits until
    // the program has handled the one before and come back to wait: a press and its release that
    // come in one look (a quick tap, a busy program) would otherwise be one button state that the
    // program's idle work never sees held, and a release taken while it still works on the press
    // reaches its messages before its idle work, so a click that it reads from the button state
    // between messages (a popup menu) is lost. The events behind a waiting one wait with it, so they
    // keep their order.
    bool NextEvent(SDL_Event& e)
    {
        if (m_bEventWaits)
            e = m_WaitingEvent;
        else if (!SDL_PollEvent(&e))
            return false;
        const bool bButton = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
        if (bButton && m_dwButtonThread && !InputHandled(m_dwButtonThread))
        {
            if (!m_bEventWaits)
            {
                m_bEventWaits = true;
                m_WaitingEvent = e;
                m_dwWaitingSince = GetTickCount();
            }
            if (GetTickCount() - m_dwWaitingSince < kButtonWaitMs)
                return false;
        }
        m_bEventWaits = false;
        return true;
    }

    void Events()
    {
        SDL_Event e;
        bool bLost = false, bBack = false;
        while (NextEvent(e))
        {
            switch (e.type)
            {
                case SDL_MOUSEMOTION:
                    InputMouseMove(ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                {
                    InputMouseMove(ToScreen(e.button.windowID, e.button.x, e.button.y));
                    UINT vk = e.button.button == SDL_BUTTON_LEFT    ? VK_LBUTTON
                              : e.button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                                                                    : VK_MBUTTON;
                    m_dwButtonThread = InputMouseButton(vk, e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    InputMouseWheel(e.wheel.y * WHEEL_DELTA);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                {
                    UINT vk = VkOfKey(e.key.keysym);
                    if (!vk)
                        break;
                    std::string ch;
                    SDL_Event next;
                    // The character the key types follows it at once as text input: take it with the
                    // key. Only the very next event is this key's: the text of a later key (the
                    // letter typed after Shift went down) stays that key's.
                    if (e.type == SDL_KEYDOWN &&
                        SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                        next.type == SDL_TEXTINPUT && next.text.text[0] && !next.text.text[1] &&
                        !(next.text.text[0] & 0x80))
                    {
                        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
                        ch = next.text.text;
                    }
                    InputKey(vk, static_cast<UINT>(e.key.keysym.scancode), false, e.type == SDL_KEYDOWN, ch);
                    break;
                }
                case SDL_TEXTINPUT:
                    InputCompositionResult(Utf8ToCp932(e.text.text));
                    break;
                case SDL_TEXTEDITING:
                {
                    std::string text = e.edit.text;
                    // The caret comes in characters; the messages count bytes of code page 932.
                    std::string before;
                    int n = 0;
                    for (size_t i = 0; i < text.size() && n < e.edit.start; ++n)
                    {
                        size_t len = 1;
                        unsigned char b = static_cast<unsigned char>(text[i]);
                        len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                        before += text.substr(i, len);
                        i += len;
                    }
                    InputComposition(Utf8ToCp932(text), static_cast<int>(Utf8ToCp932(before).size()));
                    break;
                }
                case SDL_DROPBEGIN:
                    m_DropFiles.clear();
                    break;
                case SDL_DROPFILE:
                    if (e.drop.file)
                    {
                        m_DropFiles.push_back(e.drop.file);
                        SDL_free(e.drop.file);
                    }
                    m_DropWindow = e.drop.windowID;
                    break;
                case SDL_DROPTEXT:
                    SDL_free(e.drop.file);
                    break;
                case SDL_DROPCOMPLETE:
                    DeliverDrop(e.drop.windowID ? e.drop.windowID : m_DropWindow);
                    break;
                case SDL_WINDOWEVENT:
                {
                    HWND h = WindowOf(e.window.windowID);
                    if (!h)
                        break;
                    switch (e.window.event)
                    {
                        case SDL_WINDOWEVENT_CLOSE:
                            InputCloseRequest(h);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            // A popup that got the desktop's focus anyway keeps the program active and
                            // leaves the keyboard where it was.
                            m_bPassFocus = false;
                            if (m_Shown[h].m_Info.m_bNoActivate)
                                break;
                            bBack = true;
                            InputActivated(h);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            bLost = true;
                            break;
                        case SDL_WINDOWEVENT_MOVED:
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        {
                            // A hidden window is not the desktop's to move: the one it reports
                            // then is the desktop giving the window back without its frame (one
                            // frame up and left), and it shows at the program's place again.
                            cShown& s = m_Shown[h];
                            if (!s.m_bPlacing && s.m_Info.m_bVisible)
                                TellPlace(h, s);
                            break;
                        }
                        case SDL_WINDOWEVENT_MINIMIZED:
                            m_Present.Minimized(h);
                            if (!m_Shown[h].m_Info.m_bMinimized)
                                InputSysCommand(h, SC_MINIMIZE);
                            break;
                        case SDL_WINDOWEVENT_MAXIMIZED:
                            if (!m_Shown[h].m_Info.m_bMaximized)
                                InputSysCommand(h, SC_MAXIMIZE);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                            bBack = true;
                            if (m_Shown[h].m_Info.m_bMinimized || m_Shown[h].m_Info.m_bMaximized)
                                InputSysCommand(h, SC_RESTORE);
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                        {
                            std::lock_guard<std::mutex> guard(m_Lock);
                            m_Dirty.insert(h);
                            break;
                        }
                    }
                    break;
                }
            }
        }
        // The focus went elsewhere when no window of ours holds it after the events: a window that
        // got it and lost it again in one look leaves the program inactive.
        if (bLost && !SDL_GetKeyboardFocus())
        {
            InputDeactivated();
            m_Present.Deactivated();
        }
        if (bBack)
            m_Present.Reactivated();
    }

    void Present()
    {
        std::set<HWND> dirty;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            dirty.swap(m_Dirty);
        }
        // Windows with new frames, or whose full screen lets dialogs over it now.
        for (HWND h : m_Present.Frames().TakeChanged())
        {
            auto it = m_Shown.find(h);
            if (it == m_Shown.end() || !it->second.m_pWindow)
                continue;
            dirty.insert(h);
            if (m_Present.Follow(h, it->second.m_pWindow, it->second.m_Info))
                RaiseOthers(h);
        }
        // The caret blinks: the window holding it is shown again now and then.
        DWORD dwNow = GetTickCount();
        if (dwNow - m_dwLastBlink >= GetCaretBlinkTime() / 2)
        {
            m_dwLastBlink = dwNow;
            for (auto& [h, s] : m_Shown)
                if (s.m_Info.m_bVisible)
                    dirty.insert(h);
        }
        for (HWND h : dirty)
        {
            auto it = m_Shown.find(h);
            if (it == m_Shown.end() || !it->second.m_pWindow || !it->second.m_Info.m_bVisible)
                continue;
            std::vector<DWORD> pixels;
            LONG w = 0, ht = 0;
            // A full-screen window shows its frame only; another shows its GDI pixels with its
            // frame over them.
            bool bGdi = !m_Present.Frames().FullScreen(h) && CopyWindowPixels(h, pixels, &w, &ht, true) &&
                        w > 0 && ht > 0;
            SDL_Surface* surface = SDL_GetWindowSurface(it->second.m_pWindow);
            if (!surface)
                continue;
            if (!m_Present.Frames().Compose(h, pixels, w, ht, surface->w, surface->h) && !bGdi)
                continue;
            int cw = std::min<int>(w, surface->w), ch = std::min<int>(ht, surface->h);
            SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4, surface->format->format,
                              surface->pixels, surface->pitch);
            SDL_UpdateWindowSurface(it->second.m_pWindow);
        }
    }

    DWORD m_dwThread;
    std::mutex m_Lock;
    std::set<HWND> m_Changed;
    std::set<HWND> m_Dirty;
    bool m_bWarp = false;
    POINT m_ptWarp{0, 0};
    bool m_bTextRect = false;
    RECT m_rcText{0, 0, 0, 0};
    std::atomic<bool> m_bCursorChanged{true};
    std::atomic<bool> m_bDrawnElsewhere{false}; // a window's pixels changed on another thread
    cSdlPresent m_Present;
    std::map<HWND, cShown> m_Shown;
    std::map<int, SDL_Cursor*> m_Cursors;
    DWORD m_dwLastBlink = 0;
    std::vector<std::string> m_DropFiles; // UTF-8 names of the drop under way
    Uint32 m_DropWindow = 0;
    // A window of ours gave up the keyboard, or none has had it yet: the active one takes it. A
    // program the user starts comes to the front with its first window, as on Windows, whatever
    // the desktop does with new windows (one that keeps the focus where the user worked last leaves
    // a game waiting behind it while it is inactive).
    bool m_bPassFocus = true;
    // A mouse button event waiting for the program to take the one before (NextEvent).
    bool m_bEventWaits = false;
    SDL_Event m_WaitingEvent{};
    DWORD m_dwWaitingSince = 0;
    DWORD m_dwButtonThread = 0; // the thread that took the last button event
};

} // namespace

cHost* StartSdlHost()
{
    static cSdlHost* host = nullptr;
    if (host)
        return host;
    // SDL would turn SIGINT and SIGTERM into a quit event, which no window of the system asks for:
    // the signals keep their own meaning, so Ctrl+C or a kill ends the program as it ends any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that brings a window the desktop's focus is a click too: WM_MOUSEACTIVATE decides
    // whether it is eaten. SDL would drop it, and under a click-to-focus desktop that is the first
    // click on every other window (a palette's entry, a dialog's button).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's own surface, not a GPU texture behind it: making the texture re-creates the
    // window at its first present, which the desktop then places anew (one frame's width further
    // off than the place it was shown at) and which loses its owner (the window it stays above).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0)
    {
        cDisplayFormat f = GetDisplayFormat();
        f.nWidth = mode.w;
        f.nHeight = mode.h;
        SetDisplayFormat(f);
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        SetHostWorkArea(RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h});
    SDL_StartTextInput();
    // Sound plays on the host's audio device from now on; without one the mix keeps real time.
    StartSdlAudio();
    host = new cSdlHost(CurrentThreadId()); // lives for the run: threads may still pump at exit
    // The drawing interfaces' frames go to the host's windows as long as the host runs.
    SetPresentTarget(&host->PresentTarget());
    return host;
}

} // namespace plat
