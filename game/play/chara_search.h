// The searches that pick a target character from a faction list or a link list.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/play/link_list.h"

class cChara;
class cGameObj;
struct cCharaLink;

// What a search leaves out.
struct cCharaFilter
{
    int m_bById = 0;
    int m_nCharaId = 0;
    int m_bByVar = 0;
    int m_nVarIndex = 0;
    int m_nValue = 0;
    int m_nCompare = 0; // the eight condition comparisons
    int m_bSkipSelf = 0;
    int m_bSkipInvOn = 0;   // invincible "ON (ショットが当たる)"
    int m_bSkipInvPass = 0; // invincible "ON (ショットがすり抜ける)"
    int m_bSkipBlocks = 0;
    int m_nSelfId = 0;
};

// 1 when the character is not dead and passes the filter.
int PassesFilter(const cChara& chara, const cCharaFilter& filter);

// The first character of the list that passes; null when none does.
cChara* FindChara(const cList<cChara*>& list, const cCharaFilter& filter);
// The last link of the kind whose character passes.
cChara* FindLinked(const cLinkList<cCharaLink>& links, int nKind, const cCharaFilter& filter);
// The active character nearest to (x, y) by |dx| + |dy| from its graphic centre on screen; the first
// of equals wins. Mode 0 prefers those on screen, mode 1 takes all, mode 2 only those on screen.
cChara* FindNearestChara(double dX, double dY, const cList<cChara*>& list, int nMode,
                         const cCharaFilter& filter);
// From the asker's own graphic centre on screen (a guided shot), on screen only when the stage spares
// characters off screen, leaving out those that shots pass through.
cChara* NearestToMe(const cGameObj& self, const cList<cChara*>& list);
