/*
 * Asks the opener table to open a block, character or item data window, and writes a report line
 * when that cannot be done. The line describes the entry by the stage document's edit context and
 * selected entry, so both must be set before an opener is called.
 */
#include "editor/shell/entry_openers.h"

#include "common/logs.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/window_openers.h"

#include <string>

namespace
{

std::string EditedEntry()
{
    const cStageDoc& doc = g_StageDoc;
    switch (doc.m_nEditContext)
    {
        case EDIT_PLACED:
            return "the placed entry";
        case EDIT_STAGE_PALETTE:
            return "entry " + std::to_string(doc.m_nSelEntry) + " of the stage palette";
        case EDIT_COMMON_PALETTE:
            return "entry " + std::to_string(doc.m_nSelEntry) + " of the common palette";
        default:
            return "the default entry";
    }
}

void Unavailable(const char* pszKind)
{
    WriteReport("%s data window for %s is not available\n", pszKind, EditedEntry().c_str());
}

} // namespace

void OpenBlockDataWnd(cDlg* pOwner, cPropSheet*& rpSlot)
{
    // The owner is tested first, so without one the opener is not run and rpSlot stays as it was.
    if (!pOwner || !RunWindowOpener(OPEN_BLOCK_DATA, OPENER_DATA_WINDOW, pOwner, rpSlot))
        Unavailable("block");
}

void OpenCharaDataWnd(cDlg* pOwner, cPropSheet*& rpSlot)
{
    if (!pOwner || !RunWindowOpener(OPEN_CHARA_DATA, OPENER_DATA_WINDOW, pOwner, rpSlot))
        Unavailable("character");
}

void OpenItemDataWnd(cDlg* pOwner, cPropSheet*& rpSlot)
{
    if (!pOwner || !RunWindowOpener(OPEN_ITEM_DATA, OPENER_DATA_WINDOW, pOwner, rpSlot))
        Unavailable("item");
}
