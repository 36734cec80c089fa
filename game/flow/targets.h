// Target slots and the damage grace: the trigger scan and the contact step use them before the
// command set does.
#pragma once

class cChara;

// Puts the target into slot 0 to 3 of the character, keeping the target's back-links; a null target
// empties the slot, or, without bClearWhenNone, leaves it as it is.
void SetTargetSlot(cChara& chara, int nSlot, cChara* pTarget, int bClearWhenNone);
// The grace after a hit that did not kill, from the stage's settings for players or for the others.
void StartDamageInvincibility(cChara& chara);
