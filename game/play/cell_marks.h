// cCellMarks: a set of block-map cells, with a mark for each cell and the list of the marked ones in
// the order they were marked. A toggling summon asks for each cell of its formation whether the
// volley changed it already, and a volley can reach every cell of a full stage: a search of the
// list for each cell made the volley grow with the square of its cells. Clearing costs the marked
// cells, not the map.
#pragma once

#include "common/checked_vector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class cCellMarks
{
public:
    bool Contains(int nCell) const
    {
        return nCell >= 0 && static_cast<size_t>(nCell) < m_Marks.size() &&
               m_Marks[static_cast<size_t>(nCell)];
    }
    // Marks the cell (0 or more) unless it is marked.
    void Add(int nCell)
    {
        if (nCell < 0 || Contains(nCell))
            return;
        if (static_cast<size_t>(nCell) >= m_Marks.size())
            m_Marks.resize(std::max(static_cast<size_t>(nCell) + 1, 2 * m_Marks.size()), 0);
        m_Marks[static_cast<size_t>(nCell)] = 1;
        m_Cells.push_back(nCell);
    }
    void clear()
    {
        for (const int32_t nCell : m_Cells)
            m_Marks[static_cast<size_t>(nCell)] = 0;
        m_Cells.clear();
    }
    // The marked cells in the order they were marked.
    int Count() const { return m_Cells.Count(); }
    bool empty() const { return m_Cells.empty(); }
    int32_t At(int nIndex) const { return m_Cells.At(nIndex); }
    const int32_t* begin() const { return m_Cells.data(); }
    const int32_t* end() const { return m_Cells.data() + m_Cells.size(); }

private:
    cVector<int32_t> m_Cells;
    std::vector<uint8_t> m_Marks;
};
