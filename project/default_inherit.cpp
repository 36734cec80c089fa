/*
 * Sets up an entry's inheritance and applies it at once. The three public functions do the same
 * work for blocks, characters and items: SetHead stores source, index and flags in the members
 * that palette entries share, then the entry's own ApplyInherit copies values from that source.
 * The two steps cannot be swapped, because ApplyInherit looks up its source through the members
 * that SetHead has just written.
 */
#include "project/default_inherit.h"

#include "project/project_notice.h"

#include <algorithm>

namespace
{
int SourceListCount(const cEntryContext& context, int nKind, int nSource)
{
    switch (nKind)
    {
        case PALETTE_BLOCK:
            return ListCount(context.BlockList(nSource));
        case PALETTE_CHARA:
            return ListCount(context.CharaList(nSource));
        case PALETTE_ITEM:
            return ListCount(context.ItemList(nSource));
        // A kind outside the three counts as an empty list, which has no valid index.
        default:
            return 0;
    }
}

void SetHead(cEdPaletteEntry& entry, int nKind, int nSource, short sIndex,
             const cVector<unsigned char>& bbFlags, const cEntryContext& context)
{
    const bool bListSource = nSource == INHERIT_COMMON || nSource == INHERIT_STAGE;
    if (bListSource && !IsListIndex(sIndex, static_cast<size_t>(SourceListCount(context, nKind, nSource))))
    {
        entry.m_cInheritSrc = INHERIT_NONE;
        entry.m_sInheritIndex = 0;
        // Zeroed in place, so the list keeps its length.
        std::fill(entry.m_bbInherit.begin(), entry.m_bbInherit.end(), 0);
        return;
    }
    entry.m_cInheritSrc = static_cast<signed char>(nSource);
    entry.m_sInheritIndex = sIndex;
    // A differing length is only reported: the assignment below still runs and the entry's list
    // takes the length of bbFlags.
    if (entry.m_bbInherit.size() != bbFlags.size())
        ProjectNotice(
            NOTICE_DEBUG, "",
            "lpData->m_bbInherit.size() != DefInheritCheck.size()\nデフォルトの継承設定がおかしい？");
    entry.m_bbInherit = bbFlags;
}
} // namespace

void SetDefaultInheritBlock(cEdBlock& entry, int nKind, int nSource, short sIndex,
                            cVector<unsigned char> bbFlags, const cEntryContext& context)
{
    SetHead(entry, nKind, nSource, sIndex, bbFlags, context);
    entry.ApplyInherit(context);
}

void SetDefaultInheritChara(cEdChara& entry, int nKind, int nSource, short sIndex,
                            cVector<unsigned char> bbFlags, const cEntryContext& context)
{
    SetHead(entry, nKind, nSource, sIndex, bbFlags, context);
    entry.ApplyInherit(context);
}

void SetDefaultInheritItem(cEdItem& entry, int nKind, int nSource, short sIndex,
                           cVector<unsigned char> bbFlags, const cEntryContext& context)
{
    SetHead(entry, nKind, nSource, sIndex, bbFlags, context);
    entry.ApplyInherit(context);
}
