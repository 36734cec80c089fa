#include "game/play/box_grid.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this many boxes a walk over all of them is as cheap as the grid.
constexpr size_t kGridFrom = 24;
// A box over more cells than this is tested by every query instead of being filed in each.
constexpr long kWideCells = 16;
// The smallest cell, in dots: a character's box is about a block of 32.
constexpr double kMinCell = 32.0;
} // namespace

// The cell of a coordinate: the truncation of a positive quotient is its floor, and a coordinate
// beyond the grid falls in its edge cell (a NaN one in the first).
int cBoxGrid::CellX(double d) const
{
    const double t = (d - m_dOriginX) * m_dInvCell;
    if (!(t > 0.0))
        return 0;
    return t >= m_nCellsX - 1 ? m_nCellsX - 1 : static_cast<int>(t);
}

int cBoxGrid::CellY(double d) const
{
    const double t = (d - m_dOriginY) * m_dInvCell;
    if (!(t > 0.0))
        return 0;
    return t >= m_nCellsY - 1 ? m_nCellsY - 1 : static_cast<int>(t);
}

bool cBoxGrid::CellsOf(const cRectD& rc, cSpan& span) const
{
    if (std::isnan(rc.m_dLeft) || std::isnan(rc.m_dRight) || std::isnan(rc.m_dTop) ||
        std::isnan(rc.m_dBottom))
        return false;
    // A box whose edges are the wrong way round overlaps only boxes over the whole of the gap
    // between them, so the cells from its lower to its higher edge hold every one it may meet.
    span.m_nX0 = CellX(std::min(rc.m_dLeft, rc.m_dRight));
    span.m_nX1 = CellX(std::max(rc.m_dLeft, rc.m_dRight));
    span.m_nY0 = CellY(std::min(rc.m_dTop, rc.m_dBottom));
    span.m_nY1 = CellY(std::max(rc.m_dTop, rc.m_dBottom));
    return true;
}

void cBoxGrid::Build(const std::vector<cRectD>& boxes)
{
    m_nBoxes = boxes.size();
    m_nCellsX = m_nCellsY = 0;
    m_Starts.clear();
    m_Entries.clear();
    m_Wide.clear();
    m_Seen.assign(m_nBoxes, 0);
    m_nQuery = 0;
    if (m_nBoxes < kGridFrom)
        return;

    // The grid spans the boxes' finite edges; the cells are about twice a box, and no more than
    // about four for each box however sparse the boxes are.
    double dMinX = HUGE_VAL, dMinY = HUGE_VAL, dMaxX = -HUGE_VAL, dMaxY = -HUGE_VAL, dSizes = 0.0;
    size_t nSized = 0;
    for (const cRectD& rc : boxes)
    {
        const double l = std::min(rc.m_dLeft, rc.m_dRight), r = std::max(rc.m_dLeft, rc.m_dRight);
        const double t = std::min(rc.m_dTop, rc.m_dBottom), b = std::max(rc.m_dTop, rc.m_dBottom);
        if (!std::isfinite(l) || !std::isfinite(r) || !std::isfinite(t) || !std::isfinite(b))
            continue;
        dMinX = std::min(dMinX, l);
        dMaxX = std::max(dMaxX, r);
        dMinY = std::min(dMinY, t);
        dMaxY = std::max(dMaxY, b);
        dSizes += (r - l) + (b - t);
        ++nSized;
    }
    const double dW = dMaxX - dMinX, dH = dMaxY - dMinY;
    if (nSized == 0 || !std::isfinite(dW) || !std::isfinite(dH) || !std::isfinite(dSizes))
        return;
    double dCell = std::max(kMinCell, dSizes / static_cast<double>(nSized));
    const double dMaxCells = 4.0 * static_cast<double>(m_nBoxes) + 16.0;
    while ((std::floor(dW / dCell) + 1.0) * (std::floor(dH / dCell) + 1.0) > dMaxCells)
        dCell *= 2.0;
    m_dOriginX = dMinX;
    m_dOriginY = dMinY;
    m_dInvCell = 1.0 / dCell;
    m_nCellsX = static_cast<int>(std::floor(dW / dCell)) + 1;
    m_nCellsY = static_cast<int>(std::floor(dH / dCell)) + 1;

    // Two passes: the count of each cell, then the boxes in ascending order into their cells.
    const size_t nCells = static_cast<size_t>(m_nCellsX) * static_cast<size_t>(m_nCellsY);
    m_Starts.assign(nCells + 1, 0);
    // A box filed in no cell (a wide one, or one that meets nothing) has a span of no cells.
    m_Spans.resize(m_nBoxes);
    for (size_t i = 0; i < m_nBoxes; ++i)
    {
        cSpan& s = m_Spans[i];
        if (!CellsOf(boxes[i], s))
        {
            s = cSpan{0, 0, -1, -1};
            continue;
        }
        const long nCellsOfBox = static_cast<long>(s.m_nX1 - s.m_nX0 + 1) * (s.m_nY1 - s.m_nY0 + 1);
        if (nCellsOfBox > kWideCells)
        {
            m_Wide.push_back(static_cast<uint32_t>(i));
            s = cSpan{0, 0, -1, -1};
            continue;
        }
        for (int y = s.m_nY0; y <= s.m_nY1; ++y)
            for (int x = s.m_nX0; x <= s.m_nX1; ++x)
                ++m_Starts[static_cast<size_t>(y) * m_nCellsX + x + 1];
    }
    for (size_t c = 0; c < nCells; ++c)
        m_Starts[c + 1] += m_Starts[c];
    m_Entries.resize(m_Starts[nCells]);
    m_Fill.assign(m_Starts.begin(), m_Starts.end() - 1);
    for (size_t i = 0; i < m_nBoxes; ++i)
    {
        const cSpan& s = m_Spans[i];
        for (int y = s.m_nY0; y <= s.m_nY1; ++y)
            for (int x = s.m_nX0; x <= s.m_nX1; ++x)
                m_Entries[m_Fill[static_cast<size_t>(y) * m_nCellsX + x]++] = static_cast<uint32_t>(i);
    }
}

void cBoxGrid::Query(const std::vector<cRectD>& boxes, const cRectD& rc, std::vector<uint32_t>& out)
{
    out.clear();
    cSpan s{};
    const bool bGrid = m_nCellsX > 0 && boxes.size() == m_nBoxes;
    if (bGrid && !CellsOf(rc, s))
        return;
    const size_t nSpanCells =
        bGrid ? static_cast<size_t>(s.m_nX1 - s.m_nX0 + 1) * static_cast<size_t>(s.m_nY1 - s.m_nY0 + 1) : 0;
    // Without a grid, or for a rectangle over a good part of it, every box is looked at in order.
    if (!bGrid || nSpanCells * 4 > m_Starts.size())
    {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (rc.Overlaps(boxes[i]))
                out.push_back(static_cast<uint32_t>(i));
        return;
    }
    if (++m_nQuery == 0)
    {
        std::fill(m_Seen.begin(), m_Seen.end(), 0);
        m_nQuery = 1;
    }
    const auto take = [&](uint32_t i)
    {
        if (m_Seen[i] == m_nQuery)
            return;
        m_Seen[i] = m_nQuery;
        if (rc.Overlaps(boxes[i]))
            out.push_back(i);
    };
    for (int y = s.m_nY0; y <= s.m_nY1; ++y)
        for (int x = s.m_nX0; x <= s.m_nX1; ++x)
        {
            const size_t c = static_cast<size_t>(y) * m_nCellsX + x;
            for (uint32_t e = m_Starts[c]; e < m_Starts[c + 1]; ++e)
                take(m_Entries[e]);
        }
    for (uint32_t i : m_Wide)
        take(i);
    // One cell's boxes are filed in order; boxes from several cells are put in order.
    if (nSpanCells > 1 || !m_Wide.empty())
        std::sort(out.begin(), out.end());
}
