#include "project/palette_context.h"

#include "project/build_settings.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/prj_option.h"
#include "project/stage.h"

namespace
{
thread_local const cEntryContext* t_pCurrentContext = nullptr;

// The program's globals; with bOptions the project options' default inheritance and default entries
// as well. The game reads no project options, so its short palettes grow with the kinds' defaults.
cEntryContext MakeProjectContext(bool bOptions)
{
    cEntryContext context;
    context.m_pCommon = &g_CommonPalette;
    context.m_pStage = &g_Stage;
    context.m_pDatabase = &g_Database;
    if (bOptions)
    {
        context.m_pOption = &g_PrjOption;
        context.m_pDefBlock = &g_PrjOption.m_DefBlock;
        context.m_pDefChara = &g_PrjOption.m_DefChara;
        context.m_pDefItem = &g_PrjOption.m_DefItem;
    }
    return context;
}
} // namespace

cEntryContext cEntryContext::WithStage(const cStage* pStage) const
{
    cEntryContext context = *this;
    context.m_pStage = pStage;
    return context;
}

const cVector<cEdBlock>* cEntryContext::BlockList(int nSource) const
{
    if (nSource == INHERIT_COMMON)
        return m_pCommon != nullptr ? &m_pCommon->m_vBlock : nullptr;
    if (nSource == INHERIT_STAGE)
        return m_pStage != nullptr ? &m_pStage->m_vBlockPalette : nullptr;
    return nullptr;
}

const cVector<cEdChara>* cEntryContext::CharaList(int nSource) const
{
    if (nSource == INHERIT_COMMON)
        return m_pCommon != nullptr ? &m_pCommon->m_vChara : nullptr;
    if (nSource == INHERIT_STAGE)
        return m_pStage != nullptr ? &m_pStage->m_vCharaPalette : nullptr;
    return nullptr;
}

const cVector<cEdItem>* cEntryContext::ItemList(int nSource) const
{
    if (nSource == INHERIT_COMMON)
        return m_pCommon != nullptr ? &m_pCommon->m_vItem : nullptr;
    if (nSource == INHERIT_STAGE)
        return m_pStage != nullptr ? &m_pStage->m_vItemPalette : nullptr;
    return nullptr;
}

const cDatabase& cEntryContext::Database() const
{
    return m_pDatabase != nullptr ? *m_pDatabase : g_Database;
}

int cEntryContext::GetBlockCount(int nPalette) const
{
    return ListCount(BlockList(nPalette + 1));
}

int cEntryContext::GetCharaCount(int nPalette) const
{
    return ListCount(CharaList(nPalette + 1));
}

int cEntryContext::GetItemCount(int nPalette) const
{
    return ListCount(ItemList(nPalette + 1));
}

const cEntryContext& ProjectEntryContext()
{
    // Both forms are built once; which one applies is read at every call, since the game switches
    // its build settings at start-up, possibly after a first use of the context.
    static const cEntryContext s_withOptions = MakeProjectContext(true);
    static const cEntryContext s_withoutOptions = MakeProjectContext(false);
    return g_RecordBuild.m_bProjectDefaultEntries ? s_withOptions : s_withoutOptions;
}

const cEntryContext& CurrentEntryContext()
{
    return t_pCurrentContext != nullptr ? *t_pCurrentContext : ProjectEntryContext();
}

cEntryContextScope::cEntryContextScope(const cEntryContext& context)
    : m_Context(context), m_pSaved(t_pCurrentContext)
{
    t_pCurrentContext = &m_Context;
}

cEntryContextScope::~cEntryContextScope()
{
    t_pCurrentContext = m_pSaved;
}
