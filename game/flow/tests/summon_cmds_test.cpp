// The summon commands through the character table on the play-scene fixture: the volleys over a run
// time (the first sub-step, then every tenth of a second), the sound of each volley and its off-screen
// mute, and what a summoned character or item takes from the command.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/contact_fixture.h"
#include "project/command.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Runs a firing character's summon commands one sub-step at a time through CharaCmdExecTable and
// checks what appears in the stage's lists. SetUp replaces the common palettes with a few known
// entries, Make builds a command together with its running instance, and RunSteps executes it and
// reports the sub-steps that sounded. The instance points at the fixture's own command, so a test
// calls Make first, then adjusts the command or its shot, and only then runs it. The palettes and
// stage lists are global, so TearDown has to put the saved palettes back.
class cSummonCmdTest : public playtest::cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        m_SavedBlocks = g_CommonPalette.m_vBlock;
        m_SavedCharas = g_CommonPalette.m_vChara;
        m_SavedItems = g_CommonPalette.m_vItem;
        cEdBlock empty;
        empty.m_sGraphic = 0;
        empty.m_cBlockType = 0;
        // Each palette gets two entries, so that entry 1, the one Make asks for, exists whichever
        // type is summoned.
        g_CommonPalette.m_vBlock.assign(2, empty);
        g_CommonPalette.m_vBlock.At(1) = MakeBlock(1);
        cEdChara chara;
        chara.m_sGraphic = 1;
        chara.m_cControl = 1;
        chara.m_cFaction = 3;
        chara.m_nScore = 40;
        g_CommonPalette.m_vChara.assign(2, chara);
        cEdItem item;
        item.m_sGraphic = 4;
        g_CommonPalette.m_vItem.assign(2, item);
        Player(2, 0);
        m_pFirer = &Chara(8, 2);
        m_pFirer->m_bRight = 1;
    }
    void TearDown() override
    {
        // The item check of the last test expects exactly one item in the global list, so a case
        // must not leave its items behind.
        g_StageItems.clear();
        g_CommonPalette.m_vBlock = m_SavedBlocks;
        g_CommonPalette.m_vChara = m_SavedCharas;
        g_CommonPalette.m_vItem = m_SavedItems;
        cContactTest::TearDown();
    }

    // A summon command of the type: one object of palette entry 1, ahead of the firer, sound 2.
    void Make(int nType)
    {
        m_Cmd = cEdCmd();
        m_Cmd.m_cFamily = 0;
        m_Cmd.m_cType = static_cast<unsigned char>(nType);
        m_Cmd.m_vnParam.assign(m_Cmd.GetParamCount(), 0);
        m_Cmd.m_sSound = 2;
        // The record has to be created before Shot() is dereferenced on the next line.
        m_Cmd.NewShot();
        cEdShot& rec = *m_Cmd.Shot();
        rec.m_cFormation = 0;
        rec.m_cCount = 1;
        rec.m_cDir = 0;
        rec.m_sSummonEntry = 1;
        rec.m_cSummonPalette = 0;
        rec.m_cSummonMode = 2; // blocks toggle, so that every volley changes the cell
        // A new instance drops the run state of the previous Make; Start follows once the command
        // and time are in place.
        m_Inst = cCmdInst();
        m_Inst.m_pCmd = &m_Cmd;
        m_Inst.m_nTime = 100;
        m_Inst.Start();
    }
    // nSteps sub-steps of the command; the sub-steps on which it sounded.
    std::vector<int> RunSteps(int nSteps)
    {
        std::vector<int> sounded;
        for (int i = 0; i < nSteps; ++i)
        {
            CharaCmdExecTable[m_Cmd.m_cType](m_pFirer, &m_Inst);
            // The sounds are taken after each sub-step, so an index stands for a sound made on
            // that very sub-step; several sounds at once still give one index.
            if (!TakeSounds().empty())
                sounded.push_back(i);
        }
        return sounded;
    }

    cStageChara* m_pFirer = nullptr;
    cEdCmd m_Cmd;
    cCmdInst m_Inst;
    cVector<cEdBlock> m_SavedBlocks;
    cVector<cEdChara> m_SavedCharas;
    cVector<cEdItem> m_SavedItems;
};

TEST_F(cSummonCmdTest, SummonsActOnTheFirstSubStepAndEveryTenthOfTheirRun)
{
    const int nTenth = TenthSubSteps();
    // Sub-steps count from 0. With a tenth of 12, for instance, the 36 sub-steps run from 0 to 35
    // and hold volleys at 0, 12 and 24; a fourth would fall on 36.
    const std::vector<int> want = {0, nTenth, 2 * nTenth};
    for (int nType : {CMD_SUMMON_CHARA, CMD_SUMMON_ITEM, CMD_SUMMON_BLOCK})
    {
        // The list already holds the firer and what earlier rounds summoned, so only the growth is
        // compared.
        const size_t nCharas = g_StageCharas.size();
        const size_t nItems = g_StageItems.size();
        Make(nType);
        EXPECT_EQ(RunSteps(3 * nTenth), want) << "type " << nType;
        EXPECT_EQ(g_StageCharas.size() - nCharas, nType == CMD_SUMMON_CHARA ? 3u : 0u) << "type " << nType;
        EXPECT_EQ(g_StageItems.size() - nItems, nType == CMD_SUMMON_ITEM ? 3u : 0u) << "type " << nType;
        if (nType == CMD_SUMMON_BLOCK)
        {
            EXPECT_EQ(Scene().m_ToggledCells.Count(), 1) << "three volleys toggled one cell";
        }
    }
    // Off screen with the mute: the summons go on, silently (on a free place again).
    ClearBlocks();
    m_pFirer->m_bOnScreen = 0;
    Make(CMD_SUMMON_CHARA);
    m_Cmd.m_bMuteOffScreen = 1;
    const size_t nCharas = g_StageCharas.size();
    // One sub-step more than a tenth takes in both 0 and nTenth, hence two volleys below.
    EXPECT_TRUE(RunSteps(nTenth + 1).empty());
    EXPECT_EQ(g_StageCharas.size() - nCharas, 2u);
}

TEST_F(cSummonCmdTest, TheSummonedTakeFactionFacingScoreAndLifetimeFromTheCommand)
{
    const int nN = g_LoadedStage.m_nSubSteps;
    struct cCase
    {
        int m_nFactionMode;
        int m_bReverse;
        int m_bNoScore;
        int m_nLifetime; // tenths, 0 none
        int m_nFaction;
        int m_bRight;
        int m_nScore;
        int m_nLife;
    };
    // Mode 0 keeps the palette's faction 3, mode 2 takes the shot's 5, and mode 1 gives 2, which
    // is neither. Lifetimes become sub-steps at 6 * nN a tenth: 4 tenths with nN 2 are 48. Without
    // a lifetime the largest int is expected.
    const cCase cases[] = {
        {0, 0, 0, 0, 3, 1, 40, 2147483647},
        {1, 1, 1, 4, 2, 0, 0, 4 * 6 * nN},
        {2, 0, 1, 1, 5, 1, 0, 6 * nN},
    };
    for (const cCase& c : cases)
    {
        Make(CMD_SUMMON_CHARA);
        cEdShot& rec = *m_Cmd.Shot();
        rec.m_cFactionMode = static_cast<unsigned char>(c.m_nFactionMode);
        // Set in all the rows, so modes 0 and 1 also show that they ignore it.
        rec.m_cFaction = 5;
        rec.m_bReverseFacing = static_cast<unsigned char>(c.m_bReverse);
        rec.m_bNoScore = static_cast<unsigned char>(c.m_bNoScore);
        rec.m_bUseRange = c.m_nLifetime > 0;
        rec.m_sRange = static_cast<short>(c.m_nLifetime);
        const size_t nBefore = g_StageCharas.size();
        RunSteps(1);
        // Stops here on failure, since back() would otherwise be some other character.
        ASSERT_EQ(g_StageCharas.size(), nBefore + 1) << "mode " << c.m_nFactionMode;
        const cStageChara& summoned = g_StageCharas.back();
        EXPECT_EQ(summoned.m_nFaction, c.m_nFaction) << "mode " << c.m_nFactionMode;
        EXPECT_EQ(summoned.m_bRight, c.m_bRight) << "mode " << c.m_nFactionMode;
        EXPECT_EQ(summoned.m_Entry.m_nScore, c.m_nScore) << "mode " << c.m_nFactionMode;
        EXPECT_EQ(summoned.m_nLife, c.m_nLife) << "mode " << c.m_nFactionMode;
        EXPECT_EQ(summoned.m_pOwner, m_pFirer);
        EXPECT_EQ(Scene().m_FactionCharas.At(c.m_nFaction).front(), &summoned) << "filed at the front";
    }

    Make(CMD_SUMMON_ITEM);
    m_Cmd.Shot()->m_bUseRange = 1;
    m_Cmd.Shot()->m_sRange = 3;
    RunSteps(1);
    ASSERT_EQ(g_StageItems.size(), 1u);
    EXPECT_EQ(g_StageItems.back().m_nLife, 3 * 6 * nN);
}

} // namespace
