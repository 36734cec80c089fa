// The menu cursor: a stack of cursor states, so that a sub-menu starts from a state of its own and
// hands the parent menu's position back when it closes. Both programs' menus use the same object;
// how a state moves (grid or scrolled list) belongs to the program that draws the menu.
#pragma once

#include "common/checked_vector.h"

#include <cstdint>

// The stack steps of a cursor, shared by every cursor whose states are kept in a vector (the menu
// cursor below, the map views' cursor): Push with mode 1 starts the new top as a copy of the state
// below, any other mode zeroed; Pop never removes the bottom state and leaves the new top zeroed
// (mode 0), kept (mode 1 and any other) or holding the closed state (mode 2). Pop gives false when
// there was nothing to close.
template <class S> void PushCursorState(cVector<S>& stack, int nMode)
{
    stack.push_back(S{});
    if (nMode == 1 && stack.Count() > 1)
        stack.At(stack.Count() - 1) = stack.At(stack.Count() - 2);
}

template <class S> bool PopCursorState(cVector<S>& stack, int nMode)
{
    if (stack.Count() < 2)
        return false;
    const S closed = stack.At(stack.Count() - 1);
    stack.pop_back();
    if (nMode == 0)
        stack.At(stack.Count() - 1) = S{};
    else if (nMode == 2)
        stack.At(stack.Count() - 1) = closed;
    return true;
}

struct cCursorState
{
    int32_t m_nX;      // column (grid) or index (horizontal list)
    int32_t m_nY;      // row (grid) or index (vertical list)
    int32_t m_nPixelX; // where the cursor picture is drawn
    int32_t m_nPixelY;
};

class cCursor
{
public:
    // One zeroed state, current, and no previous state.
    cCursor();

    // Exactly one state (the bottom one kept), zeroed and current; no previous state.
    void Reset();
    // Opens a sub-menu state on top; mode 1 starts it as a copy of the state below, any other mode
    // zeroed.
    void Push(int nMode);
    // Closes the top state; the bottom state is never removed. The state that becomes current is
    // zeroed (mode 0), kept (mode 1, and any mode not named here) or given the closed state's
    // position (mode 2).
    void Pop(int nMode);

    cCursorState& Current() { return m_vStack.At(m_nCurrent); }
    const cCursorState& Current() const { return m_vStack.At(m_nCurrent); }
    // The state just below the current one; null while the stack holds one state.
    cCursorState* Previous() { return m_nPrevious < 0 ? nullptr : &m_vStack.At(m_nPrevious); }
    int Depth() const { return m_vStack.Count() - 1; }
    const cVector<cCursorState>& Stack() const { return m_vStack; }

private:
    // The current and previous states are kept as positions in the stack, not as addresses: the
    // stack's storage moves when it grows.
    void TakeTop();

    int m_nCurrent;
    int m_nPrevious; // -1: none
    cVector<cCursorState> m_vStack;
};
