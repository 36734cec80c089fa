// Keyboard use of dialogs: IsDialogMessageA, tab and group order.
#include "user/dialog_manager.h"

#include <algorithm>

namespace
{

bool CanTakeFocus(HWND h)
{
    return IsWindowVisible(h) && IsWindowEnabled(h);
}

// The control of the dialog that holds hWnd (hWnd itself or the child of the dialog it lies in).
HWND DialogChildOf(HWND hDlg, HWND hWnd)
{
    while (hWnd && GetParent(hWnd) != hDlg)
        hWnd = GetParent(hWnd);
    return hWnd;
}

bool IsShiftDown()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The character after the text's "&" prefix ("&&" is a plain "&"), lower-cased; 0 when none.
char MnemonicOf(const char* text)
{
    for (const char* p = text; *p; ++p)
    {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1])
            ++p;
        else if (*p == '&')
        {
            if (p[1] == '&')
                ++p;
            else
                return LowerAscii(p[1]);
        }
    }
    return 0;
}

// A letter typed in a dialog (Alt with it, or alone where the focus control takes no characters)
// goes to the control whose label has it after "&", searching on from the focus: a button is
// pressed, a label moves the focus to the control after it. False when no label has it.
bool RunMnemonic(HWND hDlg, char c)
{
    c = LowerAscii(c);
    if (c <= ' ' || c >= 0x7F || c == '&')
        return false;
    const std::vector<HWND> list = plat::DialogControls(hDlg);
    const int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), DialogChildOf(hDlg, GetFocus()));
    const int start = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    for (int step = 1; step <= n; ++step)
    {
        HWND h = list[size_t(((start + step) % n + n) % n)];
        if (!IsWindowVisible(h))
            continue;
        const LRESULT code = SendMessageA(h, WM_GETDLGCODE, 0, 0);
        if (!(code &
              (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)))
            continue;
        char cls[16] = "";
        GetClassNameA(h, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(h, GWL_STYLE) & SS_NOPREFIX))
            continue;
        char text[256] = "";
        GetWindowTextA(h, text, sizeof text);
        if (MnemonicOf(text) != c)
            continue;
        // A label, or a group box, gives the focus to the control after it.
        const bool bLabel = (code & DLGC_STATIC) != 0;
        if (bLabel)
        {
            if (HWND next = GetNextDlgTabItem(hDlg, h, FALSE))
                plat::DlgSetFocus(hDlg, next);
            return true;
        }
        if (!IsWindowEnabled(h))
            continue;
        plat::DlgSetFocus(hDlg, h);
        SendMessageA(h, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

} // namespace

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> list = plat::DialogControls(hDlg);
    if (list.empty())
        return nullptr;
    const int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), hCtl ? DialogChildOf(hDlg, hCtl) : nullptr);
    int start = it == list.end() ? (bPrevious ? 0 : n - 1) : static_cast<int>(it - list.begin());
    for (int step = 1; step <= n; ++step)
    {
        const int i = ((start + (bPrevious ? -step : step)) % n + n) % n;
        HWND c = list[size_t(i)];
        if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && CanTakeFocus(c))
            return c;
    }
    return hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> list = plat::DialogControls(hDlg);
    auto it = std::find(list.begin(), list.end(), hCtl ? DialogChildOf(hDlg, hCtl) : nullptr);
    if (it == list.end())
        return list.empty() ? nullptr : list.front();
    // The group runs from the nearest WS_GROUP control at or before hCtl to the one before the next.
    size_t first = static_cast<size_t>(it - list.begin());
    while (first > 0 && !(GetWindowLongA(list[first], GWL_STYLE) & WS_GROUP))
        --first;
    size_t end = first + 1;
    while (end < list.size() && !(GetWindowLongA(list[end], GWL_STYLE) & WS_GROUP))
        ++end;
    const int n = static_cast<int>(end - first);
    const int at = static_cast<int>(it - list.begin()) - static_cast<int>(first);
    for (int step = 1; step <= n; ++step)
    {
        const int i = ((at + (bPrevious ? -step : step)) % n + n) % n;
        HWND c = list[first + size_t(i)];
        if (CanTakeFocus(c))
            return c;
    }
    return hCtl;
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg)
{
    if (!hDlg || !lpMsg || !IsWindow(hDlg))
        return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))
        return FALSE;
    // Keys typed go to the focus window. A key message addressed to the dialog itself while one of
    // its controls has the focus was posted there (the editor copies each key to its dialog after
    // the control had it): it is the dialog's own to handle, not a second press of the key, so
    // Enter that a dropped list or a multi-line edit took does not press the default button after
    // all, nor does a copied letter run a mnemonic again.
    if (lpMsg->hwnd == hDlg && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_CHAR))
    {
        HWND focus = GetFocus();
        if (focus && focus != hDlg && IsChild(hDlg, focus))
        {
            TranslateMessage(lpMsg);
            DispatchMessageA(lpMsg);
            return TRUE;
        }
    }
    const LRESULT code =
        (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_CHAR) && lpMsg->hwnd
            ? SendMessageA(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg))
            : 0;
    if (lpMsg->message == WM_KEYDOWN && !(code & DLGC_WANTALLKEYS))
    {
        HWND focus = GetFocus();
        switch (lpMsg->wParam)
        {
            case VK_TAB:
                if (code & DLGC_WANTTAB)
                    break;
                if (HWND next = GetNextDlgTabItem(hDlg, focus, IsShiftDown()))
                    plat::DlgSetFocus(hDlg, next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
            {
                if (code & DLGC_WANTARROWS)
                    break;
                const BOOL bBack = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(hDlg, focus, bBack);
                if (next && next != focus)
                {
                    plat::DlgSetFocus(hDlg, next);
                    // An automatic radio button is chosen by moving onto it.
                    const LRESULT nextCode = SendMessageA(next, WM_GETDLGCODE, 0, 0);
                    if ((nextCode & DLGC_RADIOBUTTON) &&
                        (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                        SendMessageA(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            case VK_RETURN:
            {
                int id = IDOK;
                HWND btn = focus && IsChild(hDlg, focus) ? focus : nullptr;
                const LRESULT focusCode = btn ? SendMessageA(btn, WM_GETDLGCODE, 0, 0) : 0;
                if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                    id = GetDlgCtrlID(btn);
                else
                {
                    const LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
                    if (HIWORD(def) == DC_HASDEFID)
                        id = LOWORD(def);
                }
                HWND target = GetDlgItem(hDlg, id);
                if (target && !IsWindowEnabled(target))
                    MessageBeep(0);
                else
                    SendMessageA(hDlg, WM_COMMAND, MAKELONG(id, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(target));
                return TRUE;
            }
            case VK_ESCAPE:
            {
                HWND cancel = GetDlgItem(hDlg, IDCANCEL);
                if (cancel && !IsWindowEnabled(cancel))
                    MessageBeep(0);
                else
                    SendMessageA(hDlg, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            default:
                break;
        }
    }
    else if (lpMsg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
    {
        // Tab, Enter and Escape were handled as keys; their characters go nowhere.
        if (lpMsg->wParam == '\t' || lpMsg->wParam == '\r' || lpMsg->wParam == 0x1B)
            return TRUE;
        if (RunMnemonic(hDlg, static_cast<char>(lpMsg->wParam)))
            return TRUE;
    }
    else if (lpMsg->message == WM_SYSCHAR && RunMnemonic(hDlg, static_cast<char>(lpMsg->wParam)))
        return TRUE;
    TranslateMessage(lpMsg);
    DispatchMessageA(lpMsg);
    return TRUE;
}
