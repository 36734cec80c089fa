// The list type of the stage's characters (g_StageCharas), for the headers that name it without
// the character's class: a list, so that a character keeps its address while others come and go,
// whose nodes come from the node pool (a full stage holds one in every cell).
#pragma once

#include "common/checked_list.h"
#include "game/play/node_pool.h"

class cStageChara;

using cStageCharaList = cList<cStageChara, cNodePoolAllocator<cStageChara>>;
