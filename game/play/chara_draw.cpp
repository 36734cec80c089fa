// A character's drawing each frame: its cell, its running effect, its mark, its
// death display and the HP and SP gauges over it.
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/chara_effect_draw.h"
#include "game/play/chara_graph.h"
#include "game/play/numeric.h"
#include "game/shell/ini_settings.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kGaugeWidth = 50;
constexpr int kGaugeHeight = 2;
// The status items whose warning thresholds the gauges use.
constexpr int kStatusHp = 2;
constexpr int kStatusSp = 3;

// The pinned screen position replaces the computed one, the rectangle keeping
// its size.
void ApplyPins(cChara& chara)
{
    RECT& rc = chara.m_rcScreen;
    if (chara.m_bPinScreenX)
    {
        // Right moves first because the shift is measured from the old left. With left 100, right
        // 132 and a pin at 40, right becomes 72 and left 40, still 32 wide.
        rc.right += chara.m_nPinScreenX - rc.left;
        rc.left = chara.m_nPinScreenX;
    }
    if (chara.m_bPinScreenY)
    {
        rc.bottom += chara.m_nPinScreenY - rc.top;
        rc.top = chara.m_nPinScreenY;
    }
}

void DrawMark(const cChara& chara, DDSURFACEDATA* lpDst)
{
    const int k = chara.m_Entry.m_sMark;
    // Marks lie fifteen to a column of 32-dot cells: mark 17 is second column, third row, at (32,
    // 64).
    const int mx = (k / 15) * 32, my = (k % 15) * 32;
    const int x = chara.m_rcScreen.left, y = chara.m_rcScreen.top;
    if (CharaScale(chara) > 1)
    {
        const bool bPlain =
            lpDTCon == nullptr && g_IniSettings.m_nDD_VideoStretch != 0 && g_DDConfig.m_nBpp != 8;
        DDBltStretch(lpDst, x, y, chara.m_nGraphW, chara.m_nGraphH, &g_Surfaces[SLOT_MARK + (bPlain ? 0 : 1)],
                     mx, my, 32, 32, 1);
    }
    else
        DDBlt(lpDst, x, y, 32, 32, &g_Surfaces[SLOT_MARK], mx, my, 1);
}

bool HasRunningEffect(const cChara& chara)
{
    return chara.m_Effect.m_sNo != 0;
}

// At or below the status item's warning threshold: an absolute value, or
// percent of the maximum.
bool AtWarning(int nValue, int nMax, int nStatusItem)
{
    const cVector<cSysStatusItem>& items = g_SystemData.m_vStatus;
    if (nStatusItem >= items.Count())
        return false;
    const cSysStatusItem& item = items.At(nStatusItem);
    // Cross-multiplying avoids dividing by a zero maximum, and 64 bits hold both products: 30 of
    // 120 at threshold 25 compares 3000 with 3000, a warning.
    if (item.m_nThresholdUnit)
        return static_cast<int64_t>(nValue) * 100 <= static_cast<int64_t>(item.m_nBarThreshold) * nMax;
    return nValue <= item.m_nBarThreshold;
}

void DrawGauge(const cChara& chara, cGaugeShow& show, DDSURFACEDATA* lpDst, int nValue, int nMax,
               int nRowAbove, int nColumn, int nStatusItem)
{
    if (show.m_nTimer == 0 || chara.m_bDead)
        return;
    DDSURFACEDATA* lpSheet = &g_Surfaces[SLOT_SYSTEM_SHEET];
    const bool bTall = lpSheet->m_nHeight > 208;
    // Gauge rows start at 208, 2 dots apart, or at 128, 16 apart, so the warning bar, two steps
    // down, is at 212 or 160.
    const int nRow = bTall ? 208 : 128;
    const int nStep = bTall ? 2 : 16;
    const int x = chara.m_rcScreen.left + HalfOf(chara.m_nGraphW) - 25;
    const int y = chara.m_rcScreen.top - nRowAbove;
    const int nLength = show.m_nLength;
    DDBlt(lpDst, x, y, kGaugeWidth, kGaugeHeight, lpSheet, nColumn, nRow, 1);
    const int nBarRow = nRow + (AtWarning(nValue, nMax, nStatusItem) ? 2 : 1) * nStep;
    DDBlt(lpDst, x, y, nLength, kGaugeHeight, lpSheet, nColumn, nBarRow, 1);
    // Held to the gauge's reach, so that no position overflows whatever the damage code stored.
    const int nLoss = std::clamp(TruncToInt(show.m_dLoss), -1000, 1000);
    // A loss covers the bar's right end and a gain follows it: at length 30, a loss of 10 starts
    // at dot 20, a loss of -10 at dot 30.
    if (nLoss > 0)
        DDBlt(lpDst, x + nLength - nLoss, y, nLoss, kGaugeHeight, lpSheet, nColumn, nRow + 4 * nStep, 1);
    else if (nLoss < 0)
        DDBlt(lpDst, x + nLength, y, -nLoss, kGaugeHeight, lpSheet, nColumn, nRow + 3 * nStep, 1);
    // The timer counts draws, so a second call in a frame would run it down twice as fast. Once it
    // falls below 60 the strip is cleared, leaving the bar alone for the last 59 draws.
    --show.m_nTimer;
    if (show.m_nTimer < 60)
        show.m_dLoss = 0.0;
    else
        show.m_dLoss -= show.m_dLossStep;
}
} // namespace

void cChara::Draw(DDSURFACEDATA* lpDst, int bNoStep)
{
    const int nFrame = GetAnimFrame(*this, bNoStep);
    if (m_Entry.m_bTransparent)
    {
        // The effect still advances while the character is unseen, so it can end in that time.
        StepEffectOnly(bNoStep);
        return;
    }
    // The pins shift the rectangle computed here, so they must follow it; the effect and the mark
    // then read the pinned one.
    UpdateCharaScreenRect();
    ApplyPins(*this);
    cCharaGraph sel;
    const int nShift = GraphicShift(*this, &sel);
    cCharaGraph::Select(sel, 1, m_Entry.m_cGraphicKind, m_nGraphic, nShift, this, nFrame);
    if (DrawCharaEffect(*this, lpDst, sel, bNoStep, 1))
        m_Effect.m_sNo = 0;
    if (m_Entry.m_cMarkMode == 1)
        DrawMark(*this, lpDst);
}

int cChara::DrawDying(DDSURFACEDATA* lpDst, int bNoStep)
{
    // Where the character was last drawn: it no longer moves.
    cCharaGraph sel;
    const int nShift = GraphicShift(*this, &sel);
    cCharaGraph::Select(sel, 1, m_Entry.m_cGraphicKind, m_nGraphic, nShift, this, 0);
    // With m_nControl set, the effect alone decides the end, at once if none runs. Otherwise the
    // effect runs out first, and only later calls count the frames below.
    if (m_nControl != 0)
    {
        if (!HasRunningEffect(*this))
            return 1;
        if (!DrawCharaEffect(*this, lpDst, sel, bNoStep, 1))
            return 0;
        m_Effect.m_sNo = 0;
        return 1;
    }
    if (HasRunningEffect(*this))
    {
        if (DrawCharaEffect(*this, lpDst, sel, bNoStep, 1))
            m_Effect.m_sNo = 0;
        return 0;
    }
    if (bNoStep)
        return 0;
    ++m_nDeathFrames;
    // Counting from 0 at a frame rate of 60, the 61st counted call returns 1.
    return m_nDeathFrames > g_LoadedStage.m_nFrameRate ? 1 : 0;
}

int cChara::StepEffectOnly(int bNoStep)
{
    // An empty selection and a null target will do, because the effect routines use them only when
    // bDraw is set.
    const cCharaGraph sel;
    if (!DrawCharaEffect(*this, nullptr, sel, bNoStep, 0))
        return 0;
    m_Effect.m_sNo = 0;
    return 1;
}

void cChara::DrawHPGauge(DDSURFACEDATA* lpDst)
{
    DrawGauge(*this, m_HPShow, lpDst, m_nHP, m_Entry.m_nHp, 3, 0, kStatusHp);
}

void cChara::DrawSPGauge(DDSURFACEDATA* lpDst)
{
    // SP sits 7 dots above the character and HP 3, which leaves 2 clear dots between the two
    // gauges.
    DrawGauge(*this, m_SPShow, lpDst, m_nSP, m_Entry.m_nSp, 7, 64, kStatusSp);
}
