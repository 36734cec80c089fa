// The dialog base of nearly every editor window: a window made from a dialog template, modal or
// modeless (or a page of a property sheet), subclassed, with the view picture control and the two
// view scroll bars laid out, the keyboard hook armed, and the control notifications dispatched to
// the list of bound controls.
//
// A concrete dialog class has one static dialog procedure and one static instance pointer (the
// window base's routing rule); its constructor stores the procedure in m_pfnClassProc, its DlgProc
// runs WndProc first, and its destructor calls DestroyIfOpen first.
#pragma once

#include "common/ctrl.h"
#include "common/hook.h"
#include "common/wnd_base.h"

#include <commctrl.h>
#include <windows.h>

#include <vector>

class cPropSheet;
class cWindowList;

// One tool bar button as the windows that own a tool bar list them: the button, then the text of
// its tool tip.
struct cToolButton
{
    TBBUTTON m_Button;
    const char* m_pszToolTip;
};

// A button of the given image, command, style and tip, enabled unless it is a separator.
cToolButton MakeToolButton(int nImage, int nCommand, BYTE cStyle, const char* pszTip);

class cDlg : public cWndBase
{
public:
    // Show/disable flags of DoModal and CreateModeless.
    static constexpr int kHideOthers = 2;
    static constexpr int kDisableOthers = 4;

    cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
    cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pRelative, int bCentre);
    cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, int x, int y);
    cDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cWndBase* pRelative, int bCentre);
    ~cDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void RestoreListSel() override;
    virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);

    // Runs the dialog modally: its result, or 0 when the window exists already.
    int DoModal(int nFlags);
    // Creates the dialog modelessly and shows or hides it.
    void CreateModeless(int nFlags, bool bShow);
    // Ends a modal dialog or destroys a modeless one.
    void Close(int nResult);
    // Shows and enables the registered windows again, as the flags hid or disabled them.
    void RestoreOthers();

    void DataToCtrls();
    // Skips every control with the id of pExcept.
    void DataToCtrlsExcept(const cCtrl* pExcept);
    void CtrlsToData();
    void Refresh(WPARAM wParam);
    void RefreshExcept(WPARAM wParam, const cCtrl* pExcept);
    // The id of the bound control whose value this WM_COMMAND changes, else 0.
    WORD ChangedCtrlId(WPARAM wParam) const;
    // The command pre-check of the derived handlers: accepts every command.
    int ReturnTrue(WPARAM wParam);
    // Scrolls the view a step while the mouse is held outside it; pX / pY get the new position of
    // the bar that moved.
    void AutoScroll(int* pX, int* pY);

    using cWndBase::AddAccelerator;
    // Loads the accelerator table nTableId; it acts while hFocus has the focus (the window itself:
    // whenever the window is in front).
    void AddAccelerator(HWND hFocus, int nTableId);
    // For a modeless dialog: destroys its window when open and takes it out of the registry.
    void DestroyIfOpen();

    // Registration, from the concrete dialog's OnInitDialog after the base's: attaches each entry's
    // control with its binding, in index order, and appends it to the control list. The list points
    // into the vector, which must not grow while the window exists.
    template <class E> void AddCtrls(std::vector<E>& entries)
    {
        for (E& entry : entries)
            AddCtrl(entry);
    }
    template <class E> void AddCtrl(E& entry) { AddCtrl(entry.m_Ctrl, entry.m_Bind); }
    // A control and its binding kept apart, as the dialog's own picture and scroll bars are.
    template <class C, class B> void AddCtrl(C& ctrl, const B& bind)
    {
        ctrl.Attach(this, bind);
        m_vCtrls.push_back(&ctrl);
    }
    // Re-binding while the window stays open (the page now edits another record): attaches every
    // entry again with its binding and leaves the control list as it is, so that each control stays
    // in it once. Kinds that subclass their window do so only on their first attach.
    template <class E> void AttachCtrls(std::vector<E>& entries)
    {
        static_assert(!decltype(E::m_Ctrl)::kIsList, "lists are attached with AttachListCtrl");
        for (E& entry : entries)
            entry.m_Ctrl.Attach(this, entry.m_Bind);
    }
    // The editable list of an entry: attached (and, the first time, subclassed), and appended to
    // the control list by AddListCtrl only.
    template <class E> void AddListCtrl(E& entry)
    {
        static_assert(decltype(E::m_Ctrl)::kIsList, "not a list entry");
        AddCtrl(entry.m_Ctrl, entry.m_Bind);
    }
    template <class E> void AttachListCtrl(E& entry)
    {
        static_assert(decltype(E::m_Ctrl)::kIsList, "not a list entry");
        entry.m_Ctrl.Attach(this, entry.m_Bind);
    }

    // Tool bar buttons: standard images, images from a file of 16 x 15 images side by side, and a
    // button's own tool tip (nIndex -1: the last button).
    void AddToolbarButtons(const cToolButton* pButtons, int nCount);
    void AddToolbarButtonsFromFile(const cToolButton* pButtons, int nCount, const char* lpPath);
    void AddButtonToolTip(const cToolButton* pButton, int nIndex);

    // The control ids of the two view scroll bars in every template (the editor: 1008, 1009).
    static void SetScrollBarIds(int nHorzId, int nVertId);
    // The procedure put on every dialog window; it only passes the messages on.
    static LRESULT CALLBACK DlgSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    int m_bModeless = 0;
    int m_nShowFlags = 0;
    WNDPROC m_pfnSavedProc = nullptr;
    int m_nResult = 0;
    cHook m_Hook;
    cDlg* m_pParentDlg = nullptr;
    cPropSheet* m_pSheet = nullptr;
    // The dialog's own picture entry, for the windows that draw a picture of their own
    // (AddCtrl (m_CtrlPicture, m_PictureBind)); the others leave it unattached.
    cCtrlBitmap m_CtrlPicture;
    cBitmapBind m_PictureBind;
    cCtrlScroll m_ScrollH;
    cScrollBind m_ScrollBindH;
    cCtrlScroll m_ScrollV;
    cScrollBind m_ScrollBindV;
    int m_bRefreshPending = 0;
    // Set once WM_INITDIALOG has run OnInitDialog, which binds the controls, and cleared when the
    // window goes: until then the controls' notifications are dropped.
    int m_bBound = 0;
    std::vector<cCtrl*> m_vCtrls;

protected:
    void Init(int nTemplateId, cDlg* pParent, cWindowList* pRegistry);

private:
    void LayoutScrollBars();
    void ScrollView(cCtrlScroll& bar, WPARAM wParam);
    void ResourceFailure();
};

// The debug box "コントロールID 【id】 が見つかりません！", then the main window goes, which ends the
// program: a missing id is a fault of the dialog's own tables.
void ReportMissingCtrlId(WORD wId);

// The first entry of the vector whose control has the id (16 bits compared), or none: for a
// dialog that looks an id up in several of its tables in turn.
template <class E> E* FindCtrlEntry(std::vector<E>& entries, int nId)
{
    const WORD wId = static_cast<WORD>(nId);
    for (E& entry : entries)
        if (entry.m_Ctrl.m_wId == wId)
            return &entry;
    return nullptr;
}

// FindCtrlEntry; none, after the report, when no entry has the id.
template <class E> E* FindCtrlById(std::vector<E>& entries, int nId)
{
    E* pEntry = FindCtrlEntry(entries, nId);
    if (!pEntry)
        ReportMissingCtrlId(static_cast<WORD>(nId));
    return pEntry;
}

// Enable (a value edit's buddy with it) or Show the control with the id; none when no entry has it.
template <class E> E* EnableCtrlById(std::vector<E>& entries, int nId, bool bEnable)
{
    E* pEntry = FindCtrlById(entries, nId);
    if (pEntry)
        pEntry->m_Ctrl.Enable(bEnable);
    return pEntry;
}

template <class E> E* ShowCtrlById(std::vector<E>& entries, int nId, bool bShow)
{
    E* pEntry = FindCtrlById(entries, nId);
    if (pEntry)
        pEntry->m_Ctrl.Show(bShow);
    return pEntry;
}
