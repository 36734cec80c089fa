/*
 * Runs one effect animation in the stage, from placement to its last pattern. Set takes a given
 * place and size, while SetHit works both out from two boxes; each then loads the effect's script
 * through Restart. Draw is meant for one call per frame, since it also advances the script, and it
 * turns stage dots into screen dots by subtracting the scene's scroll. The database record, the
 * script table and the surface list are all looked up by the same 16-bit index.
 */
#include "game/play/effect_anim.h"

#include "common/path_helpers.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/play/game_scene.h"
#include "game/shell/ini_settings.h"
#include "project/database.h"

namespace
{
// The index part of an effect number: its low 16 bits, signed, so that a set top bit reads as a
// negative index and the checked access refuses it.
int EffectIndex(int nNo)
{
    // For example, 0x10003 gives 3 and 0xFFFF gives -1.
    return static_cast<int16_t>(static_cast<uint16_t>(nNo & 0xFFFF));
}
} // namespace

cEdEffect* EffectRecord(int nNo)
{
    cVector<cEdEffect>& list = g_Database.m_vEffect;
    if (list.empty())
        return nullptr;
    return &list.At(EffectIndex(nNo));
}

void cEffectRun::Set(int nNo, double dX, double dY, int nW, int nH, int bPauseFlag)
{
    m_nNo = nNo;
    m_dX = dX;
    m_dY = dY;
    m_nW = nW;
    m_nH = nH;
    m_bPauseFlag = bPauseFlag;
    const cEdEffect* pRec = EffectRecord(nNo);
    m_bScaled = pRec != nullptr && pRec->m_nWidth != m_nW;
    Restart(nNo);
}

void cEffectRun::SetHit(int nNo, const cRectD& a, const cRectD& b, int nScale)
{
    m_nNo = nNo;
    m_bPauseFlag = 0;
    const cEdEffect* pRec = EffectRecord(nNo);
    const int bEnlarge = pRec != nullptr && pRec->m_nAllowEnlarge;
    // An enlarged spark scatters in proportion: scale 3 allows 12 dots each way, an effect that
    // refuses enlarging stays at 4.
    const int nJitter = bEnlarge ? nScale : 1;
    const int nCellW = pRec != nullptr ? pRec->m_nWidth : 0;
    const int nCellH = pRec != nullptr ? pRec->m_nHeight : 0;
    if (bEnlarge && nScale > 1)
    {
        m_bScaled = 1;
        m_nW = nScale * nCellW;
        m_nH = nScale * nCellH;
    }
    else
    {
        m_bScaled = 0;
        m_nW = nCellW;
        m_nH = nCellH;
    }
    cRectD overlap;
    if (a.Overlaps(b))
    {
        overlap.m_dLeft = a.m_dLeft > b.m_dLeft ? a.m_dLeft : b.m_dLeft;
        overlap.m_dTop = a.m_dTop > b.m_dTop ? a.m_dTop : b.m_dTop;
        overlap.m_dRight = a.m_dRight < b.m_dRight ? a.m_dRight : b.m_dRight;
        overlap.m_dBottom = a.m_dBottom < b.m_dBottom ? a.m_dBottom : b.m_dBottom;
    }
    // The right and bottom edges count as part of the box, hence the added 1: edges 10 and 19 make
    // 10 dots, half of which is 5.
    const int nHalfW = static_cast<int>(overlap.m_dRight - overlap.m_dLeft + 1.0) >> 1;
    const int nHalfH = static_cast<int>(overlap.m_dBottom - overlap.m_dTop + 1.0) >> 1;
    m_dX = overlap.m_dLeft + nHalfW - (m_nW >> 1);
    m_dY = overlap.m_dTop + nHalfH - (m_nH >> 1);
    // x first, then y: the order of the draws is part of every replay.
    m_dX += Random(-4 * nJitter, 4 * nJitter);
    m_dY += Random(-4 * nJitter, 4 * nJitter);
    Restart(nNo);
}

void cEffectRun::Restart(int nNo)
{
    cVector<AnimFrameList> scripts;
    if (!EffectFrameTables.empty())
        scripts.push_back(EffectFrameTables.At(EffectIndex(nNo)));
    m_Anime.SetAnimations(scripts);
}

int cEffectRun::Draw(DDSURFACEDATA* lpDst, int bFrozen)
{
    const cEdEffect* pRec = EffectRecord(m_nNo);
    if (pRec == nullptr || pRec->m_vFrame.empty())
        return 1;
    // An effect held by the freeze reads its pattern without advancing, so it resumes where it
    // stopped.
    const int nCode = m_bPauseFlag || !bFrozen ? m_Anime.Step() : m_Anime.Current();
    if (nCode == kAnimPlayedOnce)
        return 1;
    const cGameScene& scene = GameScene();
    const int x = static_cast<int>(m_dX - scene.m_ScrollX.m_dPos);
    const int y = static_cast<int>(m_dY - scene.m_ScrollY.m_dPos);
    const int nIndex = EffectIndex(m_nNo);
    // Tested after the script has advanced, so an effect still runs out when there are no surfaces
    // to draw from.
    if (g_EffectSurfaces.empty())
        return 0;
    if (m_bScaled)
    {
        // Enlarged patterns come from the copy kept for smoothing, except where DirectDraw is asked to
        // stretch from the plain surface in video memory.
        const int bPlain = !g_DDConfig.m_bDirect3D && g_IniSettings.m_nDD_VideoStretch != 0;
        // Each effect owns two neighbouring surfaces, counted from effect 1: effect 3 has its
        // plain one at 4 and its smoothing copy at 5.
        DDSURFACEDATA* lpSrc = &g_EffectSurfaces.At(2 * nIndex - (bPlain ? 2 : 1));
        // Patterns lie side by side in one row, so pattern 2 of a 32-dot-wide effect is read from
        // x 64.
        DDBltStretch(lpDst, x, y, m_nW, m_nH, lpSrc, nCode * pRec->m_nWidth, 0, pRec->m_nWidth,
                     pRec->m_nHeight, 1);
    }
    else
        DDBlt(lpDst, x, y, m_nW, m_nH, &g_EffectSurfaces.At(2 * nIndex - 2), nCode * m_nW, 0, 1);
    return 0;
}
