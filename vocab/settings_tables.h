// The choices of the settings sheets' combo boxes: the stage's resize directions, hit-test level and
// precision and hit boxes' positions, display and colours; the system's bitmap format and the colour
// depths of the automatic full-screen depth.
#pragma once

#include "vocab/text_table.h"

// Where a stage grows or loses columns (EditConfig's resize direction, 0 right, 1 left).
extern const cTextTable g_ResizeXTable;
// Where it grows or loses rows (0 bottom, 1 top).
extern const cTextTable g_ResizeYTable;
// The stage's hit-test level: position p stands for level p + 1 (1..19).
extern const cTextTable g_HitLevelTable;
extern const cTextTable g_ShotHitPrecisionTable;
// A hit box's place within the character: 0 centred, 1 at the bottom; the short words for labels.
extern const cTextTable g_HitPosTable;
extern const cTextTable g_HitPosShortTable;
// How test play shows one of the hero's boxes, and in which colour.
extern const cTextTable g_HitShowTable;
extern const cTextTable g_HitColourTable;
// The project's bitmap format: 0 8 bits with a palette, 1 24 bits.
extern const cTextTable g_BmpFormatTable;
// The depth the game takes in full screen when "Bpp" is 0, under Direct3D and under DirectDraw.
extern const cTextTable g_D3DDepthTable;
extern const cTextTable g_DDDepthTable;
