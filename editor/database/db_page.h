// The shape every page of the database window shares: a list of one database list's records on the
// left (a work copy, edited until the sheet applies), the fields of the record under the caret on
// the right (a detail record the page's controls are bound to), and "新規", "クリア", "データ数"
// under the list. A page class derives from cDbPage with itself and its record type; it binds its
// own controls in its constructor, attaches them in AttachOwn, and adds its commands, its enabling
// rules and what its tail does beyond storing the detail.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "common/message_box.h"
#include "editor/controls/combo.h"
#include "editor/controls/list_instances.h"
#include "editor/shell/input_dlgs.h"

#include <commctrl.h>
#include <windows.h>

#include <string>
#include <vector>

class cWindowList;

enum
{
    IDC_DB_PICTURE = 1006,
    IDC_DB_NAME = 1002,
    IDC_DB_PATH = 1003,
    IDC_DB_BROWSE = 1055,
    IDC_DB_NEW = 1066,
    IDC_DB_CLEAR = 1056,
    IDC_DB_COUNT = 11071,
    IDC_DB_NAME_FROM_FILE = 14390,
};

// The file part of a path without its extension, as the name that follows the file: false (the name
// stays) when the file part has no ".".
bool NameFromPath(const std::string& strPath, std::string& strName);
// The name edit follows the path edit while the check box is ticked, and is editable otherwise.
void SyncNameWithPath(HWND hPage, cCtrlText& name, int nPathId, int nCheckId);
// The open dialog with the page's folder, title, filter and extension, the choice made relative:
// false when cancelled or when no relative path exists (the choice is dropped without a word).
bool BrowseRelative(HWND hOwner, std::string& strOut, const char* lpFolder, const char* lpTitle,
                    const char* lpFilter, const char* lpDefExt);
// Every bound control but the lists into its member: the record lists must not write their work
// copies into the database before the sheet applies.
void CtrlsToDataExceptLists(cDlg& dlg);
// Apply's button of the sheet is enabled by any command a page handles.
void TellSheetChanged(const cDlg& page);
// The value edit with the id among the entries (none: null, without the missing-id report).
template <class E> E* FindEntry(std::vector<E>& entries, int nId)
{
    for (E& entry : entries)
        if (entry.m_Bind.m_wId == static_cast<WORD>(nId))
            return &entry;
    return nullptr;
}

// The part at the list's caret, edited in place by its dialog; null when the caret is on no part.
template <class L> L* PartAtCaret(const cListCtrl<L>& list, cVector<L>& parts)
{
    const int nCaret = list.m_nCaret;
    return nCaret >= 0 && nCaret < parts.Count() ? &parts[static_cast<size_t>(nCaret)] : nullptr;
}

// A combo over a stored code that may lie outside its lines (a damaged file): without a selected line
// the member keeps its value instead of taking the combo's "none".
template <class T> class cKeptCombo : public cCtrlCombo<T>
{
public:
    void CtrlToData() override
    {
        if (SendMessageA(this->m_hWnd, CB_GETCURSEL, 0, 0) >= 0)
            cCtrlCombo<T>::CtrlToData();
    }
};

// The modal dialogs that edit one part of a page's detail in place (a sword position, an effect
// frame): OK writes the controls into the part, Cancel and the close box leave it as it was. Without
// a part to edit (none at the caret) a dialog binds nothing and ends with 0.
class cPartDlg : public cDlg
{
public:
    using cDlg::cDlg;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    int m_bBound = 0;
};

template <class P, class T> class cDbPage : public cDlg
{
public:
    using cRecordList = cListCtrl<T>;

    // What a page's own command did: nothing of its own, done (the tail follows), or stop (the
    // command ends at once: no tail, no PSM_CHANGED).
    enum eOwn
    {
        kOwnNone,
        kOwnDone,
        kOwnStop
    };

    cDbPage(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cVector<T>& rvDb,
            const cListSetup& setup, int nFillTo)
        : cDlg(nTemplateId, pParent, nKind, pRegistry), m_rvDb(rvDb), m_Setup(setup)
    {
        SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
        s_pPage = this;
        m_pfnClassProc = &DialogProc;
        // The global list is padded at once; a Cancel leaves it padded.
        if (nFillTo <= 1)
        {
            if (m_rvDb.empty())
                m_rvDb.resize(1);
        }
        else if (m_rvDb.Count() < nFillTo)
            m_rvDb.resize(static_cast<size_t>(nFillTo));
        m_vWork.Assign(m_rvDb);
        m_Setup.Bind(m_List.m_Bind, &m_rvDb, &m_vWork, &m_Detail, &NameLine);
        m_Name.m_Bind.Set(IDC_DB_NAME, &m_Detail.m_strName, 12, 1);
        m_vButtons.emplace_back();
        m_vButtons.back().m_Bind.SetId(IDC_DB_COUNT);
    }
    ~cDbPage() override
    {
        DestroyIfOpen();
        if (s_pPage == this)
            s_pPage = nullptr;
    }

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        return s_pPage ? s_pPage->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
    }

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnInitDialog(wParam, lParam);
        if (HWND hPicture = GetDlgItem(m_hWnd, IDC_DB_PICTURE))
            ShowWindow(hPicture, SW_HIDE);
        AddListCtrl(m_List);
        AddCtrl(m_Name);
        static_cast<P*>(this)->AttachOwn();
        AddCtrls(m_vButtons);
        m_Setup.SetUpIds(m_List.m_Ctrl);
        ReadSelection();
        m_List.m_Ctrl.SelectOnly(0, 1);
        static_cast<P*>(this)->AfterSelectFirst();
        DataToCtrls();
        static_cast<P*>(this)->EnablingRules();
        static_cast<P*>(this)->AfterInit();
        m_bInit = 1;
    }

    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
        if (WantsPopup())
            static_cast<P*>(this)->OpenPopup();
        switch (uMsg)
        {
            case WM_INITDIALOG:
                return TRUE;
            case WM_DESTROY:
                static_cast<P*>(this)->OnDestroy();
                return TRUE;
            case WM_NOTIFY:
            {
                const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
                if (pHeader && pHeader->code == static_cast<UINT>(PSN_SETACTIVE))
                {
                    ReadSelection();
                    static_cast<P*>(this)->OnSetActive();
                }
                else if (pHeader && pHeader->code == static_cast<UINT>(PSN_APPLY))
                    return static_cast<P*>(this)->OnApplyNotify(hWnd) ? TRUE : nResult;
                return nResult;
            }
            default:
                return nResult;
        }
    }

    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const WORD wChanged = ChangedCtrlId(wParam);
        cDlg::OnCommand(wParam, lParam);
        cRecordList& list = m_List.m_Ctrl;
        const WORD wId = LOWORD(wParam);
        const WORD wCode = HIWORD(wParam);
        eOwn own = kOwnNone;
        if (wId == m_List.m_Bind.m_wId)
        {
            if (wCode == LBN_SELCHANGE)
            {
                list.SaveSel();
                static_cast<P*>(this)->OnRecordChange();
            }
            own = kOwnDone;
        }
        else if (wId == IDC_DB_NEW)
        {
            if (list.AppendItem())
                static_cast<P*>(this)->OnRecordChange();
            own = kOwnDone;
        }
        else if (wId == IDC_DB_CLEAR)
        {
            if (list.ClearItems())
                static_cast<P*>(this)->OnRecordChange();
            own = kOwnDone;
        }
        else if (wId == IDC_DB_COUNT)
        {
            if (wCode == BN_CLICKED)
                RunCount();
            own = kOwnDone;
        }
        else
            own = static_cast<P*>(this)->OwnCommand(wParam);
        if (own == kOwnStop)
            return;
        if (own == kOwnNone && (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam)))
            static_cast<P*>(this)->OnRecordChange();
        else if (own == kOwnNone)
            static_cast<P*>(this)->OwnListCommand(wParam);
        if (m_bInit)
        {
            static_cast<P*>(this)->EnablingRules();
            if (wChanged)
            {
                static_cast<P*>(this)->BeforeStore();
                CtrlsToDataExceptLists(*this);
                list.StoreDetail();
                static_cast<P*>(this)->AfterStore();
            }
            static_cast<P*>(this)->AfterTail();
        }
        RestoreListSel();
        TellSheetChanged(*this);
    }

    // The work copy into the database, when the page has a window: a page never shown has nothing
    // to give.
    void Apply()
    {
        if (m_hWnd)
            m_List.m_Ctrl.CtrlToData();
    }

    // The record at the caret, or the first shown one, into the detail.
    void ReadSelection()
    {
        int nIndex = m_hWnd ? m_List.m_Ctrl.GetCurIndex() : -1;
        if (nIndex < 0)
            nIndex = m_Setup.m_nOffset;
        if (nIndex >= 0 && nIndex < m_vWork.Count())
            m_Detail = m_vWork[static_cast<size_t>(nIndex)];
    }

    // The hooks a page may replace.
    void AttachOwn() {}
    void AfterSelectFirst() {}
    void AfterInit() {}
    void EnablingRules() {}
    eOwn OwnCommand(WPARAM) { return kOwnNone; }
    void OwnListCommand(WPARAM) {}
    void BeforeStore() {}
    void AfterStore() {}
    void AfterTail() {}
    void OnSetActive() {}
    void OnDestroy() {}
    bool OnApplyNotify(HWND) { return false; }
    // Another record is in the detail: every control but the record list shows it.
    void OnRecordChange() { RefreshExcept(0, &m_List.m_Ctrl); }
    void OpenPopup() { PopupOver(m_List.m_Ctrl); }
    // The list's popup when the pointer is over the list: true then, whether or not a line was hit.
    template <class L> bool PopupOver(cListCtrl<L>& list)
    {
        if (!list.m_hPopupMenu || !list.HitTest(m_ptPopup))
            return false;
        if (list.OnContextMenu(m_ptPopup))
            TrackPopupMenu(list.m_hPopupMenu);
        return true;
    }

    // The family's browse button: the chosen file, made relative, into the path edit. A cancelled
    // choice, or one with no relative path, ends the command without a change.
    eOwn Browse(WPARAM wParam, cCtrlText& path, const char* lpFolder, const char* lpTitle,
                const char* lpFilter, const char* lpDefExt)
    {
        if (HIWORD(wParam) != BN_CLICKED)
            return kOwnDone;
        std::string strPath;
        if (!BrowseRelative(m_hWnd, strPath, lpFolder, lpTitle, lpFilter, lpDefExt))
            return kOwnStop;
        path.SetText(strPath.c_str());
        return kOwnDone;
    }
    // The popup of a page with a second list under the pointer; the record list is tested first.
    template <class L> void OpenPopupWith(cListCtrl<L>& parts)
    {
        if (!PopupOver(m_List.m_Ctrl))
            PopupOver(parts);
    }
    // The parts of the detail (an effect's frames, a sword type's positions) edited in their
    // dialog, inserted and edited, or deleted: what changed them reaches the work copy at once.
    enum ePartOp
    {
        kPartEdit,
        kPartInsert,
        kPartDelete
    };
    template <class L, class D> void RunPartOp(cListCtrl<L>& parts, D*& pDlg, int nDialogId, ePartOp op)
    {
        const int bChanged = op == kPartEdit     ? parts.EditItem(pDlg, nDialogId, m_pRegistry, 0, 1)
                             : op == kPartInsert ? parts.InsertAndEdit(pDlg, nDialogId, m_pRegistry, 0, 1)
                                                 : parts.DeleteItems(-1, 0);
        if (bChanged)
            m_List.m_Ctrl.StoreDetail();
    }
    // The controls of a part list: the list (double-click edits), its buttons and the dialog.
    struct cPartCtrls
    {
        int m_nList;
        int m_nEdit;
        int m_nInsert;
        int m_nDelete;
        int m_nDialog;
    };
    // A command of the part list's controls; kOwnNone for another control.
    template <class L, class D>
    eOwn PartCommand(WPARAM wParam, cListCtrl<L>& parts, D*& pDlg, const cPartCtrls& ids)
    {
        const int nId = LOWORD(wParam);
        if (nId == ids.m_nList)
        {
            if (HIWORD(wParam) == LBN_SELCHANGE)
                parts.SaveSel();
            else if (HIWORD(wParam) == LBN_DBLCLK)
                RunPartOp(parts, pDlg, ids.m_nDialog, kPartEdit);
        }
        else if (nId == ids.m_nEdit || nId == ids.m_nInsert || nId == ids.m_nDelete)
            RunPartOp(parts, pDlg, ids.m_nDialog,
                      nId == ids.m_nEdit     ? kPartEdit
                      : nId == ids.m_nInsert ? kPartInsert
                                             : kPartDelete);
        else
            return kOwnNone;
        return kOwnDone;
    }
    // The part list's keys and popup commands.
    template <class L> void PartListCommand(cListCtrl<L>& parts, WPARAM wParam)
    {
        if (parts.OnAccelCommand(wParam) || parts.OnMenuCommand(wParam))
            m_List.m_Ctrl.StoreDetail();
    }

    static void NameLine(std::string& str, int, const T* pRecord) { str = pRecord->m_strName; }

    // The running page of the class (once built).
    static P* Instance() { return static_cast<P*>(s_pPage); }
    static inline cDbPage* s_pPage = nullptr;

    cVector<T>& m_rvDb;
    cListSetup m_Setup;
    cVector<T> m_vWork;
    T m_Detail;
    cCtrlEntry<cRecordList> m_List;
    cCtrlEntry<cCtrlText> m_Name;
    std::vector<cCtrlEntry<cCtrlButton>> m_vButtons;
    int m_bInit = 0;

protected:
    void RunCount()
    {
        cRecordList& list = m_List.m_Ctrl;
        int nCount = m_vWork.Count() - m_Setup.m_nOffset;
        cCtrl* pAnchor = nullptr;
        for (auto& button : m_vButtons)
            if (button.m_Bind.m_wId == IDC_DB_COUNT)
                pAnchor = &button.m_Ctrl;
        if (RunValueDlg(this, m_pRegistry, &nCount, 1, 999, "データ数", pAnchor, 1) && list.SetCount(nCount))
            static_cast<P*>(this)->OnRecordChange();
    }
};
