// The database's runtime tables: what stage play steps through in place of the database records,
// built once at start-up from g_Database right after it was loaded and before "data\System.dat" is
// read. The tables are the globals AnimeFrameTables, EffectFrameTables, CharaEffectTemplates,
// CharaEffectTemplatesRev, ScrEffectTemplates and ScrEffectTemplatesRev (globals.h).
#pragma once

#include "common/anim_seq.h"
#include "common/checked_vector.h"
#include "game/play/effect_run.h"

#include <cstdint>

// The six operations in order: the reversed working copies of the character-effect and
// screen-effect lists, the animation and effect frame tables, the character-effect and screen-effect
// templates in both directions. Runs once: a second run would exchange the reversed parameters back,
// so it is refused (0, everything as it was); 1 when built.
int BuildRuntimeTables();
bool RuntimeTablesBuilt();
// Empties the six tables and the two working copies; a build may then run again on what the
// database holds now.
void ClearRuntimeTables();

// A frame time in tenths of a second as frames of 1/60 s, held within 32 bits.
int32_t TenthsToTicks(int nTenths);

// The code that ends a table of an entry played once: no code of the sequencer, which would step on
// past it, so whoever steps such a table stops at it.
constexpr int32_t kAnimPlayedOnce = -4;

// One frame table per animation (effect) of the database's list. Entry 0 of the list loops endlessly
// and only a forced change interrupts it; every other entry plays once and then reports
// kAnimPlayedOnce.
void BuildAnimeFrameTables(cVector<AnimFrameList>& tables);
void BuildEffectFrameTables(cVector<AnimFrameList>& tables);
// One template per effect, forward from the list and reversed from its working copy.
void BuildCharaEffectTemplates(cVector<cCharaEffectRun>& forward, cVector<cCharaEffectRun>& reversed);
void BuildScrEffectTemplates(cVector<cScrEffectRun>& forward, cVector<cScrEffectRun>& reversed);
