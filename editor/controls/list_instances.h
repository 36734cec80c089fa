// The editable list for every record type of the editor's pages, and how each page sets its list
// up: list box, multi-selection, numbering, count limits, hidden leading records, extra line,
// accelerator table and popup menu with their command ids, and the record dialog that edits one
// record. The owning pages pass these rows with their own vectors and line texts.
#pragma once

#include "editor/controls/list_ctrl.h"
#include "project/cond.h"
#include "project/db_anime.h"
#include "project/db_effect.h"
#include "project/db_media.h"
#include "project/db_sword.h"
#include "project/flow.h"
#include "project/key_cond.h"
#include "project/stage_parts.h"
#include "project/world_map_event.h"

#include "resources/editor/resource.h"

#include <type_traits>

struct cListSetup
{
    WORD m_wListId = 0;
    int m_bMulti = 0;
    int m_bNumbering = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nOffset = 0;
    int m_bExtraLine = 0;
    int m_bAllowNoSel = 0;
    // Ids by table (SetAccelAndPopup with the table, menu, variant and kind) ...
    int m_nAccelTable = 0; // 0: the list takes no ids
    int m_nMenu = 0;
    int m_nVariant = 0;
    int m_nKind = 0;
    // ... or, when m_bExplicitIds, the seven ids of each (SetAccelTable, LoadPopup).
    int m_bExplicitIds = 0;
    WORD m_wAccelIds[cListCtrlBase::kSlots] = {};
    WORD m_wPopupIds[cListCtrlBase::kSlots] = {};
    // The record dialog's template (0: none), hide mode and, for OpenFrameDialog, whether the list
    // is passed to it; for the target form of EditItem, centring when editing a record and when
    // editing a new one, and whether a new one is placed over the list.
    int m_nDialogId = 0;
    int m_nHideMode = 0;
    int m_bPassList = 0;
    int m_bCentreEdit = 0;
    int m_bCentreNew = 0;
    int m_bAnchorNew = 0;

    // The binding of the row with the owner's vectors, detail record and line text.
    template <class T>
    void Bind(cListBind<T>& bind, std::type_identity_t<cListOf<T>>* pvBound,
              std::type_identity_t<cListOf<T>>* pvWork, std::type_identity_t<T>* pDetail,
              typename cListBind<T>::LineFunc pfnLine) const
    {
        bind.Set(m_wListId, pvBound, pvWork, pDetail, m_bMulti, pfnLine, m_bNumbering, m_nMin, m_nMax,
                 m_nOffset, m_bExtraLine, m_bAllowNoSel);
    }
    // The ids of the row, once the list is attached; 0 when the ids, the table or the menu failed.
    int SetUpIds(cListCtrlBase& list) const;
};

// The database lists: numbered, one hidden record (none for the animation sets and sword types),
// the extra line, variant-0 ids (Ctrl+I appends, Delete clears).
constexpr cListSetup DatabaseListSetup(int nListId, int nOffset)
{
    return cListSetup{.m_wListId = static_cast<WORD>(nListId),
                      .m_bMulti = 1,
                      .m_bNumbering = 1,
                      .m_nMin = 1,
                      .m_nMax = 999,
                      .m_nOffset = nOffset,
                      .m_bExtraLine = 1,
                      .m_nAccelTable = IDR_ACCEL_EDIT,
                      .m_nMenu = IDR_MENU_LIST_CLEAR,
                      .m_nVariant = 0,
                      .m_nKind = 1};
}
constexpr cListSetup kListSetupAnime = DatabaseListSetup(1160, 1);
constexpr cListSetup kListSetupAnimeSet = DatabaseListSetup(1159, 0);
constexpr cListSetup kListSetupBgm = DatabaseListSetup(1198, 1);
constexpr cListSetup kListSetupBmpCharaExc = DatabaseListSetup(1054, 1);
constexpr cListSetup kListSetupEffect = DatabaseListSetup(1158, 1);
constexpr cListSetup kListSetupCharaEffect = DatabaseListSetup(1157, 1);
constexpr cListSetup kListSetupPicture = DatabaseListSetup(1232, 1);
constexpr cListSetup kListSetupScrEffect = DatabaseListSetup(1224, 1);
constexpr cListSetup kListSetupSound = DatabaseListSetup(1057, 1);
constexpr cListSetup kListSetupSwordType = DatabaseListSetup(1207, 0);

// The four states of an animation set (page 212): single selection, always four records, no ids;
// only selected and edited in the animation-pattern dialog 221.
constexpr cListSetup kListSetupAnimeStates = {
    .m_wListId = 1160, .m_nMin = 4, .m_nMax = 4, .m_nDialogId = 221, .m_bPassList = 1};

// Frame and position lists: variant-1 ids (Ctrl+I inserts, Delete removes), 1 to 99 records.
constexpr cListSetup FrameListSetup(int nListId, int nDialogId)
{
    return cListSetup{.m_wListId = static_cast<WORD>(nListId),
                      .m_bMulti = 1,
                      .m_nMin = 1,
                      .m_nMax = 99,
                      .m_bExtraLine = 1,
                      .m_nAccelTable = IDR_ACCEL_LIST,
                      .m_nMenu = IDR_MENU_LIST_DELETE,
                      .m_nVariant = 1,
                      .m_nKind = 1,
                      .m_nDialogId = nDialogId,
                      .m_bPassList = nDialogId ? 1 : 0};
}
constexpr cListSetup kListSetupAnimeFrame = FrameListSetup(1206, 0);
constexpr cListSetup kListSetupEffectFrame = FrameListSetup(1206, 236);
constexpr cListSetup kListSetupSwordPos = FrameListSetup(1215, 223);

// The flows of the flow page (201), numbered, at least one.
constexpr cListSetup kListSetupFlow = {.m_wListId = 1082,
                                       .m_bMulti = 1,
                                       .m_bNumbering = 1,
                                       .m_nMin = 1,
                                       .m_nMax = 999,
                                       .m_bExtraLine = 1,
                                       .m_nAccelTable = IDR_ACCEL_LIST,
                                       .m_nMenu = IDR_MENU_LIST_DELETE,
                                       .m_nVariant = 1,
                                       .m_nKind = 1};

// Lists whose new records are made in their dialog: explicit ids with the insert slot empty.
constexpr cListSetup DialogListSetup(int nListId, int nMax, int nTable, int nMenu, WORD wCut, WORD wCopy,
                                     WORD wPaste, WORD wDelete, WORD wPopupCut, WORD wPopupCopy,
                                     WORD wPopupPaste, WORD wPopupDelete, int nDialogId, int bCentreEdit,
                                     int bCentreNew, int bAnchorNew)
{
    return cListSetup{.m_wListId = static_cast<WORD>(nListId),
                      .m_bMulti = 1,
                      .m_nMin = 0,
                      .m_nMax = nMax,
                      .m_bExtraLine = 1,
                      .m_nAccelTable = nTable,
                      .m_nMenu = nMenu,
                      .m_bExplicitIds = 1,
                      .m_wAccelIds = {wCut, wCopy, wPaste, 0, 0, 0, wDelete},
                      .m_wPopupIds = {wPopupCut, wPopupCopy, wPopupPaste, 0, 0, 0, wPopupDelete},
                      .m_nDialogId = nDialogId,
                      .m_bCentreEdit = bCentreEdit,
                      .m_bCentreNew = bCentreNew,
                      .m_bAnchorNew = bAnchorNew};
}
// The key conditions and commands of the flow page's detail flow: an existing key condition opens
// its dialog at the default place, a new one centred on the list; an existing command's selector is
// centred on the list, a new one's placed at the list's corner.
constexpr cListSetup kListSetupKeyCond =
    DialogListSetup(1094, 99, IDR_ACCEL_KEYCOND, IDR_MENU_LIST_DELETE_3, 40029, 40022, 40027, 40037, 40108,
                    40109, 40110, 40112, 204, 0, 1, 1);
constexpr cListSetup kListSetupCmd =
    DialogListSetup(1095, 999, IDR_ACCEL_CMD, IDR_MENU_LIST_DELETE_4, 40098, 40091, 40096, 40102, 40115,
                    40116, 40117, 40120, 205, 1, 0, 1);
// The item page's commands (203), edited in that page's item command chooser 216, centred on the
// list and owned by it.
constexpr cListSetup kListSetupItemCmd =
    DialogListSetup(1095, 999, IDR_ACCEL_LIST, IDR_MENU_LIST_DELETE, 40009, 40001, 40007, 40032, 40038, 40039,
                    40040, 40043, 216, 1, 1, 1);
// Conditions, edited in the kind selector 170 centred on the list: the appearance conditions of the
// block, character and item pages (137, 140, 202) and those of the flow-operation command dialog
// (225, which binds the command's list as source), and the flow page's own.
constexpr cListSetup kListSetupCond =
    DialogListSetup(1044, 99, IDR_ACCEL_LIST, IDR_MENU_LIST_DELETE, 40009, 40001, 40007, 40032, 40038, 40039,
                    40040, 40043, 170, 1, 1, 0);
constexpr cListSetup kListSetupFlowCond =
    DialogListSetup(1086, 99, IDR_ACCEL_LIST_2, IDR_MENU_LIST_DELETE_2, 40019, 40012, 40017, 40035, 40103,
                    40104, 40105, 40107, 170, 1, 1, 0);

// The bitmap conversion tool's input paths (188): its own vector, one line selectable, 0 to 1000
// paths, the extra line, no ids.
constexpr cListSetup kListSetupConvFiles = {
    .m_wListId = 1328, .m_nMin = 0, .m_nMax = 1000, .m_bExtraLine = 1};

// The background layers of the stage settings' basic page (144): numbered, 0 to 8 layers, the
// extra line, variant-1 ids (Ctrl+I inserts, Delete removes); layers are edited in dialog 136.
constexpr cListSetup kListSetupBackLayers = {.m_wListId = 1222,
                                             .m_bMulti = 1,
                                             .m_bNumbering = 1,
                                             .m_nMin = 0,
                                             .m_nMax = 8,
                                             .m_bExtraLine = 1,
                                             .m_nAccelTable = IDR_ACCEL_LIST,
                                             .m_nMenu = IDR_MENU_LIST_DELETE,
                                             .m_nVariant = 1,
                                             .m_nKind = 1};
// The event palette's templates (158) and the event dialog's pages (161): numbered, 1 to 99, the
// extra line, the ids of table 108 and menu 115 that each window names (the palette's insert is its
// own button, so only the page list takes 40033 and 40042).
constexpr cListSetup WorldListSetup(int nListId, WORD wInsert, WORD wPopupInsert)
{
    return cListSetup{.m_wListId = static_cast<WORD>(nListId),
                      .m_bMulti = 1,
                      .m_bNumbering = 1,
                      .m_nMin = 1,
                      .m_nMax = 99,
                      .m_bExtraLine = 1,
                      .m_nAccelTable = IDR_ACCEL_LIST,
                      .m_nMenu = IDR_MENU_LIST_DELETE,
                      .m_bExplicitIds = 1,
                      .m_wAccelIds = {40009, 40001, 40007, 0, wInsert, 0, 40032},
                      .m_wPopupIds = {40038, 40039, 40040, 0, wPopupInsert, 0, 40043}};
}
constexpr cListSetup kListSetupWorldTemplates = WorldListSetup(1241, 0, 0);
constexpr cListSetup kListSetupWorldPages = WorldListSetup(1254, 40033, 40042);

extern template class cListCtrl<cEdAnime>;
extern template class cListCtrl<cEdAnimeSet>;
extern template class cListCtrl<cEdAnimeFrame>;
extern template class cListCtrl<cEdBgm>;
extern template class cListCtrl<cEdBmpCharaExc>;
extern template class cListCtrl<cEdEffect>;
extern template class cListCtrl<cEdEffectFrame>;
extern template class cListCtrl<cEdCharaEffect>;
extern template class cListCtrl<cEdPicture>;
extern template class cListCtrl<cEdScrEffect>;
extern template class cListCtrl<cEdSound>;
extern template class cListCtrl<cEdSwordType>;
extern template class cListCtrl<cEdSwordPos>;
extern template class cListCtrl<cEdFlow>;
extern template class cListCtrl<cKeyCond>;
extern template class cListCtrl<cEdCmd>;
extern template class cListCtrl<cCond>;
extern template class cListCtrl<std::string>;
extern template class cListCtrl<cScrollLayer>;
extern template class cListCtrl<cWorldMapEvent>;
extern template class cListCtrl<cWorldMapEventData>;

// The entries the pages hold their lists in.
typedef cCtrlEntry<cListCtrl<cCond>> cCondListEntry;
typedef cCtrlEntry<cListCtrl<cEdFlow>> cFlowListEntry;
typedef cCtrlEntry<cListCtrl<cKeyCond>> cKeyCondListEntry;
typedef cCtrlEntry<cListCtrl<cEdCmd>> cCmdListEntry;
