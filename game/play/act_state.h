// The runtime item: an item lying in the stage, released by a block or a defeated character,
// summoned, or carried by a stage character. The item command runtime gives it its operations.
#pragma once

#include "game/play/game_obj.h"
#include "project/item_entry.h"

class cActState : public cGameObj
{
public:
    cActState() = default;
    // The whole object: the object part, the item's own copy of its palette entry and the words below.
    cActState(const cActState& src) = default;
    cActState& operator=(const cActState& src) = default;
    ~cActState() override;

    cEdItem m_Item;
    int32_t m_bHeldRelease = 0; // made active at once (released or summoned), not placed
    int32_t m_bPresent = 0;     // a carried item: the character carries one
    // Words that a carrying stage character keeps with its item.
    int32_t m_bIgnoreX = 0;   // the action range holds across the whole width
    int32_t m_bIgnoreY = 0;   // and height
    int32_t m_bActedOnce = 0; // the character has acted once
    int32_t m_nSignCount = 0; // frames drawn in the held-item sign's cycle
};
