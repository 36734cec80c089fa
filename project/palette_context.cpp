#include "project/palette_context.h"

#include "project/common_palette.h"
#include "project/database.h"
#include "project/prj_option.h"
#include "project/stage.h"

namespace
{
thread_local const cEntryContext* t_pCurrentContext = nullptr;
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
    static const cEntryContext s_context = []
    {
        cEntryContext context;
        context.m_pCommon = &g_CommonPalette;
        context.m_pStage = &g_Stage;
        context.m_pDatabase = &g_Database;
        context.m_pOption = &g_PrjOption;
        return context;
    }();
    return s_context;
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
