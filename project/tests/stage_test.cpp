/*
 * Checks how a stage builds its default state, registers its members per version, resizes, derives
 * its sub-steps, keeps a single hero and refreshes entries that inherit from a palette. Each test
 * gets a newly built stage and common palette from cStageTest, so a test can change them freely.
 * Tests write straight into the layers and palettes, call one stage or palette operation, then
 * read the same vectors back. Cells are addressed through CellIndex, because a row is stored with
 * m_nPitch cells, which may be more than m_nWidth. In the refresh tests a value travels from the
 * common palette to the stage palette and from there to the cells.
 */
#include "project/stage.h"

#include "stage_test_context.h"

#include <gtest/gtest.h>

namespace
{

class StageTest : public cStageTest
{
protected:
    // Marks every cell of the three layers with its own column and row.
    void MarkCells()
    {
        cStage& stage = Stage();
        for (int y = 0; y < stage.m_nHeight; ++y)
            for (int x = 0; x < stage.m_nWidth; ++x)
            {
                // The mark is 1 + x + 100 * y, so it is never 0, which stands for an empty cell,
                // and stays unique while the width is at most 100. On the default 20 by 15 stage
                // the largest is 1 + 19 + 1400 = 1420, well inside a short.
                const int nCell = stage.CellIndex(x, y);
                stage.m_vBlock[nCell] = Occupied<cEdBlock>(static_cast<short>(1 + x + 100 * y));
                stage.m_vChara[nCell] = Occupied<cEdChara>(static_cast<short>(1 + x + 100 * y));
                stage.m_vItem[nCell] = Occupied<cEdItem>(static_cast<short>(1 + x + 100 * y));
            }
    }

    // Reads the block layer alone; a test that cares about the item or chara layer has to look
    // there itself.
    short MarkAt(int nX, int nY) { return Stage().m_vBlock.At(Stage().CellIndex(nX, nY)).m_sGraphic; }
};

TEST_F(StageTest, ResetGivesTheDefaultStage)
{
    // The stage is examined as its constructor left it, since SetUp makes it and nothing here
    // calls Reset.
    const cStage& stage = Stage();
    EXPECT_EQ(stage.GetMemberCount(), 98);
    EXPECT_EQ(stage.m_nWidth, 20);
    EXPECT_EQ(stage.m_nHeight, 15);
    EXPECT_EQ(stage.m_nPitch, 32);
    // Storage goes by the pitch: 32 * 15 = 480 cells, though only 20 * 15 = 300 of them are on the
    // stage.
    EXPECT_EQ(stage.m_vBlock.size(), 32u * 15u);
    EXPECT_EQ(stage.m_vCharaPalette.size(), 1u);
    // Stops the test here on a wrong size, because the next line indexes element 0.
    ASSERT_EQ(stage.m_vScrollLayer.size(), 1u);
    EXPECT_EQ(stage.m_vScrollLayer[0].m_nColorOnly, 1);
    EXPECT_EQ(stage.m_vnRanking, cVector<int>(5, 1));
    EXPECT_EQ(stage.m_vVarName.size(), 1000u);
    EXPECT_EQ(stage.m_SubRec[cStage::SUBREC_ENEMY].m_nOn[0], 0);
    EXPECT_EQ(stage.m_SubRec[cStage::SUBREC_ENEMY_SHOT].m_nMargin[3], 10);
    EXPECT_EQ(stage.m_SubRec[cStage::SUBREC_HERO_SHOT].m_nOn[2], 1);
    EXPECT_EQ(stage.m_nEnemyShotBox[0], 30);
    EXPECT_DOUBLE_EQ(stage.m_dGravity, 0.4);
}

TEST_F(StageTest, RegistrationFollowsTheVersionGates)
{
    struct
    {
        int nVersion;
        int nMembers;
    } const cases[] = {{779, 98}, {225, 98}, {224, 97}, {199, 83}, {183, 81}, {165, 79}, {154, 71}};
    // The versions run from new to old on one stage, so each registration has to replace the
    // previous list; appending would make the count grow. The neighbours 225 and 224 pin a gate
    // exactly: 98 members against 97.
    for (const auto& c : cases)
    {
        Stage().RegisterMembers(c.nVersion);
        EXPECT_EQ(Stage().GetMemberCount(), c.nMembers) << c.nVersion;
    }
    // The loop ends on version 154 with its 71 members, so the stage is given the current list
    // again.
    Stage().RegisterMembers(g_nCurrentVersion);

    cScrollLayer layer;
    // 60 and 61 sit on both sides of a gate that takes the layer from 5 members to 9.
    layer.RegisterMembers(60);
    EXPECT_EQ(layer.GetMemberCount(), 5);
    layer.RegisterMembers(61);
    EXPECT_EQ(layer.GetMemberCount(), 9);
    cStageSubRec subRec;
    subRec.RegisterMembers(124);
    EXPECT_EQ(subRec.GetMemberCount(), 5);
}

TEST_F(StageTest, PitchIsThePowerOfTwoNotBelowTheWidth)
{
    struct
    {
        // The shift is the exponent of the pitch. Width 20 needs 32, since 16 is too small, and 32
        // is 1 << 5; width 32 fits exactly and stays, while 33 goes up to 64.
        int nWidth, nPitch, nShift;
    } const cases[] = {{1, 1, 0},   {2, 2, 1},     {20, 32, 5},  {32, 32, 5},
                       {33, 64, 6}, {200, 256, 8}, {512, 512, 9}};
    for (const auto& c : cases)
    {
        // Cleared for each case, so that an answer left from the case before cannot pass; widths
        // 20 and 32 expect the same pair.
        int nPitch = 0, nShift = 0;
        cStage::CalcPitch(c.nWidth, nPitch, nShift);
        EXPECT_EQ(nPitch, c.nPitch) << c.nWidth;
        EXPECT_EQ(nShift, c.nShift) << c.nWidth;
    }
}

TEST_F(StageTest, SetSizeKeepsEveryPlacementInItsCellOnEverySide)
{
    struct
    {
        int nWidth, nHeight, bLeft, bUp;
        // Growing from 20 to 25 columns with bLeft set adds five on the left, so old column 0
        // lands in column 5. Shrinking to 15 with bLeft set gives -5: old columns 0 to 4 are cut
        // and column 5 becomes column 0.
        int nShiftX, nShiftY; // where the old cell (x, y) lands
    } const cases[] = {
        {25, 15, 1, 0, 5, 0},   {25, 15, 0, 0, 0, 0},   {20, 19, 0, 1, 0, 4},
        {40, 30, 1, 1, 20, 15}, {15, 10, 1, 1, -5, -5}, {15, 10, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Each case must start from the default 20 by 15 stage, because the bounds used below for
        // the old cells are those literal sizes.
        Stage().Reset();
        MarkCells();
        ASSERT_EQ(Stage().SetSize(c.nWidth, c.nHeight, c.bLeft, c.bUp), 1);
        // The pitch is worked out anew for the new width: 40 columns need a pitch of 64, so 30
        // rows take 1920 cells.
        EXPECT_EQ(Stage().m_vChara.size(), static_cast<size_t>(Stage().m_nPitch * c.nHeight));
        for (int y = 0; y < c.nHeight; ++y)
            for (int x = 0; x < c.nWidth; ++x)
            {
                // Works backwards from the new cell to the old one. With a shift of 5, new cell
                // (7, 3) was (2, 3) and must carry 1 + 2 + 300 = 303, while (4, 3) maps to column
                // -1, was just added and must read 0.
                const int nOldX = x - c.nShiftX, nOldY = y - c.nShiftY;
                const bool bOld = nOldX >= 0 && nOldX < 20 && nOldY >= 0 && nOldY < 15;
                const short sExpected = bOld ? static_cast<short>(1 + nOldX + 100 * nOldY) : 0;
                ASSERT_EQ(MarkAt(x, y), sExpected) << c.nWidth << "x" << c.nHeight << " at " << x << "," << y;
                ASSERT_EQ(Stage().m_vItem[Stage().CellIndex(x, y)].m_sGraphic, sExpected);
            }
        EXPECT_EQ(Stage().m_nWidthDots, c.nWidth * 32);
    }

    // Growing left and shrinking left again gives the stage back.
    Stage().Reset();
    MarkCells();
    Stage().SetSize(25, 15, 1, 0);
    // The second call must cut on the left too. With bLeft 0 it would cut the right side, the five
    // empty columns would stay, and column 0 would read 0 instead of 301.
    Stage().SetSize(20, 15, 1, 0);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(MarkAt(x, 3), 1 + x + 300);
}

TEST_F(StageTest, SetSizeRefusesZeroAndKeepsAHeroThatFallsOff)
{
    // A refused size returns 0 and must leave both the dimensions and the cell storage as they
    // were.
    EXPECT_EQ(Stage().SetSize(0, 15, 0, 0), 0);
    EXPECT_EQ(Stage().m_nWidth, 20);
    EXPECT_EQ(Stage().m_vBlock.size(), 32u * 15u);

    cEdChara hero = Occupied<cEdChara>(9, "主人公");
    // An m_cControl of 0 is what makes an entry the hero; the enemies in these tests keep the
    // default value.
    hero.m_cControl = 0;
    Stage().PlaceCharaAt(18, 12, hero);
    // With both side flags 0, columns 0 to 9 and rows 0 to 9 remain, so the hero at (18, 12) loses
    // its cell. It must turn up at (0, 0) with its name intact, not vanish.
    ASSERT_EQ(Stage().SetSize(10, 10, 0, 0), 1);
    int nX = 0, nY = 0;
    ASSERT_EQ(Stage().GetPlayerPos(nX, nY), 1);
    EXPECT_EQ(nX, 0);
    EXPECT_EQ(nY, 0);
    EXPECT_EQ(Stage().m_vChara[0].m_strName, "主人公");
}

TEST_F(StageTest, HitLevelGivesTheSubSteps)
{
    struct
    {
        int nLevel, nSub;
        // The limit per sub-step is the limit divided by the sub-steps: level 15 gives 5 sub-steps
        // and 60 / 5 = 12.
        double dLimit, dPerSub;
    } const cases[] = {{15, 5, 60.0, 12.0}, {10, 10, 60.0, 6.0}, {1, 1, 6.0, 6.0}, {19, 9, 60.0, 60.0 / 9}};
    for (const auto& c : cases)
    {
        Stage().SetHitLevel(c.nLevel);
        EXPECT_EQ(Stage().m_nSubSteps, c.nSub) << c.nLevel;
        EXPECT_DOUBLE_EQ(Stage().m_dSpeedLimit, c.dLimit);
        EXPECT_DOUBLE_EQ(Stage().m_dSpeedLimitPerSub, c.dPerSub);
        EXPECT_DOUBLE_EQ(Stage().m_dSubSteps2, c.nSub * c.nSub);
        // Gravity is an acceleration, so it is divided by the square of the sub-steps: with 5 of
        // them the default 0.4 becomes 0.4 / 25 = 0.016.
        EXPECT_DOUBLE_EQ(Stage().m_dGravityPerSub2, 0.4 / (c.nSub * c.nSub));
        EXPECT_EQ(Stage().m_nSubSteps8, c.nSub * 8);
        EXPECT_EQ(Stage().m_nSubSteps6, c.nSub * 6);
    }
    // A damaged level never divides by zero.
    Stage().SetHitLevel(0);
    EXPECT_EQ(Stage().m_nSubSteps, 1);
}

TEST_F(StageTest, PlacingKeepsOneHero)
{
    cEdChara hero = Occupied<cEdChara>(1, "主人公");
    hero.m_cControl = 0;
    // Switched on beforehand so that the check after placing can tell that PlaceCharaAt clears
    // this flag in the placed entry.
    hero.m_bbInherit[1] = 1;
    cEdChara enemy = Occupied<cEdChara>(2, "敵");

    Stage().PlaceCharaAt(0, 0, enemy);
    Stage().PlaceCharaAt(3, 4, hero);
    EXPECT_EQ(Stage().m_vChara[Stage().CellIndex(3, 4)].m_bbInherit[1], 0);
    // Placing the hero a second time moves it: the old cell (3, 4) has to be empty afterwards.
    Stage().PlaceCharaAt(6, 6, hero);
    EXPECT_TRUE(Stage().m_vChara[Stage().CellIndex(3, 4)].IsEmpty());

    // Overwriting the hero's own cell must not leave the stage without one, so the hero is moved
    // to another cell.
    Stage().PlaceCharaAt(6, 6, enemy);
    int nX = 0, nY = 0;
    ASSERT_EQ(Stage().GetPlayerPos(nX, nY), 1);
    EXPECT_EQ(nX, 1); // the first empty cell; (0, 0) holds the enemy
    EXPECT_EQ(nY, 0);
    EXPECT_EQ(Stage().m_vChara[Stage().CellIndex(6, 6)].m_strName, "敵");
}

TEST_F(StageTest, KeepOnePlayerKeepsTheLastHero)
{
    cEdChara hero = Occupied<cEdChara>(1);
    hero.m_cControl = 0;
    for (int x : {2, 5, 9})
    {
        hero.m_nHp = x;
        // Written straight into the layer, because PlaceCharaAt would remove the earlier hero each
        // time and three at once could not be set up.
        Stage().m_vChara[Stage().CellIndex(x, 1)] = hero;
    }
    // The hero at column 9 survives as the last of the row. The other two cells are cleared, which
    // puts the graphic back to 0 and m_cControl back to 1.
    Stage().KeepOnePlayer();
    int nX = 0, nY = 0;
    Stage().FindFirstChara(nX, nY);
    EXPECT_EQ(nX, 9);
    EXPECT_EQ(Stage().m_vChara[Stage().CellIndex(2, 1)].m_sGraphic, 0);
    EXPECT_EQ(Stage().m_vChara[Stage().CellIndex(5, 1)].m_cControl, 1);
}

TEST_F(StageTest, ValidateCompletesAShortPaletteWithTheProjectDefaults)
{
    cEdBlock defBlock = Occupied<cEdBlock>(30, "デフォルト");
    m_Context.m_pDefBlock = &defBlock;
    m_Option.m_nDefInheritSource[cPrjOption::CASE_STAGE][cPrjOption::KIND_BLOCK] = INHERIT_COMMON;
    cVector<unsigned char> bbFlags(11, 0);
    // Flag 0 is the one that inherits the name. With the others off, the new entry takes its name
    // from the common palette but keeps graphic 30 from the default block.
    bbFlags[0] = 1;
    m_Option.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][cPrjOption::KIND_BLOCK] = bbFlags;
    Common().m_vBlock.resize(2);
    Common().m_vBlock[1] = Occupied<cEdBlock>(4, "コモン1");

    // Past the right edge on purpose: the limit is a column, so validation brings it down to 20 -
    // 1 = 19.
    Stage().m_nScrollLimit[cStage::LIMIT_RIGHT] = 500;
    // Valid indexes end at 9, so 10 is the first one out of range and falls back to 0.
    Stage().m_nBgm = 10; // the database holds 10
    Stage().Validate(m_Context);
    ASSERT_EQ(Stage().m_vBlockPalette.size(), 2u);
    const cEdBlock& entry = Stage().m_vBlockPalette[1];
    EXPECT_EQ(entry.m_sGraphic, 30);
    EXPECT_EQ(entry.m_cInheritSrc, INHERIT_COMMON);
    // The new entry points at the common entry with its own index, here 1.
    EXPECT_EQ(entry.m_sInheritIndex, 1);
    EXPECT_EQ(entry.m_strName, "コモン1");
    EXPECT_EQ(Stage().m_vCharaPalette.size(), 2u);
    EXPECT_EQ(Stage().m_nScrollLimit[cStage::LIMIT_RIGHT], 19);
    EXPECT_EQ(Stage().m_nBgm, 0);
    EXPECT_EQ(Stage().m_nSubSteps, 10);
}

TEST_F(StageTest, RefreshReachesPlacedEntriesThroughTheStagePaletteInOnePass)
{
    Common().m_vBlock.resize(3);
    Common().m_vBlock[2] = Occupied<cEdBlock>(5, "古い");
    Stage().m_vBlockPalette.resize(2);
    cEdBlock& entry = Stage().m_vBlockPalette[1];
    entry = Occupied<cEdBlock>(5);
    entry.m_cInheritSrc = INHERIT_COMMON;
    entry.m_sInheritIndex = 2;
    entry.m_bbInherit[0] = 1;
    // The cell does not know the common palette; it links to stage entry 1, which links to common
    // entry 2. If cells were refreshed before the palette, this one would copy the palette's still
    // empty name.
    cEdBlock& placed = Stage().m_vBlock[Stage().CellIndex(4, 4)];
    placed = Occupied<cEdBlock>(5);
    placed.m_cInheritSrc = INHERIT_STAGE;
    placed.m_sInheritIndex = 1;
    placed.m_bbInherit[0] = 1;

    Common().m_vBlock[2].m_strName = "新しい";
    Stage().RefreshBlockInherit(m_Context);
    EXPECT_EQ(Stage().m_vBlockPalette[1].m_strName, "新しい");
    EXPECT_EQ(Stage().m_vBlock[Stage().CellIndex(4, 4)].m_strName, "新しい");
}

TEST_F(StageTest, CopySettingsFromTakesSettingsAndDropsContents)
{
    cStage source;
    source.m_strName = "元";
    source.m_nTimeLimit = 321;
    // Differs from the default of five ones, so equality afterwards proves that the values were
    // copied.
    source.m_vnRanking.assign(5, 0);
    source.m_vVarName[7].m_strName = "変数";
    source.m_SubRec[cStage::SUBREC_ITEM].SetAll(1, 3);
    Stage().m_vBlock[0] = Occupied<cEdBlock>(1);
    Stage().CopySettingsFrom(source, 1);
    EXPECT_EQ(Stage().m_strName, "元");
    EXPECT_EQ(Stage().m_nTimeLimit, 321);
    EXPECT_EQ(Stage().m_vnRanking, cVector<int>(5, 0));
    EXPECT_EQ(Stage().m_vVarName[7].m_strName, "変数");
    EXPECT_EQ(Stage().m_SubRec[cStage::SUBREC_ITEM].m_nMargin[1], 3);
    // The layer has no cells at all now, rather than blank ones, so it needs a size again before
    // any cell is read.
    EXPECT_TRUE(Stage().m_vBlock.empty());
    EXPECT_TRUE(Stage().m_vItemPalette.empty());
}

// The whole refresh that the palette windows run after each edit: every kind, the stage palette
// before the cells, empty entries left alone, and the validation only when asked.
TEST_F(StageTest, RefreshAllReachesEveryKindAndValidatesOnlyWhenAsked)
{
    // Runs without validation first, then with it. The palettes and cells are rebuilt in each
    // pass, since the refresh itself changes names and links.
    for (int bValidate = 0; bValidate <= 1; ++bValidate)
    {
        SCOPED_TRACE(bValidate);
        Common().m_vBlock.assign(3, cEdBlock());
        Common().m_vBlock[2] = Occupied<cEdBlock>(5, "コモン");
        Common().m_vItem.assign(2, cEdItem());
        Common().m_vItem[1] = Occupied<cEdItem>(6, "共通品");
        Stage().m_vBlockPalette.assign(2, cEdBlock());
        Stage().m_vItemPalette.assign(2, cEdItem());
        Stage().m_vCharaPalette.assign(2, cEdChara());
        Stage().m_vCharaPalette[1] = Occupied<cEdChara>(7, "段キャラ");

        cEdBlock& entry = Stage().m_vBlockPalette[1];
        entry = Occupied<cEdBlock>(5);
        entry.m_cInheritSrc = INHERIT_COMMON;
        entry.m_sInheritIndex = 2;
        entry.m_bbInherit[0] = 1;
        cEdBlock& placed = Stage().m_vBlock[Stage().CellIndex(1, 1)];
        placed = Occupied<cEdBlock>(5);
        placed.m_cInheritSrc = INHERIT_STAGE;
        placed.m_sInheritIndex = 1;
        placed.m_bbInherit[0] = 1;
        // An empty cell is never refreshed.
        cEdBlock& empty = Stage().m_vBlock[Stage().CellIndex(2, 1)];
        empty = cEdBlock();
        // Link and flag are set just as in the placed cell, so the missing graphic is all that
        // keeps the name from being filled in.
        empty.m_cInheritSrc = INHERIT_STAGE;
        empty.m_sInheritIndex = 1;
        empty.m_bbInherit[0] = 1;
        cEdChara& chara = Stage().m_vChara[Stage().CellIndex(3, 1)];
        chara = Occupied<cEdChara>(7);
        chara.m_cInheritSrc = INHERIT_STAGE;
        chara.m_sInheritIndex = 1;
        chara.m_bbInherit[0] = 1;
        cEdItem& item = Stage().m_vItem[Stage().CellIndex(4, 1)];
        item = Occupied<cEdItem>(6);
        // Links straight to the common palette. Entry 1 of the stage's item palette is blank, so
        // looking there by mistake would give an empty name.
        item.m_cInheritSrc = INHERIT_COMMON;
        item.m_sInheritIndex = 1;
        item.m_bbInherit[0] = 1;
        // A source past the end of the stage palette.
        cEdItem& stale = Stage().m_vItem[Stage().CellIndex(5, 1)];
        stale = Occupied<cEdItem>(6, "古い");
        stale.m_cInheritSrc = INHERIT_STAGE;
        // The palette has 2 entries, so index 9 has no source. The link is dropped to 0, but the
        // entry keeps the name it already had.
        stale.m_sInheritIndex = 9;
        // A held item past the end of the stage's item palette, which only the validation sees.
        cEdBlock& holder = Stage().m_vBlock[Stage().CellIndex(6, 1)];
        holder = Occupied<cEdBlock>(3);
        holder.m_cItemSrc = INHERIT_STAGE;
        holder.m_sItemIndex = 5;

        Stage().RefreshAllInherit(m_Context, bValidate);
        EXPECT_EQ(Stage().m_vBlockPalette[1].m_strName, "コモン");
        EXPECT_EQ(placed.m_strName, "コモン");
        EXPECT_EQ(empty.m_strName, "");
        EXPECT_EQ(chara.m_strName, "段キャラ");
        EXPECT_EQ(item.m_strName, "共通品");
        EXPECT_EQ(stale.m_strName, "古い");
        EXPECT_EQ(stale.m_cInheritSrc, 0);
        // Without validation the bad held item must stay as it is: a plain refresh follows
        // inheritance links and leaves item links alone.
        EXPECT_EQ(holder.m_cItemSrc, bValidate ? 0 : INHERIT_STAGE);
        EXPECT_EQ(holder.m_sItemIndex, bValidate ? 0 : 5);
    }
}

TEST_F(StageTest, CommonRefreshAllDropsSourcesPastTheEndAndValidatesOnlyWhenAsked)
{
    for (int bValidate = 0; bValidate <= 1; ++bValidate)
    {
        SCOPED_TRACE(bValidate);
        Common().m_vChara.assign(3, cEdChara());
        cEdChara& chara = Common().m_vChara[2];
        chara = Occupied<cEdChara>(4, "仲間");
        chara.m_cInheritSrc = INHERIT_COMMON;
        // Index 7 is past the 3 common charas, so the link is dropped in both passes while the
        // name stays.
        chara.m_sInheritIndex = 7;
        Common().m_vItem.assign(2, cEdItem());
        Common().m_vBlock.assign(2, cEdBlock());
        cEdBlock& holder = Common().m_vBlock[1];
        holder = Occupied<cEdBlock>(3);
        holder.m_cItemSrc = INHERIT_COMMON;
        // Index 4 is past the 2 common items; it survives the plain refresh and becomes 0 when
        // validation is asked for.
        holder.m_sItemIndex = 4;
        Common().RefreshAllInherit(m_Context, bValidate);
        EXPECT_EQ(chara.m_cInheritSrc, 0);
        EXPECT_EQ(chara.m_strName, "仲間");
        EXPECT_EQ(holder.m_sItemIndex, bValidate ? 0 : 4);
    }
}

} // namespace
