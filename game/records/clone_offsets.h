// Where stage set-up places the clones of a character entry: clone n (from 0) of an entry is offset
// by n × its per-clone offset plus its start offset, mirrored on an axis whose mirror flag is set when
// the character faces right (facing value 1).
#pragma once

#include "project/chara_entry.h"

double ScaledOffsetX(const cEdChara& chara, int nClone, int nFacing);
double ScaledOffsetY(const cEdChara& chara, int nClone, int nFacing);
