/*
 * Each change in the stack's depth is followed by TakeTop, which derives both positions from the
 * count: one state gives 0 and -1.
 */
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
    PushCursorState(m_vStack, nMode);
    TakeTop();
}

void cCursor::Pop(int nMode)
{
    if (PopCursorState(m_vStack, nMode))
        TakeTop();
}
