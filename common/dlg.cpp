/*
 * Takes a dialog window from its template to its end: DoModal or CreateModeless makes it,
 * WM_INITDIALOG reaches OnInitDialog through WndProc, and Close ends it. In between, WndProc and
 * OnCommand pass messages on to the controls in m_vCtrls, a list of plain pointers that is emptied
 * on initialisation and by Close and filled again as controls are bound. The flags given at
 * opening stay in m_nShowFlags, so that RestoreOthers can later undo what they did to the
 * registered windows. The scroll bar ids and the auto-scroll counters belong to the file, so all
 * dialogs share them.
 */
#include "common/dlg.h"

#include "common/main_window.h"
#include "common/message_box.h"
#include "common/window_list.h"

#include <algorithm>

namespace
{

// The window property under which OnInitDialog stores the object's address for DlgSubclassProc to
// find.
constexpr char kDlgProp[] = "DLG_CLASS";

// The control ids of the view scroll bars in the templates.
WORD g_wScrollBarIdH = 0;
WORD g_wScrollBarIdV = 0;

// How many idle steps the mouse has been held on each side of the view without a scroll.
int g_nAutoScrollLeft = 0;
int g_nAutoScrollRight = 0;
int g_nAutoScrollUp = 0;
int g_nAutoScrollDown = 0;

// Past this distance outside the view the view scrolls on every step; nearer, every eighth.
constexpr int kAutoScrollFar = 32;
constexpr int kAutoScrollSteps = 8;

bool IsEditType(int nType)
{
    return nType == cCtrl::kTypeValueEdit || nType == cCtrl::kTypeTextEdit;
}

} // namespace

cDlg::cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
{
    m_nKind = nKind;
    Init(nTemplateId, pParent, pRegistry);
}

cDlg::cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pRelative, int bCentre)
    : cWndBase(pRelative, bCentre)
{
    m_nKind = nKind;
    Init(nTemplateId, pParent, pRegistry);
}

cDlg::cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, int x, int y) : cWndBase(x, y)
{
    m_nKind = nKind;
    Init(nTemplateId, pParent, pRegistry);
}

cDlg::cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cWndBase* pRelative,
           int bCentre)
    : cWndBase(pRelative, bCentre)
{
    m_nKind = nKind;
    Init(nTemplateId, pParent, pRegistry);
}

cDlg::~cDlg()
{
    // A registered object that goes must leave the registry, also when its window was closed
    // before: the registry would otherwise call into a deleted window object.
    if (m_pRegistry && m_pRegistryKey)
        m_pRegistry->Remove(static_cast<cWndBase*>(m_pRegistryKey));
}

// Common to the four constructors: it puts the members into the state of a dialog that has no
// window yet. The parent's window handle is read here, as it stands at construction; without a
// parent object it is null.
void cDlg::Init(int nTemplateId, cDlg* pParent, cWindowList* pRegistry)
{
    m_bReady = 0;
    m_bModeless = 0;
    m_nShowFlags = 0;
    m_bRefreshPending = 0;
    m_pParentDlg = pParent;
    m_pfnSavedProc = nullptr;
    m_ScrollBindH.nBar = SB_HORZ;
    m_ScrollBindV.nBar = SB_VERT;
    SetTemplate(nTemplateId, pParent ? pParent->m_hWnd : nullptr, pRegistry);
}

// Has to run before a dialog with view scroll bars initialises, because OnInitDialog copies the
// ids into the bindings at that moment. Until then both ids are 0.
void cDlg::SetScrollBarIds(int nHorzId, int nVertId)
{
    g_wScrollBarIdH = static_cast<WORD>(nHorzId);
    g_wScrollBarIdV = static_cast<WORD>(nVertId);
}

// Finds its object through the window property, so one procedure can serve many dialog windows.
// When the property or the saved procedure is missing, the default window procedure answers
// instead.
LRESULT CALLBACK cDlg::DlgSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pDlg = static_cast<cDlg*>(GetPropA(hWnd, kDlgProp));
    if (!pDlg || !pDlg->m_pfnSavedProc)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    return CallWindowProcA(pDlg->m_pfnSavedProc, hWnd, uMsg, wParam, lParam);
}

// Binds only the view scroll bars. A derived class must call this before adding its own controls,
// since the list is emptied at the start and anything added earlier would be lost from it.
void cDlg::OnInitDialog(WPARAM, LPARAM)
{
    m_vCtrls.clear();
    if (m_bModeless && m_pRegistry)
        m_pRegistry->Add(this); // sets the registration key to the object
    if (!m_pfnSavedProc)
    {
        // The property and the saved procedure are both in place before the window procedure is
        // exchanged, because DlgSubclassProc needs the two from its first message on.
        SetPropA(m_hWnd, kDlgProp, this);
        m_pfnSavedProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DlgSubclassProc));
    }
    RefreshLayout();
    // An initial client width of 0 means that no size is applied here.
    if (m_rcInitClient.right)
        ResizeClient(m_rcInitClient.right, m_rcInitClient.bottom);

    if (m_dwViewFlags & kHorzScroll)
    {
        // The binding is built afresh for each window, so nothing set in it for an earlier window
        // is carried over. The bar also joins the control list, which lets the scroll and
        // notification loops reach it.
        m_ScrollBindH = cScrollBind{};
        m_ScrollBindH.wId = g_wScrollBarIdH;
        m_ScrollBindH.nBar = SB_HORZ;
        m_ScrollH.Attach(this, m_ScrollBindH);
        m_vCtrls.push_back(&m_ScrollH);
    }
    if (m_dwViewFlags & kVertScroll)
    {
        m_ScrollBindV = cScrollBind{};
        m_ScrollBindV.wId = g_wScrollBarIdV;
        m_ScrollBindV.nBar = SB_VERT;
        m_ScrollV.Attach(this, m_ScrollBindV);
        m_vCtrls.push_back(&m_ScrollV);
    }
    // Comes after both Attach calls, since LayoutScrollBars passes over a bar that has no window
    // handle.
    LayoutScrollBars();
    if (m_dwViewFlags & kHorzScroll)
        m_ScrollH.SetPos(0, TRUE);
    if (m_dwViewFlags & kVertScroll)
        m_ScrollV.SetPos(0, TRUE);

    PlaceInitial();
    // A hook that cannot be set is reported, but the dialog still opens.
    if (!m_Hook.Set(m_hWnd, m_bModeless))
        ErrorBox("KeyboardHookに失敗!");
    GetCursorPos(false, 7);
    // The mouse state at opening is kept apart from m_Mouse. A right button held down at that
    // moment leaves the popup unarmed.
    m_MouseAtInit = m_Mouse;
    m_bPopupArmed = m_MouseAtInit.m_bRightDown ? 0 : 1;
}

// The right and bottom fields of m_rcView are used as width and height, not as coordinates. With
// left 10, top 20, right 300 and bottom 200, the horizontal bar goes to (10, 220) and is 300 wide,
// and the vertical one goes to (310, 20) and is 200 high. WM_SIZE can arrive before the bars are
// attached, hence the handle tests.
void cDlg::LayoutScrollBars()
{
    // The horizontal bar lies along the bottom of the view, the vertical one along its right.
    if ((m_dwViewFlags & kHorzScroll) && m_ScrollH.m_hWnd)
    {
        SetWindowPos(m_ScrollH.m_hWnd, nullptr, m_rcView.left, m_rcView.top + m_rcView.bottom, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_ScrollH.Resize(m_rcView.right, GetSystemMetrics(SM_CYHSCROLL));
    }
    if ((m_dwViewFlags & kVertScroll) && m_ScrollV.m_hWnd)
    {
        SetWindowPos(m_ScrollV.m_hWnd, nullptr, m_rcView.left + m_rcView.right, m_rcView.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_ScrollV.Resize(GetSystemMetrics(SM_CXVSCROLL), m_rcView.bottom);
    }
}

int cDlg::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Until the dialog has bound its controls, filling one (an up-down control setting its buddy's
    // text as the template makes it, a value shown in an edit while the dialog initialises)
    // notifies the dialog: its handlers would look up controls that are not bound yet, and a
    // missing id ends the program. The dialog shows its values itself once its controls are bound,
    // so these notifications are dropped; a command the dialog sends itself (no control window)
    // still arrives.
    if (uMsg == WM_COMMAND && !m_bBound && lParam != 0)
        return 0;
    // The base handles the message first, and its result is the one returned. The cases below add
    // the dialog's own work without changing that result.
    const int nResult = cWndBase::WndProc(hWnd, uMsg, wParam, lParam);

    // The view scroll bars never keep the focus.
    if (m_bReady && m_CtrlPicture.m_hWnd)
    {
        // The check follows every message that gets past the base, so it does not matter whether a
        // bar gained the focus by a click or by the Tab key. A dialog without a picture control
        // has nowhere to send the focus and leaves it alone.
        HWND hFocus = GetFocus();
        if (hFocus && (hFocus == m_ScrollV.m_hWnd || hFocus == m_ScrollH.m_hWnd))
            SetFocus(m_CtrlPicture.m_hWnd);
    }

    switch (uMsg)
    {
        case WM_DESTROY:
            // A window made again (a sheet's page, a dialog run again) binds its controls again.
            m_bBound = 0;
            // Called here so that the other windows come back whichever way a modeless window was
            // destroyed. DoModal makes the same call again after its dialog has returned.
            RestoreOthers();
            break;
        case WM_SIZE:
            LayoutScrollBars();
            break;
        case WM_NOTIFY:
            // The first control that answers true has taken the notification, and the rest are not
            // asked.
            for (size_t i = 0; i < m_vCtrls.size(); ++i)
                if (m_vCtrls[i]->OnNotify(wParam, lParam))
                    break;
            break;
        case WM_KEYDOWN:
        {
            // Navigation keys become scroll messages: Page Up and Page Down move the view
            // vertically by a page, Home and End horizontally by a page, and the arrows by one
            // line.
            UINT uScroll = 0;
            int nCode = 0;
            switch (wParam)
            {
                case VK_PRIOR:
                    uScroll = WM_VSCROLL, nCode = SB_PAGEUP;
                    break;
                case VK_NEXT:
                    uScroll = WM_VSCROLL, nCode = SB_PAGEDOWN;
                    break;
                case VK_END:
                    uScroll = WM_HSCROLL, nCode = SB_PAGERIGHT;
                    break;
                case VK_HOME:
                    uScroll = WM_HSCROLL, nCode = SB_PAGELEFT;
                    break;
                case VK_LEFT:
                    uScroll = WM_HSCROLL, nCode = SB_LINELEFT;
                    break;
                case VK_UP:
                    uScroll = WM_VSCROLL, nCode = SB_LINEUP;
                    break;
                case VK_RIGHT:
                    uScroll = WM_HSCROLL, nCode = SB_LINERIGHT;
                    break;
                case VK_DOWN:
                    uScroll = WM_VSCROLL, nCode = SB_LINEDOWN;
                    break;
                default:
                    break;
            }
            if (uScroll)
            {
                HWND hBar = uScroll == WM_VSCROLL ? m_ScrollV.m_hWnd : m_ScrollH.m_hWnd;
                // Posted, so the scrolling happens after this key message is finished. The bar's
                // handle goes along because the scroll case below compares it; if that bar was
                // never attached the handle is null and ScrollView is not called.
                PostMessageA(hWnd, uScroll, static_cast<WPARAM>(nCode), reinterpret_cast<LPARAM>(hBar));
            }
            // Only a modal dialog hands the key to its controls from here; a modeless one stops
            // after the scrolling part.
            if (!m_bModeless)
                for (size_t i = 0; i < m_vCtrls.size(); ++i)
                    m_vCtrls[i]->OnKey(wParam, lParam, cHook::IsCtrlHeld());
            break;
        }
        case WM_INITDIALOG:
            // OnInitDialog is virtual, so the flag is raised only after the derived class has
            // bound its controls too. Raising it inside the base version would let notifications
            // through while the derived tables are still being attached.
            m_bBound = 0;
            OnInitDialog(wParam, lParam);
            m_bBound = 1;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
        {
            cCtrlScroll& bar = uMsg == WM_HSCROLL ? m_ScrollH : m_ScrollV;
            // The view moves only for its own bar. A scroll message from another control skips
            // this step but is still offered to the control list, where the first control to
            // accept it ends the search.
            if (bar.m_hWnd && reinterpret_cast<HWND>(lParam) == bar.m_hWnd)
                ScrollView(bar, wParam);
            for (size_t i = 0; i < m_vCtrls.size(); ++i)
                if (m_vCtrls[i]->OnScroll(wParam, lParam))
                    break;
            break;
        }
        case WM_HOOK_NAVKEY:
            // The key from the hook re-enters as an ordinary WM_KEYDOWN and so takes the same path
            // as a key typed into the window itself. It is sent, not posted, so it has been dealt
            // with when this case ends.
            SendMessageA(hWnd, WM_KEYDOWN, wParam, lParam);
            break;
        default:
            break;
    }
    return nResult;
}

// Works out the wanted position from the bar's present state and the scroll code. No limit is
// applied here: at position 3 with a page of 10, SB_PAGELEFT asks SetPos for -7.
void cDlg::ScrollView(cCtrlScroll& bar, WPARAM wParam)
{
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    bar.GetInfo(si);
    const int nOld = si.nPos;
    int nPos = nOld;
    // The vertical codes have the same values as the horizontal ones (SB_LINEUP = SB_LINELEFT, ...).
    switch (LOWORD(wParam))
    {
        case SB_LINELEFT:
            nPos -= 1;
            break;
        case SB_LINERIGHT:
            nPos += 1;
            break;
        case SB_PAGELEFT:
            nPos -= static_cast<int>(si.nPage);
            break;
        case SB_PAGERIGHT:
            nPos += static_cast<int>(si.nPage);
            break;
        case SB_THUMBPOSITION:
            // The view has already followed the drag through SB_THUMBTRACK, so letting go of the
            // thumb needs no further move.
            break;
        case SB_THUMBTRACK:
            // The position comes from SCROLLINFO because the message itself carries only 16 bits
            // of it.
            nPos = si.nTrackPos;
            break;
        case SB_LEFT:
            nPos = si.nMin;
            break;
        case SB_RIGHT:
            nPos = si.nMax;
            break;
        default:
            break;
    }
    // The value SetPos returns is compared, not the one asked for, so a request that leaves the
    // bar where it was causes no repaint.
    if (bar.SetPos(nPos, TRUE) != nOld)
        OnPaint();
}

// Works in two passes: the first tells the control concerned that it changed or lost the focus,
// the second prepares the lists. The second runs for every command, even one that no bound control
// matched.
void cDlg::OnCommand(WPARAM wParam, LPARAM)
{
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    for (size_t i = 0; i < m_vCtrls.size(); ++i)
    {
        cCtrl* pCtrl = m_vCtrls[i];
        if (pCtrl->m_wId != wId)
            continue;
        const int nType = pCtrl->m_nType;
        // The type is tested together with the code because the codes are numbered separately for
        // each kind of control: CBN_SELCHANGE and LBN_SELCHANGE are both 1. An entry with the
        // right id but another type or code is passed over, and the search goes on to later
        // entries.
        if (IsEditType(nType) && wCode == EN_UPDATE)
            pCtrl->OnChange();
        else if (IsEditType(nType) && wCode == EN_KILLFOCUS)
            pCtrl->OnKillFocus();
        else if (nType == cCtrl::kTypeCombo && wCode == CBN_SELCHANGE)
            pCtrl->OnChange();
        else if (nType == cCtrl::kTypeList && wCode == LBN_SELCHANGE)
            pCtrl->OnChange();
        else if (nType == cCtrl::kTypeList && wCode == LBN_KILLFOCUS)
            pCtrl->OnKillFocus();
        else
            continue;
        break;
    }
    // Lists stay unpainted until the derived handler restores their selection (RestoreSel).
    for (size_t i = 0; i < m_vCtrls.size(); ++i)
    {
        cCtrl* pCtrl = m_vCtrls[i];
        if (pCtrl->m_nType != cCtrl::kTypeList)
            continue;
        // Redraw is turned off for all lists, not just the one that sent the command, and before
        // AfterCommand, so that changes made there are not painted one by one.
        SendMessageA(pCtrl->m_hWnd, WM_SETREDRAW, FALSE, 0);
        pCtrl->AfterCommand();
    }
}

// Filters out commands that change no value. EN_UPDATE from a bound edit with id 1010 gives 1010,
// while EN_KILLFOCUS from the same edit gives 0. Lists fall under the default case and give 0 as
// well.
WORD cDlg::ChangedCtrlId(WPARAM wParam) const
{
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    for (const cCtrl* pCtrl : m_vCtrls)
    {
        if (pCtrl->m_wId != wId)
            continue;
        switch (pCtrl->m_nType)
        {
            case cCtrl::kTypeButton:
                if (wCode == BN_CLICKED)
                    return wId;
                break;
            case cCtrl::kTypeValueEdit:
            case cCtrl::kTypeTextEdit:
                if (wCode == EN_UPDATE)
                    return wId;
                break;
            case cCtrl::kTypeCheck:
                // A check box is accepted whatever its notification code is.
                return wId;
            case cCtrl::kTypeCombo:
                if (wCode == CBN_SELCHANGE)
                    return wId;
                break;
            default:
                break;
        }
    }
    return 0;
}

int cDlg::ReturnTrue(WPARAM)
{
    return 1;
}

// The counterpart of the second pass in OnCommand: it visits the same lists whose redraw was
// turned off there.
void cDlg::RestoreListSel()
{
    for (size_t i = 0; i < m_vCtrls.size(); ++i)
        if (m_vCtrls[i]->m_nType == cCtrl::kTypeList)
            m_vCtrls[i]->RestoreSel();
}

void cDlg::DataToCtrls()
{
    for (size_t i = 0; i < m_vCtrls.size(); ++i)
        m_vCtrls[i]->DataToCtrl();
}

// Ids are compared, not addresses, so another control object bound to the same id is skipped too.
// A null pExcept skips nothing, which makes the call equal to DataToCtrls.
void cDlg::DataToCtrlsExcept(const cCtrl* pExcept)
{
    for (size_t i = 0; i < m_vCtrls.size(); ++i)
        if (!pExcept || m_vCtrls[i]->m_wId != pExcept->m_wId)
            m_vCtrls[i]->DataToCtrl();
}

void cDlg::CtrlsToData()
{
    for (size_t i = 0; i < m_vCtrls.size(); ++i)
        m_vCtrls[i]->CtrlToData();
}

void cDlg::Refresh(WPARAM)
{
    DataToCtrls();
}

void cDlg::RefreshExcept(WPARAM, const cCtrl* pExcept)
{
    DataToCtrlsExcept(pExcept);
}

// DialogBoxParamA does not return until the dialog has ended, so the lines after it are the
// clean-up. A returned 0 may mean that the window already existed or that the dialog itself ended
// with 0.
int cDlg::DoModal(int nFlags)
{
    if (m_hWnd && IsWindow(m_hWnd))
        return 0;
    // No window exists at this point, so Close only resets the stored result and empties the
    // control list.
    Close(0);
    // The mode and the flags are set before the window is made, because OnInitDialog, Close and
    // RestoreOthers read them while it lives.
    m_bModeless = 0;
    m_nShowFlags = nFlags;
    if (m_pRegistry && (nFlags & kHideOthers))
        m_pRegistry->ShowAll(false);
    if (m_pRegistry && (nFlags & kDisableOthers))
        m_pRegistry->EnableAll(false);
    const INT_PTR nResult =
        DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(m_wTemplateId), m_hParent, m_pfnClassProc, 0);
    // Windows can give an old handle value to a new window, so the handle is cleared before the
    // IsWindow test of a later call could be misled by it.
    m_hWnd = nullptr;
    RestoreOthers();
    return static_cast<int>(nResult);
}

void cDlg::CreateModeless(int nFlags, bool bShow)
{
    Close(0);
    // DestroyWindow has removed a modeless window by now, but EndDialog only marks a modal one to
    // end. A modal dialog that is still running therefore stops the creation here.
    if (m_hWnd && IsWindow(m_hWnd))
        return;
    m_bModeless = 1;
    m_nShowFlags = nFlags;
    if (m_pRegistry && (nFlags & kHideOthers))
        m_pRegistry->ShowAll(false);
    if (m_pRegistry && (nFlags & kDisableOthers))
        m_pRegistry->EnableAll(false);
    // WM_INITDIALOG is handled inside this call, so on success the controls are bound before Show
    // runs.
    if (!CreateDialogParamA(m_hInstance, MAKEINTRESOURCEA(m_wTemplateId), m_hParent, m_pfnClassProc, 0))
    {
        if (m_pRegistry)
            m_pRegistry->EnableAll(true);
        ResourceFailure();
        return;
    }
    Show(bShow);
}

void cDlg::ResourceFailure()
{
    DebugBox("システムリソース不足です！");
    MessageBeep(MB_OK);
    // The close request is posted, so CreateModeless can return to its caller before the main
    // window acts on it.
    PostMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

// The flags stay set afterwards, so a second call for the same dialog repeats the same requests. A
// dialog opened with neither flag leaves the other windows untouched.
void cDlg::RestoreOthers()
{
    if (!m_pRegistry)
        return;
    if (m_nShowFlags & kHideOthers)
        m_pRegistry->ShowAll(true);
    if (m_nShowFlags & kDisableOthers)
        m_pRegistry->EnableAll(true);
}

// The result is stored and the list emptied even when there is no window. Emptying it first also
// means that messages arriving during destruction find no bound controls to call.
void cDlg::Close(int nResult)
{
    m_nResult = nResult;
    m_vCtrls.clear();
    if (!m_hWnd || !IsWindow(m_hWnd))
        return;
    // A modal dialog has to go through EndDialog, which ends the loop in DoModal and carries the
    // result there. For a modeless one the result remains only in m_nResult.
    if (m_bModeless)
        DestroyWindow(m_hWnd);
    else
        EndDialog(m_hWnd, nResult);
}

void cDlg::DestroyIfOpen()
{
    if (!m_bModeless)
        return;
    // Remembered before Close, because afterwards the window is gone and the same test would give
    // false.
    const bool bOpen = m_hWnd && IsWindow(m_hWnd);
    if (bOpen)
        Close(0);
    // A window the user closed earlier leaves its object registered: it is taken out now too, since
    // the object is about to go.
    if (!m_pRegistry || (!bOpen && !m_pRegistryKey))
        return;
    auto* pKey = static_cast<cWndBase*>(m_pRegistryKey);
    const auto& windows = m_pRegistry->Windows();
    // Looked up first, so that Remove is called only for a key that is really in the list.
    // Clearing the key afterwards keeps the base destructor from removing it a second time.
    if (pKey && std::find(windows.begin(), windows.end(), pKey) != windows.end())
    {
        m_pRegistry->Remove(pKey);
        m_pRegistryKey = nullptr;
    }
    else if (bOpen)
        ErrorBox("ウインドウの破棄に失敗！");
}

void cDlg::AddAccelerator(HWND hFocus, int nTableId)
{
    HACCEL hAccel = LoadAcceleratorsA(m_hInstance, MAKEINTRESOURCEA(nTableId));
    cWndBase::AddAccelerator(hAccel, hFocus);
}

// Takes m_Mouse as relative to the view's corner. In a view 200 wide, x = 240 is 40 outside and
// scrolls right on each call, while x = 210 is 10 outside and scrolls on every eighth. Beyond a
// corner both directions can move in one call. An output is written only when its bar was
// scrolled, so the caller should set it beforehand.
void cDlg::AutoScroll(int* pX, int* pY)
{
    const int x = m_Mouse.m_nX;
    const int y = m_Mouse.m_nY;
    const int nWidth = m_rcView.right;
    const int nHeight = m_rcView.bottom;
    // One counter per side: it keeps counting across steps while the mouse stays on that side and
    // is reset only when that side scrolls.
    auto step = [](int& nCounter, int nDistance, cCtrlScroll& bar, int nDelta, int* pOut)
    {
        ++nCounter;
        if (nDistance > kAutoScrollFar || nCounter >= kAutoScrollSteps)
        {
            const int nPos = bar.ScrollBy(nDelta);
            if (pOut)
                *pOut = nPos;
            nCounter = 0;
        }
    };
    if (x < 0)
        step(g_nAutoScrollLeft, -x, m_ScrollH, -1, pX);
    if (x >= nWidth)
        step(g_nAutoScrollRight, x - nWidth, m_ScrollH, 1, pX);
    if (y < 0)
        step(g_nAutoScrollUp, -y, m_ScrollV, -1, pY);
    if (y >= nHeight)
        step(g_nAutoScrollDown, y - nHeight, m_ScrollV, 1, pY);
}

void ReportMissingCtrlId(WORD wId)
{
    DebugBox("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(wId));
    RequestMainWindowClose();
}
