// The calls that reach a dialog's controls by id.
#include "user/dialog_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reaches a dialog's controls through their numeric ids. GetDlgItem walks the direct children in
// z-order and returns the first whose id agrees in the low 16 bits, so a second control with the
// same id is not reached. Apart from GetDlgCtrlID, which reads the id of one window, the other
// calls find their control this way and then send it a message or use its window text. The integer
// calls convert to and from decimal on top of the text calls.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    if (!IsWindow(hDlg))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (static_cast<WORD>(GetWindowLongA(c, GWL_ID)) == static_cast<WORD>(nIDDlgItem))
            return c;
    SetLastError(1421L); // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    // Only a WS_CHILD window has an id to report; others answer 0, which a child may also have as
    // its id.
    if (!IsWindow(hWnd) || !(GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        return 0;
    return static_cast<int>(GetWindowLongA(hWnd, GWL_ID));
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetDlgItem(hDlg, nIDDlgItem);
    return h ? SendMessageA(h, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    HWND h = GetDlgItem(hDlg, nIDDlgItem);
    return h ? SetWindowTextA(h, lpString) : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    HWND h = GetDlgItem(hDlg, nIDDlgItem);
    if (!h)
    {
        // The buffer is ended even when the control is missing, so a caller that ignores the 0
        // reads an empty string and not old bytes.
        if (lpString && cchMax > 0)
            lpString[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(h, lpString, cchMax));
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    char buf[16];
    if (bSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(uValue));
    else
        std::snprintf(buf, sizeof buf, "%u", uValue);
    return SetDlgItemTextA(hDlg, nIDDlgItem, buf);
}

// Accepts spaces, a minus sign if bSigned, digits, then spaces; other text gives 0. Since 0 is
// also a valid number, only lpTranslated tells the two apart.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    if (lpTranslated)
        *lpTranslated = FALSE;
    char buf[64];
    if (!GetDlgItem(hDlg, nIDDlgItem))
        return 0;
    GetDlgItemTextA(hDlg, nIDDlgItem, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ')
        ++p;
    bool bNegative = false;
    if (bSigned && *p == '-')
    {
        bNegative = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // Testing the limit after each digit keeps v within 32 bits before the next
        // multiplication, so a long run of digits cannot overflow it.
        v = v * 10 + static_cast<unsigned>(*p - '0');
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    // The negative side reaches one further: "-2147483648" is taken, "2147483648" is refused when
    // signed.
    if (bSigned && (bNegative ? v > 0x80000000ull : v > 0x7FFFFFFFull))
        return 0;
    if (lpTranslated)
        *lpTranslated = TRUE;
    return bNegative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    HWND h = GetDlgItem(hDlg, nIDButton);
    if (!h)
        return FALSE;
    SendMessageA(h, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    HWND h = GetDlgItem(hDlg, nIDButton);
    return h ? static_cast<UINT>(SendMessageA(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    BOOL bFound = FALSE;
    // Ids without a control are skipped. If nIDCheckButton lies outside the range, the whole range
    // ends up unchecked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    {
        HWND h = GetDlgItem(hDlg, id);
        if (!h)
            continue;
        bFound = TRUE;
        SendMessageA(h, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return bFound;
}
