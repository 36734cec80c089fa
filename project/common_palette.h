// The project's common palette ("data\CommonPalette.cjorp"): the blocks, characters and items that
// every stage can use and inherit from.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/chara_entry.h"
#include "project/item_entry.h"

class cCommonPalette : public cRecord
{
public:
    cVector<cEdBlock> m_vBlock;
    cVector<cEdChara> m_vChara;
    cVector<cEdItem> m_vItem;

    cCommonPalette();

    // The file holds an empty record before the lists: nothing is registered.
    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    // Each list becomes one default entry.
    void SetDefault();

    // At least two entries of each kind (entry 1 the project's default entry), every entry checked.
    void EnsureDefaults(const cEntryContext& context);
    void EnsureDefaults() { EnsureDefaults(CurrentEntryContext()); }
    // Validate of every entry and, when asked, each kind's reference check.
    void ValidateEntries(const cEntryContext& context, bool bRefs);
    // Every occupied entry takes its inheritance again; with bValidate every entry is then
    // validated with its references.
    void RefreshAllInherit(const cEntryContext& context, int bValidate);
    void RefreshAllInherit(int bValidate) { RefreshAllInherit(CurrentEntryContext(), bValidate); }
};

// The project's common palette.
extern cCommonPalette g_CommonPalette;

// Entry 0 of a palette list is the kind's empty entry; a list short of two entries is extended with
// a copy of the default entry (null: the kind's defaults) as entry 1. Shared with the stage.
template <class T> void ExtendPaletteList(cVector<T>& list, const T* pDefault)
{
    if (list.size() >= 2)
        return;
    list.resize(2);
    list[1] = pDefault != nullptr ? *pDefault : T();
}
