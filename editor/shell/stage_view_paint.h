// The stage view's picture, drawn into a bitmap of the view's size from the scroll origin: black
// without an open stage, else the visible cells of the three layers, the grid, the screen's
// centre marks, the scroll limits and the cursor frame (with the preview of a left-button drag of
// the line or rectangle pen while bLeftDown).
#pragma once

#include "common/bitmap.h"

void DrawStageView(cBitmap& view, int nScrollX, int nScrollY, bool bLeftDown);
