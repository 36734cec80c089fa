/*
 * Carries the behaviour shared by the data windows' pages, whatever record type they edit. A
 * message goes through WndProc first, then FinishPageMessage, which passes sheet notices to the
 * page's own override and repaints after handled messages. The inherit boxes run in parallel with
 * the page's group table: box i is bound to the flag of group i and disables that group's controls
 * while ticked. The boxes, buttons and label must be bound before the methods that read them by
 * index are used.
 */
#include "editor/palette/entry_page.h"

#include "editor/controls/dlg_ids.h"
#include "editor/controls/page_helpers.h"
#include "editor/shell/stage_doc.h"
#include "project/block_entry.h"
#include "project/database.h"

#include <prsht.h>

#include <algorithm>
#include <iterator>

namespace
{

// Flags a damaged record lacks are bound here, so that every box has a member.
unsigned char s_acNoEntryFlag[40] = {};

} // namespace

bool NarrowGraphicRanges(int nKind, cCtrlEditVal<short>& graphic, cCtrlEditVal<short>& frame, short sCharaMin,
                         short sCharaMax, short sExcMin, short sExcMax)
{
    // Stays true except for the special bitmaps; FollowGraphicKind uses it to enable the sheet's
    // chooser.
    bool bPick = true;
    switch (nKind)
    {
        case GRAPHIC_CHARA:
            frame.Enable(true);
            frame.SetRange(sCharaMin, sCharaMax);
            graphic.SetRange(1, 119);
            break;
        case GRAPHIC_EXC:
        {
            // One record or none leaves no special bitmap to choose: the range stays 1..1.
            const int nLast = g_Database.m_vBmpCharaExc.Count() - 1;
            frame.Enable(true);
            frame.SetRange(sExcMin, sExcMax);
            // Entry 0 is not offered: 50 records give 1..49, and 2000 are capped at 1..999, which
            // also keeps the cast within a short.
            graphic.SetRange(1, static_cast<short>(nLast > 1 ? std::min(nLast, 999) : 1));
            bPick = false;
            break;
        }
        default:
            frame.Enable(false);
            graphic.SetRange(1, 119);
            break;
    }
    // Done after the switch, so that both edits are checked against the ranges just set.
    graphic.Revalidate();
    frame.Revalidate();
    return bPick;
}

void RegisterEntryWindow(cPropSheet* pWnd, cWindowList* pRegistry, cPropSheet** ppSlot)
{
    pWnd->m_pRegistryKey = pWnd;
    if (pRegistry)
        pRegistry->AddSheet(pWnd, ppSlot);
    // BuildTargetList takes the first of these pointers that is set, so one left from an earlier
    // window would give the wrong subject names.
    g_StageDoc.m_pBlockDataWnd = nullptr;
    g_StageDoc.m_pCharaDataWnd = nullptr;
    g_StageDoc.m_pItemDataWnd = nullptr;
}

void ShowEntrySheet(cPropSheet& sheet, std::initializer_list<cDlg*> pages, const char* pszTitle, int nPage)
{
    for (cDlg* pPage : pages)
        sheet.AddPage(pPage);
    sheet.Create();
    // Without a sheet handle there is nothing to title or to page, so the function ends quietly.
    if (!sheet.m_hSheet)
        return;
    SetWindowTextA(sheet.m_hSheet, pszTitle);
    // With three pages, 0 to 2 are kept, while -1 and 3 open page 0.
    sheet.SetCurPage(nPage >= 0 && nPage < static_cast<int>(pages.size()) ? nPage : 0);
}

// The group table is held by pointer, not copied, so it must outlive the page.
cEntryPageBase::cEntryPageBase(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, int nPageIndex,
                               const cInheritBoxGroup* pGroups, int nGroups, int nKind)
    : cDlg(nTemplateId, pParent, nKind, pRegistry), m_nPageIndex(nPageIndex), m_pGroups(pGroups),
      m_nGroups(nGroups)
{
}

int cEntryPageBase::Mode()
{
    return g_StageDoc.m_nEditContext;
}

bool cEntryPageBase::Numbered()
{
    return Mode() == EDIT_STAGE_PALETTE || Mode() == EDIT_COMMON_PALETTE;
}

void cEntryPageBase::BindInheritBoxes(cFlagList& flags)
{
    m_vInherit.resize(static_cast<size_t>(m_nGroups));
    for (int i = 0; i < m_nGroups; ++i)
    {
        const size_t nFlag = static_cast<size_t>(m_pGroups[i].m_nFlag);
        // The box points straight into the record's flags, so the list must not be reallocated
        // while bound. A flag beyond the list gets a spare byte instead: 45 uses byte 5 of the 40,
        // which belongs to no record and is shared by all pages.
        unsigned char* pFlag =
            nFlag < flags.size() ? &flags[nFlag] : &s_acNoEntryFlag[nFlag % std::size(s_acNoEntryFlag)];
        m_vInherit[static_cast<size_t>(i)].m_Bind.Set(m_pGroups[i].m_wBox, pFlag);
    }
}

void cEntryPageBase::BindButtons(std::initializer_list<int> ids)
{
    // Two extra places hold ← and → after the page's own buttons: three ids make five entries,
    // with the arrows at 3 and 4.
    m_vButtons.resize(ids.size() + 2);
    size_t n = 0;
    for (const int nId : ids)
        m_vButtons[n++].m_Bind.SetId(nId);
    m_vButtons[n++].m_Bind.SetId(IDC_PREV);
    m_vButtons[n].m_Bind.SetId(IDC_NEXT);
    m_vStatics.resize(1);
    // The label must stay entry 0, since ShowNumber and the page's Step read it by that index.
    m_vStatics[0].m_Bind.SetId(IDC_NO_LABEL);
}

void cEntryPageBase::EnableId(int nId, bool bEnable)
{
    const WORD wId = static_cast<WORD>(nId);
    // Only registered controls are searched, and the first match ends the search; an id that was
    // never registered is reported.
    for (cCtrl* pCtrl : m_vCtrls)
        if (pCtrl->m_wId == wId)
        {
            pCtrl->Enable(bEnable);
            return;
        }
    ReportMissingCtrlId(wId);
}

bool cEntryPageBase::BoxTicked(int nGroup) const
{
    // The second size test covers a page whose boxes are not bound yet.
    if (nGroup < 0 || nGroup >= m_nGroups || static_cast<size_t>(nGroup) >= m_vInherit.size())
        return false;
    // Reads the control rather than the record's flag, so a tick counts before CtrlsToData has
    // stored it.
    return m_vInherit[static_cast<size_t>(nGroup)].m_Ctrl.GetCheck() == BST_CHECKED;
}

bool cEntryPageBase::GroupOfTicked(WORD wFirstId) const
{
    // Only the first id of each group is compared; a control further along in a group, or in none,
    // gives false.
    for (int i = 0; i < m_nGroups; ++i)
        if (m_pGroups[i].m_awIds[0] == wFirstId)
            return BoxTicked(i);
    return false;
}

void cEntryPageBase::EnableInheritGroup(int nGroup)
{
    if (nGroup < 0 || nGroup >= m_nGroups)
        return;
    const bool bTicked = BoxTicked(nGroup);
    for (const WORD wId : m_pGroups[nGroup].m_awIds)
        if (wId)
            EnableId(wId, !bTicked);
}

void cEntryPageBase::EnableInheritGroups()
{
    for (int i = 0; i < m_nGroups; ++i)
        EnableInheritGroup(i);
}

void cEntryPageBase::EnableInheritBoxes()
{
    // The source comes from the record, not from the combo, so a new choice must be stored before
    // this call.
    const bool bInherits = InheritSource() != 0;
    for (auto& box : m_vInherit)
        box.m_Ctrl.Enable(bInherits);
    RunHandlers();
}

void cEntryPageBase::ShowNumber()
{
    if (Numbered())
        ShowEntryNumber(&m_vStatics[0].m_Ctrl, g_StageDoc.m_nSelEntry);
}

void cEntryPageBase::InitCommon()
{
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    if (Numbered())
        ShowNumber();
    else
        for (const int nId : {IDC_NO_LABEL, IDC_PREV, IDC_NEXT})
            if (HWND hItem = GetDlgItem(m_hWnd, nId))
                ShowWindow(hItem, SW_HIDE);
}

bool cEntryPageBase::OnInheritBox(WPARAM wParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    const WORD wId = LOWORD(wParam);
    for (int i = 0; i < m_nGroups; ++i)
        if (m_pGroups[i].m_wBox == wId)
        {
            // Unticking applies nothing: the inherited values stay in the controls as a starting
            // point, and the group opens for editing.
            if (BoxTicked(i))
                ApplyInheritNow();
            EnableInheritGroup(i);
            return true;
        }
    return false;
}

void cEntryPageBase::NotifyChanged()
{
    // PSM_CHANGED makes the sheet enable its Apply button; a page without a sheet has nobody to
    // tell.
    if (m_hSheet)
        SendMessageA(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

int cEntryPageBase::OnSetActiveNotify(LPARAM lParam)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHeader || pHeader->code != PSN_SETACTIVE)
        return FALSE;
    OnSetActive();
    return TRUE;
}

int cEntryPageBase::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return FinishPageMessage(hWnd, uMsg, lParam, WndProc(hWnd, uMsg, wParam, lParam));
}

int cEntryPageBase::FinishPageMessage(HWND hWnd, UINT uMsg, LPARAM lParam, int nResult)
{
    switch (uMsg)
    {
        case WM_INITDIALOG:
            // TRUE lets the dialog manager set the default focus.
            return TRUE;
        case WM_NOTIFY:
            // TRUE is needed for the sheet to read the answer the page left in DWLP_MSGRESULT; it
            // also skips the repaint below.
            if (OnSheetNotify(hWnd, lParam))
                return TRUE;
            break;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        default:
            break;
    }
    // Zero leaves the message to the dialog's default handling, without a repaint.
    if (!nResult)
        return 0;
    if (m_bReady)
        OnPaint();
    return 1;
}

cBitmap* cEntryPageBase::PictureSurface(int nId)
{
    if (!m_bReady)
        return nullptr;
    for (auto& entry : m_vPictures)
    {
        cCtrlBitmap& picture = entry.m_Ctrl;
        if (picture.m_wId != static_cast<WORD>(nId) || !picture.m_Surface.m_hDC)
            continue;
        // Cleared on every request, so the caller draws on an empty surface and then calls
        // ShowPicture with the same id. The page keeps ownership of the bitmap.
        picture.m_Surface.Fill(0);
        return &picture.m_Surface;
    }
    return nullptr;
}

void cEntryPageBase::ShowPicture(int nId)
{
    for (auto& entry : m_vPictures)
    {
        cCtrlBitmap& picture = entry.m_Ctrl;
        cBitmap& surface = picture.m_Surface;
        // Both device contexts must exist; the copy is unscaled, at the size of the work bitmap.
        if (picture.m_wId == static_cast<WORD>(nId) && surface.m_hDC && picture.m_WindowDc.m_hDC)
            BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
                   SRCCOPY);
    }
}
