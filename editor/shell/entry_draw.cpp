/*
 * Turns a block, character or item entry into a source rectangle of one loaded picture and copies
 * it into a 32 x 32 cell. The three entry functions at the end unpack their records into
 * DrawMapCell, which rejects unusable numbers, picks the routine for the graphic type and lays the
 * overlay on top. Those routines only compute picture and source coordinates. The copies all end
 * in DrawClipped, which cuts the rectangle to the picture, so the arithmetic before it may yield
 * coordinates outside. The pictures and g_Database must be loaded beforehand.
 */
#include "editor/shell/entry_draw.h"

#include "editor/shell/project_load.h"
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/database.h"
#include "project/item_entry.h"

#include <algorithm>

namespace
{

constexpr int kEntryCell = 32;
constexpr int kHalf = 16;
// Graphic numbers per sheet column; the character sheets come in eight left/right pairs.
constexpr int kRowsPerColumn = 15;
// Eight pairs of fifteen rows give character numbers up to 119; DrawMapCell turns away the rest
// before a sheet index is formed.
constexpr int kCharaPairs = 8;
constexpr int kIconRowsPerColumn = 30;
// A block or item drawn from a character sheet takes the right-facing sheet from this pattern on.
constexpr int kRightPatternBase = 20;

// The frame offsets of the character's current states, in cells; 0 for an animation set that does
// not exist.
int StateOffset(const cEdChara& chara)
{
    const cVector<cEdAnimeSet>& sets = g_Database.m_vAnimeSet;
    // The set number comes from the placed entry, so it is checked against the database before it
    // is used as an index.
    if (chara.m_sAnimeSet < 0 || static_cast<size_t>(chara.m_sAnimeSet) >= sets.size())
        return 0;
    const cEdAnimeSet& set = sets[static_cast<size_t>(chara.m_sAnimeSet)];
    // The offsets add up: a blocking character that also flies is moved by both m_nBlockOffset and
    // m_nFlyOffset.
    int nOffset = 0;
    if (chara.m_cBlock != 0)
        nOffset += set.m_nBlockOffset;
    if (chara.m_cInvincible != 0)
        nOffset += set.m_nInvincibleOffset;
    if (chara.m_cFly != 0)
        nOffset += set.m_nFlyOffset;
    return nOffset;
}

// Full size copies 32 x 32 to the cell; small scales into its upper right quarter.
void DrawCell(cBitmap& target, int x, int y, const cBitmap& src, int sx, int sy, int nSize, bool bSmall)
{
    // nSize is the source size only; the target stays 16 or 32 pixels, so a larger source cell is
    // shrunk to fit.
    if (bSmall)
        DrawClipped(target, x + kHalf, y, kHalf, kHalf, src, sx, sy, nSize, nSize);
    else
        DrawClipped(target, x, y, kEntryCell, kEntryCell, src, sx, sy, nSize, nSize);
}

// The number selects pair and row, the pattern the column. Number 37 gives pair 2 and row 7: sheet
// PIC_CHARA_FIRST + 4, sy 224.
void DrawCharaSheet(cBitmap& target, int x, int y, int nKind, int nGraphic, int nPattern,
                    const cEdChara* pChara, bool bSmall)
{
    int nPair = nGraphic / kRowsPerColumn;
    int nSheet = PIC_CHARA_FIRST + 2 * nPair;
    int sx = 0;
    if (nKind == DRAW_KIND_CHARA)
    {
        if (pChara == nullptr)
            return;
        // A character's facing comes from m_bRight, so its pattern is a plain column, moved by the
        // state offset, and is not split at kRightPatternBase.
        sx = (nPattern + StateOffset(*pChara)) * kEntryCell;
        if (pChara->m_bRight != 0)
            ++nSheet;
    }
    else if (nPattern < kRightPatternBase)
        sx = nPattern * kEntryCell;
    else
    {
        // Pattern 23 means column 3 of the right-facing sheet, sx 96.
        ++nSheet;
        sx = (nPattern - kRightPatternBase) * kEntryCell;
    }
    DrawCell(target, x, y, g_Bitmap[nSheet], sx, (nGraphic % kRowsPerColumn) * kEntryCell, kEntryCell,
             bSmall);
}

// Icons are 16 x 16, thirty to a column, with columns 32 pixels apart. Number 65 is column 2, row
// 5, so its source corner is (64, 80).
void DrawIcon(cBitmap& target, int x, int y, int nKind, int nGraphic, const cEdChara* pChara, bool bSmall)
{
    int sx = (nGraphic / kIconRowsPerColumn) * kEntryCell;
    int sy = (nGraphic % kIconRowsPerColumn) * kHalf;
    if (bSmall)
    {
        // Half an icon's size, centred in the upper right quarter: 8 x 8 at (20, 4). This size
        // takes PIC_SHOT whatever the facing.
        DrawClipped(target, x + 20, y + 4, 8, 8, g_Bitmap[PIC_SHOT], sx, sy, kHalf, kHalf);
        return;
    }
    int nSheet = PIC_SHOT;
    if (nKind == DRAW_KIND_CHARA)
    {
        if (pChara == nullptr)
            return;
        if (pChara->m_bRight != 0)
            nSheet = PIC_SHOT_MIRRORED;
    }
    DrawClipped(target, x + 8, y + 8, kHalf, kHalf, g_Bitmap[nSheet], sx, sy, kHalf, kHalf);
}

// Each database entry owns two pictures, 2 * nGraphic and, for a character facing right, the one
// after it. Patterns run row by row across the picture instead of along one row as on the
// character sheets.
void DrawSpecial(cBitmap& target, int x, int y, int nKind, int nGraphic, int nPattern, const cEdChara* pChara,
                 bool bSmall)
{
    const cVector<cEdBmpCharaExc>& entries = g_Database.m_vBmpCharaExc;
    // The caller has already refused numbers of 0 and below, so the cast cannot wrap.
    if (static_cast<size_t>(nGraphic) >= entries.size())
        return;
    int nBitmap = 2 * nGraphic;
    if (nKind == DRAW_KIND_CHARA && pChara != nullptr)
    {
        nPattern += StateOffset(*pChara);
        if (pChara->m_bRight != 0)
            ++nBitmap;
    }
    // The pictures are loaded two per entry; a list that came out shorter draws nothing rather
    // than the checked list's report.
    if (nBitmap >= g_CharaSpBitmap.Count())
        return;
    const cEdBmpCharaExc& entry = entries[static_cast<size_t>(nGraphic)];
    int nScale = entry.m_nGiant != 0 ? entry.m_nGiantSize : 1;
    if (nScale < 1)
        nScale = 1;
    // A row holds sixteen normal cells, fewer when they are giant. At scale 3 there are 16 / 3 = 5
    // cells of 96 pixels, so pattern 7 is column 2, row 1, at (192, 96).
    int nPerRow = kHalf / nScale;
    // A scale above 16 leaves no cell in a row, and the divisions below would be by zero.
    if (nPerRow == 0)
        return;
    int nSize = kEntryCell * nScale;
    int sx = (nPattern % nPerRow) * nSize;
    int sy = (nPattern / nPerRow) * nSize;
    const cBitmap& src = g_CharaSpBitmap[nBitmap];
    if (bSmall || nScale >= 2)
        DrawCell(target, x, y, src, sx, sy, nSize, bSmall);
    else
        DrawClipped(target, x, y, kEntryCell, kEntryCell, src, sx, sy, kEntryCell, kEntryCell);
}

} // namespace

// Clips in source coordinates first, then maps the remaining edges to the target in proportion.
// With sx -8 and a 32 pixel source, 24 columns remain: at full size they land at x + 8 to x + 32,
// at half size at x + 4 to x + 16.
void DrawClipped(cBitmap& target, int x, int y, int nWidth, int nHeight, const cBitmap& src, int sx, int sy,
                 int sw, int sh)
{
    // sw and sh are divisors further down, so zero must be stopped here.
    if (target.m_hDC == nullptr || src.m_hDC == nullptr || sw <= 0 || sh <= 0 || nWidth <= 0 || nHeight <= 0)
        return;
    // 64-bit: a hostile pattern times the cell size must not wrap.
    long long x0 = std::max<long long>(sx, 0);
    long long y0 = std::max<long long>(sy, 0);
    long long x1 = std::min<long long>(static_cast<long long>(sx) + sw, src.m_nWidth);
    long long y1 = std::min<long long>(static_cast<long long>(sy) + sh, src.m_nHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Nothing was cut off, so the caller's rectangle is used as it is; equal sizes take the plain
    // copy instead of the scaling one.
    if (x0 == sx && y0 == sy && x1 == static_cast<long long>(sx) + sw &&
        y1 == static_cast<long long>(sy) + sh)
    {
        if (sw == nWidth && sh == nHeight)
            target.Blt(x, y, nWidth, nHeight, src, sx, sy, false);
        else
            target.StretchBlt(x, y, nWidth, nHeight, src, sx, sy, sw, sh, false);
        return;
    }
    // The part inside the picture lands where it would have landed in the whole copy.
    int dx0 = x + static_cast<int>((x0 - sx) * nWidth / sw);
    int dy0 = y + static_cast<int>((y0 - sy) * nHeight / sh);
    // Both edges are mapped from the same origin, rather than one edge and a width, so rounding
    // cannot push the right edge past x + nWidth.
    int dx1 = x + static_cast<int>((x1 - sx) * nWidth / sw);
    int dy1 = y + static_cast<int>((y1 - sy) * nHeight / sh);
    // Shrinking can round a thin remainder away: one column left of 32, drawn at 16, ends at 1 *
    // 16 / 32 = 0.
    if (dx0 >= dx1 || dy0 >= dy1)
        return;
    int cw = static_cast<int>(x1 - x0);
    int ch = static_cast<int>(y1 - y0);
    if (cw == dx1 - dx0 && ch == dy1 - dy0)
        target.Blt(dx0, dy0, cw, ch, src, static_cast<int>(x0), static_cast<int>(y0), false);
    else
        target.StretchBlt(dx0, dy0, dx1 - dx0, dy1 - dy0, src, static_cast<int>(x0), static_cast<int>(y0), cw,
                          ch, false);
}

// Overlay numbers run down columns of fifteen: number 17 is column 1, row 2, at (32, 64) in
// PIC_MARK.
void DrawMapCellOverlay(cBitmap& target, int x, int y, int nOverlay, bool bSmall)
{
    DrawCell(target, x, y, g_Bitmap[PIC_MARK], (nOverlay / kRowsPerColumn) * kEntryCell,
             (nOverlay % kRowsPerColumn) * kEntryCell, kEntryCell, bSmall);
}

void DrawMapCell(cBitmap& target, int x, int y, int nKind, int nGraphicType, int nGraphic, int nPattern,
                 const cEdChara* pChara, bool bOverlay, int nOverlay, bool bSmall)
{
    // A negative number from a damaged file names no cell of any sheet; a type without sheets, and
    // a character number past the last sheet pair, draw nothing either (their overlay included).
    if (nGraphic <= 0 || nGraphicType < GRAPHIC_BLOCK || nGraphicType > GRAPHIC_EXC)
        return;
    // 119 / 15 is 7, the last pair; 120 / 15 is 8 and would index past the character sheets.
    if (nGraphicType == GRAPHIC_CHARA && nGraphic / kRowsPerColumn >= kCharaPairs)
        return;
    switch (nGraphicType)
    {
        case GRAPHIC_BLOCK:
            DrawCell(target, x, y, g_Bitmap[PIC_BLOCK], (nGraphic / kRowsPerColumn) * kEntryCell,
                     (nGraphic % kRowsPerColumn) * kEntryCell, kEntryCell, bSmall);
            break;
        case GRAPHIC_CHARA:
            DrawCharaSheet(target, x, y, nKind, nGraphic, nPattern, pChara, bSmall);
            break;
        // Items have a separate picture for each size, so neither is scaled. Number 16 is column
        // 1, row 1: (64, 32) in the full picture, (32, 16) in the mini one.
        case GRAPHIC_ITEM:
            if (bSmall)
                DrawClipped(target, x + kHalf, y, kHalf, kHalf, g_Bitmap[PIC_ITEM_MINI],
                            (nGraphic / kRowsPerColumn) * kEntryCell, (nGraphic % kRowsPerColumn) * kHalf,
                            kHalf, kHalf);
            else
                DrawClipped(target, x, y, kEntryCell, kEntryCell, g_Bitmap[PIC_ITEM],
                            (nGraphic / kRowsPerColumn) * 64, (nGraphic % kRowsPerColumn) * kEntryCell,
                            kEntryCell, kEntryCell);
            break;
        case GRAPHIC_SHOT:
            DrawIcon(target, x, y, nKind, nGraphic, pChara, bSmall);
            break;
        case GRAPHIC_EXC:
            DrawSpecial(target, x, y, nKind, nGraphic, nPattern, pChara, bSmall);
            break;
        default:
            break;
    }
    // Drawn last to lie over the picture; it also appears when the routine above found nothing to
    // draw.
    if (bOverlay)
        DrawMapCellOverlay(target, x, y, nOverlay, bSmall);
}

void DrawBlockCell(cBitmap& target, int x, int y, const cEdBlock& block, bool bSmall)
{
    DrawMapCell(target, x, y, DRAW_KIND_BLOCK, block.m_cGraphicKind, block.m_sGraphic, block.m_sFrame,
                nullptr, block.m_cMarkMode != 0, block.m_sMark, bSmall);
}

void DrawCharaCell(cBitmap& target, int x, int y, const cEdChara& chara, bool bSmall)
{
    DrawMapCell(target, x, y, DRAW_KIND_CHARA, chara.m_cGraphicKind, chara.m_sGraphic, chara.m_sGraphicOffset,
                &chara, chara.m_cMarkMode != 0, chara.m_sMark, bSmall);
}

// An item or block may use a character sheet too; its kind then makes the frame number choose the
// facing.
void DrawItemCell(cBitmap& target, int x, int y, const cEdItem& item, bool bSmall)
{
    DrawMapCell(target, x, y, DRAW_KIND_ITEM, item.m_cGraphicKind, item.m_sGraphic, item.m_sFrame, nullptr,
                item.m_cMarkMode != 0, item.m_sMark, bSmall);
}
