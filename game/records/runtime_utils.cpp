/*
 * Arithmetic helpers that keep no state between calls. Intermediate results are widened to 64 bits
 * or double where an int could overflow. The two rectangle updates write separate edges, so either
 * axis can be updated alone.
 */
#include "game/records/runtime_utils.h"

#include <climits>
#include <cstdint>

int CompareByOperator(int a, int b, unsigned nOperator)
{
    // In 64 bits, so that |a| of the smallest int and its remainder need no care.
    const int64_t nAbsA = a < 0 ? -static_cast<int64_t>(a) : static_cast<int64_t>(a);
    switch (nOperator)
    {
        case 0:
            return a == b;
        case 1:
            return a != b;
        case 2:
            return a >= b;
        case 3:
            return a <= b;
        case 4:
            return a > b;
        case 5:
            return a < b;
        case 6:
            // Every value counts as a multiple of 0, which also avoids dividing by it; -6 against
            // 3 tests 6 % 3 and is true.
            return b == 0 || nAbsA % b == 0;
        case 7:
            return b != 0 && nAbsA % b != 0;
        default:
            return 0;
    }
}

int PercentRound(int nValue, int nPercent)
{
    const int64_t nProduct = static_cast<int64_t>(nValue) * nPercent;
    const double dX = static_cast<double>(nProduct) * 0.01;
    // The final cast cuts toward zero, so the half is added away from zero first: 50 percent of 5
    // is 2.5, becomes 3.0 and gives 3, while -5 gives -3.
    const double dRounded = dX >= 0 ? dX + 0.5 : dX - 0.5;
    if (dRounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (dRounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(dRounded);
}

void UpdateShotHitRectX(cShotHitRect& rect, double dX, int nHitOffsetX, int nHitWidth)
{
    rect.m_dLeft = static_cast<double>(static_cast<int>(dX) + nHitOffsetX);
    // The right edge is inclusive: position 10.7, offset 2 and width 4 cover 12 to 15.
    rect.m_dRight = rect.m_dLeft + nHitWidth - 1;
}

void UpdateShotHitRectY(cShotHitRect& rect, double dY, int nHitOffsetY, int nHitHeight)
{
    rect.m_dTop = static_cast<double>(static_cast<int>(dY) + nHitOffsetY);
    rect.m_dBottom = rect.m_dTop + nHitHeight - 1;
}

double ScaledCloneOffset(int nClone, int nStep, int nStart, bool bMirror, int nFacing)
{
    const double dOffset = static_cast<double>(nClone) * nStep + nStart;
    // Clone 2 with step 10 and start 5 gives 25, or -25 when mirrored.
    return nFacing == 1 && bMirror ? -dOffset : dOffset;
}

int InputToDir(int nInputCode, int bFacingRight)
{
    static const int s_anDir[] = {2, 3, 6, 7, 8, 9, 10, 11};
    if (nInputCode >= 1 && nInputCode <= 8)
        return s_anDir[nInputCode - 1];
    return bFacingRight ? 3 : 2;
}
