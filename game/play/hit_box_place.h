// Where a contact box lies: its offset from the character's block box, from the whole dot of the
// block box's edge.
#pragma once

#include "game/play/game_obj.h"
#include "game/play/numeric.h"

inline void PlaceHitBoxX(cHitBox& box, double dX)
{
    box.m_dLeft = static_cast<double>(TruncToInt(dX)) + box.m_nOfsX;
    box.m_dRight = box.m_dLeft + box.m_nW - 1;
}

inline void PlaceHitBoxY(cHitBox& box, double dY)
{
    box.m_dTop = static_cast<double>(TruncToInt(dY)) + box.m_nOfsY;
    box.m_dBottom = box.m_dTop + box.m_nH - 1;
}
