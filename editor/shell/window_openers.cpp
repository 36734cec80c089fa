/*
 * Keeps function pointers in one map keyed by command id and kind, so setting a row again replaces
 * it, and a lookup never adds one.
 */
#include "editor/shell/window_openers.h"

#include "common/prop_sheet.h"

#include <map>
#include <utility>

namespace
{

std::map<std::pair<int, int>, tWindowOpener>& Table()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static std::map<std::pair<int, int>, tWindowOpener> table;
    return table;
}

} // namespace

void SetWindowOpener(int nCommandId, int nKind, tWindowOpener pfnOpener)
{
    if (pfnOpener)
        Table()[{nCommandId, nKind}] = pfnOpener;
    else
        Table().erase({nCommandId, nKind});
}

tWindowOpener FindWindowOpener(int nCommandId, int nKind)
{
    const auto it = Table().find({nCommandId, nKind});
    return it == Table().end() ? nullptr : it->second;
}

void ClearWindowOpeners()
{
    Table().clear();
}

bool RunWindowOpener(int nCommandId, int nKind, cDlg* pOwner, cPropSheet*& rpSlot)
{
    const tWindowOpener pfnOpener = FindWindowOpener(nCommandId, nKind);
    if (!pfnOpener)
        return false;
    pfnOpener(pOwner, rpSlot);
    return true;
}

void DestroyHeldSheet(cPropSheet*& rpHolder)
{
    if (!rpHolder)
        return;
    cPropSheet* pOld = rpHolder;
    // Emptied before the window goes, so code run by its destruction finds null here, not a dying
    // sheet.
    rpHolder = nullptr;
    pOld->DestroySheetWindow();
    delete pOld;
}
