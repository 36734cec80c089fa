#include "common/cursor.h"

cCursor::cCursor() : m_nCurrent(0), m_nPrevious(-1), m_vStack(1, cCursorState{}) {}

void cCursor::TakeTop()
{
    m_nCurrent = m_vStack.Count() - 1;
    m_nPrevious = m_nCurrent - 1;
}

void cCursor::Reset()
{
    m_vStack.resize(1);
    m_vStack.At(0) = cCursorState{};
    TakeTop();
}

void cCursor::Push(int nMode)
{
    m_vStack.push_back(cCursorState{});
    TakeTop();
    if (nMode == 1)
        Current() = m_vStack.At(m_nPrevious);
}

void cCursor::Pop(int nMode)
{
    if (m_vStack.Count() < 2)
        return;
    const cCursorState closed = Current();
    m_vStack.pop_back();
    TakeTop();
    if (nMode == 0)
        Current() = cCursorState{};
    else if (nMode == 2)
        Current() = closed;
}
