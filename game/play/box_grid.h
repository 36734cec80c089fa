// cBoxGrid: the boxes of one list filed by the cells of a grid over the stage, so that the boxes a
// rectangle meets are found among its neighbours instead of among all of them. The contact pass
// asks it for every shot and every character of a faction: tested against each box of the other
// list, a crowded stage's pass grew with the square of its characters.
//
// A query gives the positions of exactly the boxes that overlap the rectangle (edges inside, as
// cRectD::Overlaps), in ascending order: the order of the list the boxes were taken from, which is
// the order the pass meets them in.
#pragma once

#include "game/play/rect_d.h"

#include <cstdint>
#include <vector>

class cBoxGrid
{
public:
    // Files the boxes; the grid keeps no reference to the vector.
    void Build(const std::vector<cRectD>& boxes);
    // The positions of the boxes that overlap the rectangle, ascending, into out (cleared first).
    void Query(const std::vector<cRectD>& boxes, const cRectD& rc, std::vector<uint32_t>& out);

private:
    struct cSpan
    {
        int m_nX0, m_nY0, m_nX1, m_nY1;
    };
    // The cells the rectangle's edges fall in, held inside the grid (a rectangle beyond its edge
    // lies in the edge's cells); false for a rectangle that overlaps nothing (a NaN edge).
    bool CellsOf(const cRectD& rc, cSpan& span) const;
    int CellX(double d) const;
    int CellY(double d) const;

    size_t m_nBoxes = 0;
    double m_dOriginX = 0.0, m_dOriginY = 0.0;
    double m_dInvCell = 1.0; // cells a dot: square cells
    int m_nCellsX = 0, m_nCellsY = 0;
    // The boxes of each cell, in order: cell c holds m_Entries[m_Starts[c] .. m_Starts[c + 1]).
    std::vector<uint32_t> m_Starts;
    std::vector<uint32_t> m_Entries;
    // Boxes over too many cells to file, tested by every query.
    std::vector<uint32_t> m_Wide;
    // Build's working lists, kept for the next build: the cells of each box, and where each cell's
    // next box goes.
    std::vector<cSpan> m_Spans;
    std::vector<uint32_t> m_Fill;
    // The last query that took each box, so that a box filed in several cells is taken once.
    std::vector<uint32_t> m_Seen;
    uint32_t m_nQuery = 0;
};
