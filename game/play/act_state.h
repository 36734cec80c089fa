// The runtime item: an item lying in the stage, released by a block or a defeated character,
// summoned, or carried by a stage character. The item command runtime gives it its operations.
#pragma once

#include "game/play/game_obj.h"
#include "project/item_entry.h"

struct DDSURFACEDATA;

class cActState : public cGameObj
{
public:
    // An empty item entry with its defaults; the object not active.
    cActState() = default;
    // The whole object: the object part, the item's own copy of its palette entry and the words below.
    cActState(const cActState& src) = default;
    cActState& operator=(const cActState& src) = default;
    ~cActState() override;

    // Copies the entry (whose size 0 is first made 1) and prepares the item: its box of the stage's
    // item size centred in its cell, flying through blocks. An active item is live at once and keeps
    // size 1; a placed one takes its entry's size.
    void Assign(int nNumber, cEdItem& entry, int bActive);
    // On a cell of the stage (columns and rows without the map margin), a grown item spreading left
    // and up from it.
    void SetBlockPos(int nColumn, int nRow);
    // Slot 4: the feet stay where they were as the size changes from nOld to nNew.
    void Reanchor(int nNew, int nOld) override;
    // The item's cell and its mark at its screen position; bNoStep keeps the animation still.
    void Draw(DDSURFACEDATA* lpDst, int bNoStep);

    cEdItem m_Item;
    int32_t m_bHeldRelease = 0; // made active at once (released or summoned), not placed
    int32_t m_bPresent = 0;     // a carried item: the character carries one
    int32_t m_bAppearMet = 0;   // the appearance conditions have held once
};
