// The dialogs' keyboard hook.
#include "common/hook.h"

#include "common/message_box.h"

#include <imm.h>

namespace
{

constexpr char kHookProp[] = "cHook";

// One hook and one Ctrl flag serve all cHook objects; HookProc finds the object concerned through
// the active window's property.
HHOOK g_hHook = nullptr;
int g_bCtrlHeld = 0;

// Whether the input method holds a composition for the window (Enter then confirms it).
bool IsComposing(HWND hWnd)
{
    HIMC imc = ImmGetContext(hWnd);
    if (!imc)
    {
        DebugBox("Err ImmGetContext");
        return false;
    }
    // With no buffer the call returns the composition's size in bytes; errors are negative, hence
    // the test for more than 0.
    const LONG n = ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0);
    ImmReleaseContext(hWnd, imc);
    return n > 0;
}

} // namespace

cHook::cHook() : m_hWnd(nullptr), m_bModeless(0) {}

cHook::~cHook() = default;

bool cHook::Set(HWND hWnd, int bModeless)
{
    SetPropA(hWnd, kHookProp, this);
    m_hWnd = hWnd;
    m_bModeless = bModeless;
    // The hook covers the calling thread only, so the first call must come from the thread that
    // runs the dialogs.
    if (!g_hHook)
        g_hHook = SetWindowsHookExA(WH_KEYBOARD, &cHook::HookProc, nullptr, GetCurrentThreadId());
    return g_hHook != nullptr;
}

void cHook::Unset()
{
    if (g_hHook)
    {
        UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
    }
}

bool cHook::IsNavKey(WPARAM key)
{
    switch (key)
    {
        case VK_SPACE:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_DELETE:
            return true;
        default:
            return key >= VK_F1 && key <= VK_F8;
    }
}

int cHook::IsCtrlHeld()
{
    return g_bCtrlHeld;
}

LRESULT CALLBACK cHook::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A negative code must only be passed on; HC_NOREMOVE marks a key that was merely peeked at
    // and will come again, so copying it would post it twice.
    if (code >= 0 && code != HC_NOREMOVE)
    {
        HWND active = GetActiveWindow();
        auto* hook = active ? static_cast<cHook*>(GetPropA(active, kHookProp)) : nullptr;
        // An object given a new window by Set no longer matches its old window's property.
        if (hook && hook->m_hWnd == active)
        {
            bool bPostDown = false;
            // Bit 31 of the key data is set on release.
            if (static_cast<DWORD>(lParam) & 0x80000000u)
            {
                // Cleared before the test below, so a modeless dialog still gets the release of
                // Ctrl itself.
                if (wParam == VK_CONTROL)
                    g_bCtrlHeld = 0;
                if (!(hook->m_bModeless && g_bCtrlHeld))
                    PostMessageA(active, WM_KEYUP, wParam, lParam);
            }
            else if (wParam == VK_TAB)
            {
                // never copied
            }
            else if (wParam == VK_RETURN)
                bPostDown = !IsComposing(active); // an Enter that confirms a composition stays there
            else if (!IsComposing(active) && IsNavKey(wParam))
                PostMessageA(active, WM_HOOK_NAVKEY, wParam, lParam);
            else
            {
                // Set before the test below, so a modeless dialog gets neither the Ctrl press nor
                // the ordinary keys pressed with it.
                if (wParam == VK_CONTROL)
                    g_bCtrlHeld = 1;
                bPostDown = true;
            }
            if (bPostDown && !(hook->m_bModeless && g_bCtrlHeld))
                PostMessageA(active, WM_KEYDOWN, wParam, lParam);
        }
    }
    return CallNextHookEx(g_hHook, code, wParam, lParam);
}
