#include "game/play/stage_chara.h"

cStageChara::cStageChara() = default;

cStageChara::cStageChara(const cStageChara& src) : cStageChara()
{
    AssignAll(src);
    m_nActWord = src.m_nActWord;
    m_bActs = src.m_bActs;
    m_HeldItem = src.m_HeldItem;
    m_bAppearMet = src.m_bAppearMet;
}

cStageChara& cStageChara::operator=(const cStageChara& src)
{
    if (this != &src)
    {
        AssignAll(src);
        m_nActWord = src.m_nActWord;
        m_bActs = src.m_bActs;
        m_HeldItem = src.m_HeldItem;
        m_bAppearMet = src.m_bAppearMet;
    }
    return *this;
}

// The held item is a member declared after the character part: it goes first.
cStageChara::~cStageChara() = default;

cActState* cStageChara::GetHeldItem()
{
    return &m_HeldItem;
}
