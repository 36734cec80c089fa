#include "game/flow/key_conds.h"

#include "game/shell/input.h"
#include "project/key_cond.h"

namespace
{

// The history a key slot names: the ten direction states, then no action key and the eight keys.
const cVector<cInputEvent>& SlotHistory(const cInput& input, int nSlot)
{
    if (nSlot < INPUT_DIR_EVENTS)
        return input.m_vDirEvents.At(nSlot);
    return input.m_vButtonEvents.At(nSlot - INPUT_DIR_EVENTS);
}

} // namespace

bool KeyCondHeldNow(const cInput& input, const cKeyCond& keyCond)
{
    int nMatched = 0;
    int nFailed = 0;
    // A condition read from a damaged file may name fewer slots than there are keys.
    const int nSlots = keyCond.m_vcKey.Count() < KEYCOND_SLOTS ? keyCond.m_vcKey.Count() : KEYCOND_SLOTS;
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        const int nWant = keyCond.m_vcKey.At(nSlot);
        if (nWant == KEYSTATE_ANY)
            continue;
        const cVector<cInputEvent>& history = SlotHistory(input, nSlot);
        const int bPressed = history.empty() ? 0 : history.At(0).m_nState;
        const bool bMatch =
            (nWant == KEYSTATE_PRESSED && bPressed != 0) || (nWant == KEYSTATE_RELEASED && bPressed == 0);
        if (bMatch)
        {
            ++nMatched;
            if (keyCond.m_cJudge == 1)
                break;
        }
        else
            ++nFailed;
    }
    switch (keyCond.m_cJudge)
    {
        case 0:
            return nFailed == 0;
        case 1:
            return nMatched >= 1;
        case 2:
            return nMatched == 1;
        default:
            return true;
    }
}
