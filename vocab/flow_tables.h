// Flow vocabulary: a flow's ID, group and trigger timing, the flow operation command's choices, the
// condition kinds and their choices, and the key-condition modes. Codes are positions in the lists;
// the second name of a table is the one the other program's code knows it by.
#pragma once

#include "vocab/text_table.h"

// A flow's ID: 0 "-" (none), 1 "A" to 26 "Z".
extern const cTextTable g_FlowIdTable;
inline constexpr const cTextTable& FlowIdNames = g_FlowIdTable;
// The flows that stay valid in what a shot, sword or summon creates: 0 "全て", 1 "A" to 26 "Z".
extern const cTextTable g_FlowIdAllTable;
inline constexpr const cTextTable& FlowIdFilterNames = g_FlowIdAllTable;
// A flow's group: 0 "-" (none), 1 "a" to 26 "z".
extern const cTextTable g_FlowGroupTable;
inline constexpr const cTextTable& FlowGroupNames = g_FlowGroupTable;
// A flow's trigger timing, codes 0 to 22.
extern const cTextTable g_FlowTimingTable;
inline constexpr const cTextTable& FlowTriggerNames = g_FlowTimingTable;

// Flow operation (command 16): whose flows, which operation, which flows.
extern const cTextTable g_FlowOpCharaTable;
inline constexpr const cTextTable& FlowOpCharaNames = g_FlowOpCharaTable;
extern const cTextTable g_FlowOpTable;
inline constexpr const cTextTable& FlowOpNames = g_FlowOpTable;
extern const cTextTable g_FlowOpScopeTable;
inline constexpr const cTextTable& FlowOpTargetNames = g_FlowOpScopeTable;

// Condition kinds by the kind byte: eight fixed positions, 0 the empty text (no kind), 1 to 7 the
// kinds. It has no closing empty text, so it is read by position (Size), never walked.
extern const cTextTable CondKindNames;
// How the conditions of a list combine.
extern const cTextTable g_CondJudgeTable;
inline constexpr const cTextTable& CondJudgeNames = g_CondJudgeTable;

// Distance condition: the other party, the direction kind, inside or outside, the range display.
extern const cTextTable DistTargetNames;
extern const cTextTable DistKindNames;
extern const cTextTable DistWithinNames;
extern const cTextTable RangeShowNames;
extern const cTextTable RangeColorNames;

// The words of a condition: the comparison (kinds 1 to 5), the character variables by number - 1,
// and "なら" / "でないなら" (kind 6).
extern const cTextTable g_CompareTable;
inline constexpr const cTextTable& CompareNames = g_CompareTable;
extern const cTextTable g_CharaVarNoTable;
inline constexpr const cTextTable& CharaVarNames = g_CharaVarNoTable;
extern const cTextTable IfNames;

// Value names of the character palette entry.
extern const cTextTable ControlNames;
extern const cTextTable PlayerNoNames;
extern const cTextTable g_FlyModeTable;
inline constexpr const cTextTable& FlightNames = g_FlyModeTable;
extern const cTextTable g_InvincibleModeTable;
inline constexpr const cTextTable& InvincibleNames = g_InvincibleModeTable;
extern const cTextTable CharaOnOffNames;
// The colour a character flashes in while invincible.
extern const cTextTable InvincibleEffectNames;
// "しない" and the nine sizes; stored as position + 1 where the binding's lowest value is 1.
extern const cTextTable g_ScaleTable;
inline constexpr const cTextTable& ScaleNames = g_ScaleTable;
// The sizes without "しない" (the special-bitmap page's giant cell size).
extern const cTextTable ScaleOnlyNames;
extern const cTextTable SightKindNames;
extern const cTextTable BodyBoxNames;
extern const cTextTable ActionRangeNames;
extern const cTextTable ActionJudgeNames;

// Key conditions: how the keys combine, and the state asked of one key.
extern const cTextTable g_KeyCondModeTable;
inline constexpr const cTextTable& KeyJudgeNames = g_KeyCondModeTable;
extern const cTextTable g_KeyStateTable;
// A key condition's line: the short name of each key slot, and the mark between the pressed keys by
// how they combine (all, one or more, exactly one).
extern const cTextTable KeyCondShortNames;
extern const cTextTable KeyCondJudgeMarks;
inline constexpr const cTextTable& KeyStateNames = g_KeyStateTable;
