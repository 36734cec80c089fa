/*
 * Applies one move, copy or delete to one of six palette lists, then brings the state that depends
 * on entry positions back in line. ApplyDataMove picks the list from the kind and bStage, Run
 * edits it and clamps the selection, and the matching inheritance refresh follows, because entries
 * inherit by index and an index may now hold another entry.
 */
#include "editor/shell/data_move.h"

#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/palette_context.h"
#include "project/stage.h"

namespace
{

// The selection keeps its index, not its entry: with 10 entries and 9 selected, deleting 3 to 5
// leaves 7 entries and selects 6. A list without entries gives -1.
template <class T> void ClampSelection(const cVector<T>& list)
{
    // Compared unsigned, so a selection of -1 (a pick from the map) lands on the last entry too.
    if (static_cast<unsigned>(g_StageDoc.m_nSelEntry) >= static_cast<unsigned>(list.Count()))
        g_StageDoc.m_nSelEntry = list.Count() - 1;
}

template <class T> void Run(cVector<T>& list, int nOperation, int nFirst, int nLast, int nTarget)
{
    MoveRun(list, nOperation, nFirst, nLast, nTarget);
    ClampSelection(list);
}

} // namespace

void ApplyDataMove(int nKind, int bStage, int nOperation, int nFirst, int nLast, int nTarget)
{
    const cEntryContext& context = CurrentEntryContext();
    switch (nKind)
    {
        case 0:
            Run(bStage ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock, nOperation, nFirst, nLast,
                nTarget);
            if (bStage)
                g_Stage.RefreshBlockListInherit(context);
            else
                g_Stage.RefreshBlockInherit(context);
            break;
        case 1:
            Run(bStage ? g_Stage.m_vCharaPalette : g_CommonPalette.m_vChara, nOperation, nFirst, nLast,
                nTarget);
            if (bStage)
                g_Stage.RefreshCharaListInherit(context);
            else
                g_Stage.RefreshCharaInherit(context);
            break;
        default:
            Run(bStage ? g_Stage.m_vItemPalette : g_CommonPalette.m_vItem, nOperation, nFirst, nLast,
                nTarget);
            if (bStage)
                g_Stage.RefreshItemListInherit(context);
            else
                g_Stage.RefreshItemInherit(context);
            break;
    }
    // This part is reached even when MoveRun turned the positions down, so the palette then counts
    // as changed too.
    g_StageDoc.ClearClipboard();
    if (bStage)
        g_StageDoc.m_bStageChanged = 1;
    else
        g_StageDoc.m_bCommonChanged = 1;
}
