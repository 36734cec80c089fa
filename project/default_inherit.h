// The project's default inheritance for an entry that the editor makes: the source kind and index,
// the default flag set of the project options, then the inheritance applied at once.
#pragma once

#include "project/chara_entry.h"
#include "project/item_entry.h"

// Palette kinds as the callers name them.
enum PaletteKind
{
    PALETTE_BLOCK = 0,
    PALETTE_CHARA = 1,
    PALETTE_ITEM = 2,
};

// A source of 1 or 2 whose index lies inside that palette's list of the kind becomes the entry's
// source with a copy of the flags; any other source leaves the entry without inheritance (source and
// index 0, every flag 0). Then the entry applies its inheritance.
void SetDefaultInheritBlock(cEdBlock& entry, int nKind, int nSource, short sIndex,
                            cVector<unsigned char> bbFlags,
                            const cEntryContext& context = CurrentEntryContext());
void SetDefaultInheritChara(cEdChara& entry, int nKind, int nSource, short sIndex,
                            cVector<unsigned char> bbFlags,
                            const cEntryContext& context = CurrentEntryContext());
void SetDefaultInheritItem(cEdItem& entry, int nKind, int nSource, short sIndex,
                           cVector<unsigned char> bbFlags,
                           const cEntryContext& context = CurrentEntryContext());
