// The three summon dialogs from their templates, through the real selector: a new command's
// defaults, the palette combo by editing context, the entry list reloaded by palette keeping its
// number, "ブロックを消す", and the target rule of the character summon.
#include "editor/commands/cmd_shot_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "support/commands_fixture.h"

#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// The summon dialogs are run on commands whose settings live in a separate part, reached through
// Shot(). RunNew opens a fresh command of a given type, RunExisting one prepared by SummonCmd;
// both call a handler while the dialog is open, and the checks on the part follow once it has
// closed. The fixture fills the database and both palettes with differently named lists of
// different lengths, so a line's text or a combo's count tells which list was loaded. What the
// dialogs offer also depends on the global editing context.
class SummonDlgs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        // A size of 2 leaves one usable entry besides slot 0, so a default of 1 is valid for both
        // the animation and the sound.
        Name(g_Database.m_vAnime, 2, "anime");
        Name(g_Database.m_vSound, 2, "sound");
        // Common palettes get entries 1 to 3, stage palettes 1 to 2. Number 2 exists in both,
        // which lets a test switch palettes and expect the number to survive.
        Name(g_CommonPalette.m_vBlock, 4, "cb");
        Name(g_CommonPalette.m_vChara, 4, "cc");
        Name(g_CommonPalette.m_vItem, 4, "ci");
        Name(g_Stage.m_vBlockPalette, 3, "sb");
        Name(g_Stage.m_vCharaPalette, 3, "sc");
        Name(g_Stage.m_vItemPalette, 3, "si");
    }
    // Makes a command that already has its part. NewShot must come before the writes through
    // Shot(), which is null until a part exists. Entry 2 is chosen because a fresh command gets 1,
    // so a dialog that fell back to its default would be noticed.
    static cEdCmd SummonCmd(int nType)
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        cmd.NewShot();
        cmd.m_sTime = 5;
        cmd.Shot()->m_cCount = 1;
        cmd.Shot()->m_sRange = 20;
        cmd.Shot()->m_sSummonEntry = 2;
        return cmd;
    }
};

// The first list holds what the three templates share; the later calls add what belongs to one
// kind. Template 258 is the block summon, 256 the character's and 257 the item's, as the controls
// used in the other tests show.
TEST_F(SummonDlgs, TemplatesPlaceTheirControls)
{
    // Drop-down lists allow no typing, so a combo's value is always one of its lines.
    const DWORD kCombo = CBS_DROPDOWNLIST;
    const std::vector<cItemSpec> common = {{1075, "Static", SS_BITMAP},
                                           {1379, "ComboBox", kCombo},
                                           {1385, "ComboBox", kCombo},
                                           {12641, "ComboBox", kCombo},
                                           {1151, "Static", 0},
                                           {1041, "Edit", 0},
                                           {1043, "Edit", 0},
                                           {1069, "Edit", 0},
                                           {1128, "ComboBox", kCombo},
                                           {1136, "ComboBox", kCombo},
                                           {1484, "ComboBox", kCombo},
                                           {1040, "Edit", 0},
                                           {1053, "Button", BS_AUTOCHECKBOX},
                                           {1048, "Edit", 0},
                                           {1055, "Button", BS_AUTOCHECKBOX},
                                           {1263, "ComboBox", kCombo},
                                           {1131, "ComboBox", kCombo},
                                           {1435, "Button", BS_AUTOCHECKBOX},
                                           {1113, "Edit", 0},
                                           {1115, "Edit", 0},
                                           {1117, "Button", BS_AUTOCHECKBOX},
                                           {1000, "Button", 0},
                                           {1001, "Button", 0}};
    for (int nTemplate : {258, 256, 257})
    {
        SCOPED_TRACE(nTemplate);
        CheckTemplate(nTemplate, common);
    }
    CheckTemplate(258, {{1129, "ComboBox", kCombo}, {1054, "Button", BS_AUTOCHECKBOX}, {1057, "Button", 0}});
    // Most of the extra controls are here, because only the character summon has a side, an attack
    // flow and a facing to set.
    CheckTemplate(256, {{1393, "Button", BS_AUTOCHECKBOX},
                        {1394, "Edit", 0},
                        {1129, "ComboBox", kCombo},
                        {1261, "Edit", 0},
                        {1382, "Button", BS_AUTOCHECKBOX},
                        {1160, "Button", BS_AUTOCHECKBOX},
                        {1231, "ComboBox", kCombo},
                        {1381, "Button", BS_AUTOCHECKBOX}});
    CheckTemplate(257, {{1393, "Button", BS_AUTOCHECKBOX}, {1394, "Edit", 0}});
}

// The block run ends with OK and the other two with 1001, so together they cover defaults that are
// saved and defaults that are in the part without saving.
TEST_F(SummonDlgs, ANewSummonTakesItsDefaults)
{
    cEdCmd block = NewCmd();
    EXPECT_EQ(RunNew(block, CMD_SUMMON_BLOCK,
                     [](HWND h)
                     {
                         EXPECT_EQ(ComboSel(h, 1129), 0);
                         EXPECT_EQ(ComboLine(h, 1379, ComboSel(h, 1379)), "コモンパレット");
                         EXPECT_EQ(ComboLine(h, 1385, ComboSel(h, 1385)), "001 cb1");
                         EXPECT_FALSE(Checked(h, 1054));
                         EXPECT_TRUE(Checked(h, 1057));
                         EXPECT_TRUE(Checked(h, 1053));
                         EXPECT_EQ(Text(h, 1113), "1");
                         EXPECT_EQ(ComboSel(h, 1263), 1);
                         EXPECT_EQ(ComboSel(h, 1131), 1);
                     }),
              1);
    // The part is asserted before it is read, since the lines below go through the pointer.
    ASSERT_NE(block.Shot(), nullptr);
    EXPECT_EQ(block.Shot()->m_sSummonEntry, 1);
    EXPECT_EQ(block.Shot()->m_bFailOnEnemy, 1);
    EXPECT_EQ(block.m_sAnime, 1);
    EXPECT_EQ(block.m_sSound, 1);

    for (int nType : {CMD_SUMMON_CHARA, CMD_SUMMON_ITEM})
    {
        SCOPED_TRACE(nType);
        cEdCmd cmd = NewCmd();
        EXPECT_EQ(RunNew(
                      cmd, nType,
                      [&](HWND h)
                      {
                          EXPECT_TRUE(Checked(h, 1393));
                          EXPECT_EQ(Text(h, 1394), "100");
                          if (nType == CMD_SUMMON_CHARA)
                          {
                              EXPECT_TRUE(Checked(h, 1381));
                              EXPECT_EQ(ComboSel(h, 1129), 0);
                              EXPECT_FALSE(Enabled(h, 1261)) << "パレットの設定に準ずる";
                              EXPECT_EQ(ComboLine(h, 1385, 0), "001 cc1");
                          }
                          else
                              EXPECT_EQ(ComboLine(h, 1385, 0), "001 ci1");
                      },
                      1001),
                  0);
        // This run was cancelled, so the values below show that the defaults reach the part
        // without OK. The 100 seen in 1394 appears here as m_sRange, with m_bUseRange set for the
        // ticked 1393.
        ASSERT_NE(cmd.Shot(), nullptr) << "cancel keeps the new part";
        EXPECT_EQ(cmd.Shot()->m_bNoScore, 1);
        EXPECT_EQ(cmd.Shot()->m_bUseRange, 1);
        EXPECT_EQ(cmd.Shot()->m_sRange, 100);
        EXPECT_EQ(cmd.Shot()->m_sSummonEntry, 1);
        EXPECT_EQ(cmd.Shot()->m_bFlipX, 1);
    }
}

TEST_F(SummonDlgs, ErasingBlocksDisablesWhatIsSummonedAndKeepsIt)
{
    cEdCmd cmd = SummonCmd(CMD_SUMMON_BLOCK);
    // Both values differ from a fresh command's, so a dialog that reset the disabled controls on
    // OK would fail the checks at the end.
    cmd.Shot()->m_cSummonPalette = 1;
    cmd.Shot()->m_bFailOnHero = 1;
    RunExisting(cmd,
                [](HWND h)
                {
                    Choose(h, 1129, 1);
                    for (int nId : {1379, 1385, 1054, 1057})
                        EXPECT_FALSE(Enabled(h, nId)) << nId;
                    Choose(h, 1129, 2);
                    for (int nId : {1379, 1385, 1054, 1057})
                        EXPECT_TRUE(Enabled(h, nId)) << nId;
                    Choose(h, 1129, 1);
                });
    EXPECT_EQ(cmd.Shot()->m_cSummonMode, 1);
    // Disabled controls are still saved with what they held: stage palette, entry 2 and the hero
    // check all survive.
    EXPECT_EQ(cmd.Shot()->m_cSummonPalette, 1);
    EXPECT_EQ(cmd.Shot()->m_sSummonEntry, 2);
    EXPECT_EQ(cmd.Shot()->m_bFailOnHero, 1);
}

TEST_F(SummonDlgs, TheEntryListFollowsThePaletteKeepingItsNumber)
{
    // One row per summon kind, with the text expected for entry 2 in each palette. The prefixes
    // differ by kind as well, so a list taken from the wrong kind of palette would not match.
    const struct
    {
        int m_nType;
        const char* m_pszCommon;
        const char* m_pszStage;
    } cases[] = {{CMD_SUMMON_BLOCK, "002 cb2", "002 sb2"},
                 {CMD_SUMMON_CHARA, "002 cc2", "002 sc2"},
                 {CMD_SUMMON_ITEM, "002 ci2", "002 si2"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_nType);
        cEdCmd cmd = SummonCmd(c.m_nType);
        RunExisting(cmd,
                    [&](HWND h)
                    {
                        EXPECT_EQ(ComboCount(h, 1379), 2);
                        EXPECT_EQ(ComboCount(h, 1385), 3);
                        EXPECT_EQ(ComboLine(h, 1385, ComboSel(h, 1385)), c.m_pszCommon);
                        // The list drops from three entries to two, but the selection follows the
                        // number: "002 cb2" becomes "002 sb2" for blocks.
                        Choose(h, 1379, 1);
                        EXPECT_EQ(ComboCount(h, 1385), 2);
                        EXPECT_EQ(ComboLine(h, 1385, ComboSel(h, 1385)), c.m_pszStage);
                        Choose(h, 1385, 0);
                    });
        EXPECT_EQ(cmd.Shot()->m_cSummonPalette, 1);
        EXPECT_EQ(cmd.Shot()->m_sSummonEntry, 1);
    }

    // An entry of the common palette summons from the common palette only.
    g_StageDoc.m_nEditContext = EDIT_COMMON_PALETTE;
    for (int nType : {CMD_SUMMON_BLOCK, CMD_SUMMON_CHARA, CMD_SUMMON_ITEM})
    {
        cEdCmd cmd = SummonCmd(nType);
        RunExisting(cmd,
                    [](HWND h)
                    {
                        EXPECT_EQ(ComboCount(h, 1379), 1);
                        EXPECT_EQ(ComboLine(h, 1379, 0), "コモンパレット");
                    });
    }
}

// Runs the same steps on all three kinds and expects a single difference: whether 1484 stays
// usable when the hero is the object.
TEST_F(SummonDlgs, OnlyTheCharacterSummonAimsByItsObject)
{
    for (int nType : {CMD_SUMMON_BLOCK, CMD_SUMMON_CHARA, CMD_SUMMON_ITEM})
    {
        SCOPED_TRACE(nType);
        cEdCmd cmd = SummonCmd(nType);
        RunExisting(cmd,
                    [&](HWND h)
                    {
                        Choose(h, 12641, 0);
                        EXPECT_FALSE(Enabled(h, 1136));
                        EXPECT_FALSE(Enabled(h, 1484));
                        Choose(h, 12641, 5);
                        EXPECT_TRUE(Enabled(h, 1136));
                        EXPECT_EQ(Text(h, 1151), "距離(hbl)");
                        EXPECT_EQ(Text(h, 1041), "6");
                        Choose(h, 1136, 1);
                        EXPECT_EQ(Enabled(h, 1484), nType != CMD_SUMMON_CHARA) << "包囲 of the hero";
                        Choose(h, 1136, 0);
                        EXPECT_TRUE(Enabled(h, 1484));
                    });
        EXPECT_EQ(cmd.Shot()->m_cFormation, 5);
        // Nobody typed this 6; it came with the choice of formation 5 and is saved like an entered
        // value.
        EXPECT_EQ(cmd.Shot()->m_asFormParam[0], 6);
    }
}

TEST_F(SummonDlgs, TheCharacterSummonsSideAndLifetime)
{
    cEdCmd cmd = SummonCmd(CMD_SUMMON_CHARA);
    RunExisting(cmd,
                [](HWND h)
                {
                    // SummonCmd sets a range of 20 but does not switch it on, so the edit starts
                    // locked and the click turns the option on.
                    EXPECT_FALSE(Enabled(h, 1394));
                    Click(h, 1393);
                    EXPECT_TRUE(Enabled(h, 1394));
                    // Above the upper limit on purpose: 12000 is saved as 9999.
                    Type(h, 1394, "12000");
                    Choose(h, 1129, 2);
                    EXPECT_TRUE(Enabled(h, 1261));
                    Type(h, 1261, "9");
                    EXPECT_FALSE(Enabled(h, 1231));
                    Click(h, 1160);
                    EXPECT_TRUE(Enabled(h, 1231));
                    Choose(h, 1231, 2);
                    Click(h, 1382);
                });
    // Taken after the dialog has closed, so it refers to the part the command holds once OK has
    // been handled.
    const cEdShot& shot = *cmd.Shot();
    EXPECT_EQ(shot.m_bUseRange, 1);
    EXPECT_EQ(shot.m_sRange, 9999);
    EXPECT_EQ(shot.m_cFactionMode, 2);
    EXPECT_EQ(shot.m_cFaction, 8);
    EXPECT_EQ(shot.m_bAttack, 1);
    EXPECT_EQ(shot.m_cAttackFlow, 2);
    EXPECT_EQ(shot.m_bReverseFacing, 1);
}

// Unlike SummonCmd, this sets the type without calling NewShot, so the command arrives with no
// part. Opening the dialog must create one, or its controls would have nothing to read.
TEST_F(SummonDlgs, ASummonWithoutItsPartGetsOne)
{
    for (int nType : {CMD_SUMMON_BLOCK, CMD_SUMMON_CHARA, CMD_SUMMON_ITEM})
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        cmd.m_sTime = 5;
        // The handler does nothing and the run is cancelled, so the part can only come from
        // opening the dialog, not from saving it.
        EXPECT_EQ(RunExisting(
                      cmd, [](HWND) {}, 1001),
                  0);
        EXPECT_NE(cmd.Shot(), nullptr) << nType;
    }
}

} // namespace
