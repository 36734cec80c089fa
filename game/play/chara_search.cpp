/*
 * Picks a character from a list or from links by a shared set of conditions. Each search puts its
 * candidates through PassesFilter, which rejects the dead whatever the filter says;
 * FindNearestChara also requires them to be active and then ranks them by distance. NearestToMe
 * builds the filter and mode for that search itself. The searches return pointers held by the
 * lists, or null when nobody passes.
 */
#include "game/play/chara_search.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/records/runtime_utils.h"

#include <cmath>

namespace
{
constexpr int kInvincibleShotsHit = 1;  // "ON (ショットが当たる)"
constexpr int kInvincibleShotsPass = 2; // "ON (ショットがすり抜ける)"
} // namespace

int PassesFilter(const cChara& chara, const cCharaFilter& filter)
{
    if (filter.m_bById && chara.m_Entry.m_cCharaId != filter.m_nCharaId)
        return 0;
    if (chara.m_bDead)
        return 0;
    if (filter.m_bSkipSelf && chara.m_nId == filter.m_nSelfId)
        return 0;
    if (filter.m_bSkipInvOn && chara.m_Entry.m_cInvincible == kInvincibleShotsHit)
        return 0;
    if (filter.m_bSkipInvPass && chara.m_Entry.m_cInvincible == kInvincibleShotsPass)
        return 0;
    if (filter.m_bSkipBlocks && chara.m_Entry.m_cBlock)
        return 0;
    // The variable is read only on request, so m_nVarIndex does not matter while m_bByVar is 0.
    if (filter.m_bByVar)
    {
        // An index outside the nine variables is reported by the checked access.
        const int v = chara.m_Vars.At(filter.m_nVarIndex);
        if (!CompareByOperator(v, filter.m_nValue, static_cast<unsigned>(filter.m_nCompare)))
            return 0;
    }
    return 1;
}

cChara* FindChara(const cList<cChara*>& list, const cCharaFilter& filter)
{
    for (cChara* pChara : list)
    {
        // List entries may be null and are passed over.
        if (pChara && PassesFilter(*pChara, filter))
            return pChara;
    }
    return nullptr;
}

cChara* FindLinked(const cLinkList<cCharaLink>& links, int nKind, const cCharaFilter& filter)
{
    // Walked from the tail, so the first match is the last link; links without a character are
    // skipped.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
    {
        const cCharaLink& link = *it;
        if (link.m_nKind == nKind && link.m_pChara && PassesFilter(*link.m_pChara, filter))
            return link.m_pChara;
    }
    return nullptr;
}

cChara* FindNearestChara(double dX, double dY, const cList<cChara*>& list, int nMode,
                         const cCharaFilter& filter)
{
    cChara* pOnScreen = nullptr;
    cChara* pOffScreen = nullptr;
    // These start values are not compared: the null pointers below let the first candidate in at
    // any distance.
    double dBestOn = 0.0, dBestOff = 0.0;
    for (cChara* pChara : list)
    {
        if (!pChara || !pChara->m_bActive || !PassesFilter(*pChara, filter))
            continue;
        const double dDist =
            std::fabs(pChara->ScreenCentreX() - dX) + std::fabs(pChara->ScreenCentreY() - dY);
        // Mode 1 ranks every candidate in one list.
        const bool bOn = nMode == 1 || pChara->IsOnScreen();
        if (bOn)
        {
            // The strict comparison keeps the earlier of two equally near characters.
            if (!pOnScreen || dDist < dBestOn)
            {
                pOnScreen = pChara;
                dBestOn = dDist;
            }
        }
        else if (nMode == 0)
        {
            if (!pOffScreen || dDist < dBestOff)
            {
                pOffScreen = pChara;
                dBestOff = dDist;
            }
        }
    }
    // In mode 0 someone on screen at distance 300 beats someone off screen at 40.
    return pOnScreen ? pOnScreen : pOffScreen;
}

cChara* NearestToMe(const cGameObj& self, const cList<cChara*>& list)
{
    cCharaFilter filter;
    // The asker is not filtered out, as m_bSkipSelf stays 0.
    filter.m_bSkipInvPass = 1;
    // With mode 2 the result is null when no candidate is on screen; mode 0 falls back to those
    // off screen.
    const int nMode = g_LoadedStage.m_nNoDamageOffScreen ? 2 : 0;
    return FindNearestChara(self.ScreenCentreX(), self.ScreenCentreY(), list, nMode, filter);
}
