// Key conditions of flows, matched against the player's per-key press histories.
#pragma once

class cInput;
class cKeyCond;

// Whether the key condition holds on the newest run of each history it names, press lengths left
// aside and without the front/back exchange: the hero's variable jump asks whether its key is still
// held. Judge type 0 needs every named key, 1 one or more, 2 exactly one; any other type holds.
bool KeyCondHeldNow(const cInput& input, const cKeyCond& keyCond);
