// What a palette entry looks into when it inherits or checks its references: the common palette,
// the stage (its own palettes), the database and the project options. Each operation takes them as
// one context, so that an entry, a palette or a stage can be worked on without the editor's
// globals; the entries' virtual Read, which has no room for an argument, uses the current context
// of its thread.
#pragma once

#include "common/checked_vector.h"
#include "project/command.h"

class cEdBlock;
class cEdChara;
class cEdItem;
class cCommonPalette;
class cStage;
class cDatabase;
class cPrjOption;

// Inherit sources of a palette entry.
enum InheritSource
{
    INHERIT_NONE = 0,   // "継承しない"
    INHERIT_COMMON = 1, // "コモンパレット"
    INHERIT_STAGE = 2,  // "ステージパレット"
};

class cEntryContext : public cPaletteContext
{
public:
    const cCommonPalette* m_pCommon = nullptr;
    const cStage* m_pStage = nullptr;
    const cDatabase* m_pDatabase = nullptr; // null: the project's database
    const cPrjOption* m_pOption = nullptr;  // null: no default inheritance
    // The project's default entries, which a short palette takes as its entry 1; null: the kind's
    // defaults.
    const cEdBlock* m_pDefBlock = nullptr;
    const cEdChara* m_pDefChara = nullptr;
    const cEdItem* m_pDefItem = nullptr;

    // The same context with another stage.
    cEntryContext WithStage(const cStage* pStage) const;

    // The list of the inherit source (INHERIT_COMMON or INHERIT_STAGE); null for any other source
    // and for a palette the context does not have.
    const cVector<cEdBlock>* BlockList(int nSource) const;
    const cVector<cEdChara>* CharaList(int nSource) const;
    const cVector<cEdItem>* ItemList(int nSource) const;

    const cDatabase& Database() const;

    // Commands count palette 0 as the common palette and 1 as the stage palette.
    int GetBlockCount(int nPalette) const override;
    int GetCharaCount(int nPalette) const override;
    int GetItemCount(int nPalette) const override;
};

// The context of the running program: the global common palette, stage, database and options.
const cEntryContext& ProjectEntryContext();
// The context that this thread's reads use: the innermost scope's, else the program's.
const cEntryContext& CurrentEntryContext();

// Makes a copy of a context this thread's current one while the scope lives.
class cEntryContextScope
{
public:
    explicit cEntryContextScope(const cEntryContext& context);
    ~cEntryContextScope();
    cEntryContextScope(const cEntryContextScope&) = delete;
    cEntryContextScope& operator=(const cEntryContextScope&) = delete;

private:
    cEntryContext m_Context;
    const cEntryContext* m_pSaved;
};

// The number of entries of a list, or 0 for none.
template <class T> int ListCount(const cVector<T>* pList)
{
    return pList != nullptr ? pList->Count() : 0;
}
