// The summons in a running stage: blocks put, erased and toggled with the check of what they would
// bury and its protections, summoned characters with their clones, links, lifetimes and faction
// lists, summoned items, and the summon commands' formations handing their places to the spawners.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "game/play/shot_fire.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

// Exercises the scene's block, character and item spawners in two ways: called directly on the
// scene, and through the summon commands of a firing character. The block tests read back the
// result, the cell, the safe steps of whoever stands there and the list of toggled cells. That
// list links one call to the next: a toggle skips a cell already listed, so the list has to be
// cleared before a new run. The common palettes and switches are globals, which the fixture saves
// or resets around each test.
constexpr int kPut = 0;
constexpr int kErase = 1;
constexpr int kToggle = 2;

class SpawnTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        // The common palettes outlive the test, so whole copies are taken before anything
        // overwrites them, and TearDown puts them back.
        m_SavedCommonBlocks = g_CommonPalette.m_vBlock;
        m_SavedCommonCharas = g_CommonPalette.m_vChara;
        m_SavedCommonItems = g_CommonPalette.m_vItem;
        cEdBlock empty;
        empty.m_sGraphic = 0;
        empty.m_cBlockType = 0;
        g_CommonPalette.m_vBlock.assign(1, empty);
        g_SystemData.m_nCompat616 = 0;
        g_SystemData.m_nCompat759Move = 0;
        m_Block = MakeBlock(1);
    }
    void TearDown() override
    {
        g_StageItems.clear();
        g_CommonPalette.m_vBlock = m_SavedCommonBlocks;
        g_CommonPalette.m_vChara = m_SavedCommonCharas;
        g_CommonPalette.m_vItem = m_SavedCommonItems;
        g_SystemData.m_nCompat616 = 0;
        g_SystemData.m_nCompat759Move = 0;
        cPlaySceneTest::TearDown();
    }

    // Builds the record that SummonBlock takes its mode and protections from. With bFailOnHero or
    // bFailOnEnemy set, a block that would bury a player or another character is taken out again
    // and the call returns 0.
    static cEdShot Summon(int nMode, int bFailOnHero = 0, int bFailOnEnemy = 0)
    {
        cEdShot cmd;
        cmd.m_cSummonMode = static_cast<unsigned char>(nMode);
        cmd.m_bFailOnHero = static_cast<unsigned char>(bFailOnHero);
        cmd.m_bFailOnEnemy = static_cast<unsigned char>(bFailOnEnemy);
        return cmd;
    }
    // A summon at the top-left dot of a stage cell lands in that cell.
    int SummonAt(int nColumn, int nRow, const cEdShot& cmd)
    {
        return Scene().SummonBlock(static_cast<int>(MapX(nColumn)), static_cast<int>(MapY(nRow)), cmd,
                                   m_Block);
    }
    // A block with appearance conditions, which cannot hold without a player 1.
    static cEdBlock BlockWithConds(int bSummonLock)
    {
        cEdBlock block = MakeBlock(1);
        block.m_bSummonLock = static_cast<unsigned char>(bSummonLock);
        cCond cond;
        cond.m_cKind = COND_COMMON_VAR;
        block.m_vCond.push_back(cond);
        return block;
    }
    // Faction 3 differs from the 2 and 5 used by the command tests, so a result shows where a
    // faction came from, and the score of 40 lets a test see it dropped. The entry can be summoned
    // only while m_cControl is not 0.
    static cEdChara CharaEntry(int nClones = 0)
    {
        cEdChara entry;
        entry.m_sGraphic = 1;
        entry.m_cControl = 1;
        entry.m_cFaction = 3;
        entry.m_cClone = static_cast<signed char>(nClones);
        entry.m_nScore = 40;
        return entry;
    }

    cEdBlock m_Block;
    cVector<cEdBlock> m_SavedCommonBlocks;
    cVector<cEdChara> m_SavedCommonCharas;
    cVector<cEdItem> m_SavedCommonItems;
};

TEST_F(SpawnTest, BlocksArePutErasedAndToggledOncePerCell)
{
    EXPECT_EQ(SummonAt(3, 5, Summon(kPut)), 1);
    EXPECT_EQ(CellAt(3, 5)->m_cBlockType, 1);
    EXPECT_EQ(CellAt(3, 5).m_bCondMet, 0);
    EXPECT_EQ(SummonAt(3, 5, Summon(kErase)), 1);
    EXPECT_TRUE(CellAt(3, 5)->IsEmpty());

    // Toggling: an empty cell receives the block, a cell toggled in this run is left alone, a cell
    // holding a block is emptied.
    EXPECT_EQ(SummonAt(4, 5, Summon(kToggle)), 1);
    EXPECT_EQ(CellAt(4, 5)->m_cBlockType, 1);
    // The cell is already in m_ToggledCells, so the second toggle neither erases the block nor
    // adds another entry.
    EXPECT_EQ(SummonAt(4, 5, Summon(kToggle)), 0);
    EXPECT_EQ(CellAt(4, 5)->m_cBlockType, 1);
    PutBlock(6, 5, 1);
    EXPECT_EQ(SummonAt(6, 5, Summon(kToggle)), 1);
    EXPECT_TRUE(CellAt(6, 5)->IsEmpty());
    // Columns 4 and 6 are listed once each. The refused repeat added nothing, and neither did the
    // put and the erase in column 3.
    EXPECT_EQ(Scene().m_ToggledCells.Count(), 2);
    Scene().m_ToggledCells.clear();
    EXPECT_EQ(SummonAt(4, 5, Summon(kToggle)), 1);
    EXPECT_TRUE(CellAt(4, 5)->IsEmpty());

    EXPECT_EQ(SummonAt(7, 5, Summon(9)), 0) << "an unknown mode does nothing";
    EXPECT_TRUE(CellAt(7, 5)->IsEmpty());
}

TEST_F(SpawnTest, PlacesOutsideTheMapAreIgnored)
{
    const int nCells = g_BlockMap.Count();
    const int nRight = Scene().m_ScrollX.m_nPitch * 32; // past the last column of a row
    const int nBelow = Scene().m_ScrollY.m_nPitch * 32;
    // Each pair has one coordinate outside the map and the other at 64, which is inside, so the
    // four sides are tested one at a time.
    for (const auto& xy : {std::pair<int, int>{nRight, 64}, {-100, 64}, {64, nBelow}, {64, -100}})
        EXPECT_EQ(Scene().SummonBlock(xy.first, xy.second, Summon(kPut), m_Block), 0)
            << xy.first << " " << xy.second;
    EXPECT_EQ(g_BlockMap.Count(), nCells);
    // Rounded to the nearest cell: half a block and a half dot.
    EXPECT_EQ(Scene().SummonBlock(static_cast<int>(MapX(2)) + 15, static_cast<int>(MapY(2)) - 16,
                                  Summon(kPut), m_Block),
              1);
    // An x 15 dots right of the cell's corner and a y 16 dots above it both still round to column
    // 2, row 2.
    EXPECT_EQ(CellAt(2, 2)->m_cBlockType, 1);
}

TEST_F(SpawnTest, ALockedCellRefusesSummonsWhileItsBlockIsThere)
{
    struct
    {
        const char* pszWhat;
        cEdBlock block;
        // Copied into m_nCompat616. When it is on, a locked block refuses the summon even while
        // its conditions are unmet; when off, it refuses only while it is present.
        int bOldSwitch;
        int nResult;
    } cases[] = {
        {"locked block present",
         []
         {
             cEdBlock b = MakeBlock(1);
             b.m_bSummonLock = 1;
             return b;
         }(),
         0, 0},
        {"locked block absent (conditions unmet)", BlockWithConds(1), 0, 1},
        {"locked block absent, old switch", BlockWithConds(1), 1, 0},
        {"unlocked block", MakeBlock(1), 0, 1},
    };
    for (auto& c : cases)
    {
        // Each case needs its own block put in first, because a successful erase in the case
        // before leaves the cell empty.
        PutBlock(5, 5, c.block);
        g_SystemData.m_nCompat616 = c.bOldSwitch;
        EXPECT_EQ(SummonAt(5, 5, Summon(kErase)), c.nResult) << c.pszWhat;
        EXPECT_EQ(CellAt(5, 5)->IsEmpty(), c.nResult == 1) << c.pszWhat;
    }
}

TEST_F(SpawnTest, BuriedObjectsAreKeptSafeAndProtectionsUndoThePlacement)
{
    playtest::cCharaSpec at;
    at.m_nColumn = 5;
    at.m_nRow = 5;
    cPlayerChara& player = AddPlayer(at);
    at.m_nColumn = 8;
    cStageChara& chara = AddStageChara(at);
    at.m_nColumn = 10;
    cStageChara& idle = AddStageChara(at);
    idle.m_bActive = 0;

    // Without protection the block goes in and the player is kept safe for two sub-steps.
    EXPECT_EQ(SummonAt(5, 5, Summon(kPut)), 1);
    EXPECT_EQ(CellAt(5, 5)->m_cBlockType, 1);
    EXPECT_EQ(player.m_nSafeSteps, 2);

    // Protecting players: the old cell comes back; protecting charas does not save a player.
    CellAt(5, 5) = BlockCell();
    // Set back to 0 so that the 2 found below can only come from the refused summon.
    player.m_nSafeSteps = 0;
    EXPECT_EQ(SummonAt(5, 5, Summon(kPut, 1, 0)), 0);
    EXPECT_TRUE(CellAt(5, 5)->IsEmpty());
    // A refused summon still grants the safe steps, although the block is gone again.
    EXPECT_EQ(player.m_nSafeSteps, 2);
    EXPECT_EQ(SummonAt(5, 5, Summon(kPut, 0, 1)), 1);
    CellAt(5, 5) = BlockCell();

    // The same for a chara; an inactive one and a dead one are not there to bury.
    EXPECT_EQ(SummonAt(8, 5, Summon(kPut, 0, 1)), 0);
    EXPECT_EQ(chara.m_nSafeSteps, 2);
    chara.m_bDead = 1;
    EXPECT_EQ(SummonAt(8, 5, Summon(kPut, 0, 1)), 1);
    EXPECT_EQ(SummonAt(10, 5, Summon(kPut, 1, 1)), 1);
    EXPECT_EQ(idle.m_nSafeSteps, 0);

    // A block that does not hit the faction buries nothing; one that was undone is not toggled.
    cEdBlock passable = MakeBlock(1, chara.m_nFaction);
    chara.m_bDead = 0;
    CellAt(8, 5) = BlockCell();
    EXPECT_EQ(Scene().SummonBlock(static_cast<int>(MapX(8)), static_cast<int>(MapY(5)), Summon(kPut, 0, 1),
                                  passable),
              1);
    CellAt(8, 5) = BlockCell();
    EXPECT_EQ(SummonAt(8, 5, Summon(kToggle, 0, 1)), 0);
    // A listed cell would be skipped for the rest of the run, so a toggle that was undone must not
    // be listed.
    EXPECT_TRUE(Scene().m_ToggledCells.empty());
    EXPECT_EQ(SummonAt(8, 5, Summon(kToggle, 0, 1)), 0) << "still free to try again";
}

TEST_F(SpawnTest, AVolleyOfBlocksBuriesAndTogglesAsSingleSummonsDo)
{
    // Characters along rows 5 and 6, two in each cell, some of them dead, hidden or of a faction the
    // block lets pass.
    playtest::cCharaSpec at;
    at.m_nColumn = 1;
    at.m_nRow = 5;
    cPlayerChara& player = AddPlayer(at);
    std::vector<cStageChara*> charas;
    for (int i = 0; i < 24; ++i)
    {
        // i / 12 picks the row and i % 6 the column, which puts two characters in each of 12
        // cells. Characters 3 and 9 share column 5, row 5: the first is dead (3 % 7 == 3) and the
        // second inactive (9 % 5 == 4), so that cell has nobody to bury.
        at.m_nColumn = 2 + i % 6;
        at.m_nRow = 5 + i / 12;
        at.m_nFaction = 1 + i % 3;
        cStageChara& chara = AddStageChara(at);
        chara.m_bDead = i % 7 == 3;
        chara.m_bActive = i % 5 != 4;
        charas.push_back(&chara);
    }
    const cEdBlock passable = MakeBlock(1, 2);
    struct cShot
    {
        int m_nColumn, m_nRow, m_nMode, bFailOnEnemy;
        const cEdBlock* m_pBlock;
    };
    // 16 columns x 4 rows give 64 summons. Column 5, row 5 is a put (10 % 3 = 1) that protects
    // characters (5 % 4 = 1) and uses m_Block; column 2, row 4 is a toggle (6 % 3 = 0) without
    // protection that uses the passable block.
    std::vector<cShot> volley;
    for (int nColumn = 0; nColumn < 16; ++nColumn)
        for (int nRow = 4; nRow < 8; ++nRow)
            volley.push_back({nColumn, nRow, (nColumn + nRow) % 3 == 0 ? kToggle : kPut, nColumn % 4 == 1,
                              nColumn % 5 == 2 ? &passable : &m_Block});
    // Each cell a second time: a toggled one is left alone.
    const std::vector<cShot> again = volley;
    // The range comes from a separate copy because a vector may not insert a range of its own
    // elements. The volley now holds 128 summons.
    volley.insert(volley.end(), again.begin(), again.end());

    struct cOutcome
    {
        std::vector<int> m_vnResults, m_vnSafeSteps, m_vnCells;
        bool operator==(const cOutcome&) const = default;
    };
    // Both runs must begin alike to be comparable, so the safe steps, the cells of rows 4 to 7 and
    // the toggle list are wiped before the first summon.
    const auto run = [&](bool bInVolley)
    {
        for (cStageChara* pChara : charas)
            pChara->m_nSafeSteps = 0;
        player.m_nSafeSteps = 0;
        for (int nColumn = 0; nColumn < 16; ++nColumn)
            for (int nRow = 4; nRow < 8; ++nRow)
                CellAt(nColumn, nRow) = BlockCell();
        Scene().m_ToggledCells.clear();
        cOutcome outcome;
        {
            // Stays empty for the single summons, so both runs go through the same loop. The inner
            // braces end the volley before its outcome is read.
            std::optional<cGameScene::cBlockVolley> scope;
            if (bInVolley)
                scope.emplace(Scene());
            for (const cShot& shot : volley)
                outcome.m_vnResults.push_back(Scene().SummonBlock(
                    static_cast<int>(MapX(shot.m_nColumn)), static_cast<int>(MapY(shot.m_nRow)),
                    Summon(shot.m_nMode, 0, shot.bFailOnEnemy), *shot.m_pBlock));
        }
        for (const cStageChara* pChara : charas)
            outcome.m_vnSafeSteps.push_back(pChara->m_nSafeSteps);
        outcome.m_vnSafeSteps.push_back(player.m_nSafeSteps);
        for (int nColumn = 0; nColumn < 16; ++nColumn)
            for (int nRow = 4; nRow < 8; ++nRow)
                outcome.m_vnCells.push_back(CellAt(nColumn, nRow)->m_cBlockType);
        return outcome;
    };
    const cOutcome single = run(false);
    const cOutcome inVolley = run(true);
    EXPECT_EQ(inVolley.m_vnResults, single.m_vnResults);
    EXPECT_EQ(inVolley.m_vnSafeSteps, single.m_vnSafeSteps);
    EXPECT_EQ(inVolley.m_vnCells, single.m_vnCells);
    // Equal outcomes would prove little if nothing had been buried or refused, so the reference
    // run must contain both.
    EXPECT_NE(std::count(single.m_vnSafeSteps.begin(), single.m_vnSafeSteps.end(), 2), 0) << "some buried";
    EXPECT_NE(std::count(single.m_vnResults.begin(), single.m_vnResults.end(), 0), 0) << "some refused";

    // A toggle volley over a whole row of a wide map, each cell once however often it is met.
    Scene().m_ToggledCells.clear();
    const cEdShot toggle = Summon(kToggle);
    // Adds up the results of 60 calls in three passes; only the 20 of the first pass may change a
    // cell.
    int nChanged = 0;
    for (int nPass = 0; nPass < 3; ++nPass)
        for (int nColumn = 0; nColumn < 20; ++nColumn)
            nChanged += SummonAt(nColumn, 2, toggle);
    EXPECT_EQ(nChanged, 20);
    EXPECT_EQ(Scene().m_ToggledCells.Count(), 20);
    // Entries keep the order of the summons, so the last one is column 19. Comparing addresses
    // shows that the entry leads to that very cell, not to one that looks alike.
    EXPECT_EQ(&BlockCellOf(Scene().m_ToggledCells.At(19)), &CellAt(19, 2));
}

TEST_F(SpawnTest, ASavedCellPutBackIsTheSameCell)
{
    playtest::cCharaSpec at;
    at.m_nColumn = 5;
    at.m_nRow = 5;
    AddPlayer(at);
    BlockCell& cell = PutBlock(5, 5, MakeBlock(0));
    // A block put by a summon has this flag at 0, so a 1 afterwards shows that the old cell came
    // back with its state.
    cell.m_bCondMet = 1;
    const BlockCell before = cell;
    EXPECT_EQ(SummonAt(5, 5, Summon(kPut, 1, 0)), 0);
    EXPECT_TRUE(CellAt(5, 5).SharesEntry(before));
    EXPECT_EQ(CellAt(5, 5).m_bCondMet, 1);
}

TEST_F(SpawnTest, SummonedCharasAreLinkedTimedAndFiledAtTheFront)
{
    playtest::cCharaSpec at;
    at.m_nColumn = 2;
    at.m_nRow = 10;
    cPlayerChara& player = AddPlayer(at);
    at.m_nColumn = 4;
    cStageChara& owner = AddStageChara(at);
    cEdShot cmd;
    cmd.m_bUseRange = 1;
    cmd.m_sRange = 5;
    cmd.m_bAttack = 1;
    cmd.m_cAttackFlow = 3;
    cmd.m_bNoScore = 1;
    cEdChara entry = CharaEntry(1);
    entry.m_sOffsetXClone = 40;
    // Holds the next free number and is advanced by the call: the character and its one clone take
    // 20 and 21, leaving 22.
    int32_t nNext = 20;
    const int nX = static_cast<int>(MapX(10));
    const int nY = static_cast<int>(MapY(10));
    // The 6 and the 1 are the faction and the facing to the right; the entry's own faction 3 is
    // not used.
    Scene().SummonChara(g_StageCharas, nX, nY, 6, 1, cmd, entry, nNext, &owner);

    ASSERT_EQ(g_StageCharas.size(), 3u);
    EXPECT_EQ(nNext, 22);
    // New characters go to the end of this list, so the owner is still first and the original
    // comes before its clone.
    const cStageChara& first = *std::next(g_StageCharas.begin());
    const cStageChara& second = g_StageCharas.back();
    EXPECT_EQ(first.m_nId, 20);
    EXPECT_EQ(second.m_nId, 21);
    EXPECT_EQ(first.m_nFaction, 6);
    EXPECT_EQ(first.m_bRight, 1);
    EXPECT_EQ(first.m_Entry.m_nScore, 0);
    EXPECT_DOUBLE_EQ(first.m_dX, nX + first.m_nGraphOfsX);
    EXPECT_DOUBLE_EQ(first.m_dBottom, nY + first.m_nGraphOfsY + first.m_nBoxH - 1);
    // Home is the summon place plus half a block of 32 dots, whatever the box's offset. The
    // clone's is shifted by its 40 dots too.
    EXPECT_DOUBLE_EQ(first.m_dHomeX, nX + 16);
    EXPECT_DOUBLE_EQ(second.m_dX, first.m_dX + 40);
    EXPECT_DOUBLE_EQ(second.m_dHomeX, nX + 16 + 40);
    EXPECT_EQ(first.m_pOwner, &owner);
    EXPECT_EQ(first.m_Targets.At(0), &player);
    EXPECT_EQ(first.m_nLife, 5 * 6 * 2);
    EXPECT_EQ(first.m_bReportToOwner, 1);
    EXPECT_EQ(first.m_byReportKey, 3);
    // Holds pointers to the characters of faction 6, newest first, the opposite order to
    // g_StageCharas.
    const cList<cChara*>& faction = Scene().m_FactionCharas.At(6);
    ASSERT_EQ(faction.size(), 2u);
    EXPECT_EQ(faction.front(), &second) << "the last summoned first";

    // Without a lifetime it lives on; on a blocked place it is taken out again without a number.
    cmd.m_bUseRange = 0;
    entry.m_cClone = 0;
    Scene().SummonChara(g_StageCharas, nX + 64, nY, 6, 0, cmd, entry, nNext, nullptr);
    EXPECT_EQ(g_StageCharas.back().m_nLife, 2147483647);
    EXPECT_EQ(nNext, 23);
    const int nFloorY = static_cast<int>(MapY(m_Spec.m_nHeight - 1));
    Scene().SummonChara(g_StageCharas, nX, nFloorY, 6, 0, cmd, entry, nNext, nullptr);
    // The owner, two from the first call and one from the second. The refused character must also
    // be gone from the faction list, which the count of 3 below checks, since a pointer kept there
    // would dangle.
    EXPECT_EQ(g_StageCharas.size(), 4u);
    EXPECT_EQ(nNext, 23);
    EXPECT_EQ(Scene().m_FactionCharas.At(6).size(), 3u);
}

TEST_F(SpawnTest, SummonedItemsAreLiveAndTimed)
{
    cEdItem entry;
    entry.m_sGraphic = 4;
    entry.m_sOffsetX = 3;
    entry.m_sOffsetY = -2;
    cEdShot cmd;
    cmd.m_bUseRange = 1;
    cmd.m_sRange = 2;
    int32_t nNext = 7;
    const int nX = static_cast<int>(MapX(10));
    const int nY = static_cast<int>(MapY(10));
    Scene().SummonItem(g_StageItems, nX, nY, entry, cmd, nNext);
    ASSERT_EQ(g_StageItems.size(), 1u);
    const cActState& item = g_StageItems.front();
    EXPECT_EQ(nNext, 8);
    EXPECT_EQ(item.m_nId, 7);
    EXPECT_EQ(item.m_bActive, 1);
    EXPECT_DOUBLE_EQ(item.m_dX, nX + item.m_nGraphOfsX + 3);
    EXPECT_DOUBLE_EQ(item.m_dY, nY + item.m_nGraphOfsY - 2);
    // A range of 2 gives 2 x 6 x 2 = 24, by the same rule as for characters.
    EXPECT_EQ(item.m_nLife, 2 * 6 * 2);
    // Outside the map nothing comes.
    Scene().SummonItem(g_StageItems, -200, nY, entry, cmd, nNext);
    EXPECT_EQ(g_StageItems.size(), 1u);
    EXPECT_EQ(nNext, 8);
}

// Runs the summon commands from a character in column 8 that faces right. SetUp prepares a record
// for one summon straight ahead from entry 1 of the common palette, and a test changes just the
// fields it is about before calling Run.
class SummonCommandTest : public SpawnTest
{
protected:
    void SetUp() override
    {
        SpawnTest::SetUp();
        playtest::cCharaSpec at;
        at.m_nColumn = 2;
        at.m_nRow = 10;
        AddPlayer(at);
        at.m_nColumn = 8;
        at.m_nFaction = 2;
        m_pFirer = &AddStageChara(at);
        m_pFirer->m_bRight = 1;
        m_Rec.m_cFormation = 0;
        m_Rec.m_cCount = 1;
        m_Rec.m_cDir = 0; // ahead
        m_Rec.m_sSummonEntry = 1;
        m_Rec.m_cSummonPalette = 0;
        m_Inst.m_pCmd = &m_Cmd;
    }
    // Writes the type into the command that m_Inst points to as well as choosing the spawner, so
    // the two agree. A type that is neither block nor character goes to the items.
    void Run(int nType)
    {
        m_Cmd.m_cType = static_cast<unsigned char>(nType);
        if (nType == CMD_SUMMON_BLOCK)
            SummonBlocks(*m_pFirer, &m_Inst, m_Rec);
        else if (nType == CMD_SUMMON_CHARA)
            SummonCharas(*m_pFirer, &m_Inst, m_Rec);
        else
            SummonItems(*m_pFirer, &m_Inst, m_Rec);
    }

    cStageChara* m_pFirer = nullptr;
    cEdShot m_Rec;
    cEdCmd m_Cmd;
    cCmdInst m_Inst;
};

TEST_F(SummonCommandTest, CharaSummonsTakeTheirFactionAndFacingByTheRecord)
{
    g_CommonPalette.m_vChara.assign(2, CharaEntry());
    struct
    {
        // Mode 0 takes the entry's faction 3, mode 1 the firer's 2 and mode 2 the record's 5.
        // bReverse turns the new character against the firer's facing.
        int nMode, bReverse, nFaction, bRight;
    } const cases[] = {{0, 0, 3, 1}, {1, 0, 2, 1}, {2, 1, 5, 0}};
    for (const auto& c : cases)
    {
        m_Rec.m_cFactionMode = static_cast<unsigned char>(c.nMode);
        m_Rec.m_bReverseFacing = static_cast<unsigned char>(c.bReverse);
        m_Rec.m_cFaction = 5;
        const size_t nBefore = g_StageCharas.size();
        Run(CMD_SUMMON_CHARA);
        ASSERT_EQ(g_StageCharas.size(), nBefore + 1) << c.nMode;
        const cStageChara& summoned = g_StageCharas.back();
        EXPECT_EQ(summoned.m_nFaction, c.nFaction) << c.nMode;
        EXPECT_EQ(summoned.m_bRight, c.bRight) << c.nMode;
        EXPECT_EQ(summoned.m_pOwner, m_pFirer) << c.nMode;
        EXPECT_GT(summoned.m_dX, m_pFirer->m_dX) << "placed ahead of the firer facing right";
    }

    // Two in a row from a count of 2; none for an entry past the palette or a player entry.
    m_Rec.m_cFactionMode = 0;
    m_Rec.m_cCount = 2;
    size_t nBefore = g_StageCharas.size();
    Run(CMD_SUMMON_CHARA);
    EXPECT_EQ(g_StageCharas.size(), nBefore + 2);
    nBefore = g_StageCharas.size();
    m_Rec.m_sSummonEntry = 2;
    Run(CMD_SUMMON_CHARA);
    m_Rec.m_sSummonEntry = 1;
    g_CommonPalette.m_vChara.At(1).m_cControl = 0;
    Run(CMD_SUMMON_CHARA);
    EXPECT_EQ(g_StageCharas.size(), nBefore);
}

TEST_F(SummonCommandTest, BlockAndItemSummonsUseTheStagePaletteWhenAsked)
{
    cEdBlock stageBlock = MakeBlock(1);
    // Finding graphic 12 in the cell later shows that the block came from the stage's palette.
    stageBlock.m_sGraphic = 12;
    g_LoadedStage.m_vBlockPalette.assign(2, stageBlock);
    m_Rec.m_cSummonPalette = 1;
    m_Rec.m_cSummonMode = kToggle;
    Scene().m_ToggledCells.Add(0); // left from an earlier volley
    Run(CMD_SUMMON_BLOCK);
    // The stale entry would make this 2 if the command merely added to the list.
    ASSERT_EQ(Scene().m_ToggledCells.Count(), 1) << "a toggle volley starts its own list";
    EXPECT_EQ(BlockCellOf(Scene().m_ToggledCells.At(0))->m_sGraphic, 12);
    // The next volley toggles the same cell back.
    Run(CMD_SUMMON_BLOCK);
    // The list was started anew, so the cell was free to be toggled, and as it held a block it was
    // emptied.
    EXPECT_TRUE(BlockCellOf(Scene().m_ToggledCells.At(0))->IsEmpty());

    cEdItem item;
    item.m_sGraphic = 6;
    g_LoadedStage.m_vItemPalette.assign(2, item);
    const int32_t nNextItem = Scene().m_nNextItemNo;
    Run(CMD_SUMMON_ITEM);
    ASSERT_EQ(g_StageItems.size(), 1u);
    EXPECT_EQ(g_StageItems.front().m_Item.m_sGraphic, 6);
    // The command numbers its items from the scene's counter, where the direct calls above pass a
    // local one.
    EXPECT_EQ(Scene().m_nNextItemNo, nNextItem + 1);
}

} // namespace
