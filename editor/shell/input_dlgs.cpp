/*
 * Implements the shared number, text and message windows and the functions that run them. A runner
 * deletes what its holder still has, creates the new object and stores it there. The two input
 * dialogs then run modally: OnInitDialog fills the edit from the caller's variable, OK writes it
 * back, and the result of Close reaches the caller through RunHeld. The message window is modeless
 * and lives until CloseMessageWnd. Each class sends its window messages through one static
 * s_pInstance, so two live objects of a class would get in each other's way.
 */
#include "editor/shell/input_dlgs.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/modal_dlg.h"

#include <new>

cValueDlg* g_pValueDlg = nullptr;
cStringDlg* g_pStringDlg = nullptr;
cMessageWnd* g_pMessageWnd = nullptr;

namespace
{

// The whole text is selected, so that what the user types replaces it.
constexpr int kSelectEnd = 99;

// Call it once the edit holds its text, since it selects what is there at that moment.
void SelectInput(HWND hDlg)
{
    SendDlgItemMessageA(hDlg, IDC_INPUT_EDIT, EM_SETSEL, 0, kSelectEnd);
}

} // namespace

// ---- cValueDlg -------------------------------------------------------------------------------

cValueDlg::cValueDlg(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax,
                     const char* lpCaption, cCtrl* pAnchor, int bCentre)
    : cDlg(IDD_VALUE_INPUT, pParent, 1, pRegistry, pAnchor, bCentre)
{
    // DialogProc is static and receives no object, so the instance must be published before the
    // window is created.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    // A std::string must not be built from a null pointer, so a missing caption becomes an empty
    // one.
    m_strCaption = lpCaption ? lpCaption : "";
    // The binding keeps the caller's pointer, so *pValue has to outlive the dialog.
    m_Value.m_Bind.Set(IDC_INPUT_EDIT, pValue, nMin, nMax, IDC_INPUT_SPIN, 1);
}

// Differs from the other constructor only in the placement handed to the base; a change to the
// binding belongs in both.
cValueDlg::cValueDlg(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax,
                     const char* lpCaption, int x, int y)
    : cDlg(IDD_VALUE_INPUT, pParent, 1, pRegistry, x, y)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    m_strCaption = lpCaption ? lpCaption : "";
    m_Value.m_Bind.Set(IDC_INPUT_EDIT, pValue, nMin, nMax, IDC_INPUT_SPIN, 1);
}

// The window goes first, while s_pInstance still points here, so that the messages sent during its
// destruction reach this object.
cValueDlg::~cValueDlg()
{
    DestroyIfOpen();
    // Leaves the pointer alone if a later object has already taken it over.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Without a live object it returns FALSE, which leaves the message to the dialog manager's default
// handling.
INT_PTR CALLBACK cValueDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cValueDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cValueDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, m_strCaption.c_str());
    // The entry has to be registered before DataToCtrls can fill it, and filled before its text
    // can be selected.
    AddCtrl(m_Value);
    DataToCtrls();
    SelectInput(m_hWnd);
}

void cValueDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            // The value must be read while the edit still exists, hence before Close. Cancel skips
            // this step, which is what leaves the caller's variable unchanged.
            CtrlsToData();
            Close(1);
            return;
        case IDC_CANCEL:
            Close(0);
            return;
        default:
            cDlg::OnCommand(wParam, lParam);
            return;
    }
}

// ---- cStringDlg ------------------------------------------------------------------------------

cStringDlg::cStringDlg(cDlg* pParent, cWindowList* pRegistry, std::string* pText, int nMaxLength, int bLimit,
                       const char* lpCaption, cCtrl* pAnchor, int bCentre)
    : cDlg(IDD_STRING_INPUT, pParent, 1, pRegistry, pAnchor, bCentre)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    m_strCaption = lpCaption ? lpCaption : "";
    // One line of bytes: a double-byte character takes two of the limit, as the callers' files
    // store the names in byte fields.
    cTextBind& bind = m_Text.m_Bind;
    bind.Set(IDC_INPUT_EDIT, pText, nMaxLength, 0);
    // The limit counts bytes: with nMaxLength 8 the line takes eight single-byte or four
    // double-byte characters. Without bLimit the line length is given as 0.
    bind.nLineLength = bLimit ? nMaxLength : 0;
    bind.nLineCount = 1;
    bind.bCharMode = 0;
}

cStringDlg::~cStringDlg()
{
    // As in cValueDlg, the window is destroyed before the instance pointer is cleared.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cStringDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cStringDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cStringDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, m_strCaption.c_str());
    AddCtrl(m_Text);
    DataToCtrls();
    SelectInput(m_hWnd);
}

void cStringDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            // The only place where the edited text goes back to *pText; the cancel branch closes
            // without it.
            CtrlsToData();
            Close(1);
            return;
        case IDC_CANCEL:
            Close(0);
            return;
        default:
            cDlg::OnCommand(wParam, lParam);
            return;
    }
}

// ---- cMessageWnd -----------------------------------------------------------------------------

cMessageWnd::cMessageWnd(cDlg* pParent, cWindowList* pRegistry, const char* lpMessage, const char* lpCaption,
                         cWndBase* pAnchor, int bCentre)
    : cDlg(IDD_MESSAGE_WND, pParent, 1, pRegistry, pAnchor, bCentre)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    m_strMessage = lpMessage ? lpMessage : "";
    m_strCaption = lpCaption ? lpCaption : "";
    // Only the control id is bound, with no variable behind it; ShowMessageWnd puts the text in
    // itself.
    m_Text.m_Bind.SetId(IDC_MESSAGE_TEXT);
}

cMessageWnd::~cMessageWnd()
{
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cMessageWnd::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cMessageWnd::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
}

// There is no DataToCtrls here because the message is set after CreateModeless has returned.
void cMessageWnd::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, m_strCaption.c_str());
    AddCtrl(m_Text);
}

void cMessageWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            Close(1);
            return;
        case IDC_CANCEL:
            Close(0);
            return;
        default:
            cDlg::OnCommand(wParam, lParam);
            return;
    }
}

// ---- runners ---------------------------------------------------------------------------------

namespace
{

// Takes the holder by reference, so the dialog can be reached through the global while its modal
// loop runs and is deleted through that same global afterwards. A failed allocation returns 0,
// which callers cannot tell from a cancel.
template <class T> int RunHeld(T*& pHolder, T* pDlg)
{
    if (!pDlg)
    {
        OutOfMemory();
        return 0;
    }
    pHolder = pDlg;
    // The result is copied out before the object is deleted.
    const int nResult = pDlg->DoModal(0);
    SafeDelete(pHolder);
    return nResult;
}

} // namespace

int RunValueDlg(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax, const char* lpCaption,
                cCtrl* pAnchor, int bCentre)
{
    // The old object must go before the new one is constructed: the constructor takes over
    // s_pInstance, and the old window's last messages would then reach the wrong object.
    SafeDelete(g_pValueDlg);
    return RunHeld(g_pValueDlg, new (std::nothrow) cValueDlg(pParent, pRegistry, pValue, nMin, nMax,
                                                             lpCaption, pAnchor, bCentre));
}

int RunValueDlgAt(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax,
                  const char* lpCaption, int x, int y)
{
    SafeDelete(g_pValueDlg);
    return RunHeld(g_pValueDlg,
                   new (std::nothrow) cValueDlg(pParent, pRegistry, pValue, nMin, nMax, lpCaption, x, y));
}

int RunStringDlg(cDlg* pParent, cWindowList* pRegistry, std::string* pText, int nMaxLength, int bLimit,
                 const char* lpCaption, cCtrl* pAnchor, int bCentre)
{
    SafeDelete(g_pStringDlg);
    return RunHeld(g_pStringDlg, new (std::nothrow) cStringDlg(pParent, pRegistry, pText, nMaxLength, bLimit,
                                                               lpCaption, pAnchor, bCentre));
}

// Returns as soon as the window is up, so the caller can start its long operation; CloseMessageWnd
// has to follow when that ends.
void ShowMessageWnd(cDlg* pParent, cWindowList* pRegistry, const char* lpMessage, const char* lpCaption,
                    cWndBase* pAnchor, int bCentre, int bWaitCursor)
{
    SafeDelete(g_pMessageWnd);
    g_pMessageWnd =
        new (std::nothrow) cMessageWnd(pParent, pRegistry, lpMessage, lpCaption, pAnchor, bCentre);
    // The wait cursor has not been started yet at this point, and no window has been disabled.
    if (!g_pMessageWnd)
    {
        OutOfMemory();
        return;
    }
    if (bWaitCursor)
        BeginWaitCursor();
    g_pMessageWnd->CreateModeless(cDlg::kDisableOthers, true);
    // The static control exists only if the window was created, so its handle is tested before the
    // text is set.
    if (g_pMessageWnd->m_Text.m_Ctrl.m_hWnd)
        g_pMessageWnd->m_Text.m_Ctrl.SetText(g_pMessageWnd->m_strMessage.c_str());
}

void CloseMessageWnd()
{
    // Destroying the window enables the other windows again (the dialog base's restore).
    SafeDelete(g_pMessageWnd);
    EndWaitCursor();
}
