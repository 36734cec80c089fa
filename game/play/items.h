// The item pick-up: an item's command list run on the character that takes it.
#pragma once

class cActState;
class cChara;

// The taken item's pop-up, its sound and its command list on the character: 0 to go on, or the
// command list's 1 (stage clear) or 2 (the character died). Nothing for a missing item, an item
// that cannot be taken or one that is not active.
int RunItemCommands(cActState* pItem, cChara& chara);
