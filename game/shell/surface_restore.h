// Rebuilding DirectDraw surfaces that the display lost (full screen given up for another program):
// each lost surface is restored and its picture copied in again from its file, or marked for its
// owner to redraw when it has no file.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/draw/draw.h"

class cFont;

// Nothing to do for a record without a DirectDraw surface or whose surface is not lost. A lost one
// is restored; one in system memory is done then; any other gets its lost flag set and, when it was
// made from a file, its picture read in again at the screen's depth. False when that read fails.
bool RestoreSurface(DDSURFACEDATA* lpSD);
// Every record, in order; false at the first failure.
bool RestoreSurface(cVector<DDSURFACEDATA>& records);
bool RestoreSurface(cList<DDSURFACEDATA>& records);
// The digit surfaces: each lost one restored and, unless in system memory, its digits drawn again
// with its font.
bool RestoreSurface(DDSURFACEDATA* lpRecords, cFont* lpFonts, int nCount);

// The frame's restoring step under DirectDraw (1 at once under Direct3D): when the primary surface
// is lost, the layer's own surfaces, then the record unit's character, effect, sword, picture, scene
// and message-window surfaces and the digit surfaces. 0 at the first surface that cannot be rebuilt,
// which ends the game. The scene manager's RestoreSurfaces calls this.
int RestoreSurfaces();
