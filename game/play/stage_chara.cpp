/*
 * Copies stage characters and looks after the item each may carry. The item exists either as an
 * ordinal into the loaded stage's placed items or as a runtime object, and HeldItem turns the
 * first into the second. CarriesItem answers from whichever form is current, so asking it
 * allocates nothing.
 */
#include "game/play/stage_chara.h"

#include "game/files/globals.h"

cStageChara::cStageChara() = default;

cStageChara::cStageChara(const cStageChara& src) : cStageChara()
{
    AssignAll(src);
    m_nActWord = src.m_nActWord;
    m_bActs = src.m_bActs;
    CopyHeldItem(src);
}

cStageChara& cStageChara::operator=(const cStageChara& src)
{
    if (this != &src)
    {
        AssignAll(src);
        m_nActWord = src.m_nActWord;
        m_bActs = src.m_bActs;
        CopyHeldItem(src);
    }
    return *this;
}

// The held item is a member declared after the character part: it goes first.
cStageChara::~cStageChara() = default;

void cStageChara::CopyHeldItem(const cStageChara& src)
{
    m_bAppearMet = src.m_bAppearMet;
    m_bIgnoreX = src.m_bIgnoreX;
    m_bIgnoreY = src.m_bIgnoreY;
    m_bActedOnce = src.m_bActedOnce;
    m_nSignCount = src.m_nSignCount;
    m_nHeldPlaced = src.m_nHeldPlaced;
    m_nHeldNumber = src.m_nHeldNumber;
    m_sHeldGraphic = src.m_sHeldGraphic;
    m_sHeldFrame = src.m_sHeldFrame;
    m_cHeldGraphicKind = src.m_cHeldGraphicKind;
    m_bHeldTransparent = src.m_bHeldTransparent;
    // The object is owned by one character, so a copy gets its own; an item not made yet travels
    // as ordinal and number.
    if (src.m_pHeldItem)
        m_pHeldItem = std::make_unique<cActState>(*src.m_pHeldItem);
    else
        m_pHeldItem.reset();
}

void cStageChara::CarryPlacedItem(int nPlaced, int nNumber)
{
    m_pHeldItem.reset();
    m_nHeldPlaced = -1;
    const cStage& stage = g_LoadedStage;
    // With 5 placed items, 0 to 4 pass; -1 or 5 leaves the character without an item.
    if (nPlaced < 0 || static_cast<size_t>(nPlaced) >= stage.m_vItem.size())
        return;
    m_nHeldPlaced = nPlaced;
    m_nHeldNumber = nNumber;
    const cEdItem& item = stage.m_vItem[static_cast<size_t>(nPlaced)];
    m_sHeldGraphic = item.m_sGraphic;
    m_sHeldFrame = item.m_sFrame;
    m_cHeldGraphicKind = item.m_cGraphicKind;
    m_bHeldTransparent = item.m_bTransparent;
}

bool cStageChara::CarriesItem() const
{
    return m_pHeldItem ? m_pHeldItem->m_bPresent != 0 : m_nHeldPlaced >= 0;
}

cActState& cStageChara::HeldItem()
{
    if (!m_pHeldItem)
    {
        m_pHeldItem = std::make_unique<cActState>();
        const cStage& stage = g_LoadedStage;
        // The list is checked again, as it may differ from the one CarryPlacedItem saw.
        if (m_nHeldPlaced >= 0 && static_cast<size_t>(m_nHeldPlaced) < stage.m_vItem.size())
        {
            cEdItem item = stage.m_vItem[static_cast<size_t>(m_nHeldPlaced)];
            m_pHeldItem->Assign(m_nHeldNumber, item, 1);
            m_pHeldItem->m_bPresent = 1;
        }
        // From here the object's presence flag alone decides CarriesItem.
        m_nHeldPlaced = -1;
    }
    return *m_pHeldItem;
}

cActState* cStageChara::GetHeldItem()
{
    // Not null even when nothing is carried, so callers must test the presence flag.
    return &HeldItem();
}
