/*
 * Keeps a list box's selection, caret and scroll position in the control object, so that they
 * survive each time the box is emptied and filled again. The typed list changes its records,
 * refills the lines, which ends in ApplySel, and then has RestoreSel repair a selection that no
 * longer fits. Keys and menu choices take another path: OnKey turns a key into a command id for
 * the owner dialog, and MatchSlot turns an id back into the slot to run. The subclass procedure
 * finds its object through a window property, so Subclass needs an existing window.
 */
#include "editor/controls/list_ctrl.h"

#include <algorithm>

namespace
{

constexpr char kListProp[] = "CTRL_LIST_CLASS";

// Accelerator and popup ids by kind (1 to 4) and variant (0, 1), in slot order.
constexpr WORD kAccelIds[4][2][cListCtrlBase::kSlots] = {
    {{40009, 40001, 40007, 40002, 0, 40008, 0}, {40009, 40001, 40007, 0, 40033, 0, 40032}},
    {{40019, 40012, 40017, 40013, 0, 40018, 0}, {40019, 40012, 40017, 0, 40034, 0, 40035}},
    {{40029, 40022, 40027, 40023, 0, 40028, 0}, {40029, 40022, 40027, 0, 40036, 0, 40037}},
    {{40098, 40091, 40096, 40092, 0, 40097, 0}, {40098, 40091, 40096, 0, 40101, 0, 40102}},
};
// A 0 marks a slot without a command. The append slot is 0 in every row here, so these popups
// offer clear (variant 0) or insert and delete (variant 1), and append stays with the
// accelerators.
constexpr WORD kPopupIds[4][2][cListCtrlBase::kSlots] = {
    {{40038, 40039, 40040, 0, 0, 40041, 0}, {40038, 40039, 40040, 0, 40042, 0, 40043}},
    {{40103, 40104, 40105, 0, 0, 40113, 0}, {40103, 40104, 40105, 0, 40106, 0, 40107}},
    {{40108, 40109, 40110, 0, 0, 40114, 0}, {40108, 40109, 40110, 0, 40111, 0, 40112}},
    {{40115, 40116, 40117, 0, 0, 40118, 0}, {40115, 40116, 40117, 0, 40119, 0, 40120}},
};
// A new list has both variants' slots of kind 1 filled, until its owner sets its own.
constexpr WORD kDefaultAccelIds[cListCtrlBase::kSlots] = {40009, 40001, 40007, 40002, 40033, 40008, 40032};
constexpr WORD kDefaultPopupIds[cListCtrlBase::kSlots] = {40038, 40039, 40040, 0, 40042, 40041, 40043};

// The keys OnKey watches per slot, and whether Ctrl must be held.
constexpr WPARAM kSlotKeys[cListCtrlBase::kSlots] = {'X', 'C', 'V', 'I', 'I', VK_DELETE, VK_DELETE};
constexpr bool kSlotNeedsCtrl[cListCtrlBase::kSlots] = {true, true, true, true, true, false, false};

// Kinds count from 1 and rows from 0: kind 2, variant 1 of the accelerator table is row [1][1],
// which starts with 40019. A kind or variant outside the table gives null, which the callers must
// test before copying.
const WORD* IdsOf(const WORD (&table)[4][2][cListCtrlBase::kSlots], int nVariant, int nKind)
{
    if (nKind < 1 || nKind > 4 || nVariant < 0 || nVariant > 1)
        return nullptr;
    return table[nKind - 1][nVariant];
}

void StoreIds(WORD* pIds, const int (&ids)[cListCtrlBase::kSlots])
{
    for (int i = 0; i < cListCtrlBase::kSlots; ++i)
        pIds[i] = static_cast<WORD>(ids[i]);
}

} // namespace

cListCtrlBase::cListCtrlBase() : m_strExtraLine(64, '-')
{
    m_nType = kTypeList;
    std::copy(std::begin(kDefaultAccelIds), std::end(kDefaultAccelIds), m_wAccelIds);
    std::copy(std::begin(kDefaultPopupIds), std::end(kDefaultPopupIds), m_wPopupIds);
}

cListCtrlBase::~cListCtrlBase()
{
    // A list box that outlives its control must not keep calling into it.
    if (m_hWnd && IsWindow(m_hWnd) && GetPropA(m_hWnd, kListProp) == this)
    {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSavedProc));
        RemovePropA(m_hWnd, kListProp);
    }
}

// Passing the handle already held keeps it alive; null just frees the old one. DestroyMenu takes
// the sub-menus along, so a popup handle taken from the old menu is dead afterwards and must be
// fetched again, as SetPopupMenu and LoadPopup do right after this call.
void cListCtrlBase::cOwnedMenu::Reset(HMENU hMenu)
{
    if (m_hMenu && m_hMenu != hMenu)
        DestroyMenu(m_hMenu);
    m_hMenu = hMenu;
}

void cListCtrlBase::Subclass()
{
    if (!m_hWnd)
        return;
    // The property goes in before the procedure is swapped, so that the first message to reach
    // ListSubclassProc already finds its object.
    SetPropA(m_hWnd, kListProp, this);
    const auto pfnNow = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    // A second call must not save ListSubclassProc as its own predecessor: forwarding a message
    // would then call itself without end.
    if (pfnNow != &ListSubclassProc)
    {
        m_pfnSavedProc = pfnNow;
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListSubclassProc));
    }
}

LRESULT CALLBACK cListCtrlBase::ListSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pList = static_cast<cListCtrlBase*>(GetPropA(hWnd, kListProp));
    if (!pList || !pList->m_pfnSavedProc)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    const WNDPROC pfnSaved = pList->m_pfnSavedProc;
    switch (uMsg)
    {
        case WM_DESTROY:
            // The procedure is put back before the message is forwarded; the local copy of the
            // saved pointer still carries WM_DESTROY to it.
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnSaved));
            RemovePropA(hWnd, kListProp);
            break;
        case WM_VSCROLL:
            // Every scroll action ends with a WM_VSCROLL of its own, so the index read last is the
            // position after it, which the next refill keeps.
            pList->m_nTopIndex = static_cast<int>(CallWindowProcA(pfnSaved, hWnd, LB_GETTOPINDEX, 0, 0));
            break;
        default:
            break;
    }
    return CallWindowProcA(pfnSaved, hWnd, uMsg, wParam, lParam);
}

int cListCtrlBase::SelFlag(int nLine) const
{
    return nLine >= 0 && nLine < m_vSel.Count() ? m_vSel[static_cast<size_t>(nLine)] : 0;
}

void cListCtrlBase::SetSelFlag(int nLine, int bSet)
{
    if (nLine >= 0 && nLine < m_vSel.Count())
        m_vSel[static_cast<size_t>(nLine)] = bSet;
}

bool cListCtrlBase::AnySelected() const
{
    return std::any_of(m_vSel.begin(), m_vSel.end(), [](int n) { return n != 0; });
}

void cListCtrlBase::ClearSelFlags()
{
    std::fill(m_vSel.begin(), m_vSel.end(), 0);
}

// Emptying the box loses its selection and scroll position, so the stored ones are sent again as
// they stand. Nothing is corrected here; that is left to RestoreSel.
void cListCtrlBase::ApplySel()
{
    SendMessageA(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(m_nTopIndex), 0);
    if (m_bMulti)
    {
        for (int i = 0; i < m_vSel.Count(); ++i)
            SendMessageA(m_hWnd, LB_SETSEL, static_cast<WPARAM>(m_vSel[static_cast<size_t>(i)]), i);
        SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(m_nCaret), 0);
        SendMessageA(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(m_nAnchor), 0);
    }
    else
        SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_nCaret), 0);
}

// LB_ERR is negative and becomes 0, so callers can use the result as a vector size.
int cListCtrlBase::GetCount() const
{
    const LRESULT n = SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0);
    return n > 0 ? static_cast<int>(n) : 0;
}

int cListCtrlBase::GetCurSel() const
{
    if (GetCount() <= 0)
        return -1;
    if (!m_bMulti)
    {
        const LRESULT n = SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0);
        return n >= 0 ? static_cast<int>(n) : -1;
    }
    // The flag comes from m_vSel, not from the box, so the answer is only as fresh as the last
    // update of the stored flags.
    const int nCaret = GetCaretIndex();
    return SelFlag(nCaret) ? nCaret : -1;
}

int cListCtrlBase::GetAnchorIndex() const
{
    return static_cast<int>(SendMessageA(m_hWnd, LB_GETANCHORINDEX, 0, 0));
}

int cListCtrlBase::GetCaretIndex() const
{
    return static_cast<int>(SendMessageA(m_hWnd, LB_GETCARETINDEX, 0, 0));
}

void cListCtrlBase::RestoreSel()
{
    const int nLines = GetCount();
    if (m_bMulti)
    {
        if (!m_bAllowNoSel)
        {
            if (m_vSel.Count() > nLines)
            {
                m_vSel.resize(static_cast<size_t>(nLines));
                if (m_vPrevSel.Count() > nLines)
                    m_vPrevSel.resize(static_cast<size_t>(nLines));
                if (!AnySelected() && !m_vSel.empty())
                {
                    m_vSel[0] = 1;
                    m_nCaret = 0;
                }
            }
            if (!AnySelected())
            {
                // The previous flags can stand in only while both vectors have the same length,
                // since otherwise they would name other lines. After SaveSel they are all 0, so
                // the first line is chosen instead.
                if (m_vSel.size() == m_vPrevSel.size())
                {
                    m_vSel.Assign(m_vPrevSel);
                    m_nCaret = m_nPrevCaret;
                    if (!AnySelected() && !m_vSel.empty())
                    {
                        m_vSel[0] = 1;
                        m_nCaret = 0;
                    }
                }
                else
                {
                    if (m_vSel.empty())
                        m_vSel.push_back(1);
                    else
                        m_vSel[0] = 1;
                    m_nCaret = 0;
                }
                m_nAnchor = m_nCaret;
            }
        }
        for (int i = 0; i < m_vSel.Count(); ++i)
            SendMessageA(m_hWnd, LB_SETSEL, static_cast<WPARAM>(m_vSel[static_cast<size_t>(i)]), i);
        SendMessageA(m_hWnd, LB_SETANCHORINDEX, static_cast<WPARAM>(m_nAnchor), 0);
        SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(m_nCaret), 0);
        // The scroll position comes last because setting the caret can scroll its line into view
        // and would undo it.
        SendMessageA(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(m_nTopIndex), 0);
        m_vPrevSel.Assign(m_vSel);
    }
    else
    {
        if (!m_bAllowNoSel)
        {
            if (m_nCaret == -1)
                m_nCaret = m_nPrevCaret != -1 ? m_nPrevCaret : 0;
            if (m_nCaret >= nLines)
                m_nCaret = 0;
        }
        SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_nCaret), 0);
        SendMessageA(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(m_nTopIndex), 0);
    }
    m_nPrevCaret = m_nCaret;
    SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
}

void cListCtrlBase::OnKillFocus()
{
    SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_nCaret), 0);
}

void cListCtrlBase::OnKey(WPARAM key, LPARAM, int bCtrlHeld)
{
    for (int i = 0; i < kSlots; ++i)
    {
        if (!m_wAccelIds[i] || key != kSlotKeys[i] || (kSlotNeedsCtrl[i] && !bCtrlHeld))
            continue;
        SendMessageA(m_hOwner, WM_COMMAND, static_cast<WPARAM>(m_wAccelIds[i]), 0);
    }
}

int cListCtrlBase::MatchSlot(const WORD* pIds, WPARAM wParam) const
{
    // The high word, which tells an accelerator from a menu choice, is ignored. Id 0 is refused
    // because it would match an unused slot, and the focus test lets several lists in one dialog
    // share the same ids.
    const WORD wId = LOWORD(wParam);
    if (!m_hWnd || GetFocus() != m_hWnd || !wId)
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (pIds[i] == wId)
            return i;
    return -1;
}

// Any other mode does nothing. The call that shows the windows again must pass the same mode as
// the one that hid them, or they stay hidden or disabled.
void cListCtrlBase::HideOthers(cWindowList* pList, int nHideMode, bool bHide)
{
    if (!pList)
        return;
    if (nHideMode == kHideOthers)
        pList->ShowAll(!bHide);
    else if (nHideMode == kDisableOthers)
        pList->EnableAll(!bHide);
}

int cListCtrlBase::SetAccelIds(int nTableId, int nVariant, int nKind)
{
    // The table is registered before the ids are looked up, so a bad variant or kind returns 0
    // with the new table in place and the old ids kept.
    if (m_pOwner)
        m_pOwner->AddAccelerator(m_hWnd, nTableId);
    const WORD* pIds = IdsOf(kAccelIds, nVariant, nKind);
    if (!pIds)
    {
        DebugBox("アクセラレータのIDが用意されていません！");
        return 0;
    }
    std::copy(pIds, pIds + kSlots, m_wAccelIds);
    return 1;
}

int cListCtrlBase::SetPopupMenu(int nMenuId, int nVariant, int nKind)
{
    HMENU hMenu = m_pOwner ? LoadMenuA(m_pOwner->m_hInstance, MAKEINTRESOURCEA(nMenuId)) : nullptr;
    // The old menu is replaced even when loading fails or the ids are not found; m_hPopupMenu is
    // then null or belongs to the new menu, never to the destroyed one.
    m_Menu.Reset(hMenu);
    m_hPopupMenu = hMenu ? GetSubMenu(hMenu, 0) : nullptr;
    const WORD* pIds = IdsOf(kPopupIds, nVariant, nKind);
    if (!pIds)
    {
        DebugBox("ポップアップメニューのIDが用意されていません！");
        return 0;
    }
    std::copy(pIds, pIds + kSlots, m_wPopupIds);
    return m_hPopupMenu ? 1 : 0;
}

int cListCtrlBase::SetAccelAndPopup(int nTableId, int nMenuId, int nVariant, int nKind)
{
    // Both results are taken before they are combined, so the popup is still set when the
    // accelerator ids fail.
    const int bAccel = SetAccelIds(nTableId, nVariant, nKind);
    const int bPopup = SetPopupMenu(nMenuId, nVariant, nKind);
    return bAccel && bPopup ? 1 : 0;
}

void cListCtrlBase::SetAccelTable(int nTableId, int nCut, int nCopy, int nPaste, int nAppend, int nInsert,
                                  int nClear, int nDelete)
{
    if (m_pOwner)
        m_pOwner->AddAccelerator(m_hWnd, nTableId);
    // The order must follow the slot enum, since OnKey and MatchSlot work by position. An id of 0
    // switches its slot off, and only the low 16 bits are kept.
    StoreIds(m_wAccelIds, {nCut, nCopy, nPaste, nAppend, nInsert, nClear, nDelete});
}

int cListCtrlBase::LoadPopup(int nMenuId, int nCut, int nCopy, int nPaste, int nAppend, int nInsert,
                             int nClear, int nDelete)
{
    HMENU hMenu = m_pOwner ? LoadMenuA(m_pOwner->m_hInstance, MAKEINTRESOURCEA(nMenuId)) : nullptr;
    m_Menu.Reset(hMenu);
    m_hPopupMenu = hMenu ? GetSubMenu(hMenu, 0) : nullptr;
    StoreIds(m_wPopupIds, {nCut, nCopy, nPaste, nAppend, nInsert, nClear, nDelete});
    return m_hPopupMenu ? 1 : 0;
}
