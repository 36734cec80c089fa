// Dialog windows: creation from templates, modal loops, the default dialog procedure.
//
// Each dialog keeps a small record beside its window (font, base units, the control order, the
// default button, the focus to give back, the modal state). The dialog procedure lives in the
// window's extra bytes at DWLP_DLGPROC and its answers at DWLP_MSGRESULT, as on Windows.
#include "kernel/handle_table.h"
#include "user/control_support.h"
#include "host/headless.h"
#include "user/dialog_manager.h"
#include "user/resource_set.h"

#include <memory>

namespace plat
{
namespace
{

// Builds a window and its controls from a parsed template, then either returns it at once or runs
// a nested message loop until EndDialog marks the record ended. Messages for a dialog enter
// DefDlgProcA, which asks the program's procedure first and falls back to DefDlgDefault when that
// answers zero. The record in the Dialogs table ties these parts together: creation fills it,
// focus and default-button handling update it, the modal loop polls it, and WM_NCDESTROY removes
// it. The window class has to be registered before a template without its own class can be
// created.
constexpr char kDialogClass[] = "#32770";

// Held by shared_ptr so that code which looked it up can go on reading it after WM_NCDESTROY has
// taken it out of the table; the modal loop and creation both rely on this.
struct cDialogState
{
    HFONT m_hFont = nullptr;
    // True when the font was made for this dialog, which then has to delete it: at WM_NCDESTROY,
    // or at once if the window can't be created.
    bool m_bOwnFont = false;
    SIZE m_szBase{8, 16};
    // Controls in template order. Handles stay here after a control is destroyed, so read the list
    // through DialogControls, which filters them.
    std::vector<HWND> m_vOrder;
    WORD m_nDefId = 0;         // set by DM_SETDEFID; 0: the template's default push button
    WORD m_nTemplateDefId = 0; // the first BS_DEFPUSHBUTTON of the template
    HWND m_hLastFocus = nullptr;
    bool m_bModal = false;
    // Set by EndDialog and read by the modal loop. It may already be true before the loop starts,
    // when WM_INITDIALOG ends the dialog.
    bool m_bEnded = false;
    INT_PTR m_nResult = 0;
};

// Keyed by the dialogs' windows.
cHandleTable<HWND, cDialogState>& Dialogs()
{
    // Allocated once and not deleted, so the table remains usable by windows torn down during
    // static destruction.
    static auto* pTable = new cHandleTable<HWND, cDialogState>;
    return *pTable;
}

std::shared_ptr<cDialogState> StateOf(HWND h)
{
    return Dialogs().Find(h);
}

bool ReturnsDirectly(UINT msg)
{
    // The messages whose answer is the dialog procedure's own result rather than DWLP_MSGRESULT.
    return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == 0x0039 ||
           msg == 0x002E || msg == 0x002F || msg == 0x0037; // WM_COMPAREITEM, WM_VKEYTOITEM, ...
}

// A disabled button beeps and sends nothing. A missing button still sends the command, with a zero
// lParam, so a dialog without a Cancel button can nevertheless be closed by its procedure.
void PressCommand(HWND hDlg, int id)
{
    HWND hBtn = GetDlgItem(hDlg, id);
    if (hBtn && !IsWindowEnabled(hBtn))
    {
        MessageBeep(0);
        return;
    }
    SendMessageA(hDlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(hBtn));
}

LRESULT DefDlgDefault(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam,
                      const std::shared_ptr<cDialogState>& st)
{
    switch (msg)
    {
        // Closing doesn't destroy the window here; it becomes an IDCANCEL command and the
        // program's procedure decides what follows.
        case WM_CLOSE:
            PressCommand(hDlg, IDCANCEL);
            return 0;
        case WM_ACTIVATE:
            if (!st)
                break;
            if (LOWORD(wParam) == WA_INACTIVE)
            {
                HWND f = GetFocus();
                // Focus outside the dialog is not recorded, so the control remembered earlier
                // survives.
                if (f && IsChild(hDlg, f))
                    st->m_hLastFocus = f;
            }
            else
            {
                // The remembered control may have been destroyed while the dialog was inactive, in
                // which case the first tab stop takes its place.
                HWND f = st->m_hLastFocus && IsWindow(st->m_hLastFocus)
                             ? st->m_hLastFocus
                             : GetNextDlgTabItem(hDlg, nullptr, FALSE);
                if (f)
                    SetFocus(f);
            }
            return 0;
        case WM_SETFOCUS:
            if (st)
            {
                HWND f = st->m_hLastFocus && IsWindow(st->m_hLastFocus)
                             ? st->m_hLastFocus
                             : GetNextDlgTabItem(hDlg, nullptr, FALSE);
                if (f)
                    SetFocus(f);
            }
            return 0;
        case WM_GETFONT:
            return st ? reinterpret_cast<LRESULT>(st->m_hFont) : 0;
        case DM_GETDEFID:
        {
            if (!st)
                return 0;
            // The low word carries the id and the high word DC_HASDEFID, so a reply of 0 means
            // there is no default. With m_nDefId 0 and m_nTemplateDefId 1 the low word is 1; after
            // DM_SETDEFID with 5 it is 5.
            if (st->m_nDefId || st->m_nTemplateDefId)
                return MAKELONG(st->m_nDefId ? st->m_nDefId : st->m_nTemplateDefId, DC_HASDEFID);
            for (HWND c : DialogControls(hDlg))
                if (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                    return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
            return 0;
        }
        case DM_SETDEFID:
            if (st)
            {
                // An id of 0 cancels the override and brings back the template's default. The call
                // below then moves the default border to match.
                st->m_nDefId = static_cast<WORD>(wParam);
                DlgFocusChanged(hDlg, GetFocus());
            }
            return TRUE;
        case WM_NEXTDLGCTL:
        {
            // A nonzero lParam makes wParam the window to focus; otherwise wParam is a direction,
            // nonzero for the previous tab stop and zero for the next.
            HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(hDlg, GetFocus(), wParam ? TRUE : FALSE);
            if (target)
                DlgSetFocus(hDlg, target);
            return 0;
        }
        case WM_NCDESTROY:
        {
            std::shared_ptr<cDialogState> gone = Dialogs().Take(hDlg);
            if (gone && gone->m_bOwnFont && gone->m_hFont)
                DeleteObject(gone->m_hFont);
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(hDlg, msg, wParam, lParam);
}

LRESULT CALLBACK DialogClassProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(hDlg, msg, wParam, lParam);
}

} // namespace

void RegisterDialogClass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = &DialogClassProc;
    // Reserves the extra bytes that hold the procedure and its answer; without them the DWLP_
    // slots would lie outside the window's storage.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A class brush given as a system colour is the colour index plus one, which keeps index 0
    // distinct from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = kDialogClass;
    RegisterSystemClass(wc);
}

// Judged by the record and not by the class name, so a dialog with a template class of its own
// counts too, but not until creation has stored the record.
bool IsDialogWindow(HWND hWnd)
{
    return hWnd && StateOf(hWnd) != nullptr;
}

// Returns a snapshot, so callers may send messages that create or destroy controls while they walk
// it.
std::vector<HWND> DialogControls(HWND hDlg)
{
    std::vector<HWND> out;
    std::shared_ptr<cDialogState> st = StateOf(hDlg);
    if (st)
        for (HWND h : st->m_vOrder)
            if (IsWindow(h) && GetParent(h) == hDlg)
                out.push_back(h);
    // Children made after the template's (a program's own controls) follow in creation order.
    std::vector<HWND> later;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        bool bKnown = false;
        for (HWND h : out)
            bKnown |= h == c;
        // Inserting at the front reverses the sibling walk: windows met as C, B, A come out as A,
        // B, C.
        if (!bKnown)
            later.insert(later.begin(), c);
    }
    out.insert(out.end(), later.begin(), later.end());
    return out;
}

// The order matters: the font gives the base units, the units give the window size, and the
// controls must exist before WM_INITDIALOG. Returns null if the window or a required control
// fails, or if the procedure destroys the dialog during initialisation.
HWND CreateDialogFromTemplate(HINSTANCE hInst, const cDlgTemplate& t, HWND hParent, DLGPROC pfnProc,
                              LPARAM lParam)
{
    auto st = std::make_shared<cDialogState>();
    st->m_hFont = CreateDlgFont(t);
    st->m_bOwnFont = st->m_hFont != nullptr;
    st->m_szBase = DlgBaseUnits(st->m_hFont);

    DWORD style = t.m_dwStyle;
    DWORD exStyle = t.m_dwExStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    const bool bChild = (style & WS_CHILD) != 0;
    // Lets tab navigation in an enclosing dialog step into this one's controls.
    if (bChild)
        exStyle |= WS_EX_CONTROLPARENT;
    RECT rc = DlgUnitsToPixels(st->m_szBase, t.m_nX, t.m_nY, t.m_nCx, t.m_nCy);
    const LONG clientW = rc.right - rc.left, clientH = rc.bottom - rc.top;
    // A popup dialog's template may name its menu bar, which sits above the template's client area.
    HMENU hMenu = !bChild && !t.m_strMenu.empty() ? LoadMenuA(hInst, t.m_strMenu.c_str()) : nullptr;
    RECT frame{0, 0, clientW, clientH};
    AdjustWindowRectEx(&frame, style, hMenu != nullptr, exStyle);
    // The frame is computed around a client area at 0,0, so its left and top are normally
    // negative. A 200 by 100 client with a frame of -3, -22, 203, 103 gives a window of 206 by
    // 125.
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    HWND hOwner = hParent;
    if (!bChild && hParent)
        hOwner = GetAncestor(hParent, GA_ROOT);
    // A popup dialog's position is in dialog units from its owner's client area (the screen without
    // an owner, or with DS_ABSALIGN); DS_CENTER centres it over the work area or its owner.
    POINT pt{rc.left, rc.top};
    if (!bChild && hOwner && !(style & DS_ABSALIGN))
        ClientToScreen(hOwner, &pt);
    // Adding the negative frame offsets puts the client area, not the window's corner, at the
    // template's position.
    int x = pt.x + frame.left, y = pt.y + frame.top;
    if (!bChild && (style & DS_CENTER))
    {
        RECT area{0, 0, 0, 0};
        if (hOwner && IsWindowVisible(hOwner))
            GetWindowRect(hOwner, &area);
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        // For a work area from 0 to 1024 and a width of 400, x is 312. This replaces the
        // template's position altogether.
        x = area.left + ((area.right - area.left) - w) / 2;
        y = area.top + ((area.bottom - area.top) - h) / 2;
    }
    const char* cls = t.m_strClass.empty() ? kDialogClass : t.m_strClass.c_str();
    // Created hidden even if the template asks for visible, so that the controls are in place and
    // initialised before the dialog appears.
    HWND hDlg = CreateWindowExA(exStyle, cls, t.m_strCaption.c_str(), style & ~WS_VISIBLE, x, y, w, h,
                                bChild ? hParent : hOwner, hMenu, hInst, nullptr);
    if (!hDlg)
    {
        // A menu belongs to the window only once that window exists, so a failed creation has to
        // release it here, and the font likewise.
        if (hMenu)
            DestroyMenu(hMenu);
        if (st->m_bOwnFont)
            DeleteObject(st->m_hFont);
        return nullptr;
    }
    // Messages sent inside CreateWindowExA arrived before this record and the procedure were set,
    // so they got default handling and the program's procedure didn't see them.
    Dialogs().Set(hDlg, st);
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(pfnProc));
    if (st->m_hFont)
        SendMessageA(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(st->m_hFont), FALSE);

    for (const cDlgItemTemplate& it : t.m_vItems)
    {
        RECT r = DlgUnitsToPixels(st->m_szBase, it.m_nX, it.m_nY, it.m_nCx, it.m_nCy);
        // Dialogs have the three-dimensional look: a control's plain border becomes the sunken
        // two-pixel client edge.
        DWORD itemStyle = it.m_dwStyle | WS_CHILD;
        DWORD itemExStyle = it.m_dwExStyle | WS_EX_NOPARENTNOTIFY;
        if (itemStyle & WS_BORDER)
        {
            itemStyle &= ~WS_BORDER;
            itemExStyle |= WS_EX_CLIENTEDGE;
        }
        HWND hCtl = CreateWindowExA(
            itemExStyle, it.m_strClass.c_str(), it.m_bTextIsId ? "" : it.m_strText.c_str(), itemStyle, r.left,
            r.top, r.right - r.left, r.bottom - r.top, hDlg,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.m_dwId & 0xFFFF)), hInst,
            it.m_vCreationData.empty() ? nullptr : const_cast<BYTE*>(it.m_vCreationData.data()));
        // With DS_NOFAILCREATE the control is left out and the rest are still built. Otherwise the
        // dialog is destroyed, and its WM_NCDESTROY frees the record and the font.
        if (!hCtl)
        {
            if (style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(hDlg);
            return nullptr;
        }
        st->m_vOrder.push_back(hCtl);
        // The style bits alone aren't enough, because other classes reuse them: ES_CENTER has the
        // same value as BS_DEFPUSHBUTTON. The control is therefore asked whether it really is a
        // default button.
        if (!st->m_nTemplateDefId && (it.m_dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            SendMessageA(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            st->m_nTemplateDefId = static_cast<WORD>(it.m_dwId);
        SendMessageA(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(st->m_hFont), FALSE);
        // A picture named by number: the static control shows that resource of the instance.
        if (it.m_bTextIsId)
        {
            const DWORD type = it.m_dwStyle & SS_TYPEMASK;
            if (type == SS_BITMAP)
            {
                HBITMAP hbm = LoadBitmapA(hInst, MAKEINTRESOURCEA(it.m_nTextId));
                if (hbm)
                    SendMessageA(hCtl, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hbm));
            }
            else if (type == SS_ICON)
            {
                HICON hIcon = LoadIconA(hInst, MAKEINTRESOURCEA(it.m_nTextId));
                if (hIcon)
                    SendMessageA(hCtl, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
            }
        }
    }

    HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    st->m_hLastFocus = first;
    // A nonzero answer accepts the proposed first tab stop; zero means the procedure has dealt
    // with the focus.
    const LRESULT r = SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), lParam);
    if (!IsWindow(hDlg))
        return nullptr; // destroyed by its own WM_INITDIALOG
    if (r == 0)
    {
        // The procedure set the focus itself (or wants none yet); keep what it chose.
        HWND f = GetFocus();
        st->m_hLastFocus = f && IsChild(hDlg, f) ? f : nullptr;
    }
    // A dialog that ended itself during WM_INITDIALOG is not shown.
    if ((style & WS_VISIBLE) && !st->m_bEnded)
    {
        ShowWindow(hDlg, SW_SHOWNORMAL);
        // Showing the dialog may already have focused this control through WM_ACTIVATE; a child
        // dialog gets no such message and needs it done here.
        if (r != 0 && first && GetFocus() != first)
            DlgSetFocus(hDlg, first);
    }
    return hDlg;
}

// Needs a window with a record, otherwise returns -1. Destroys the dialog before returning, so the
// handle must not be used afterwards.
INT_PTR RunModalDialog(HWND hDlg, HWND hOwner)
{
    std::shared_ptr<cDialogState> st = StateOf(hDlg);
    if (!st)
        return -1;
    st->m_bModal = true;
    // An owner that was already disabled, for instance by another modal dialog, is left that way
    // at the end, because this call did not disable it.
    const bool bDisableOwner = hOwner && IsWindowEnabled(hOwner);
    if (bDisableOwner)
        EnableWindow(hOwner, FALSE);
    if (!st->m_bEnded)
    {
        ShowWindow(hDlg, SW_SHOWNORMAL);
        if (GetActiveWindow() != hDlg)
            SetActiveWindow(hDlg);
    }
    HeadlessModalStarted(hDlg);
    bool bQuit = false;
    WPARAM quitCode = 0;
    // Both conditions are needed: EndDialog leaves the window in place, while a direct
    // DestroyWindow leaves m_bEnded false.
    while (!st->m_bEnded && IsWindow(hDlg))
    {
        MSG m;
        // No window filter, so the thread's other windows keep receiving their messages while the
        // dialog runs.
        const BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got == 0)
        {
            // WM_QUIT ends the dialog and goes on to the loop outside, as Windows passes it on.
            bQuit = true;
            quitCode = m.wParam;
            break;
        }
        if (got < 0)
            break;
        // Keyboard navigation is consumed here; a message it handles must not be translated or
        // dispatched again.
        if (!IsDialogMessageA(hDlg, &m))
        {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // EndDialog with 7 gives 7, WM_QUIT without EndDialog gives 0, and a destroyed window or a
    // failed GetMessageA gives -1.
    const INT_PTR result = st->m_bEnded ? st->m_nResult : (bQuit ? 0 : -1);
    // The owner comes back before the dialog goes, so that it is the window activated next.
    if (bDisableOwner && IsWindow(hOwner))
        EnableWindow(hOwner, TRUE);
    if (IsWindow(hDlg))
    {
        ShowWindow(hDlg, SW_HIDE);
        DestroyWindow(hDlg);
    }
    if (bDisableOwner && IsWindow(hOwner) && !GetActiveWindow())
        SetActiveWindow(hOwner);
    // Reposted after the teardown, so the quit message waits for the caller's loop and isn't taken
    // while the dialog is being destroyed.
    if (bQuit)
        PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

// Selects all the text of an edit-like control before focusing it, so that typing replaces the
// contents, as when tabbing between fields.
void DlgSetFocus(HWND hDlg, HWND hCtl)
{
    if (!hCtl)
        return;
    if (SendMessageA(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(hCtl, EM_SETSEL, 0, -1);
    SetFocus(hCtl);
    if (std::shared_ptr<cDialogState> st = StateOf(hDlg))
        st->m_hLastFocus = hCtl;
}

// Moves the default border to the focused push button, or back to the default id when focus is
// elsewhere. With OK as default, tabbing to Cancel marks Cancel and unmarks OK; moving on to an
// edit field marks OK again.
void DlgFocusChanged(HWND hDlg, HWND hNewFocus)
{
    std::shared_ptr<cDialogState> st = StateOf(hDlg);
    if (!st)
        return;
    const LRESULT focusCode =
        hNewFocus && IsChild(hDlg, hNewFocus) ? SendMessageA(hNewFocus, WM_GETDLGCODE, 0, 0) : 0;
    const bool bFocusIsPush = (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    // The default id: the one DM_SETDEFID set, else the template's default button.
    const WORD defId = st->m_nDefId ? st->m_nDefId : st->m_nTemplateDefId;
    for (HWND c : DialogControls(hDlg))
    {
        const LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            continue;
        const bool bShouldBeDefault = bFocusIsPush ? c == hNewFocus : GetDlgCtrlID(c) == int(defId);
        // The style is sent just to buttons whose state differs, which avoids needless repaints.
        if (bShouldBeDefault != ((code & DLGC_DEFPUSHBUTTON) != 0))
            SendMessageA(c, BM_SETSTYLE, bShouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    if (hNewFocus && IsChild(hDlg, hNewFocus))
        st->m_hLastFocus = hNewFocus;
}

} // namespace plat

// A nonzero answer from the procedure means it handled the message, and default processing is
// skipped.
LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<plat::cDialogState> st = plat::StateOf(hDlg);
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    if (st && proc)
    {
        // Cleared first so that a procedure which answers TRUE without setting a result returns 0
        // and not the value left by an earlier message.
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        const INT_PTR r = proc(hDlg, Msg, wParam, lParam);
        if (r)
            return plat::ReturnsDirectly(Msg) ? r : GetWindowLongPtrA(hDlg, DWLP_MSGRESULT);
        // The procedure may have destroyed the dialog, and default handling must not then act on a
        // dead handle.
        if (!IsWindow(hDlg))
            return 0;
    }
    return plat::DefDlgDefault(hDlg, Msg, wParam, lParam, st);
}

// Blocks until the dialog ends. Returns -1 if the template can't be found or parsed, or if
// creation fails.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam)
{
    HRSRC hRes = FindResourceA(hInstance, lpTemplateName, RT_DIALOG);
    const void* p = hRes ? LockResource(LoadResource(hInstance, hRes)) : nullptr;
    plat::cDlgTemplate t;
    if (!p || !plat::ParseDlgTemplate(p, SizeofResource(hInstance, hRes), t))
    {
        // Set when the resource exists but doesn't parse; for a missing resource the error from
        // the failed lookup stays.
        if (p)
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return -1;
    }
    // The root is taken because disabling a mere child would leave the rest of its window open to
    // input.
    HWND hOwner = hWndParent ? GetAncestor(hWndParent, GA_ROOT) : nullptr;
    t.m_dwStyle &= ~WS_CHILD;   // a modal dialog is always a popup
    t.m_dwStyle &= ~WS_VISIBLE; // shown by the loop, after the owner is disabled, visible or not
    HWND hDlg = plat::CreateDialogFromTemplate(hInstance, t, hOwner, lpDialogFunc, dwInitParam);
    if (!hDlg)
        return -1;
    plat::NoteModalTemplate(lpTemplateName);
    plat::NoteWindowTemplate(hDlg, lpTemplateName);
    return plat::RunModalDialog(hDlg, hOwner);
}

// Returns as soon as the dialog is built. The template's child and visible styles are kept, and
// the caller's own message loop has to serve the dialog.
HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam)
{
    HRSRC hRes = FindResourceA(hInstance, lpTemplateName, RT_DIALOG);
    const void* p = hRes ? LockResource(LoadResource(hInstance, hRes)) : nullptr;
    plat::cDlgTemplate t;
    if (!p || !plat::ParseDlgTemplate(p, SizeofResource(hInstance, hRes), t))
    {
        if (p)
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    HWND hDlg = plat::CreateDialogFromTemplate(hInstance, t, hWndParent, lpDialogFunc, dwInitParam);
    plat::NoteWindowTemplate(hDlg, lpTemplateName);
    return hDlg;
}

// Marks the record and destroys nothing; the modal loop does that once control returns to it. If
// it is called twice before then, the later result wins.
BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    std::shared_ptr<plat::cDialogState> st = plat::StateOf(hDlg);
    if (!st)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    st->m_bEnded = true;
    st->m_nResult = nResult;
    PostMessageA(hDlg, WM_NULL, 0, 0); // wakes the modal loop when called from a sent message
    return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    std::shared_ptr<plat::cDialogState> st = plat::StateOf(hDlg);
    if (!st || !lpRect)
        return FALSE;
    // Each edge on its own, as Windows maps them.
    const RECT lt = plat::DlgUnitsToPixels(st->m_szBase, lpRect->left, lpRect->top, 0, 0);
    const RECT rb = plat::DlgUnitsToPixels(st->m_szBase, lpRect->right, lpRect->bottom, 0, 0);
    *lpRect = RECT{lt.left, lt.top, rb.left, rb.top};
    return TRUE;
}
