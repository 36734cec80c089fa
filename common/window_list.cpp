#include "common/window_list.h"

#include "common/prop_sheet.h"
#include "common/wnd_base.h"

#include <algorithm>
#include <vector>

namespace
{

bool SheetWindowExists(const cPropSheet* pSheet)
{
    return pSheet->m_hSheet && IsWindow(pSheet->m_hSheet);
}

} // namespace

bool cWindowList::PreTranslate(MSG* pMsg)
{
    // The accelerator tables of the window in front (a page: its sheet is active and it is the
    // current page). A table registered for the window acts whenever it is in front; one registered
    // for a control only while that control has the focus.
    const HWND hActive = GetActiveWindow();
    for (cWndBase* w : std::vector<cWndBase*>(m_Windows.begin(), m_Windows.end()))
    {
        if (std::find(m_Windows.begin(), m_Windows.end(), w) == m_Windows.end() || !w->m_hWnd)
            continue;
        if (w->m_nKind == cWndBase::kKindPage)
        {
            if (!w->m_hSheet || w->m_hSheet != hActive ||
                reinterpret_cast<HWND>(SendMessageA(w->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) != w->m_hWnd)
                continue;
        }
        else if (w->m_hWnd != hActive)
            continue;
        for (const cWndBase::cAccelerator& e : w->m_Accelerators)
            if (e.hAccel && (e.hFocus == w->m_hWnd || GetFocus() == e.hFocus) &&
                TranslateAcceleratorA(w->m_hWnd, e.hAccel, pMsg))
                return true; // the command may have closed the window: nothing more of it is read
    }

    // A sheet closed with OK or キャンセル has no current page any more: its window and object go
    // now, and the message that showed it is dropped.
    for (auto it = m_Sheets.begin(); it != m_Sheets.end(); ++it)
    {
        cPropSheet* pSheet = it->pSheet;
        if (!SheetWindowExists(pSheet) || SendMessageA(pSheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0))
            continue;
        const cSheetEntry entry = *it;
        pSheet->DestroySheetWindow();
        entry.pfnClearHolder(entry.pHolder, pSheet);
        delete pSheet; // its destructor takes the entry out of the list
        return true;
    }

    // Windows are looked at in a copy: a dialog that handles the message may close and unregister.
    std::vector<cWndBase*> windows(m_Windows.begin(), m_Windows.end());
    for (cWndBase* w : windows)
        if (std::find(m_Windows.begin(), m_Windows.end(), w) != m_Windows.end() && w->m_hWnd &&
            IsWindow(w->m_hWnd) && IsDialogMessageA(w->m_hWnd, pMsg))
            return true;

    // The sheets' own keyboard: Ctrl+Tab between pages, OK and キャンセル.
    std::vector<cPropSheet*> sheets;
    for (const cSheetEntry& e : m_Sheets)
        sheets.push_back(e.pSheet);
    for (cPropSheet* pSheet : sheets)
        if (SheetWindowExists(pSheet) &&
            SendMessageA(pSheet->m_hSheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)))
            return true;
    return false;
}

void cWindowList::ShowAll(bool bShow)
{
    for (cWndBase* w : m_Windows)
        ShowWindow(w->m_hWnd, bShow ? SW_SHOW : SW_HIDE);
    for (const cSheetEntry& e : m_Sheets)
        if (SheetWindowExists(e.pSheet))
            ShowWindow(e.pSheet->m_hSheet, bShow ? SW_SHOW : SW_HIDE);
}

void cWindowList::EnableAll(bool bEnable)
{
    for (cWndBase* w : m_Windows)
        w->Enable(bEnable);
    for (const cSheetEntry& e : m_Sheets)
        if (SheetWindowExists(e.pSheet))
        {
            if (bEnable)
                e.pSheet->ClearStyleBits(WS_DISABLED);
            else
                e.pSheet->SetStyleBits(WS_DISABLED);
        }
}

void cWindowList::AddSheetEntry(cPropSheet* pSheet, void* pHolder, void (*pfnClearHolder)(void*, cPropSheet*))
{
    for (const cSheetEntry& e : m_Sheets)
        if (e.pSheet == pSheet)
            return;
    m_Sheets.push_back(cSheetEntry{pSheet, pHolder, pfnClearHolder});
}

bool cWindowList::RemoveSheet(cPropSheet* pSheet)
{
    for (auto it = m_Sheets.begin(); it != m_Sheets.end(); ++it)
        if (it->pSheet == pSheet)
        {
            m_Sheets.erase(it);
            return true;
        }
    return false;
}

void cWindowList::Add(cWndBase* pWnd)
{
    if (std::find(m_Windows.begin(), m_Windows.end(), pWnd) == m_Windows.end())
        m_Windows.push_back(pWnd);
    pWnd->m_pRegistryKey = pWnd;
}

void cWindowList::Remove(cWndBase* pWnd)
{
    m_Windows.remove(pWnd);
}

void cWindowList::FrameAll()
{
    std::vector<cWndBase*> windows(m_Windows.begin(), m_Windows.end());
    for (cWndBase* w : windows)
        if (std::find(m_Windows.begin(), m_Windows.end(), w) != m_Windows.end())
            w->OnFrame();
}
