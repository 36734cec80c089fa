// The keyboard hook that gives the dialog in front a copy of every key, even while one of its
// controls has the focus. Navigation keys come as the private message WM_HOOK_NAVKEY, which the
// dialog base turns back into WM_KEYDOWN; Tab is never copied, and keys the input method is
// composing with are left alone. The hook never swallows a key.
#pragma once

#include <windows.h>

// Posted by the hook for the navigation keys (wParam the key, lParam its key data).
#define WM_HOOK_NAVKEY 2024

class cHook
{
public:
    cHook();
    virtual ~cHook();

    // Serves the dialog window: its "cHook" property points here. Installs the thread's hook on
    // the first call (a failed installation is tried again by the next call). True while a hook is
    // installed.
    bool Set(HWND hWnd, int bModeless);
    // Removes the thread's hook (at program exit).
    static void Unset();
    static bool IsNavKey(WPARAM key);
    // Set while Ctrl is held in a dialog, as the hook saw it.
    static int IsCtrlHeld();

    HWND m_hWnd;
    int m_bModeless;

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
};
