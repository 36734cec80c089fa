// A rectangle of four doubles in stage dots (left, top, right, bottom; right and bottom inclusive),
// the form of the hit boxes.
#pragma once

#include <windows.h>

struct cRectD
{
    double m_dLeft = 0.0;
    double m_dTop = 0.0;
    double m_dRight = 0.0;
    double m_dBottom = 0.0;

    void Copy(const cRectD& src)
    {
        m_dLeft = src.m_dLeft;
        m_dTop = src.m_dTop;
        m_dRight = src.m_dRight;
        m_dBottom = src.m_dBottom;
    }
    void Clear() { m_dLeft = m_dTop = m_dRight = m_dBottom = 0.0; }
    // Edges count as inside: two boxes that share a row of dots overlap.
    bool Overlaps(const cRectD& other) const
    {
        return m_dLeft <= other.m_dRight && other.m_dLeft <= m_dRight && m_dTop <= other.m_dBottom &&
               other.m_dTop <= m_dBottom;
    }
};

// Zeroes two rectangles that stand one after the other (a box and its previous position).
inline void ClearRectPair(cRectD& first, cRectD& second)
{
    first.Clear();
    second.Clear();
}

inline void CopyRect(RECT& dst, const RECT& src)
{
    dst.left = src.left;
    dst.top = src.top;
    dst.right = src.right;
    dst.bottom = src.bottom;
}
