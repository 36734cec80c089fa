/*
 * Turns a setup row into the accelerator and popup ids of an attached list, and holds the single
 * compiled copy of the list template for each record type.
 */
#include "editor/controls/list_instances.h"

int cListSetup::SetUpIds(cListCtrlBase& list) const
{
    // A row without a table, such as kListSetupConvFiles, succeeds untouched; its menu is not
    // loaded either.
    if (!m_nAccelTable)
        return 1;
    if (!m_bExplicitIds)
        return list.SetAccelAndPopup(m_nAccelTable, m_nMenu, m_nVariant, m_nKind);
    // Slots are positional: kListSetupWorldPages has its insert id 40033 in slot 4 and delete
    // 40032 in slot 6.
    const WORD* a = m_wAccelIds;
    const WORD* p = m_wPopupIds;
    list.SetAccelTable(m_nAccelTable, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    return list.LoadPopup(m_nMenu, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
}

// Each line pairs with an extern declaration in the header; one without its partner here typically
// fails at link time.
template class cListCtrl<cEdAnime>;
template class cListCtrl<cEdAnimeSet>;
template class cListCtrl<cEdAnimeFrame>;
template class cListCtrl<cEdBgm>;
template class cListCtrl<cEdBmpCharaExc>;
template class cListCtrl<cEdEffect>;
template class cListCtrl<cEdEffectFrame>;
template class cListCtrl<cEdCharaEffect>;
template class cListCtrl<cEdPicture>;
template class cListCtrl<cEdScrEffect>;
template class cListCtrl<cEdSound>;
template class cListCtrl<cEdSwordType>;
template class cListCtrl<cEdSwordPos>;
template class cListCtrl<cEdFlow>;
template class cListCtrl<cKeyCond>;
template class cListCtrl<cEdCmd>;
template class cListCtrl<cCond>;
template class cListCtrl<std::string>;
template class cListCtrl<cScrollLayer>;
template class cListCtrl<cWorldMapEvent>;
template class cListCtrl<cWorldMapEventData>;
