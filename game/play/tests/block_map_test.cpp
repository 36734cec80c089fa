// The block map on the play-scene fixture: the cell index, the cells' shared entries and their own
// latches, and what a cell's block does to a faction.
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/play/block_map.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/cond.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using playtest::cCharaSpec;

// Stage variable nVar = nValue.
cCond StageVarIs(int nVar, int nValue)
{
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_cCompare = 0;
    cond.m_sLeftVar = static_cast<short>(nVar);
    cond.m_nValue = nValue;
    return cond;
}

// The HP of the character the conditions speak of = nValue.
cCond OwnHpIs(int nValue)
{
    cCond cond;
    cond.m_cKind = COND_STATUS;
    cond.m_cCompare = 0;
    cond.m_cLeftKind = 0;
    cond.m_cLeftObject = 0;
    cond.m_cLeftStatus = STATUS_HP;
    cond.m_cRightKind = 0;
    cond.m_nValue = nValue;
    return cond;
}

class cBlockMapTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        cCharaSpec spec;
        spec.m_nColumn = 3;
        spec.m_nRow = 5;
        spec.m_nFaction = 0;
        m_pPlayer = &AddPlayer(spec);
        m_pPlayer->m_nHP = 40;
    }

    cPlayerChara* m_pPlayer = nullptr;
};

TEST_F(cBlockMapTest, CellIndexRule)
{
    // 40 blocks wide: 60 map columns, a pitch of 64.
    ASSERT_EQ(Scene().m_ScrollX.m_nPitchShift, 6);
    EXPECT_EQ(BlockCellIndex(0, 0), 0);
    EXPECT_EQ(BlockCellIndex(31, 31), 0);
    EXPECT_EQ(BlockCellIndex(32, 31), 1);
    EXPECT_EQ(BlockCellIndex(32, 32), 65);
    EXPECT_EQ(BlockCellIndex(100, 70), 2 * 64 + 3);
    // Arithmetic shifts: a dot left of the map is column -1, the last cell of the row above.
    EXPECT_EQ(BlockCellIndex(-1, 64), 2 * 64 - 1);
    EXPECT_EQ(BlockCellIndex(0, -1), -64);
    // Doubles are truncated toward zero first: -0.5 is dot 0.
    EXPECT_EQ(BlockCellIndexAt(-0.5, 32.9), 64);
    EXPECT_EQ(BlockCellIndexAt(63.99, 95.99), 2 * 64 + 1);
    EXPECT_EQ(BlockCellIndexOfCell(5, 3), 3 * 64 + 5);

    // The map: (height + 20) rows of one pitch; the fixture's floor lies in the stage's last row.
    EXPECT_EQ(g_BlockMap.size(), static_cast<size_t>(40 * 64));
    EXPECT_EQ(CellAt(0, 19)->m_cBlockType, 1);
    EXPECT_EQ(CellAt(39, 19)->m_cBlockType, 1);
    EXPECT_EQ(CellAt(6, 18)->m_sGraphic, 2);
    EXPECT_EQ(CellAt(5, 18)->m_cBlockType, 0);
    EXPECT_EQ(CellAt(5, 18)->m_sGraphic, 0);
    EXPECT_EQ(CellAt(-10, -10)->m_cBlockType, 0);
}

TEST_F(cBlockMapTest, CopiesShareTheEntryAndKeepTheirLatch)
{
    cEdBlock entry = MakeBlock(1);
    entry.m_vCond.push_back(StageVarIs(3, 1));
    BlockCell& cell = PutBlock(4, 4, entry);
    EXPECT_EQ(cell.m_bCondMet, 0);
    Scene().m_StageVars.At(3) = 1;
    EXPECT_EQ(Scene().CheckBlockConds(cell), 1);
    EXPECT_EQ(cell.m_bCondMet, 1);

    // A cell saved and put back is the same cell again, latch included.
    const BlockCell saved = cell;
    EXPECT_TRUE(saved.SharesEntry(cell));
    EXPECT_EQ(saved.m_bCondMet, 1);
    cell = BlockCell();
    EXPECT_EQ(cell->m_cBlockType, 0);
    EXPECT_EQ(cell.m_bCondMet, 0);
    cell = saved;
    EXPECT_EQ(cell.m_bCondMet, 1);
    EXPECT_EQ(cell->m_vCond.size(), 1u);

    // A cell made from an entry has its own copy of it, not yet met; changing the source entry
    // afterwards changes no cell.
    BlockCell fresh(cell.Entry());
    EXPECT_FALSE(fresh.SharesEntry(cell));
    EXPECT_EQ(fresh.m_bCondMet, 0);
    entry.m_cBlockType = 2;
    EXPECT_EQ(cell->m_cBlockType, 1);

    // Empty cells share the one empty block.
    EXPECT_TRUE(CellAt(1, 1).SharesEntry(CellAt(2, 2)));
}

TEST_F(cBlockMapTest, ARestartsMapHoldsOnlyTheStagesBlocksAgain)
{
    // The run changed its map: a block put where the stage has none, a placed block latched.
    cEdBlock entry = MakeBlock(1);
    entry.m_vCond.push_back(StageVarIs(3, 1));
    PutBlock(8, 8, entry);
    CellAt(8, 8).m_bCondMet = 1;
    CellAt(0, 19).m_bCondMet = 1;
    const BlockCell* pFirst = &CellAt(0, 0);

    // The same stage again: the same cells, as the stage's blocks make them.
    ASSERT_TRUE(BuildBlockMap(g_LoadedStage, Scene().m_ScrollY.m_nPitch, Scene().m_ScrollX.m_nPitchShift));
    EXPECT_EQ(g_BlockMap.size(), static_cast<size_t>(40 * 64));
    EXPECT_EQ(&CellAt(0, 0), pFirst) << "the map's memory serves again";
    EXPECT_EQ(CellAt(8, 8)->m_cBlockType, 0);
    EXPECT_TRUE(CellAt(8, 8)->m_vCond.empty());
    EXPECT_EQ(CellAt(8, 8).m_bCondMet, 0);
    EXPECT_TRUE(CellAt(8, 8).SharesEntry(CellAt(1, 1)));
    EXPECT_EQ(CellAt(0, 19)->m_cBlockType, 1);
    EXPECT_EQ(CellAt(0, 19).m_bCondMet, 0);
    EXPECT_EQ(CellAt(6, 18)->m_sGraphic, 2);

    // A stage of another size gets a map of its size, every cell empty but the stage's blocks.
    ASSERT_TRUE(
        BuildBlockMap(g_LoadedStage, Scene().m_ScrollY.m_nPitch + 2, Scene().m_ScrollX.m_nPitchShift));
    EXPECT_EQ(g_BlockMap.size(), static_cast<size_t>(42 * 64));
    EXPECT_EQ(CellAt(0, 19)->m_cBlockType, 1);
    EXPECT_EQ(CellAt(8, 8)->m_cBlockType, 0);
    EXPECT_EQ(g_BlockMap.back()->m_cBlockType, 0);
    EXPECT_EQ(g_BlockMap.back().m_bCondMet, 0);
}

// Every member of two entries, position aside, as the game reads a cell's block.
void ExpectSameBlock(const cEdBlock& a, const cEdBlock& b, const std::string& strCase)
{
    EXPECT_EQ(a.m_cInheritSrc, b.m_cInheritSrc) << strCase;
    EXPECT_EQ(a.m_sInheritIndex, b.m_sInheritIndex) << strCase;
    EXPECT_EQ(a.m_strName, b.m_strName) << strCase;
    EXPECT_EQ(a.m_cCondType, b.m_cCondType) << strCase;
    EXPECT_EQ(a.m_bCondLatch, b.m_bCondLatch) << strCase;
    EXPECT_TRUE(a.m_bbInherit == b.m_bbInherit) << strCase;
    EXPECT_EQ(a.m_vCond.size(), b.m_vCond.size()) << strCase;
    EXPECT_EQ(a.m_sGraphic, b.m_sGraphic) << strCase;
    EXPECT_EQ(a.m_cGraphicKind, b.m_cGraphicKind) << strCase;
    EXPECT_EQ(a.m_sFrame, b.m_sFrame) << strCase;
    EXPECT_EQ(a.m_bFront, b.m_bFront) << strCase;
    EXPECT_EQ(a.m_bTransparent, b.m_bTransparent) << strCase;
    EXPECT_EQ(a.m_cMarkMode, b.m_cMarkMode) << strCase;
    EXPECT_EQ(a.m_sMark, b.m_sMark) << strCase;
    EXPECT_EQ(a.m_cBlockType, b.m_cBlockType) << strCase;
    EXPECT_EQ(a.m_cIneffectFaction, b.m_cIneffectFaction) << strCase;
    EXPECT_EQ(a.m_cAction, b.m_cAction) << strCase;
    EXPECT_EQ(a.m_nActionX, b.m_nActionX) << strCase;
    EXPECT_EQ(a.m_cItemSrc, b.m_cItemSrc) << strCase;
    EXPECT_EQ(a.m_sItemIndex, b.m_sItemIndex) << strCase;
    EXPECT_EQ(a.m_bSummonLock, b.m_bSummonLock) << strCase;
}

TEST_F(cBlockMapTest, EqualPlacedBlocksShareOneEntryAndEveryCellReadsItsOwnBlock)
{
    // A stage of blocks that differ from a base block in one member each, every kind placed in
    // several cells, and a block with conditions placed twice.
    using cChange = void (*)(cEdBlock&);
    const cChange changes[] = {
        [](cEdBlock&) {},
        [](cEdBlock& b) { b.m_sGraphic = 7; },
        [](cEdBlock& b) { b.m_cGraphicKind = 1; },
        [](cEdBlock& b) { b.m_sFrame = 3; },
        [](cEdBlock& b) { b.m_bFront = 1; },
        [](cEdBlock& b) { b.m_bTransparent = 1; },
        [](cEdBlock& b) { b.m_cMarkMode = 1; },
        [](cEdBlock& b) { b.m_sMark = 4; },
        [](cEdBlock& b) { b.m_cBlockType = 2; },
        [](cEdBlock& b) { b.m_cIneffectFaction = 3; },
        [](cEdBlock& b) { b.m_cAction = 2; },
        [](cEdBlock& b) { b.m_nActionX = 9; },
        [](cEdBlock& b) { b.m_cItemSrc = 1; },
        [](cEdBlock& b) { b.m_sItemIndex = 5; },
        [](cEdBlock& b) { b.m_bSummonLock = 1; },
        [](cEdBlock& b) { b.m_strName = "x"; },
        [](cEdBlock& b) { b.m_cInheritSrc = 1; },
        [](cEdBlock& b) { b.m_sInheritIndex = 2; },
        [](cEdBlock& b) { b.m_cCondType = 1; },
        [](cEdBlock& b) { b.m_bCondLatch = 1; },
        [](cEdBlock& b) { b.m_bbInherit[2] = 1; },
        [](cEdBlock& b) { b.m_vCond.push_back(StageVarIs(1, 1)); },
    };
    constexpr int kKinds = static_cast<int>(sizeof changes / sizeof changes[0]);
    cStage& stage = g_LoadedStage;
    stage.m_vBlock.clear();
    struct cPlaced
    {
        int m_nKind, m_nColumn, m_nRow;
    };
    std::vector<cPlaced> placed;
    for (int i = 0; i < 3 * kKinds; ++i)
    {
        const cPlaced p{(i * 7) % kKinds, i % 40, i / 40};
        cEdBlock block = MakeBlock(1);
        changes[p.m_nKind](block);
        block.m_sX = static_cast<short>(p.m_nColumn);
        block.m_sY = static_cast<short>(p.m_nRow);
        stage.m_vBlock.push_back(block);
        placed.push_back(p);
    }
    ASSERT_TRUE(BuildBlockMap(stage, Scene().m_ScrollY.m_nPitch, Scene().m_ScrollX.m_nPitchShift));

    for (size_t i = 0; i < placed.size(); ++i)
    {
        const BlockCell& cell = CellAt(placed[i].m_nColumn, placed[i].m_nRow);
        // What a cell of its own copy would read.
        ExpectSameBlock(cell.Entry(), BlockCell(stage.m_vBlock[i]).Entry(), "cell " + std::to_string(i));
        for (size_t j = 0; j < placed.size(); ++j)
        {
            const bool bSameKind = placed[i].m_nKind == placed[j].m_nKind;
            const bool bConds = !stage.m_vBlock[i].m_vCond.empty();
            EXPECT_EQ(cell.SharesEntry(CellAt(placed[j].m_nColumn, placed[j].m_nRow)),
                      i == j || (bSameKind && !bConds))
                << i << " and " << j;
        }
    }
}

TEST_F(cBlockMapTest, HitKindOfACell)
{
    struct
    {
        const char* pszCase;
        int nType;
        int nIneffect;
        int nFaction;
        int nKind;
    } const cases[] = {
        {"no hit", 0, -1, 1, 0},
        {"hits", 1, -1, 1, 1},
        {"deadly", 2, -1, 1, 2},
        {"disabled for the faction", 1, 1, 1, 0},
        {"deadly but disabled", 2, 3, 3, 0},
        {"disabled for another faction", 2, 3, 1, 2},
        {"disabled faction 0", 1, 0, 0, 0},
        // A stored 255 is the signed byte -1: no faction is disabled.
        {"stored 255", 1, 255, 0, 1},
        {"stored 255, faction 7", 1, 255, 7, 1},
    };
    for (const auto& c : cases)
    {
        cEdBlock block = MakeBlock(c.nType, static_cast<signed char>(c.nIneffect));
        BlockCell& cell = PutBlock(9, 9, block);
        EXPECT_EQ(BlockHitKind(cell, c.nFaction), c.nKind) << c.pszCase;
    }
}

TEST_F(cBlockMapTest, ConditionsDecideWhetherTheBlockIsThere)
{
    cVector<int32_t>& vars = Scene().m_StageVars;
    for (int bOnceTrue : {0, 1})
    {
        cEdBlock entry = MakeBlock(1);
        entry.m_vCond.push_back(StageVarIs(5, 1));
        entry.m_bCondLatch = static_cast<unsigned char>(bOnceTrue);
        BlockCell& cell = PutBlock(9, 9, entry);
        vars.At(5) = 0;
        EXPECT_EQ(BlockHitKind(cell, 1), 0) << bOnceTrue;
        EXPECT_EQ(cell.m_bCondMet, 0) << bOnceTrue;
        vars.At(5) = 1;
        EXPECT_EQ(BlockHitKind(cell, 1), 1) << bOnceTrue;
        EXPECT_EQ(cell.m_bCondMet, 1) << bOnceTrue;
        // The conditions fail again: only a once-true block stays.
        vars.At(5) = 2;
        EXPECT_EQ(BlockHitKind(cell, 1), bOnceTrue) << bOnceTrue;
        EXPECT_EQ(cell.m_bCondMet, 1) << bOnceTrue;
        // The latch is the cell's own: another cell of the same entry has not met them.
        BlockCell other(cell.Entry());
        EXPECT_EQ(BlockHitKind(other, 1), 0) << bOnceTrue;
    }

    // Judge type 1: one condition of the list is enough; type 0 needs all.
    cEdBlock either = MakeBlock(2);
    either.m_vCond.push_back(StageVarIs(6, 1));
    either.m_vCond.push_back(StageVarIs(7, 1));
    vars.At(6) = 0;
    vars.At(7) = 1;
    either.m_cCondType = 1;
    EXPECT_EQ(BlockHitKind(PutBlock(9, 9, either), 1), 2);
    either.m_cCondType = 0;
    EXPECT_EQ(BlockHitKind(PutBlock(9, 9, either), 1), 0);

    // The disabled faction is only asked once the block is there; the latch is set either way.
    cEdBlock disabled = MakeBlock(1, 1);
    disabled.m_vCond.push_back(StageVarIs(6, 0));
    BlockCell& cell = PutBlock(9, 9, disabled);
    EXPECT_EQ(BlockHitKind(cell, 1), 0);
    EXPECT_EQ(cell.m_bCondMet, 1);
    EXPECT_EQ(BlockHitKind(cell, 2), 1);
}

TEST_F(cBlockMapTest, ConditionsSpeakOfPlayerOne)
{
    cCharaSpec spec;
    spec.m_nColumn = 12;
    spec.m_nRow = 5;
    cStageChara& enemy = AddStageChara(spec);
    enemy.m_nHP = 7;
    cEdBlock entry = MakeBlock(1);
    entry.m_vCond.push_back(OwnHpIs(40));
    // Asked for the enemy's faction, the block still looks at player 1's HP.
    EXPECT_EQ(BlockHitKind(PutBlock(9, 9, entry), enemy.m_nFaction), 1);
    m_pPlayer->m_nHP = 7;
    EXPECT_EQ(BlockHitKind(PutBlock(9, 9, entry), enemy.m_nFaction), 0);

    // With no player at all nothing can hold.
    g_PlayerCharas.clear();
    Scene().m_FactionCharas.At(0).clear();
    EXPECT_EQ(Scene().CheckBlockConds(PutBlock(9, 9, entry)), 0);
    EXPECT_EQ(Scene().CheckBlockConds(PutBlock(9, 9, MakeBlock(1))), 1);
}

TEST_F(cBlockMapTest, BlockAtTheCornerCells)
{
    cCharaSpec spec;
    spec.m_nColumn = 20;
    spec.m_nRow = 5;
    spec.m_nFaction = 2;
    spec.m_nBoxW = 40;
    spec.m_nBoxH = 40;
    cStageChara& chara = AddStageChara(spec);
    chara.m_dX = MapX(20) + 10;
    chara.m_dY = MapY(5) + 10;
    chara.ClampX(2);
    chara.ClampY(2);
    // The box spans two columns and two rows of the map.
    ASSERT_EQ(chara.m_nCellR - chara.m_nCellL, 1);
    ASSERT_EQ(chara.m_nCellB - chara.m_nCellT, 1);
    EXPECT_EQ(chara.BlockAtCorners(), 0);
    const int nCol = chara.m_nCellL - 10, nRow = chara.m_nCellT - 10;
    for (const auto& corner : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}})
    {
        ClearBlocks();
        PutBlock(nCol + corner.first, nRow + corner.second, 1);
        EXPECT_EQ(chara.BlockAtCorners(), 1) << corner.first << "," << corner.second;
        // Disabled for the character's faction, or a block that does not hit: nothing there.
        PutBlock(nCol + corner.first, nRow + corner.second, MakeBlock(1, 2));
        EXPECT_EQ(chara.BlockAtCorners(), 0);
        PutBlock(nCol + corner.first, nRow + corner.second, 0);
        EXPECT_EQ(chara.BlockAtCorners(), 0);
    }
    // Given cells instead of the object's own.
    PutBlock(30, 2, 2);
    EXPECT_EQ(chara.BlockAtCells(40, 0, 50, 12), 1);
    EXPECT_EQ(chara.BlockAtCells(40, 0, 50, 11), 0);
}

} // namespace
