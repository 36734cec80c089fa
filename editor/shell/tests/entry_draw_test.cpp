// The entry pictures drawn into a black target from fixture sheets whose every dot tells where it
// came from (red: the sheet, green and blue: its source column and row halved), read back from the
// target: which sheet, which source rectangle and which target rectangle each kind, type, size,
// facing and state takes, the overlay, and the entries that must draw nothing.
#include "editor/shell/entry_draw.h"
#include "editor/shell/project_load.h"
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/database.h"
#include "project/item_entry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr int kSheetWidth = 512;
constexpr int kSheetHeight = 480;

struct cDot
{
    int m_nSheet; // red - 1; -1 for a black dot
    int m_nX;     // source dot, to two dots
    int m_nY;
};

void PaintSheet(cBitmap& bitmap, int nId, int nWidth, int nHeight)
{
    ASSERT_TRUE(bitmap.Create(nWidth, nHeight, 32, false));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            BYTE* p = bitmap.m_pBits + (static_cast<size_t>(y) * nWidth + x) * 4;
            p[0] = static_cast<BYTE>(y / 2);
            p[1] = static_cast<BYTE>(x / 2);
            p[2] = static_cast<BYTE>(nId + 1);
        }
}

cDot DotAt(const cBitmap& target, int x, int y)
{
    const BYTE* p = target.m_pBits + (static_cast<size_t>(y) * target.m_nWidth + x) * 4;
    if (p[2] == 0)
        return {-1, 0, 0};
    return {p[2] - 1, p[1] * 2, p[0] * 2};
}

// The box of the non-black dots; width 0 when there is none.
struct cBox
{
    int m_nX, m_nY, m_nW, m_nH;
};

cBox Drawn(const cBitmap& target)
{
    int x0 = target.m_nWidth, y0 = target.m_nHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < target.m_nHeight; ++y)
        for (int x = 0; x < target.m_nWidth; ++x)
            if (DotAt(target, x, y).m_nSheet >= 0)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

class cEntryDrawTest : public ::testing::Test
{
protected:
    static constexpr int kSpecialId = 40; // red of the special bitmaps: 40 + bitmap index

    void SetUp() override
    {
        for (int i = PIC_BLOCK; i <= PIC_MARK; ++i)
            PaintSheet(g_Bitmap[i], i, kSheetWidth, kSheetHeight);
        g_CharaSpBitmap.Resize(4);
        for (int i = 0; i < 4; ++i)
            PaintSheet(g_CharaSpBitmap[i], kSpecialId + i, kSheetWidth, kSheetHeight);
        m_SavedAnime = g_Database.m_vAnimeSet;
        m_SavedExc = g_Database.m_vBmpCharaExc;
        g_Database.m_vAnimeSet.resize(2);
        g_Database.m_vAnimeSet[1].m_nBlockOffset = 1;
        g_Database.m_vAnimeSet[1].m_nInvincibleOffset = 2;
        g_Database.m_vAnimeSet[1].m_nFlyOffset = 4;
        g_Database.m_vBmpCharaExc.resize(2);
        g_Database.m_vBmpCharaExc[1].m_nGiant = 0;
        g_Database.m_vBmpCharaExc[1].m_nGiantSize = 2;
        ASSERT_TRUE(m_Target.Create(128, 96, 32, false));
        Clear();
    }
    void TearDown() override
    {
        for (int i = PIC_BLOCK; i <= PIC_MARK; ++i)
            g_Bitmap[i].Release();
        g_CharaSpBitmap.Resize(0);
        g_Database.m_vAnimeSet = m_SavedAnime;
        g_Database.m_vBmpCharaExc = m_SavedExc;
    }
    void Clear() { std::fill(m_Target.m_pBits, m_Target.m_pBits + 128 * 96 * 4, 0); }

    cBitmap m_Target;
    cVector<cEdAnimeSet> m_SavedAnime;
    cVector<cEdBmpCharaExc> m_SavedExc;
};

struct cDrawCase
{
    const char* m_pszName;
    int m_nKind;
    int m_nType;
    int m_nGraphic;
    int m_nPattern;
    bool m_bSmall;
    bool m_bRight;
    int m_nStates; // 1 block, 2 invincible, 4 flying (characters with animation set 1)
    // What must come out: the target box and the sheet and source dot at its top-left corner.
    cBox m_Box;
    int m_nSheet;
    int m_nSrcX;
    int m_nSrcY;
};

TEST_F(cEntryDrawTest, EachTypeTakesItsSheetRectangleAndPlace)
{
    const int kExc = kSpecialId;
    const cDrawCase cases[] = {
        {"block number 16 full",
         DRAW_KIND_BLOCK,
         0,
         16,
         0,
         false,
         false,
         0,
         {64, 32, 32, 32},
         PIC_BLOCK,
         32,
         32},
        {"block small", DRAW_KIND_BLOCK, 0, 16, 0, true, false, 0, {80, 32, 16, 16}, PIC_BLOCK, 32, 32},
        {"item small number 3",
         DRAW_KIND_ITEM,
         2,
         3,
         0,
         true,
         false,
         0,
         {80, 32, 16, 16},
         PIC_ITEM_MINI,
         0,
         48},
        {"item full number 17",
         DRAW_KIND_ITEM,
         2,
         17,
         0,
         false,
         false,
         0,
         {64, 32, 32, 32},
         PIC_ITEM,
         64,
         64},
        {"chara right flying", DRAW_KIND_CHARA, 1, 20, 2, false, true, 4, {64, 32, 32, 32}, 5, 192, 160},
        {"chara left all states", DRAW_KIND_CHARA, 1, 1, 0, false, false, 7, {64, 32, 32, 32}, 2, 224, 32},
        {"block from chara sheet right",
         DRAW_KIND_BLOCK,
         1,
         1,
         23,
         false,
         false,
         0,
         {64, 32, 32, 32},
         3,
         96,
         32},
        {"item from chara sheet left", DRAW_KIND_ITEM, 1, 16, 3, true, false, 0, {80, 32, 16, 16}, 4, 96, 32},
        {"icon full", DRAW_KIND_BLOCK, 3, 31, 0, false, false, 0, {72, 40, 16, 16}, PIC_SHOT, 32, 16},
        {"icon full chara right",
         DRAW_KIND_CHARA,
         3,
         31,
         0,
         false,
         true,
         0,
         {72, 40, 16, 16},
         PIC_SHOT_MIRRORED,
         32,
         16},
        {"icon small ignores facing",
         DRAW_KIND_CHARA,
         3,
         2,
         0,
         true,
         true,
         0,
         {84, 36, 8, 8},
         PIC_SHOT,
         0,
         32},
        {"special plain", DRAW_KIND_BLOCK, 4, 1, 17, false, false, 0, {64, 32, 32, 32}, kExc + 2, 32, 32},
        {"special chara right with offsets",
         DRAW_KIND_CHARA,
         4,
         1,
         1,
         false,
         true,
         4,
         {64, 32, 32, 32},
         kExc + 3,
         160,
         0},
        {"special small", DRAW_KIND_ITEM, 4, 1, 0, true, false, 0, {80, 32, 16, 16}, kExc + 2, 0, 0},
    };
    for (const cDrawCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        Clear();
        cEdChara chara;
        chara.m_sAnimeSet = 1;
        chara.m_bRight = c.m_bRight ? 1 : 0;
        chara.m_cBlock = (c.m_nStates & 1) ? 1 : 0;
        chara.m_cInvincible = (c.m_nStates & 2) ? 1 : 0;
        chara.m_cFly = (c.m_nStates & 4) ? 1 : 0;
        DrawMapCell(m_Target, 64, 32, c.m_nKind, c.m_nType, c.m_nGraphic, c.m_nPattern,
                    c.m_nKind == DRAW_KIND_CHARA ? &chara : nullptr, false, 0, c.m_bSmall);
        cBox box = Drawn(m_Target);
        EXPECT_EQ(c.m_Box.m_nX, box.m_nX);
        EXPECT_EQ(c.m_Box.m_nY, box.m_nY);
        EXPECT_EQ(c.m_Box.m_nW, box.m_nW);
        EXPECT_EQ(c.m_Box.m_nH, box.m_nH);
        cDot dot = DotAt(m_Target, c.m_Box.m_nX, c.m_Box.m_nY);
        EXPECT_EQ(c.m_nSheet, dot.m_nSheet);
        EXPECT_EQ(c.m_nSrcX, dot.m_nX);
        EXPECT_EQ(c.m_nSrcY, dot.m_nY);
        // A copy keeps the source's dots one for one; a scaled copy steps through them.
        cDot last = DotAt(m_Target, box.m_nX + box.m_nW - 1, box.m_nY + box.m_nH - 1);
        EXPECT_EQ(c.m_nSheet, last.m_nSheet);
    }
}

TEST_F(cEntryDrawTest, LargeCellsScaleTheirWholeCell)
{
    g_Database.m_vBmpCharaExc[1].m_nGiant = 1;
    g_Database.m_vBmpCharaExc[1].m_nGiantSize = 2;
    // Eight cells of 64 dots a row: pattern 9 is the second row's second cell.
    DrawMapCell(m_Target, 0, 0, DRAW_KIND_BLOCK, 4, 1, 9, nullptr, false, 0, false);
    cBox box = Drawn(m_Target);
    EXPECT_EQ(0, box.m_nX);
    EXPECT_EQ(32, box.m_nW);
    EXPECT_EQ(32, box.m_nH);
    cDot first = DotAt(m_Target, 0, 0);
    EXPECT_EQ(kSpecialId + 2, first.m_nSheet);
    EXPECT_EQ(64, first.m_nX);
    EXPECT_EQ(64, first.m_nY);
    // Scaled by half: the last dot comes from the far end of the 64-dot cell.
    EXPECT_EQ(126, DotAt(m_Target, 31, 31).m_nX);
}

TEST_F(cEntryDrawTest, OverlayFollowsThePictureAndNumberZeroDrawsNothing)
{
    cEdBlock block;
    block.m_cGraphicKind = 0;
    block.m_sGraphic = 5;
    block.m_cMarkMode = 1;
    block.m_sMark = 16;
    DrawBlockCell(m_Target, 0, 0, block, false);
    cDot dot = DotAt(m_Target, 0, 0);
    EXPECT_EQ(PIC_MARK, dot.m_nSheet);
    EXPECT_EQ(32, dot.m_nX);
    EXPECT_EQ(32, dot.m_nY);

    Clear();
    DrawBlockCell(m_Target, 0, 0, block, true);
    EXPECT_EQ(PIC_MARK, DotAt(m_Target, 16, 0).m_nSheet);
    EXPECT_EQ(-1, DotAt(m_Target, 15, 0).m_nSheet);

    Clear();
    block.m_sGraphic = 0;
    DrawBlockCell(m_Target, 0, 0, block, false);
    EXPECT_EQ(0, Drawn(m_Target).m_nW);
}

TEST_F(cEntryDrawTest, EntriesReadTheirOwnFields)
{
    cEdItem item;
    item.m_cGraphicKind = 0;
    item.m_sGraphic = 16;
    item.m_cMarkMode = 0;
    DrawItemCell(m_Target, 32, 0, item, true);
    EXPECT_EQ(PIC_BLOCK, DotAt(m_Target, 48, 0).m_nSheet);

    Clear();
    cEdChara chara;
    chara.m_cGraphicKind = 1;
    chara.m_sGraphic = 2;
    chara.m_sGraphicOffset = 3;
    chara.m_sAnimeSet = 0;
    chara.m_bRight = 1;
    chara.m_cBlock = 0;
    chara.m_cInvincible = 0;
    chara.m_cFly = 0;
    chara.m_cMarkMode = 0;
    DrawCharaCell(m_Target, 0, 0, chara, false);
    cDot dot = DotAt(m_Target, 0, 0);
    EXPECT_EQ(3, dot.m_nSheet);
    EXPECT_EQ(96, dot.m_nX);
    EXPECT_EQ(64, dot.m_nY);
}

// Placed entries from a stage file may hold anything: none of these may read outside a sheet or a
// list, and those that name no picture draw nothing at all.
TEST_F(cEntryDrawTest, HostileNumbersDrawNothingOrOnlyWhatIsInside)
{
    struct cCase
    {
        const char* m_pszName;
        int m_nKind, m_nType, m_nGraphic, m_nPattern;
        bool m_bChara;
        bool m_bOverlay; // the overlay is still drawn: only the picture has nothing to show
    };
    const cCase cases[] = {
        {"chara sheet past the last pair", DRAW_KIND_BLOCK, 1, 120, 0, false, false},
        {"chara sheet huge number", DRAW_KIND_CHARA, 1, 32767, 0, true, false},
        {"type above 4", DRAW_KIND_BLOCK, 5, 3, 0, false, false},
        {"negative type", DRAW_KIND_BLOCK, -1, 3, 0, false, false},
        {"negative number", DRAW_KIND_BLOCK, 0, -7, 0, false, false},
        {"chara without its entry", DRAW_KIND_CHARA, 1, 3, 0, false, true},
        {"icon without its entry", DRAW_KIND_CHARA, 3, 3, 0, false, true},
        {"special past the list", DRAW_KIND_BLOCK, 4, 2, 0, false, true},
        {"special with no such set", DRAW_KIND_CHARA, 4, 7, 0, true, true},
        {"pattern past the sheet", DRAW_KIND_BLOCK, 1, 3, 39, false, true},
        {"negative pattern", DRAW_KIND_ITEM, 1, 3, -5, false, true},
        {"block number past the sheet", DRAW_KIND_BLOCK, 0, 32767, 0, false, true},
        {"chara pattern far past the sheet", DRAW_KIND_CHARA, 1, 3, 32767, true, true},
    };
    cEdChara chara;
    chara.m_sAnimeSet = 999; // no such set: no offsets
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        Clear();
        DrawMapCell(m_Target, 32, 32, c.m_nKind, c.m_nType, c.m_nGraphic, c.m_nPattern,
                    c.m_bChara ? &chara : nullptr, true, 1, false);
        cBox box = Drawn(m_Target);
        if (!c.m_bOverlay)
            EXPECT_EQ(0, box.m_nW);
        else
        {
            EXPECT_EQ(32, box.m_nX);
            EXPECT_EQ(32, box.m_nW);
            EXPECT_EQ(PIC_MARK, DotAt(m_Target, 32, 32).m_nSheet);
        }
    }

    // A rectangle half outside its sheet draws the half inside, where it would have been.
    Clear();
    cBitmap narrow;
    PaintSheet(narrow, 9, 48, 48);
    DrawClipped(m_Target, 0, 0, 32, 32, narrow, 32, 32, 32, 32);
    cBox box = Drawn(m_Target);
    EXPECT_EQ(0, box.m_nX);
    EXPECT_EQ(16, box.m_nW);
    EXPECT_EQ(16, box.m_nH);
    Clear();
    DrawClipped(m_Target, 16, 16, 16, 16, narrow, -32, -32, 64, 64);
    box = Drawn(m_Target);
    EXPECT_EQ(24, box.m_nX);
    EXPECT_EQ(24, box.m_nY);
    EXPECT_EQ(8, box.m_nW);
    EXPECT_EQ(0, DotAt(m_Target, 24, 24).m_nX);
}

} // namespace
