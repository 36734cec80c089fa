// What the pages of the character and item data windows share, whatever record they edit: the
// inherit boxes with the controls each disables while ticked, the "No.%d" label with ←/→ shown in
// the palette modes only, the pictures, the change notice to the sheet.
#pragma once

#include "common/dlg.h"
#include "common/message_box.h"
#include "common/prop_sheet.h"
#include "common/window_list.h"
#include "editor/controls/combo.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_instances.h"
#include "editor/controls/page_helpers.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "project/palette_context.h"
#include "project/stage.h"
#include "project/flag_list.h"

#include <windows.h>
#include <prsht.h>

#include <cstddef>
#include <initializer_list>
#include <new>
#include <string>

class cBitmap;
class cWindowList;

// An inherit box of a page: the box, the record's flag it is bound to, and the controls it disables
// while it is ticked.
struct cInheritBoxGroup
{
    WORD m_wBox;
    int m_nFlag;
    WORD m_awIds[6];
};

// The graphic number edit and its frame (or offset) edit narrowed to what the graphic kind holds: a
// character sheet 1..119 with the frame in sCharaMin..sCharaMax, the special bitmaps 1..their count
// - 1 with the frame in sExcMin..sExcMax, the other sheets 1..119 without a frame. True when the
// sheet can be picked from in the graphic dialog (not the special bitmaps).
bool NarrowGraphicRanges(int nKind, cCtrlEditVal<short>& graphic, cCtrlEditVal<short>& frame, short sCharaMin,
                         short sCharaMax, short sExcMin, short sExcMax);

// The handler table of a page: every change handler (no button's) once but pfnSkip, so that
// dependent enabling follows the current values; and the first handler a command matches, if any.
template <class P, size_t N>
void RunChangeHandlers(P* pPage, const cHandlerEntry<P> (&handlers)[N], void (P::*pfnSkip)() = nullptr)
{
    for (const cHandlerEntry<P>& entry : handlers)
        if (entry.m_nKind != cCtrl::kTypeButton && entry.m_pfnHandler && entry.m_pfnHandler != pfnSkip)
            (pPage->*entry.m_pfnHandler)();
}
template <class P, size_t N>
bool RunMatchingHandler(P* pPage, const cHandlerEntry<P> (&handlers)[N], WPARAM wParam)
{
    for (const cHandlerEntry<P>& entry : handlers)
        if (entry.Matches(wParam))
        {
            (pPage->*entry.m_pfnHandler)();
            return true;
        }
    return false;
}

// The graphic kind combo of page P: the graphic and frame edits narrowed to the kind (as
// NarrowGraphicRanges) and the sheet's chooser enabled where there is one. False while the combo
// itself is disabled, which changes nothing.
template <class P>
bool FollowGraphicKind(P* pPage, cCtrlCombo<signed char>& kind, cCtrlEditVal<short>& graphic,
                       cCtrlEditVal<short>& frame, int nListId, short sCharaMin, short sCharaMax,
                       short sExcMin, short sExcMax)
{
    if (!kind.IsEnabled())
        return false;
    pPage->EnableId(
        nListId, NarrowGraphicRanges(kind.GetData(), graphic, frame, sCharaMin, sCharaMax, sExcMin, sExcMax));
    return true;
}

// The mark mode combo of page P: the mark's number and its chooser enabled while a mark is shown.
// False while the combo itself is disabled, which changes nothing.
template <class P> bool FollowMarkMode(P* pPage, cCtrlCombo<unsigned char>& mode, int nMarkId, int nListId)
{
    if (!mode.IsEnabled())
        return false;
    const bool bShown = mode.GetData() != 0;
    pPage->EnableId(nMarkId, bShown);
    pPage->EnableId(nListId, bShown);
    return true;
}

// The buttons of page P's command list (the list 1095, edit 1070, new 1068, delete 1069) and the
// page's two menu commands that make a new command; pfnEdit edits the command at the caret (false)
// or makes one there (true). True when the command was one of them.
template <class P>
bool OnCmdListButtons(P* pPage, void (P::*pfnEdit)(bool), cListCtrl<cEdCmd>& list, WORD wId, WORD wCode,
                      WORD wNewMenu1, WORD wNewMenu2)
{
    if (wId == 1095)
    {
        if (wCode == LBN_SELCHANGE)
            list.SaveSel();
        else if (wCode == LBN_DBLCLK)
            (pPage->*pfnEdit)(false);
        return true;
    }
    if (wId == 1070)
    {
        if (wCode == BN_CLICKED)
            (pPage->*pfnEdit)(false);
        return true;
    }
    if (wId == 1068 || wId == wNewMenu1 || wId == wNewMenu2)
    {
        if (wId != 1068 || wCode == BN_CLICKED)
            (pPage->*pfnEdit)(true);
        return true;
    }
    if (wId == 1069)
    {
        if (wCode == BN_CLICKED && list.GetCurIndex() != -1)
            list.DeleteItems(-1, 0);
        return true;
    }
    return false;
}

// What page 1 of a data window writes when its sheet applies, by the edit mode: a placed entry after
// one undo step of its layer; a palette entry into the page's palette copy, which then replaces the
// palette whole (so every entry visited with ←/→ is written), followed by the palette's inheritance
// refresh; the default entry through its pointer. Any other mode writes nothing.
template <class T>
void ApplyEntryEdit(const T& work, T* pTarget, cVector<T>& vPaletteCopy, int nLayer,
                    cVector<T>& vStagePalette, cVector<T>& vCommonPalette,
                    void (cStage::*pfnRefreshStage)(const cEntryContext&),
                    void (cStage::*pfnRefreshCommon)(const cEntryContext&))
{
    cStageDoc& doc = g_StageDoc;
    const int nEntry = doc.m_nSelEntry;
    switch (doc.m_nEditContext)
    {
        case EDIT_PLACED:
            if (g_pMainWnd)
                g_pMainWnd->PushUndo(nLayer);
            if (pTarget)
                *pTarget = work;
            doc.m_bStageChanged = 1;
            break;
        case EDIT_STAGE_PALETTE:
        case EDIT_COMMON_PALETTE:
        {
            const bool bStage = doc.m_nEditContext == EDIT_STAGE_PALETTE;
            if (nEntry >= 1 && nEntry < vPaletteCopy.Count())
                vPaletteCopy.At(nEntry) = work;
            (bStage ? vStagePalette : vCommonPalette) = vPaletteCopy;
            (g_Stage.*(bStage ? pfnRefreshStage : pfnRefreshCommon))(CurrentEntryContext());
            (bStage ? doc.m_bStageChanged : doc.m_bCommonChanged) = 1;
            break;
        }
        case EDIT_DEFAULT_ENTRY:
            if (pTarget)
                *pTarget = work;
            break;
        default:
            break;
    }
}

// The opening of a data window W for the stage document's edit context (set by the caller): every
// window of the owner's list disabled, the slot's previous window gone, the new one made in the
// slot and paged. A window no owner holds could never be closed from its slot: none is made.
template <class W> void OpenEntryWindow(cDlg* pOwner, cPropSheet*& rpSlot)
{
    if (!pOwner)
        return;
    cWindowList* pRegistry = pOwner->m_pRegistry;
    if (pRegistry)
        pRegistry->EnableAll(false);
    DestroyHeldSheet(rpSlot);
    auto* pWnd = new (std::nothrow) W(1, pOwner, pRegistry, &rpSlot);
    if (!pWnd)
    {
        OutOfMemory();
        return;
    }
    rpSlot = pWnd;
    pWnd->CreatePages();
}

// The registration every data window makes as it is built: keyed by itself in the owner's window
// list together with the slot that holds it, and no other data window left named by the document
// (the caller names itself).
void RegisterEntryWindow(cPropSheet* pWnd, cWindowList* pRegistry, cPropSheet** ppSlot);

// A page P of a data window made; false (the shortage reported) when there is no memory for it.
template <class P> bool MakeEntryPage(P*& rpPage, cDlg* pOwner, cWindowList* pRegistry)
{
    rpPage = new (std::nothrow) P(pOwner, pRegistry);
    if (rpPage)
        return true;
    OutOfMemory();
    return false;
}

// The data window's sheet made from its pages and titled, opened on the remembered page; a damaged
// setting beyond the pages opens the first.
void ShowEntrySheet(cPropSheet& sheet, std::initializer_list<cDlg*> pages, const char* pszTitle, int nPage);

class cEntryPageBase : public cDlg
{
public:
    cEntryPageBase(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, int nPageIndex,
                   const cInheritBoxGroup* pGroups, int nGroups, int nKind);

    static int Mode();
    // The palette modes, which number the entry and step through the palette copy.
    static bool Numbered();
    // Enables the registered control with the id (a value edit with its buddy).
    void EnableId(int nId, bool bEnable);
    bool BoxTicked(int nGroup) const;
    // The box whose group begins with the control is ticked.
    bool GroupOfTicked(WORD wFirstId) const;
    void EnableInheritGroup(int nGroup);
    void EnableInheritGroups();
    // Every inherit box enabled exactly while the record inherits from a palette; then the change
    // handlers run.
    void EnableInheritBoxes();
    void ShowNumber();
    // The opening steps every page shares: the template's bitmap hidden, "No.%d" shown or hidden
    // with its buttons.
    void InitCommon();
    // An inherit box was clicked: when ticked the inherited values are shown at once; its group
    // follows. False for any other command.
    bool OnInheritBox(WPARAM wParam);
    void NotifyChanged();
    // PSN_SETACTIVE runs OnSetActive; TRUE when it was that notice.
    int OnSetActiveNotify(LPARAM lParam);
    // The sheet notices a page acts on (PSN_KILLACTIVE, PSN_SETACTIVE); TRUE when handled.
    virtual int OnSheetNotify(HWND hWnd, LPARAM lParam) = 0;
    // The procedure of a page that acts on no other message: the sheet notices, the close box ends
    // the page, a handled message repaints once the page is ready.
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // The same after the page's own handling, given what WndProc returned.
    int FinishPageMessage(HWND hWnd, UINT uMsg, LPARAM lParam, int nResult);

    // The controls into the record, its inheritance applied, the record into the controls.
    virtual void ApplyInheritNow() = 0;
    virtual int InheritSource() const = 0;
    virtual void OnSetActive() = 0;
    virtual void RunHandlers() = 0;

    int m_nPageIndex;
    const cInheritBoxGroup* m_pGroups;
    int m_nGroups;
    cCheckUByteTable m_vInherit;
    cBitmapTable m_vPictures;
    cButtonTable m_vButtons;
    cStaticTable m_vStatics;

protected:
    void BindInheritBoxes(cFlagList& flags);
    // Binds the buttons with the ids; ← and → and the label are always among them.
    void BindButtons(std::initializer_list<int> ids);
    // The cleared work bitmap of the picture control with the id (null before the page is ready),
    // and the bitmap shown in the control once drawn.
    cBitmap* PictureSurface(int nId);
    void ShowPicture(int nId);
};

// What an entry page needs of the record type T it edits, specialised by each record's window: the
// open data window (whose page 1 keeps the palette copy), the document's pointer to the record being
// edited, the record drawn into a picture, the stage's and the common palette with their inheritance
// refreshes, the stage layer of a placed record and the remembered sheet page.
template <class T> struct cEntryRecordKind;

// What the pages of one record type add to the base: the record's copy and the reach to page 1's
// palette copy, ←/→ through it, the inheritance, the picture, the hand-over on leaving the page.
template <class T> class cRecordPageBase : public cEntryPageBase, public cEntryStepPage<T>
{
    using Kind = cEntryRecordKind<T>;

public:
    // nKind: a sheet page; the character's flow page also runs as a modal dialog of its own (kind 1).
    cRecordPageBase(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, int nPageIndex,
                    const cInheritBoxGroup* pGroups, int nGroups, int nKind = cWndBase::kKindPage)
        : cEntryPageBase(nTemplateId, pParent, pRegistry, nPageIndex, pGroups, nGroups, nKind)
    {
        // Pages 2 on reach page 1's palette copy through the window being built.
        if (auto* pWnd = Kind::Window(); pWnd && pWnd->m_pPage1)
            m_pvPalette = &pWnd->m_pPage1->m_vPalette;
    }

    // cEntryStepPage
    void CtrlsToData() override { cDlg::CtrlsToData(); }
    T& WorkingCopy() override { return m_Work; }
    cVector<T>& PaletteCopy() override { return *m_pvPalette; }
    void DataToCtrls() override { cDlg::DataToCtrls(); }
    void Repaint() override { OnPaint(); }

    // cEntryPageBase
    void ApplyInheritNow() override
    {
        cDlg::CtrlsToData();
        m_Work.ApplyInherit();
        cDlg::DataToCtrls();
    }
    int InheritSource() const override { return m_Work.m_cInheritSrc; }

    // ←/→: the copy into page 1's palette copy, the next entry shown here.
    bool Step(int nDelta)
    {
        if (!Numbered() || !m_pvPalette)
            return false;
        return StepPaletteEntry(Kind::Target(), g_StageDoc.m_nSelEntry, nDelta, *this, &m_vStatics[0].m_Ctrl);
    }
    // The record drawn into the picture control with the id.
    void DrawInto(int nId, const T& record)
    {
        if (cBitmap* pSurface = PictureSurface(nId))
        {
            Kind::Draw(*pSurface, record);
            ShowPicture(nId);
        }
    }
    // PSN_KILLACTIVE hands the copy to the other pages, PSN_SETACTIVE shows the page again (page 1
    // adds the apply); TRUE when handled.
    int OnSheetNotify(HWND hWnd, LPARAM lParam) override
    {
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        if (pHeader && pHeader->code == PSN_KILLACTIVE)
        {
            cDlg::CtrlsToData();
            if (auto* pWnd = Kind::Window())
                pWnd->SyncPages(m_Work, m_nPageIndex);
            SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, FALSE);
            return TRUE;
        }
        return OnSetActiveNotify(lParam);
    }

    T m_Work;
    cVector<T>* m_pvPalette = nullptr;

protected:
    void BindInheritBoxes() { cEntryPageBase::BindInheritBoxes(m_Work.m_bbInherit); }

    // Page 1's copy of the palette of the edit mode (empty outside the palette modes).
    static cVector<T> PaletteOfMode()
    {
        if (Mode() == EDIT_STAGE_PALETTE)
            return Kind::StagePalette();
        if (Mode() == EDIT_COMMON_PALETTE)
            return Kind::CommonPalette();
        return cVector<T>();
    }

    // Page 1's inherit palette combo (its first signed byte combo) chose a source: its entries named
    // in the entry combo (the page's first name combo), or, with nothing to inherit from, every flag
    // gone (choosing a palette again restores none) and the other change handlers run. The common
    // palette and the default entry inherit from no entry.
    template <class P, size_t N>
    void ChooseInheritPalette(P* pPage, const cHandlerEntry<P> (&handlers)[N], void (P::*pfnSelf)(),
                              cVector<std::string>& vNames)
    {
        const int nSource = pPage->m_vSByteCombos[0].m_Ctrl.GetData();
        cCtrlCombo<short>& entry = pPage->m_vNameCombos[0].m_Ctrl;
        if (nSource == 1 || nSource == 2)
        {
            entry.Enable(true);
            for (auto& box : m_vInherit)
                box.m_Ctrl.Enable(true);
            MakeNameList(vNames, nSource == 1 ? Kind::CommonPalette() : Kind::StagePalette());
            entry.SetList(&vNames);
        }
        else
        {
            entry.Enable(false);
            for (auto& box : m_vInherit)
            {
                box.m_Ctrl.SetCheck(0);
                box.m_Ctrl.Enable(false);
            }
            for (unsigned char& cFlag : m_Work.m_bbInherit)
                cFlag = 0;
            EnableInheritGroups();
            RunChangeHandlers(pPage, handlers, pfnSelf);
        }
        if (Mode() == EDIT_COMMON_PALETTE || Mode() == EDIT_DEFAULT_ENTRY)
            entry.Enable(false);
    }

    // Page 1's sheet notices OK and Cancel: the current page remembered, and on OK the record (with
    // page 1's palette copy) written to the target; TRUE when it was one of them.
    int OnApplyOrReset(HWND hWnd, LPARAM lParam, cVector<T>& vPalette)
    {
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        if (!pHeader || (pHeader->code != PSN_APPLY && pHeader->code != PSN_RESET))
            return FALSE;
        if (m_pSheet)
            Kind::SheetPage() = m_pSheet->GetCurPage();
        if (pHeader->code == PSN_APPLY)
        {
            // Another current page handed its values over when it let go; this page's controls show
            // the entry as it was when this page was left, so they count only while it is current.
            if (!m_pSheet || m_pSheet->GetCurPage() == 0)
                cDlg::CtrlsToData();
            ApplyEntryEdit(m_Work, Kind::Target(), vPalette, Kind::kLayer, Kind::StagePalette(),
                           Kind::CommonPalette(), Kind::pfnRefreshStage, Kind::pfnRefreshCommon);
            SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        }
        return TRUE;
    }
};

// What page 1 of a record's window adds: the palette copy the other pages step through, the
// appearance conditions, the value tables, the names of the inherit entry combo, the preview.
template <class T> class cRecordPage1Base : public cRecordPageBase<T>
{
public:
    cRecordPage1Base(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, const cInheritBoxGroup* pGroups,
                     int nGroups)
        : cRecordPageBase<T>(nTemplateId, pParent, pRegistry, 0, pGroups, nGroups)
    {
    }

    void OnPaint() override { DrawPreview(); }
    virtual void DrawPreview() = 0;
    void OnSetActive() override
    {
        cDlg::DataToCtrls();
        m_CondList.m_Ctrl.Refill();
        this->EnableInheritGroups();
        this->RunHandlers();
        this->ShowNumber();
        DrawPreview();
    }

    cVector<T> m_vPalette;
    cCondListEntry m_CondList;
    cVector<cCond> m_vCondWork;
    cCheckUByteTable m_vChecks;
    cEditValByteTable m_vByteEdits;
    cEditValShortTable m_vShortEdits;
    cTextEditTable m_vTexts;
    cComboShortTable m_vNameCombos;
    cComboSByteTable m_vSByteCombos;
    cComboUByteTable m_vUByteCombos;
    cVector<std::string> m_vInheritNames;

protected:
    // The page's controls bound to the working copy again, once the page has its window.
    void AttachPage1Ctrls()
    {
        this->AttachCtrls(this->m_vInherit);
        this->AttachCtrls(m_vChecks);
        this->AttachCtrls(m_vByteEdits);
        this->AttachCtrls(m_vShortEdits);
        this->AttachCtrls(m_vTexts);
        this->AttachCtrls(m_vNameCombos);
        this->AttachCtrls(m_vSByteCombos);
        this->AttachCtrls(m_vUByteCombos);
        this->AttachListCtrl(m_CondList);
    }
    // The opening's registration of every control, the condition list on its first line, the steps
    // every entry page shares.
    void AddPage1Ctrls()
    {
        this->AddCtrls(this->m_vInherit);
        this->AddCtrls(m_vChecks);
        this->AddCtrls(m_vByteEdits);
        this->AddCtrls(m_vShortEdits);
        this->AddCtrls(m_vTexts);
        this->AddCtrls(m_vNameCombos);
        this->AddCtrls(m_vSByteCombos);
        this->AddCtrls(m_vUByteCombos);
        this->AddCtrls(this->m_vPictures);
        this->AddCtrls(this->m_vButtons);
        this->AddCtrls(this->m_vStatics);
        this->AddListCtrl(m_CondList);
        kListSetupCond.SetUpIds(m_CondList.m_Ctrl);
        m_CondList.m_Ctrl.SelectOnly(0, 0);
        this->InitCommon();
    }
    // A command: the condition list's buttons and keys, else an inherit box or the first handler it
    // matches (once the page is ready); the list refilled after its own commands, the sheet told.
    template <class P, size_t N>
    void OnPage1Command(P* pPage, const cHandlerEntry<P> (&handlers)[N], WPARAM wParam)
    {
        cListCtrl<cCond>& list = m_CondList.m_Ctrl;
        if (!OnAppearanceCondCommand(list, m_vCondWork, this->m_pRegistry, wParam) && this->m_bReady)
        {
            if (this->OnInheritBox(wParam))
                this->RunHandlers();
            else
                RunMatchingHandler(pPage, handlers, wParam);
        }
        if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
            list.Refill();
        this->RestoreListSel();
        this->NotifyChanged();
    }
    // The messages page 1 acts on alike: the condition list's menu, its clipboard taken from the
    // document at the opening and given back at the end (after OK and after Cancel alike, followed by
    // the main window's pfnAfterEdit), OK and Cancel. True when the message was one of them.
    bool OnPage1Message(HWND hWnd, UINT uMsg, LPARAM lParam, void (cStageEditWnd::*pfnAfterEdit)())
    {
        cListCtrl<cCond>& list = m_CondList.m_Ctrl;
        if (this->WantsPopup() && list.m_hPopupMenu && list.HitTest(this->m_ptPopup))
            this->TrackPopupMenu(list.m_hPopupMenu);
        switch (uMsg)
        {
            case WM_INITDIALOG:
                list.AssignRecords(g_StageDoc.m_vClipConds);
                return true;
            case WM_NOTIFY:
                return this->OnApplyOrReset(hWnd, lParam, m_vPalette);
            case WM_DESTROY:
                g_StageDoc.m_vClipConds = list.m_vClip;
                if (g_pMainWnd)
                    (g_pMainWnd->*pfnAfterEdit)();
                return true;
            default:
                return false;
        }
    }
    // ←/→: the entry stepped to shown with its first condition selected and its enabling; false
    // when there was nowhere to step.
    bool StepPage1(int nDelta)
    {
        if (!this->Step(nDelta))
            return false;
        m_CondList.m_Ctrl.SelectOnly(0, 0);
        this->EnableInheritGroups();
        this->RunHandlers();
        return true;
    }
};
