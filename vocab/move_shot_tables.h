// Movement and shot vocabulary: the choices of the movement settings (cEdMove), of the shot, sword
// and summon settings (cEdShot), and the labelled items of each formation and guidance kind.
#pragma once

#include "vocab/text_table.h"

// How a straight move and a warp give their direction or target.
extern const cTextTable g_MoveSpecTable;
inline constexpr const cTextTable& MoveSetNames = g_MoveSpecTable;
extern const cTextTable g_WarpSpecTable;
inline constexpr const cTextTable& WarpSetNames = g_WarpSpecTable;

// The 13 directions of moves, warps, shots and summons: 0 "前" to 12 "入力方向". "前" and "後"
// follow the character's facing.
extern const cTextTable g_DirTable;
inline constexpr const cTextTable& DirectionNames = g_DirTable;

// Target coordinates of the straight move and of the warp.
extern const cTextTable g_CoordKind4Table;
inline constexpr const cTextTable& TargetCoordNames = g_CoordKind4Table;
extern const cTextTable g_CoordKindTable;
inline constexpr const cTextTable& WarpCoordNames = g_CoordKindTable;

// The four target slots.
extern const cTextTable g_TargetNoTable;
inline constexpr const cTextTable& TargetSlotNames = g_TargetNoTable;

// Circular move: the sense of rotation. Turn (command 9): where the character faces.
extern const cTextTable g_RotationTable;
inline constexpr const cTextTable& RotationNames = g_RotationTable;
extern const cTextTable g_FacingTable;
inline constexpr const cTextTable& TurnNames = g_FacingTable;

// How time, speed and distance are given; the circular move's variant.
extern const cTextTable g_MoveBasisTable;
inline constexpr const cTextTable& SpeedSetNames = g_MoveBasisTable;
extern const cTextTable g_CircleBasisTable;
inline constexpr const cTextTable& CircleSpeedSetNames = g_CircleBasisTable;

// Jump (command 10): how the height is decided.
extern const cTextTable g_JumpHeightTable;
inline constexpr const cTextTable& JumpHeightNames = g_JumpHeightTable;

// The unit of a move's distance.
extern const cTextTable g_DistUnitTable;
inline constexpr const cTextTable& DistanceUnitNames = g_DistUnitTable;

// Shot and summon settings.
extern const cTextTable g_FormationTable;
extern const cTextTable g_FormationBaseTable;
extern const cTextTable g_GuidanceTable;
extern const cTextTable g_BlockSummonModeTable;
extern const cTextTable g_SummonPaletteTable;
extern const cTextTable g_SummonCommonPaletteTable;
extern const cTextTable g_SummonForceTable;

// Three items per kind, row = kind * 3 + item; the items are the three elements of cEdShot's
// m_nFormParam (formations) and m_nMoveParam (guidance kinds), in item order.
inline constexpr int SHOT_ITEMS_PER_KIND = 3;
extern const cParamTable g_FormationParamTable;
extern const cParamTable g_GuidanceParamTable;

// Item i of formation (guidance kind) k; an empty item outside the table.
inline const cParamLabel& FormationParam(int nFormation, int nItem)
{
    return ParamOfKind(g_FormationParamTable, SHOT_ITEMS_PER_KIND, nFormation, nItem);
}
inline const cParamLabel& GuidanceParam(int nGuidance, int nItem)
{
    return ParamOfKind(g_GuidanceParamTable, SHOT_ITEMS_PER_KIND, nGuidance, nItem);
}
