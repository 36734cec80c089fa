// Small operations that the game's stage play and flow runtime share: the comparison of a condition,
// percentages, the item entry a held-item reference names, positions in linked lists, shot hit
// rectangles, clone offsets and the input direction.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"

#include <cstddef>
#include <iterator>

// The eight condition comparisons: "である", "でない", "以上", "以下", "より上", "より下",
// "の倍数である", "の倍数でない". 1 when a compares to b as the operator says; any other operator
// is never true.
int CompareByOperator(int a, int b, unsigned nOperator);

// value × percent / 100, rounded half away from zero. A product beyond 32 bits is taken whole and the
// result clamped to the 32-bit range.
int PercentRound(int nValue, int nPercent);

// Sources of a held-item reference.
enum ItemSource
{
    ITEMSOURCE_NONE = 0,
    ITEMSOURCE_COMMON = 1, // the common palette
    ITEMSOURCE_STAGE = 2,  // the loaded stage's palette
};

// The entry itself in its palette (not a copy), or null when the source is none of the two or the
// index is outside the list (a negative index counts as large). Index 0 is the palette's empty entry
// and is returned like any other.
template <class TItem>
TItem* GetItemEntry(cVector<TItem>& vCommonItems, cVector<TItem>& vStageItems, signed char cSource,
                    short sIndex)
{
    cVector<TItem>* pList = cSource == ITEMSOURCE_COMMON  ? &vCommonItems
                            : cSource == ITEMSOURCE_STAGE ? &vStageItems
                                                          : nullptr;
    if (pList == nullptr || static_cast<unsigned>(static_cast<int>(sIndex)) >= pList->size())
        return nullptr;
    return &(*pList)[static_cast<size_t>(sIndex)];
}

// Element n of the list, counting from the front; n <= 0 gives the first element and n at or past the
// size gives the end rather than a position outside the list.
template <class T> typename cList<T>::iterator ListNodeAt(cList<T>& list, int n)
{
    if (n <= 0)
        return list.begin();
    if (static_cast<size_t>(n) >= list.size())
        return list.end();
    return std::next(list.begin(), n);
}

// n = 0 inserts before the first element, 0 < n < size before element n; any other n (a negative
// one counts as large) appends.
template <class T> void ListInsertAt(cList<T>& list, int n, const T& value)
{
    if (n == 0)
        list.push_front(value);
    else if (static_cast<unsigned>(n) < list.size())
        list.insert(std::next(list.begin(), n), value);
    else
        list.push_back(value);
}

// Removes element n when it exists and returns the position after it; otherwise changes nothing and
// returns the end. Nothing is reported.
template <class T> typename cList<T>::iterator ListEraseAt(cList<T>& list, int n)
{
    if (n < 0 || static_cast<size_t>(n) >= list.size())
        return list.end();
    return list.erase(std::next(list.begin(), n));
}

// The hit rectangle of a shot, in dots. The edges follow the shot's whole-dot position, so a shot
// moving by fractions of a dot hits as the dot it is drawn at.
struct cShotHitRect
{
    double m_dLeft = 0;
    double m_dTop = 0;
    double m_dRight = 0;
    double m_dBottom = 0;
};

void UpdateShotHitRectX(cShotHitRect& rect, double dX, int nHitOffsetX, int nHitWidth);
void UpdateShotHitRectY(cShotHitRect& rect, double dY, int nHitOffsetY, int nHitHeight);

// The offset of clone n of a character entry on one axis: n × the per-clone step + the start offset,
// negated when the character faces right (facing value 1) and the axis's mirror flag is set.
// ScaledOffsetX and ScaledOffsetY (clone_offsets.h) are this with a character entry's X or Y members.
double ScaledCloneOffset(int nClone, int nStep, int nStart, bool bMirror, int nFacing);

// The direction (of the 13 of a movement) that an input direction code gives: codes 1 to 8 in the
// key order of the key conditions ("←" .. "→↓") give 2, 3, 6, 7, 8, 9, 10, 11; any other code gives
// the facing: 3 "右" when facing right, else 2 "左".
int InputToDir(int nInputCode, int bFacingRight);
