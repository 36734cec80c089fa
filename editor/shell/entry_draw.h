// The pictures of block, character and item entries as the editor shows them: in the stage view, in
// the palette windows and in every entry preview. An entry names its picture by a graphic type (the
// sheets of the graphic dialog), a graphic number, a pattern and an optional overlay; these pick a
// rectangle of one of the loaded pictures, copied at full size (32 x 32) or at the small size
// (16 x 16 in the upper right quarter of the cell).
//
// Placed entries come from stage files and may hold any number: nothing here reads outside the
// picture lists or outside a picture.
#pragma once

#include "common/bitmap.h"

class cEdBlock;
class cEdChara;
class cEdItem;

enum
{
    DRAW_KIND_BLOCK = 0,
    DRAW_KIND_CHARA = 1,
    DRAW_KIND_ITEM = 2
};

void DrawBlockCell(cBitmap& target, int x, int y, const cEdBlock& block, bool bSmall);
void DrawCharaCell(cBitmap& target, int x, int y, const cEdChara& chara, bool bSmall);
void DrawItemCell(cBitmap& target, int x, int y, const cEdItem& item, bool bSmall);

// pChara is read (facing, states, animation set) only for nKind DRAW_KIND_CHARA; a character
// without it draws nothing of the sheets that depend on it. Graphic number 0 draws nothing, not even
// the overlay.
void DrawMapCell(cBitmap& target, int x, int y, int nKind, int nGraphicType, int nGraphic, int nPattern,
                 const cEdChara* pChara, bool bOverlay, int nOverlay, bool bSmall);
void DrawMapCellOverlay(cBitmap& target, int x, int y, int nOverlay, bool bSmall);

// Copies (or scales) the part of the source rectangle that lies inside the source picture, through
// the source's mask when it has one; a rectangle that leaves the picture draws only what lies in it.
void DrawClipped(cBitmap& target, int x, int y, int nWidth, int nHeight, const cBitmap& src, int sx, int sy,
                 int sw, int sh);
