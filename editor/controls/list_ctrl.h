// The editable list: a list box that shows a vector of records, one line each, and lets the user
// select, edit, insert, append, delete, clear, cut, copy, paste and count them. The list works on a
// work vector that its owner supplies, copied from the bound vector when the dialog shows its data
// and back when it applies; the record under the caret is mirrored into the owner's detail record,
// which the owner's other controls edit and the owner writes back with StoreDetail.
//
// Every record and flag the list reaches is looked up through an index that is checked against the
// vectors first: the owner may shorten the vectors under a selection that still names old lines,
// and the checked vector would end the editor on a bad index.
#pragma once

#include "common/checked_vector.h"
#include "common/ctrl.h"
#include "common/dlg.h"
#include "common/message_box.h"
#include "common/safe_delete.h"
#include "common/window_list.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <string>

// What a list hands to the modal dialog that edits one of its records; every editing dialog copies
// it whole, and the command selector passes its copy on to the command dialog it runs.
struct cEditTarget
{
    // The record under edit: the element of the list's work vector, edited in place.
    void* m_pRecord = nullptr;
    // 1 when the record was inserted for this edit.
    int m_bNew = 0;
    // Read only by the condition dialogs: the distance kind may be chosen.
    int m_bAllowDistance = 0;
    int m_nReserved[3] = {0, 0, 0};

    template <class T> T* Record() const { return static_cast<T*>(m_pRecord); }
};
// The command editors' name for the same block.
using cCmdDlgParam = cEditTarget;

// Everything of the list that does not depend on the record type: the selection model, the command
// ids and their keys, the popup menu and the list box's subclass.
class cListCtrlBase : public cCtrl
{
public:
    static constexpr bool kIsList = true;
    static constexpr int kStorageVector = 1;

    // The command slots, the index into both id arrays.
    enum
    {
        kSlotCut,
        kSlotCopy,
        kSlotPaste,
        kSlotAppend,
        kSlotInsert,
        kSlotClear,
        kSlotDelete,
        kSlots
    };
    // The last edit operation; a completed cut leaves kOpNone.
    enum
    {
        kOpNone,
        kOpCopy,
        kOpPaste,
        kOpAppend,
        kOpInsert,
        kOpClear,
        kOpDelete,
        kOpEdit
    };
    // Hide modes of the record dialogs (not DoModal's flags).
    static constexpr int kHideOthers = 1;
    static constexpr int kDisableOthers = 2;
    // Line geometry of the list box, for the point of a right click.
    static constexpr int kLineHeight = 12;
    static constexpr int kBorder = 2;

    cListCtrlBase();
    ~cListCtrlBase() override;
    cListCtrlBase(const cListCtrlBase&) = default;
    cListCtrlBase& operator=(const cListCtrlBase&) = default;

    // Re-applies the stored selection after a command, then lets the list box draw again.
    void RestoreSel() override;
    // LBN_KILLFOCUS: the caret line is set again.
    void OnKillFocus() override;
    // A key of a modal dialog: every slot whose key it is sends its accelerator id to the dialog.
    void OnKey(WPARAM key, LPARAM lParam, int bCtrlHeld) override;

    // LB_GETCOUNT.
    int GetCount() const;
    // The current line, -1 for none: single selection the list box's; multi-selection the caret
    // line while it is selected.
    int GetCurSel() const;
    int GetAnchorIndex() const;
    int GetCaretIndex() const;

    // The accelerator table, registered for the list box with the dialog, and the popup menu (its
    // first sub-menu), with the ids of the tables by variant (0: append and clear; 1: insert and
    // delete) and kind (1 to 4). Another variant or kind leaves the ids, reports and gives 0.
    int SetAccelIds(int nTableId, int nVariant, int nKind);
    int SetPopupMenu(int nMenuId, int nVariant, int nKind);
    int SetAccelAndPopup(int nTableId, int nMenuId, int nVariant, int nKind);
    // The same with seven explicit ids in slot order.
    void SetAccelTable(int nTableId, int nCut, int nCopy, int nPaste, int nAppend, int nInsert, int nClear,
                       int nDelete);
    int LoadPopup(int nMenuId, int nCut, int nCopy, int nPaste, int nAppend, int nInsert, int nClear,
                  int nDelete);

    static LRESULT CALLBACK ListSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    int m_nCaret = -1;
    int m_nAnchor = -1;
    cVector<int> m_vSel;
    int m_nPrevCaret = -1;
    cVector<int> m_vPrevSel;
    int m_nTopIndex = 0;
    int m_nStorage = kStorageVector;
    int m_bMulti = 0;
    int m_bNumbering = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_bAllowNoSel = 0;
    int m_nOffset = 0;
    int m_bExtraLine = 0;
    WORD m_wAccelIds[kSlots];
    WORD m_wPopupIds[kSlots];
    int m_nLastOp = kOpNone;
    std::string m_strExtraLine;

protected:
    // The menu resource whose first sub-menu is m_hPopupMenu; a copy of the control owns none.
    struct cOwnedMenu
    {
        HMENU m_hMenu = nullptr;
        cOwnedMenu() = default;
        cOwnedMenu(const cOwnedMenu&) {}
        cOwnedMenu& operator=(const cOwnedMenu&) { return *this; }
        ~cOwnedMenu() { Reset(nullptr); }
        void Reset(HMENU hMenu);
    };

    // Flags read as 0 and written nowhere outside the vector.
    int SelFlag(int nLine) const;
    void SetSelFlag(int nLine, int bSet);
    bool AnySelected() const;
    void ClearSelFlags();
    // The stored selection into the list box (the end of a refill).
    void ApplySel();
    void Subclass();
    // The slot whose id (in ids) the command carries, while the list box has the focus; else -1.
    int MatchSlot(const WORD* pIds, WPARAM wParam) const;
    // Hide or disable the other registered windows for a record dialog, and back.
    static void HideOthers(cWindowList* pList, int nHideMode, bool bHide);

    cOwnedMenu m_Menu;
};

// A record back to its defaults: the record types' own SetDefault; a string list's record empties.
template <class T> void SetListRecordDefault(T& record)
{
    record.SetDefault();
}
inline void SetListRecordDefault(std::string& str)
{
    str.clear();
}

template <class T> struct cListBind
{
    // Writes the line text of record nIndex (counted from the vector's start).
    typedef void (*LineFunc)(std::string& str, int nIndex, const T* pRecord);

    WORD m_wId = 0;
    int m_nStorage = cListCtrlBase::kStorageVector;
    int m_bMulti = 0;
    cListOf<T>* m_pvBound = nullptr;
    void* m_pBoundList = nullptr; // no binding uses a linked list
    cListOf<T>* m_pvWork = nullptr;
    void* m_pWorkList = nullptr;
    T* m_pDetail = nullptr;
    int m_bNumbering = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nOffset = 0;
    int m_bExtraLine = 0;
    int m_bAllowNoSel = 0;
    LineFunc m_pfnLine = nullptr;

    void Set(int nId, cListOf<T>* pvBound, cListOf<T>* pvWork, T* pDetail, int bMulti, LineFunc pfnLine,
             int bNumbering, int nMin, int nMax, int nOffset, int bExtraLine, int bAllowNoSel)
    {
        m_wId = static_cast<WORD>(nId);
        m_nStorage = cListCtrlBase::kStorageVector;
        m_bMulti = bMulti;
        m_pvBound = pvBound;
        m_pBoundList = nullptr;
        m_pvWork = pvWork;
        m_pWorkList = nullptr;
        m_pDetail = pDetail;
        m_bNumbering = bNumbering;
        m_nMin = nMin;
        m_nMax = nMax;
        m_nOffset = nOffset;
        m_bExtraLine = bExtraLine;
        m_bAllowNoSel = bAllowNoSel;
        m_pfnLine = pfnLine;
    }
};

// Line n of the list box shows record offset + n; records before the offset stay in the vector
// unseen and uncounted. With the extra line, one more line after the records stands for "after the
// last record".
template <class T> class cListCtrl : public cListCtrlBase
{
public:
    using cBind = cListBind<T>;
    using LineFunc = typename cBind::LineFunc;
    using cCtrl::Attach;

    cListCtrl() = default;

    // Takes the binding, copies the bound vector into the work vector, subclasses the list box once,
    // selects the first line when there are records, and fills the lines.
    void Attach(cDlg* pOwner, const cBind& bind);
    // The bound vector into the work vector (a current record that is gone moves the caret to line
    // n - 1), the detail record reloaded, the lines refilled.
    void DataToCtrl() override;
    void CtrlToData() override;

    void Refill();
    void SetCurSel(int nLine, int bLoad);
    void SelectOnly(int nLine, int bLoad);
    void SelectNext(int bLoad);
    void LoadDetail();
    // After LBN_SELCHANGE: the selection from the list box, the detail record loaded; 1 when a
    // record is current.
    int SaveSel();
    // The detail record into the record under the caret; 1 when written.
    int StoreDetail();
    // The record index under the current line, -1 for none.
    int GetCurIndex() const;
    bool IsExtraLine(int nLine) const;
    // The line under a right click (screen point) becomes current; 1 when a line was hit.
    int OnContextMenu(POINT pt);

    int CutItems();
    int CopyItems();
    int PasteItems();
    int AppendItem();
    int InsertItem();
    // nLine -1: the current selection; bCaretOnly: only the caret line.
    int DeleteItems(int nLine, int bCaretOnly);
    int ClearItems();
    int SetCount(int nCount);
    // The record appended unless an equal one (==) is in the list already or the list is full; the
    // lines are refilled with the selection kept. 1 when appended.
    int AddUnique(const T& record);
    // The clipboard becomes a copy of the records (owners keep clipboards across their windows).
    void AssignRecords(const cListOf<T>& records) { m_vClip.Assign(records); }

    // The operation of the slot whose accelerator (popup) id the command carries, while the list box
    // has the focus; 1 when it did its work.
    int OnAccelCommand(WPARAM wParam) { return RunSlot(MatchSlot(m_wAccelIds, wParam)); }
    int OnMenuCommand(WPARAM wParam) { return RunSlot(MatchSlot(m_wPopupIds, wParam)); }

    // The record dialog D of the record under the caret, made with (template, the list's dialog,
    // kind 1, window list, this list and 1 when bPassList, else none and 0), run modally and deleted
    // again; the list is refilled after a nonzero result, which is returned.
    template <class D>
    int OpenFrameDialog(D*& pHolder, int nTemplateId, cWindowList* pList, int nHideMode, int bPassList);
    template <class D>
    int EditItem(D*& pHolder, int nTemplateId, cWindowList* pList, int nHideMode, int bPassList)
    {
        m_nLastOp = kOpEdit;
        return OpenFrameDialog(pHolder, nTemplateId, pList, nHideMode, bPassList);
    }
    // The dialog D gets (template, the list's dialog, kind 1, target, window list, anchor, flag): an
    // anchor places it over that control (flag: centred), else bCentre centres it on this list.
    template <class D>
    int EditItem(D*& pHolder, int nTemplateId, const cEditTarget& target, cWindowList* pList, int nHideMode,
                 int bCentre, cCtrl* pAnchor);
    // A new record at the caret edited in its dialog: 1 when kept or when the list is full (no
    // dialog), 0 when cancelled (the record is gone again).
    template <class D>
    int InsertAndEdit(D*& pHolder, int nTemplateId, cWindowList* pList, int nHideMode, int bPassList);
    // The rest of every record dialog, once made (pHolder null: out of memory): run modally, deleted,
    // the list refilled after a nonzero result, the other windows shown again.
    template <class D> int RunRecordDialog(D*& pHolder, cWindowList* pList, int nHideMode);

    cListOf<T>* m_pvBound = nullptr;
    cListOf<T>* m_pvWork = nullptr;
    T* m_pDetail = nullptr;
    cListOf<T> m_vClip;
    T m_Default{};
    LineFunc m_pfnLine = nullptr;

private:
    int RecordCount() const { return m_pvWork ? m_pvWork->Count() : 0; }
    // The lines the records and the extra line make.
    int LineCount() const;
    // The record a line stands for, or none (no line, the extra line, a line past the records).
    T* RecordAtLine(int nLine) const;
    void LoadFrom(int nLine);
    void ResetDetail();
    int RunSlot(int nSlot);
};

template <class T> void cListCtrl<T>::Attach(cDlg* pOwner, const cBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
    m_nStorage = bind.m_nStorage;
    if (m_nStorage == kStorageVector)
    {
        m_pvBound = bind.m_pvBound;
        m_pvWork = bind.m_pvWork;
        if (m_pvBound && m_pvWork)
            m_pvWork->Assign(*m_pvBound);
        if (bind.m_bMulti && m_pvWork)
        {
            const int nLines = m_pvWork->Count() + (bind.m_bExtraLine ? 1 : 0) - bind.m_nOffset;
            m_vSel.assign(nLines > 0 ? static_cast<size_t>(nLines) : 0, 0);
        }
    }
    m_pDetail = bind.m_pDetail;
    m_bMulti = bind.m_bMulti;
    ClearStyle(LBS_SORT);
    Subclass();
    m_pfnLine = bind.m_pfnLine;
    m_bNumbering = bind.m_bNumbering;
    m_nMin = bind.m_nMin;
    m_nMax = bind.m_nMax;
    m_nOffset = bind.m_nOffset;
    m_bExtraLine = bind.m_bExtraLine;
    m_bAllowNoSel = bind.m_bAllowNoSel;
    if (m_nMin <= 0 && !m_bExtraLine)
        m_bAllowNoSel = 1;
    m_nCaret = m_nPrevCaret = m_nAnchor = -1;
    m_nTopIndex = 0;
    if (m_nStorage == kStorageVector && RecordCount() > 0)
        SetCurSel(0, 1);
    Refill();
    RestoreSel();
}

template <class T> int cListCtrl<T>::LineCount() const
{
    const int nLines = RecordCount() - m_nOffset + (m_bExtraLine ? 1 : 0);
    return nLines > 0 ? nLines : 0;
}

template <class T> T* cListCtrl<T>::RecordAtLine(int nLine) const
{
    if (!m_pvWork || nLine < 0 || m_nOffset < 0)
        return nullptr;
    const long long nIndex = static_cast<long long>(m_nOffset) + nLine;
    if (nIndex >= m_pvWork->Count())
        return nullptr;
    return &(*m_pvWork)[static_cast<size_t>(nIndex)];
}

template <class T> bool cListCtrl<T>::IsExtraLine(int nLine) const
{
    return m_bExtraLine && nLine + m_nOffset == RecordCount();
}

template <class T> void cListCtrl<T>::LoadFrom(int nLine)
{
    const T* pRecord = RecordAtLine(nLine);
    if (m_pDetail && pRecord)
        *m_pDetail = *pRecord;
}

template <class T> void cListCtrl<T>::ResetDetail()
{
    if (m_pDetail)
        SetListRecordDefault(*m_pDetail);
}

template <class T> void cListCtrl<T>::Refill()
{
    if (m_nStorage != kStorageVector)
        return;
    const int nCount = RecordCount();
    const int nShown = nCount - m_nOffset > 0 ? nCount - m_nOffset : 0;
    int nWidth = 1;
    for (int n = nShown; n >= 10; n /= 10)
        ++nWidth;
    SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0);
    std::string strText;
    std::string strLine;
    char szNumber[16];
    // The walk starts only at a record that exists: an offset past the records shows none.
    const T* pRecord = nShown > 0 ? m_pvWork->PtrAt(m_nOffset) : nullptr;
    for (int i = m_nOffset; pRecord && i < nCount; ++i, ++pRecord)
    {
        strText.clear();
        if (m_pfnLine)
            m_pfnLine(strText, i, pRecord);
        const char* lpLine = strText.c_str();
        if (m_bNumbering)
        {
            // "%s %s" of the number, zero-padded to the digits of the shown count, and the text.
            const int nDigits = std::snprintf(szNumber, sizeof szNumber, "%d", i - m_nOffset + 1);
            strLine.assign(nWidth > nDigits ? static_cast<size_t>(nWidth - nDigits) : 0, '0');
            strLine += szNumber;
            strLine += ' ';
            strLine += strText;
            lpLine = strLine.c_str();
        }
        SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpLine));
    }
    if (m_bExtraLine)
        SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_strExtraLine.c_str()));
    ApplySel();
}

template <class T> void cListCtrl<T>::SetCurSel(int nLine, int bLoad)
{
    m_nCaret = nLine;
    if (m_nCaret == -1 && !m_bAllowNoSel)
        m_nCaret = 0;
    if (m_nCaret < 0 || m_nCaret >= LineCount())
        m_nCaret = -1;
    if (bLoad)
        LoadDetail();
    if (m_bMulti)
    {
        if (m_nCaret >= 0 && m_nCaret < m_vSel.Count())
            m_vSel[static_cast<size_t>(m_nCaret)] = 1;
        else
            m_nCaret = m_vSel.Count() - 1;
        // Index -1 would select every line.
        if (m_nCaret >= 0)
            SendMessageA(m_hWnd, LB_SETSEL, TRUE, m_nCaret);
        SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(m_nCaret), 0);
        m_nAnchor = m_nCaret;
        SendMessageA(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(m_nCaret), 0);
    }
    else
        SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_nCaret), 0);
}

template <class T> void cListCtrl<T>::SelectOnly(int nLine, int bLoad)
{
    if (m_bMulti)
    {
        m_nCaret = m_nAnchor = -1;
        SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(-1), 0);
        SendMessageA(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(-1), 0);
        ClearSelFlags();
        SendMessageA(m_hWnd, LB_SETSEL, FALSE, -1);
    }
    SetCurSel(nLine, bLoad);
}

template <class T> void cListCtrl<T>::SelectNext(int bLoad)
{
    if (m_bMulti)
    {
        ClearSelFlags();
        SetSelFlag(m_nCaret + 1, 1);
    }
    SetCurSel(m_nCaret + 1, bLoad);
}

template <class T> void cListCtrl<T>::LoadDetail()
{
    if (m_nCaret == -1 || !m_pDetail || IsExtraLine(m_nCaret))
        return;
    LoadFrom(m_nCaret);
}

template <class T> int cListCtrl<T>::GetCurIndex() const
{
    const int nLine = GetCurSel();
    if (nLine == -1 || IsExtraLine(nLine) || !RecordAtLine(nLine))
        return -1;
    return nLine + m_nOffset;
}

template <class T> void cListCtrl<T>::DataToCtrl()
{
    if (m_nStorage == kStorageVector && m_pvBound && m_pvWork)
        m_pvWork->Assign(*m_pvBound);
    if (m_pDetail)
    {
        const int nCount = RecordCount();
        // Line n - 1 (not n - offset - 1) as the list has always done: with an offset of 1 and the
        // extra line that is the extra line.
        if (static_cast<unsigned>(GetCurIndex()) >= static_cast<unsigned>(nCount))
        {
            if (m_bMulti)
                SelectOnly(nCount - 1, 1);
            else
                SetCurSel(nCount - 1, 1);
        }
        LoadDetail();
    }
    Refill();
}

template <class T> void cListCtrl<T>::CtrlToData()
{
    if (m_nStorage == kStorageVector && m_pvBound && m_pvWork)
        m_pvBound->Assign(*m_pvWork);
}

template <class T> int cListCtrl<T>::SaveSel()
{
    m_nTopIndex = static_cast<int>(SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0));
    if (m_bMulti)
    {
        const int nLines = GetCount();
        m_vSel.assign(static_cast<size_t>(nLines), 0);
        m_vPrevSel.assign(static_cast<size_t>(nLines), 0);
        for (int i = 0; i < nLines; ++i)
            m_vSel[static_cast<size_t>(i)] =
                SendMessageA(m_hWnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? 1 : 0;
        m_nCaret = GetCaretIndex();
        m_nAnchor = GetAnchorIndex();
        if (m_pDetail && !SelFlag(m_nCaret))
        {
            for (int i = 0; i < nLines; ++i)
                if (m_vSel[static_cast<size_t>(i)])
                {
                    m_nCaret = m_nAnchor = i;
                    SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(i), 0);
                    SendMessageA(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(i), 0);
                    break;
                }
        }
    }
    else
        m_nCaret = GetCurSel();
    const T* pRecord = RecordAtLine(m_nCaret);
    if (m_nCaret == -1 || IsExtraLine(m_nCaret) || !pRecord)
    {
        if (m_pDetail)
        {
            *m_pDetail = m_Default;
            Refill();
        }
        return 0;
    }
    if (m_pDetail)
        *m_pDetail = *pRecord;
    Refill();
    return 1;
}

template <class T> int cListCtrl<T>::StoreDetail()
{
    if (m_nCaret == -1 || IsExtraLine(m_nCaret))
        return 0;
    T* pRecord = RecordAtLine(m_nCaret);
    if (!pRecord)
        return 0;
    if (m_pDetail && pRecord != m_pDetail)
        *pRecord = *m_pDetail;
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::OnContextMenu(POINT pt)
{
    if (!HitTest(pt))
        return 0;
    RECT rc{0, 0, 0, 0};
    GetWindowRect(m_hWnd, &rc);
    m_nTopIndex = static_cast<int>(SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0));
    const int nLine = (pt.y - rc.top - kBorder) / kLineHeight + m_nTopIndex;
    const int nLines = GetCount();
    if (m_nStorage != kStorageVector || nLine < 0 || nLine >= nLines)
        return 0;
    if (m_bMulti)
    {
        SendMessageA(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(nLine), 0);
        SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(nLine), 0);
        m_vSel.resize(static_cast<size_t>(nLines), 0);
        m_vPrevSel.resize(static_cast<size_t>(nLines), 0);
        if (SelFlag(nLine))
            SendMessageA(m_hWnd, LB_SETSEL, TRUE, nLine);
        else
        {
            ClearSelFlags();
            SetSelFlag(nLine, 1);
            for (int i = 0; i < nLines; ++i)
                SendMessageA(m_hWnd, LB_SETSEL, static_cast<WPARAM>(SelFlag(i)), i);
        }
        m_nAnchor = nLine;
    }
    else
        SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
    m_nCaret = nLine;
    SetFocus(m_hWnd);
    LoadDetail();
    return 1;
}

template <class T> int cListCtrl<T>::CopyItems()
{
    m_nLastOp = kOpCopy;
    if (m_nStorage != kStorageVector)
        return 0;
    if (!m_bMulti)
    {
        const T* pRecord = RecordAtLine(GetCurSel());
        if (!pRecord)
        {
            MessageBeep(MB_OK);
            return 0;
        }
        m_vClip.resize(1);
        m_vClip[0] = *pRecord;
        return 1;
    }
    // Only record lines count: the extra line and flags left from longer contents never do.
    cListOf<T> vCopies;
    for (int i = 0; i < m_vSel.Count(); ++i)
        if (m_vSel[static_cast<size_t>(i)] && RecordAtLine(i))
            vCopies.push_back(*RecordAtLine(i));
    AssignRecords(vCopies);
    return 1;
}

template <class T> int cListCtrl<T>::PasteItems()
{
    m_nLastOp = kOpPaste;
    if (m_nStorage != kStorageVector || !m_pvWork)
        return 0;
    const int nLine = GetCurSel();
    if (nLine == -1)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    // The maximum is tested once: a list one short of it takes the whole clipboard.
    if (RecordCount() >= m_nOffset + m_nMax)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    if (!m_vClip.empty())
    {
        const cListOf<T> vClip = m_vClip;
        for (int i = 0; i < vClip.Count(); ++i)
            m_pvWork->InsertAt(m_nOffset + nLine + i, vClip[static_cast<size_t>(i)]);
        LoadFrom(nLine);
    }
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::CutItems()
{
    if (CopyItems() && DeleteItems(-1, 0))
    {
        m_nLastOp = kOpNone;
        return 1;
    }
    return 0;
}

template <class T> int cListCtrl<T>::InsertItem()
{
    m_nLastOp = kOpInsert;
    if (m_nStorage != kStorageVector || !m_pvWork)
        return 0;
    int nLine = GetCurSel();
    if (nLine == -1)
        nLine = 0;
    m_nCaret = nLine;
    if (RecordCount() >= m_nOffset + m_nMax)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    const int nCount = RecordCount();
    const int nIndex = m_nOffset + nLine < nCount ? m_nOffset + nLine : nCount;
    m_pvWork->InsertAt(nIndex, T());
    if (m_pDetail)
        *m_pDetail = (*m_pvWork)[static_cast<size_t>(nIndex)];
    // The new flag goes at the end, not at the caret: the caret's flag now stands for the new line.
    if (m_bMulti)
    {
        m_vSel.push_back(0);
        m_vPrevSel.push_back(0);
    }
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::AppendItem()
{
    m_nLastOp = kOpAppend;
    if (m_nStorage != kStorageVector || !m_pvWork)
        return 0;
    if (RecordCount() >= m_nOffset + m_nMax)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    m_pvWork->push_back(T());
    // The new record's line, counted from the records (the box may not show them all yet).
    m_nCaret = RecordCount() - 1 - m_nOffset;
    if (m_bMulti)
    {
        // The new line is the selection too: the fields show its record, and a highlight left on
        // another line would name a record that the next edit does not reach.
        m_vSel.assign(static_cast<size_t>(LineCount()), 0);
        SetSelFlag(m_nCaret, 1);
        m_nAnchor = m_nCaret;
    }
    LoadFrom(m_nCaret);
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::AddUnique(const T& record)
{
    if (m_nStorage != kStorageVector || !m_pvWork)
        return 0;
    for (const T& existing : *m_pvWork)
        if (existing == record)
            return 0;
    if (RecordCount() >= m_nOffset + m_nMax)
        return 0;
    m_pvWork->push_back(record);
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::DeleteItems(int nLine, int bCaretOnly)
{
    m_nLastOp = kOpDelete;
    if (m_nStorage != kStorageVector || !m_pvWork)
        return 0;
    if (!m_bMulti)
    {
        m_nCaret = nLine == -1 ? GetCurSel() : nLine;
        if (m_nCaret == -1 || IsExtraLine(m_nCaret) || !RecordAtLine(m_nCaret))
        {
            Refill();
            RestoreSel();
            return 1;
        }
        if (RecordCount() <= m_nOffset + m_nMin)
        {
            MessageBeep(MB_OK);
            return 0;
        }
        m_pvWork->EraseAt(m_nOffset + m_nCaret);
        if (!RecordAtLine(m_nCaret))
        {
            --m_nCaret;
            SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_nCaret), 0);
        }
        if (RecordAtLine(m_nCaret))
            LoadFrom(m_nCaret);
        else
        {
            ResetDetail();
            m_nCaret = -1;
        }
        Refill();
        RestoreSel();
        return 1;
    }

    if (RecordCount() <= m_nOffset + m_nMin)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    int nErased = 0;
    for (int i = 0; i < m_vSel.Count();)
    {
        if (bCaretOnly && i != m_nCaret)
        {
            ++i;
            continue;
        }
        if (RecordCount() <= m_nOffset + m_nMin)
            break;
        if (!m_vSel[static_cast<size_t>(i)] || !RecordAtLine(i))
        {
            ++i;
            continue;
        }
        m_pvWork->EraseAt(m_nOffset + i);
        m_vSel.EraseAt(i);
        ++nErased;
        if (i < m_nCaret)
            --m_nCaret;
        // The caret line alone is one line: the line that moves up into its place is another
        // record, whatever flag it carries.
        if (bCaretOnly)
            break;
    }
    if (!nErased)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    ClearSelFlags();
    SetSelFlag(m_nCaret, 1);
    m_nAnchor = m_nCaret;
    if (RecordAtLine(m_nCaret))
        LoadFrom(m_nCaret);
    else if (RecordCount() - m_nOffset <= 0)
    {
        ResetDetail();
        m_nCaret = -1;
    }
    else
        ResetDetail();
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::ClearItems()
{
    m_nLastOp = kOpClear;
    if (m_nStorage != kStorageVector)
        return 0;
    if (!m_bMulti)
    {
        const int nLine = GetCurSel();
        if (T* pRecord = RecordAtLine(nLine))
        {
            SetListRecordDefault(*pRecord);
            LoadFrom(nLine);
        }
    }
    else
    {
        for (int i = 0; i < m_vSel.Count(); ++i)
            if (m_vSel[static_cast<size_t>(i)])
                if (T* pRecord = RecordAtLine(i))
                    SetListRecordDefault(*pRecord);
        LoadFrom(m_nCaret);
    }
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::SetCount(int nCount)
{
    if (m_nStorage != kStorageVector || !m_pvWork)
        return 0;
    if (nCount < m_nMin || nCount > m_nMax)
    {
        MessageBeep(MB_OK);
        return 0;
    }
    m_pvWork->resize(static_cast<size_t>(m_nOffset + nCount));
    if (RecordAtLine(m_nCaret))
        LoadFrom(m_nCaret);
    else
    {
        m_nCaret = 0;
        SendMessageA(m_hWnd, LB_SETCURSEL, 0, 0);
        if (RecordAtLine(0))
            LoadFrom(0);
        else
        {
            ResetDetail();
            m_nCaret = -1;
        }
    }
    Refill();
    RestoreSel();
    return 1;
}

template <class T> int cListCtrl<T>::RunSlot(int nSlot)
{
    switch (nSlot)
    {
        case kSlotCut:
            return CutItems() ? 1 : 0;
        case kSlotCopy:
            return CopyItems() ? 1 : 0;
        case kSlotPaste:
            return PasteItems() ? 1 : 0;
        case kSlotAppend:
            return AppendItem() ? 1 : 0;
        case kSlotInsert:
            return InsertItem() ? 1 : 0;
        case kSlotClear:
            return ClearItems() ? 1 : 0;
        case kSlotDelete:
            return DeleteItems(-1, 0) ? 1 : 0;
        default:
            return 0;
    }
}

template <class T>
template <class D>
int cListCtrl<T>::RunRecordDialog(D*& pHolder, cWindowList* pList, int nHideMode)
{
    if (!pHolder)
    {
        OutOfMemory();
        HideOthers(pList, nHideMode, false);
        return 0;
    }
    const int nResult = pHolder->DoModal(0);
    SafeDelete(pHolder);
    if (nResult)
    {
        Refill();
        RestoreSel();
    }
    HideOthers(pList, nHideMode, false);
    return nResult;
}

template <class T>
template <class D>
int cListCtrl<T>::OpenFrameDialog(D*& pHolder, int nTemplateId, cWindowList* pList, int nHideMode,
                                  int bPassList)
{
    if (GetCurIndex() == -1)
        return 0;
    HideOthers(pList, nHideMode, true);
    pHolder = new (std::nothrow) D(nTemplateId, m_pOwner, 1, pList,
                                   bPassList ? static_cast<cCtrl*>(this) : nullptr, bPassList ? 1 : 0);
    return RunRecordDialog(pHolder, pList, nHideMode);
}

template <class T>
template <class D>
int cListCtrl<T>::EditItem(D*& pHolder, int nTemplateId, const cEditTarget& target, cWindowList* pList,
                           int nHideMode, int bCentre, cCtrl* pAnchor)
{
    m_nLastOp = kOpEdit;
    if (GetCurIndex() == -1)
        return 0;
    HideOthers(pList, nHideMode, true);
    cCtrl* pPlaceOver = pAnchor ? pAnchor : (bCentre ? static_cast<cCtrl*>(this) : nullptr);
    const int nFlag = pAnchor || bCentre ? bCentre : 0;
    pHolder = new (std::nothrow) D(nTemplateId, m_pOwner, 1, target, pList, pPlaceOver, nFlag);
    return RunRecordDialog(pHolder, pList, nHideMode);
}

template <class T>
template <class D>
int cListCtrl<T>::InsertAndEdit(D*& pHolder, int nTemplateId, cWindowList* pList, int nHideMode,
                                int bPassList)
{
    if (!InsertItem())
        return 1;
    m_nLastOp = kOpInsert;
    if (!OpenFrameDialog(pHolder, nTemplateId, pList, nHideMode, bPassList))
    {
        // The new record is the caret's line: selected, so that the caret-only delete takes it
        // even when the caret line was not selected before the insert.
        if (m_bMulti)
            SetSelFlag(m_nCaret, 1);
        DeleteItems(m_nCaret, 1);
        m_nLastOp = kOpInsert;
        return 0;
    }
    SelectNext(1);
    return 1;
}
