/*
 * Feeds each axis's own offsets and mirror flag from a character entry into one shared formula, so
 * both axes place clones alike.
 */
#include "game/records/clone_offsets.h"

#include "game/records/runtime_utils.h"

double ScaledOffsetX(const cEdChara& chara, int nClone, int nFacing)
{
    return ScaledCloneOffset(nClone, chara.m_sOffsetXClone, chara.m_sOffsetX, chara.m_bMirrorX != 0, nFacing);
}

double ScaledOffsetY(const cEdChara& chara, int nClone, int nFacing)
{
    return ScaledCloneOffset(nClone, chara.m_sOffsetYClone, chara.m_sOffsetY, chara.m_bMirrorY != 0, nFacing);
}
