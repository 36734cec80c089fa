/*
 * Gives a special bitmap's cell multiple, held to 1 through 16.
 */
#include "game/play/chara_graph.h"
#include "project/db_sword.h"
#include <algorithm>
int SpecialCellMultiple(const cEdBmpCharaExc& entry)
{
    if (!entry.m_nGiant)
        return 1;
    return std::clamp(entry.m_nGiantSize, 1, 16);
}
