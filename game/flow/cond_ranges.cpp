// The range display of distance conditions: the edges of each shown condition's band, or its
// circle, drawn over the stage in the condition's colour, so that an author can see in test play
// where a character's distance conditions reach.
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/shell/game_window.h"
#include "project/cond.h"
#include "project/flow.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The range colours "赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹" as palette colour numbers:
// the first of each colour's group of four cycling entries (208 to 239), as the box marks use
// them. The cycle counter steps through the group unless the 8-bit palette cycles it itself.
constexpr int kRangeColours[8] = {208, 212, 216, 220, 224, 228, 232, 236};

// A colour index from a damaged record takes the first colour.
int RangeColour(int nIndex)
{
    return nIndex >= 0 && nIndex < 8 ? kRangeColours[nIndex] : kRangeColours[0];
}

// Steps 0..31 once per display.
int s_nRangeCycle = 0;

// A circle of radius 64 at the centre of 129 x 129 dots, drawn in one colour on the transparent
// colour; larger circles are stretched from it. Remade when another colour is asked for, and
// forgotten (never freed through a device that is gone) when the drawing layer was started again.
constexpr int kCacheSide = 129;
constexpr int kCacheRadius = 64;
DDSURFACEDATA s_CircleCache{};
int s_nCacheColour = -1;
const void* s_pCacheDevice = nullptr;

const void* CurrentDevice()
{
    return lpDTCon ? static_cast<const void*>(lpDevice) : static_cast<const void*>(lpDirectDraw);
}

bool CacheAlive()
{
    if (s_pCacheDevice == nullptr || s_pCacheDevice != CurrentDevice())
        return false;
    if (lpDTCon)
        return std::find(g_TextureList.begin(), g_TextureList.end(), &s_CircleCache) != g_TextureList.end();
    return s_CircleCache.m_lpDD != nullptr;
}

// The cache in the colour, or null when it cannot be had.
DDSURFACEDATA* CircleCache(int nColour)
{
    if (!CacheAlive())
    {
        s_CircleCache = DDSURFACEDATA{};
        s_nCacheColour = -1;
        s_pCacheDevice = nullptr;
        if (!CurrentDevice() || !DDCreateSurface(&s_CircleCache, kCacheSide, kCacheSide, 1, 0))
        {
            s_CircleCache = DDSURFACEDATA{};
            return nullptr;
        }
        s_pCacheDevice = CurrentDevice();
    }
    if (s_nCacheColour != nColour)
    {
        DDFillRect(&s_CircleCache, 0, 0, kCacheSide, kCacheSide, 0);
        DDDrawCircle(&s_CircleCache, kCacheRadius, kCacheRadius, kCacheRadius, static_cast<DWORD>(nColour));
        s_nCacheColour = nColour;
    }
    return &s_CircleCache;
}

bool PaletteCycles()
{
    return g_DDConfig.m_nBpp == 8 && g_SystemData.m_nColorAnime != 0;
}

bool ShowsRange(const cCond& cond, const cChara& chara, bool bTestPlay)
{
    if (cond.m_cKind != COND_DISTANCE)
        return false;
    const int nDisplay = cond.m_cLeftKind;
    if (nDisplay != 1 && !(nDisplay == 2 && bTestPlay))
        return false;
    if (!chara.m_bActive && !cond.m_cRightKind)
        return false;
    if (chara.m_Entry.m_bTransparent && !cond.m_cRightObject)
        return false;
    return true;
}

// D in dots, held far from overflowing as the condition's own evaluation holds it.
int RangeDots(const cCond& cond)
{
    const int64_t n = static_cast<int64_t>(cond.m_nValue) * 16 + cond.m_sRightVar;
    return static_cast<int>(std::clamp<int64_t>(n, -0x3fffffff, 0x3fffffff));
}

void DrawCircleRange(DDSURFACEDATA* lpDst, int cx, int cy, int r, int nColour)
{
    if (r >= kCacheRadius + 1)
    {
        // Far off the screen a circle of this size shows nothing of itself.
        const int nDiameter = static_cast<int>(std::min<int64_t>(2 * static_cast<int64_t>(r) + 1, 1 << 20));
        if (DDSURFACEDATA* lpCache = CircleCache(nColour))
        {
            DDBltStretch(lpDst, cx - r, cy - r, nDiameter, nDiameter, lpCache, 0, 0, kCacheSide, kCacheSide,
                         1);
            return;
        }
    }
    DDDrawCircle(lpDst, cx, cy, r, static_cast<DWORD>(nColour));
}

void DrawRange(DDSURFACEDATA* lpDst, const cCond& cond, const cChara& self, int nColour)
{
    const int D = RangeDots(cond);
    const int nKind = cond.m_cDistType;
    if (nKind == 6)
    {
        DrawCircleRange(lpDst, self.m_rcScreen.left + HalfOf(self.m_nGraphW),
                        self.m_rcScreen.top + HalfOf(self.m_nGraphH), D, nColour);
        return;
    }
    if (nKind > 6)
        return;
    const bool bVertical = nKind >= 3;
    const int L = bVertical ? self.m_rcScreen.top : self.m_rcScreen.left;
    const int W = bVertical ? self.m_nGraphH : self.m_nGraphW;
    const int C = L + HalfOf(W);
    const int nFar = C + HalfOf(W);
    int64_t lo, hi;
    const int nSide = nKind % 3; // 0 both sides, 1 front, 2 back
    const bool bRightSide = nSide == 1 ? self.m_bRight != 0 : !self.m_bRight;
    if (nSide == 0)
    {
        lo = static_cast<int64_t>(L) - D;
        hi = static_cast<int64_t>(nFar) + D;
    }
    else if (bRightSide)
    {
        lo = C;
        hi = static_cast<int64_t>(nFar) + D;
    }
    else
    {
        lo = static_cast<int64_t>(L) - D;
        hi = C;
    }
    const DWORD dwColour = static_cast<DWORD>(nColour);
    for (const int64_t edge : {lo, hi})
    {
        const int e = static_cast<int>(std::clamp<int64_t>(edge, -0x3fffffff, 0x3fffffff));
        if (bVertical)
            DDFillRect(lpDst, 0, e, 640, 1, dwColour);
        else
            DDFillRect(lpDst, e, 0, 1, 480, dwColour);
    }
}

bool OnScreen(const cChara& chara)
{
    return chara.m_nControl == 0 ? chara.IsOnScreen() != 0 : chara.m_bOnScreen != 0;
}
} // namespace

void cGameScene::ReleaseCondRangeCache()
{
    if (CacheAlive())
        DDReleaseSurface(&s_CircleCache);
    s_CircleCache = DDSURFACEDATA{};
    s_nCacheColour = -1;
    s_pCacheDevice = nullptr;
}

void cGameScene::DrawCondRanges(DDSURFACEDATA* lpDst)
{
    const bool bCycles = PaletteCycles();
    const int nStep = bCycles ? 0 : s_nRangeCycle / 8;
    if (!bCycles)
        s_nRangeCycle = (s_nRangeCycle + 1) % 32;
    const bool bTestPlay = g_bStartedByEditor.load() != 0;
    for (cList<cChara*>& list : m_FactionCharas)
        for (cChara* pChara : list)
        {
            if (!pChara || pChara->m_bDead || !OnScreen(*pChara))
                continue;
            for (const cFlowInst& flow : pChara->m_Flows)
            {
                if (!flow.m_pFlow)
                    continue;
                for (const cCond& cond : flow.m_pFlow->m_vCond)
                    if (ShowsRange(cond, *pChara, bTestPlay))
                        DrawRange(lpDst, cond, *pChara, RangeColour(cond.m_cLeftStatus) + nStep);
            }
        }
}
