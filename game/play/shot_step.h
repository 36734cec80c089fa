// The flight of shots and the strokes of swords: the table of guidance steps by "移動タイプ".
#pragma once

#include "game/play/shot_obj.h"

inline constexpr int kShotGuideCount = 10;

// The guidance step of each mode; null for "直進", which only flies straight.
typedef void (cShotObj::*ShotGuideProc)();
extern const ShotGuideProc kShotGuideTable[kShotGuideCount];
