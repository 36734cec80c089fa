/*
 * Loads, saves and repairs the three entry lists of the common palette. Read and Write set up an
 * entry context that names this palette as the common one, and both pass through EnsureDefaults,
 * which fills short lists and then validates every entry. RefreshAllInherit works on the lists
 * already in memory and validates only on request.
 */
#include "project/common_palette.h"

#include "project/stage.h"

cCommonPalette g_CommonPalette;

namespace
{
template <class T> void ResetFirstEntry(cVector<T>& list)
{
    if (!list.empty())
        list[0].SetDefault();
}

template <class T> void ClearInheritFlags(cVector<T>& list)
{
    for (T& entry : list)
        std::fill(entry.m_bbInherit.begin(), entry.m_bbInherit.end(), 0);
}
} // namespace

cCommonPalette::cCommonPalette()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

void cCommonPalette::RegisterMembers(int)
{
    ClearMembers();
}

void cCommonPalette::SetDefault()
{
    Clear();
    // Leaves one entry per list; EnsureDefaults later adds entry 1, which comes from the context.
    m_vBlock.assign(1, cEdBlock());
    m_vChara.assign(1, cEdChara());
    m_vItem.assign(1, cEdItem());
}

void cCommonPalette::Read(FILE* fp)
{
    // Entries that name the common palette as their source look into this one.
    cEntryContext context = CurrentEntryContext();
    context.m_pCommon = this;
    cEntryContextScope scope(context);
    cRecord::Read(fp);
    ReadRecordVector(m_vBlock, fp);
    ReadRecordVector(m_vChara, fp);
    ReadRecordVector(m_vItem, fp);
    // Entry 0 must stay the empty entry, so whatever the file held there is replaced. An empty
    // list is skipped here and grows to two entries in EnsureDefaults.
    ResetFirstEntry(m_vBlock);
    ResetFirstEntry(m_vChara);
    ResetFirstEntry(m_vItem);
    // Nothing inherits inside the common palette.
    ClearInheritFlags(m_vBlock);
    ClearInheritFlags(m_vChara);
    ClearInheritFlags(m_vItem);
    EnsureDefaults(context);
}

void cCommonPalette::Write(FILE* fp)
{
    cEntryContext context = CurrentEntryContext();
    context.m_pCommon = this;
    cEntryContextScope scope(context);
    // Runs before anything is written, so saving can itself lengthen the lists and change entries
    // in memory.
    EnsureDefaults(context);
    cRecord::Write(fp);
    WriteRecordVector(m_vBlock, fp);
    WriteRecordVector(m_vChara, fp);
    WriteRecordVector(m_vItem, fp);
}

void cCommonPalette::EnsureDefaults(const cEntryContext& context)
{
    cEntryContext own = context;
    own.m_pCommon = this;
    ExtendPaletteList(m_vBlock, own.m_pDefBlock);
    ExtendPaletteList(m_vChara, own.m_pDefChara);
    ExtendPaletteList(m_vItem, own.m_pDefItem);
    // Comes after the extension so that newly added entries are validated too.
    ValidateEntries(own, true);
}

void cCommonPalette::ValidateEntries(const cEntryContext& context, bool bRefs)
{
    cEntryContext own = context;
    own.m_pCommon = this;
    for (cEdBlock& block : m_vBlock)
    {
        block.Validate(own);
        if (bRefs)
            block.ValidateItemRef(own);
    }
    for (cEdChara& chara : m_vChara)
    {
        chara.Validate(own);
        if (bRefs)
            chara.ValidateFlows(own);
    }
    for (cEdItem& item : m_vItem)
    {
        item.Validate(own);
        if (bRefs)
            item.ValidateCommands(own);
    }
}

void cCommonPalette::RefreshAllInherit(const cEntryContext& context, int bValidate)
{
    cEntryContext own = context;
    own.m_pCommon = this;
    auto apply = [&](auto& list)
    {
        for (auto& entry : list)
            if (!entry.IsEmpty())
                entry.ApplyInherit(own);
    };
    apply(m_vBlock);
    apply(m_vChara);
    apply(m_vItem);
    // Waits until all three lists are refreshed, so the reference checks see inherited values and
    // not the old ones.
    if (bValidate)
        ValidateEntries(own, true);
}
