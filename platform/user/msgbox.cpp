// MessageBoxA: a modal dialog made in memory from the flags, the text and the caption, laid out in
// dialog units of the same 9-point font the programs' own dialogs use.
#include "user/dialog_draw.h"
#include "user/dialog_manager.h"

#include <algorithm>
#include <vector>

namespace plat
{
namespace
{

// Shows a message box by building a dialog template in memory and running it modally. MessageBoxA
// measures the text and caption in pixels, turns the sizes into dialog units, and places the
// label, buttons and icon. The box's state lives on its stack, reaches BoxProc through
// WM_INITDIALOG and is kept in DWLP_USER while the dialog runs. BoxProc sets the default button,
// paints the icon and ends the dialog with the id of the button pressed, which becomes the result.
// Windows disabled for a task-modal box are enabled again before returning.
constexpr WORD kTextId = 0xFFFF;
constexpr int kIconPx = 32;

struct cBoxButton
{
    int m_nId;
    const char* m_pszText;
};

// The order is the order on screen from left to right, and also what the default-button flags
// count along. An unlisted type gives a lone OK, so the list is never empty; the size() - 1 of the
// callers relies on that.
std::vector<cBoxButton> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "中止(&A)"}, {IDRETRY, "再試行(&R)"}, {IDIGNORE, "無視(&I)"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}, {IDCANCEL, "キャンセル"}};
        case MB_YESNO:
            return {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "再試行(&R)"}, {IDCANCEL, "キャンセル"}};
        default:
            return {{IDOK, "OK"}};
    }
}

struct cBoxState
{
    UINT m_uType = 0;
    std::vector<cBoxButton> m_vButtons;
    // In pixels of the dialog's client area; it must be filled before the dialog is created, since
    // WM_PAINT draws from it.
    RECT m_rcIcon{0, 0, 0, 0};
};

// The icons of the four kinds, drawn as classic shapes: a red disc with a cross, a yellow triangle
// with "!", a blue disc with "i" or "?".
void DrawBoxIcon(HDC hdc, const RECT& rc, UINT icon)
{
    const int n = kIconPx;
    const bool bTriangle = icon == MB_ICONEXCLAMATION;
    const COLORREF fill = icon == MB_ICONHAND ? RGB(220, 0, 0)
                          : bTriangle         ? RGB(255, 220, 0)
                                              : RGB(0, 80, 220);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // The triangle widens by one pixel on each side every second row: row 2 has only x =
            // 16, and row 31 reaches from x = 1 to 31.
            bool bIn;
            if (bTriangle)
                bIn = y >= 2 && 2 * std::abs(x - n / 2) <= (y - 2) + 1;
            else
            {
                // Coordinates are doubled so that the centre can lie between pixels 15 and 16: x =
                // 0 gives -31 and x = 31 gives 31. The radius of 30 is then 15 real pixels.
                const int dx = 2 * x - (n - 1), dy = 2 * y - (n - 1);
                bIn = dx * dx + dy * dy <= (n - 2) * (n - 2);
            }
            if (bIn)
                SetPixel(hdc, rc.left + x, rc.top + y, fill);
        }
    const COLORREF mark = bTriangle ? RGB(0, 0, 0) : RGB(255, 255, 255);
    if (icon == MB_ICONHAND)
    {
        // Both diagonals of the cross are drawn in one pass, the second mirrored by n - 1 - i; t
        // makes each three pixels wide.
        for (int i = 9; i < n - 9; ++i)
            for (int t = -1; t <= 1; ++t)
            {
                SetPixel(hdc, rc.left + i + t, rc.top + i, mark);
                SetPixel(hdc, rc.left + n - 1 - i + t, rc.top + i, mark);
            }
        return;
    }
    // "!", "i" and "?" as a stroke and a dot.
    const int cx = rc.left + n / 2;
    const bool bDotFirst = icon == MB_ICONASTERISK;
    // For "i" the dot fills rows 8 to 10 and the stroke rows 14 to 25; for the others the stroke
    // comes first, rows 10 to 20, and the dot fills rows 24 to 26.
    const int strokeTop = rc.top + (bDotFirst ? 14 : 10), strokeBottom = rc.top + (bDotFirst ? 26 : 21);
    const int dotTop = rc.top + (bDotFirst ? 8 : 24);
    for (int y = strokeTop; y < strokeBottom; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            SetPixel(hdc, x, y, mark);
    // The question mark gets a bar to the left on rows 7 to 9, joining the top of the stroke at
    // row 10.
    if (icon == MB_ICONQUESTION)
        for (int x = cx - 5; x <= cx + 1; ++x)
            for (int y = rc.top + 7; y <= rc.top + 9; ++y)
                SetPixel(hdc, x, y, mark);
    for (int y = dotTop; y < dotTop + 3; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            SetPixel(hdc, x, y, mark);
}

INT_PTR CALLBACK BoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, so the other messages test it before use.
    auto* st = reinterpret_cast<cBoxState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (msg)
    {
        case WM_INITDIALOG:
        {
            st = reinterpret_cast<cBoxState*>(lParam);
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            // The default-button flags sit in bits 8 and up: MB_DEFBUTTON2 (0x100) gives index 1.
            // An index past the end falls back to the last button, so MB_DEFBUTTON4 with two
            // buttons also gives 1.
            const size_t def = std::min<size_t>((st->m_uType & MB_DEFMASK) >> 8, st->m_vButtons.size() - 1);
            HWND hDef = GetDlgItem(hDlg, st->m_vButtons[def].m_nId);
            SendMessageA(hDlg, DM_SETDEFID, st->m_vButtons[def].m_nId, 0);
            DlgSetFocus(hDlg, hDef);
            return FALSE; // the focus is set
        }
        case WM_COMMAND:
        {
            if (!st || HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            int id = LOWORD(wParam);
            bool bKnown = false;
            for (const cBoxButton& b : st->m_vButtons)
                bKnown |= b.m_nId == id;
            // Escape and the close box: IDCANCEL where there is a Cancel button, IDOK for a lone OK.
            if (!bKnown && id == IDCANCEL && st->m_vButtons.size() == 1 && st->m_vButtons[0].m_nId == IDOK)
            {
                id = IDOK;
                bKnown = true;
            }
            // An id without a button does nothing: Escape in a Yes/No box leaves it open, because
            // neither answer stands for a cancel.
            if (bKnown)
                EndDialog(hDlg, id);
            return TRUE;
        }
        case WM_PAINT:
        {
            // Without an icon there is nothing to draw here, and FALSE leaves the painting to the
            // dialog's default handling.
            if (!st || !(st->m_uType & MB_ICONMASK))
                return FALSE;
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hDlg, &ps);
            if (hdc)
                DrawBoxIcon(hdc, st->m_rcIcon, st->m_uType & MB_ICONMASK);
            EndPaint(hDlg, &ps);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

struct cDisabledWindows
{
    std::vector<HWND> m_vList;
};

BOOL CALLBACK CollectEnabled(HWND h, LPARAM lParam)
{
    auto* d = reinterpret_cast<cDisabledWindows*>(lParam);
    // Windows that were already disabled are left out; otherwise closing the box would enable
    // windows the program wanted disabled.
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && IsWindowEnabled(h))
        d->m_vList.push_back(h);
    return TRUE;
}

} // namespace
} // namespace plat

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (hWnd && !IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    plat::cBoxState st;
    st.m_uType = uType;
    st.m_vButtons = plat::ButtonsOf(uType);
    const std::string text = lpText ? lpText : "";

    plat::cDlgTemplate t;
    t.m_dwStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    // The close box is offered only where BoxProc has an answer for IDCANCEL: a Cancel button, or
    // a single OK that stands in for it.
    const bool bCancel = std::any_of(st.m_vButtons.begin(), st.m_vButtons.end(),
                                     [](const plat::cBoxButton& b) { return b.m_nId == IDCANCEL; }) ||
                         (st.m_vButtons.size() == 1);
    if (bCancel)
        t.m_dwStyle |= WS_SYSMENU;
    if (uType & (MB_TOPMOST | MB_SYSTEMMODAL))
        t.m_dwExStyle |= WS_EX_TOPMOST;
    t.m_strCaption = lpCaption ? lpCaption : "エラー";
    plat::SetSystemDialogFont(t);

    // The text's size in pixels with the box's font, wrapped to two thirds of the screen.
    HFONT font = plat::CreateDlgFont(t);
    const SIZE base = plat::DlgBaseUnits(font);
    // The bottom starts at 0 because DT_CALCRECT fills in the height. On a screen 1920 wide the
    // text wraps at 1280 pixels, and the limit never falls below 200.
    RECT textRc{0, 0, std::max(GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 200), 0};
    RECT captionRc{0, 0, 0, 0};
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = plat::SelectCtlFont(dc, font);
        DrawTextA(dc, text.c_str(), -1, &textRc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        DrawTextA(dc, t.m_strCaption.c_str(), -1, &captionRc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // The old font goes back into the DC first, because a font must not be deleted while it is
        // selected.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (font)
        DeleteObject(font);
    // Rounds up so that the text is not cut: 33 pixels with a base width of 8 give (132 + 7) / 8 =
    // 17 units, or 34 pixels; rounding down would give 32.
    auto duX = [&](LONG px) { return static_cast<short>((px * 4 + base.cx - 1) / base.cx); };
    auto duY = [&](LONG px) { return static_cast<short>((px * 8 + base.cy - 1) / base.cy); };

    const short margin = 7, gap = 4, btnW = 50, btnH = 14;
    const bool bIcon = (uType & MB_ICONMASK) != 0;
    const short iconW = bIcon ? duX(plat::kIconPx) : 0, iconH = bIcon ? duY(plat::kIconPx) : 0;
    const short textW = std::max<short>(duX(textRc.right) + 1, 8),
                textH = std::max<short>(duY(textRc.bottom), 8);
    const short bodyH = std::max(iconH, textH);
    // Three buttons take 3 * 50 + 2 * 4 = 158 units, the gaps lying only between them.
    const short buttonsW = static_cast<short>(st.m_vButtons.size() * btnW + (st.m_vButtons.size() - 1) * gap);
    const short contentW = static_cast<short>((bIcon ? iconW + 2 * gap : 0) + textW);
    t.m_nCx = static_cast<short>(std::max(contentW, buttonsW) + 2 * margin);
    // The caption is the host's title bar's to draw, in its own font (commonly larger and bold: a
    // quarter more is allowed) and centred between its buttons (up to three at one end, so as much
    // room again at the other): a box narrower than that shows its caption cut to a first letter.
    const LONG captionNeed = captionRc.right * 5 / 4 + 2 * 3 * GetSystemMetrics(SM_CYCAPTION);
    const LONG screenRoom = GetSystemMetrics(SM_CXSCREEN) - 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const short screenDu = static_cast<short>(screenRoom * 4 / base.cx);
    // The caption may widen the box only up to the screen's room, and never makes it narrower than
    // its contents need.
    t.m_nCx = std::max(t.m_nCx, std::min(duX(captionNeed), screenDu));
    // One margin above the body, two between body and buttons, one below: a body of 8 units gives
    // 7 + 8 + 14 + 14 + 7 = 50.
    t.m_nCy = static_cast<short>(margin + bodyH + 2 * margin + btnH + margin);

    plat::cDlgItemTemplate label;
    // SS_NOPREFIX matches the DT_NOPREFIX used for measuring, so an "&" in the text is shown and
    // takes the width that was counted.
    label.m_dwStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.m_nX = static_cast<short>(margin + (bIcon ? iconW + 2 * gap : 0));
    // Centres the text beside a taller icon: a body of 20 and text of 8 units put it 6 units below
    // the margin.
    label.m_nY = static_cast<short>(margin + (bodyH - textH) / 2);
    label.m_nCx = textW;
    label.m_nCy = textH;
    label.m_dwId = plat::kTextId;
    label.m_strClass = "Static";
    label.m_strText = text;
    t.m_vItems.push_back(label);

    // Must pick the same button as WM_INITDIALOG in BoxProc, so that the button drawn as default
    // is the one that gets the focus.
    const size_t def = std::min<size_t>((uType & MB_DEFMASK) >> 8, st.m_vButtons.size() - 1);
    short x = static_cast<short>((t.m_nCx - buttonsW) / 2);
    for (size_t i = 0; i < st.m_vButtons.size(); ++i)
    {
        plat::cDlgItemTemplate b;
        // Only the first button starts a group, so the arrow keys move among all the buttons.
        b.m_dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b.m_nX = x;
        b.m_nY = static_cast<short>(t.m_nCy - margin - btnH);
        b.m_nCx = btnW;
        b.m_nCy = btnH;
        b.m_dwId = static_cast<DWORD>(st.m_vButtons[i].m_nId);
        b.m_strClass = "Button";
        b.m_strText = st.m_vButtons[i].m_pszText;
        t.m_vItems.push_back(b);
        x = static_cast<short>(x + btnW + gap);
    }
    const RECT iconRc = plat::DlgUnitsToPixels(base, margin, margin + (bodyH - iconH) / 2, 0, 0);
    // Only the corner is converted from dialog units; the size stays at exactly 32 pixels, because
    // DrawBoxIcon does not scale.
    st.m_rcIcon = RECT{iconRc.left, iconRc.top, iconRc.left + plat::kIconPx, iconRc.top + plat::kIconPx};

    // The owner has to be a top-level window, so a child handle is replaced by the root window
    // above it.
    HWND hOwner = hWnd ? GetAncestor(hWnd, GA_ROOT) : nullptr;
    // A task-modal box without an owner keeps the whole thread's windows away from the user.
    plat::cDisabledWindows disabled;
    if (!hOwner && (uType & MB_TASKMODAL))
    {
        EnumWindows(&plat::CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
        for (HWND h : disabled.m_vList)
            EnableWindow(h, FALSE);
    }
    HWND hBox =
        plat::CreateDialogFromTemplate(nullptr, t, hOwner, &plat::BoxProc, reinterpret_cast<LPARAM>(&st));
    int result = 0;
    if (hBox)
    {
        if (uType & MB_ICONMASK)
            MessageBeep(uType & MB_ICONMASK);
        const INT_PTR r = plat::RunModalDialog(hBox, hOwner);
        // Zero or a negative result from the modal loop is reported as 0, the value for failure,
        // since button ids are positive.
        result = r > 0 ? static_cast<int>(r) : 0;
    }
    // Runs even when the box could not be created, or the thread's windows would stay disabled. A
    // window destroyed while the box was open is passed over.
    for (HWND h : disabled.m_vList)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    return result;
}
