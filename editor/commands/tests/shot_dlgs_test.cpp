// The shot and sword dialogs from their templates, through the real selector: a new command's
// defaults, formation and guidance items at opening and on a change of kind (the stored items kept
// until the first change), the aiming rules of the formations, the item palettes by editing context,
// the graphic preview's cell, and the sword time.
#include "editor/commands/cmd_shot_dlgs.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"
#include "support/commands_fixture.h"

#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// Fills the lists behind the combos before each test. Sword types are left to the tests that need
// them, since their number and strokes differ from test to test.
class ShotDlgs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        Name(g_Database.m_vAnime, 3, "anime");
        Name(g_Database.m_vSound, 3, "sound");
        Name(g_Database.m_vEffect, 3, "effect");
        // The two palettes differ in length and in name, so a test can tell from the line count or
        // the text which one a combo lists. Entry 0 is not listed: four entries give three lines,
        // three give two.
        Name(g_CommonPalette.m_vItem, 4, "common");
        Name(g_Stage.m_vItemPalette, 3, "stage");
    }
    // Builds a stored command without going through the selector. NewShot must come before the
    // first use of Shot(), which is null until the part exists. The values differ from a new
    // shot's defaults where that matters, such as count 2 and graphic 3 against 1 and 1.
    static cEdCmd ShotCmd(int nType)
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        cmd.NewShot();
        cmd.m_sTime = 5;
        cmd.Shot()->m_cCount = 2;
        cmd.Shot()->m_sGraphic = 3;
        cmd.Shot()->m_sLife = 10;
        cmd.Shot()->m_cVanishValue = 1;
        return cmd;
    }
};

TEST_F(ShotDlgs, TemplatesPlaceTheirControls)
{
    // Every combo is a drop-down list, so the user can choose a line but not type text into it.
    const DWORD kCombo = CBS_DROPDOWNLIST;
    CheckTemplate(209, {{1075, "Static", SS_BITMAP},
                        {1036, "Edit", 0},
                        {1446, "Button", 0},
                        {1070, "Static", 0},
                        {12641, "ComboBox", kCombo},
                        {1151, "Static", 0},
                        {1041, "Edit", 0},
                        {1056, "msctls_updown32", 0},
                        {1069, "Edit", 0},
                        {1136, "ComboBox", kCombo},
                        {1063, "Button", BS_AUTOCHECKBOX},
                        {1484, "ComboBox", kCombo},
                        {11135, "Edit", 0},
                        {1265, "ComboBox", kCombo},
                        {1156, "Static", 0},
                        {1060, "Edit", 0},
                        {1483, "ComboBox", kCombo},
                        {1126, "Edit", 0},
                        {1129, "Edit", 0},
                        {1135, "msctls_updown32", 0},
                        {1122, "Edit", 0},
                        {1394, "Edit", 0},
                        {1124, "Edit", 0},
                        {1159, "Button", BS_AUTOCHECKBOX},
                        {1065, "Edit", 0},
                        {1230, "ComboBox", kCombo},
                        {1231, "ComboBox", kCombo},
                        {1270, "ComboBox", kCombo},
                        {12640, "ComboBox", kCombo},
                        {1113, "Edit", 0},
                        {1117, "Button", BS_AUTOCHECKBOX}});
    // The sword's time edit and its spin button are disabled in the template already, because the
    // time comes from the chosen sword type and is not typed.
    CheckTemplate(224, {{1075, "Static", SS_BITMAP},
                        {1113, "Edit", WS_DISABLED},
                        {1114, "msctls_updown32", WS_DISABLED},
                        {1117, "Button", BS_AUTOCHECKBOX},
                        {1261, "Edit", 0},
                        {1221, "ComboBox", kCombo},
                        {1266, "ComboBox", kCombo},
                        {1067, "Edit", 0},
                        {1270, "ComboBox", kCombo},
                        {12640, "ComboBox", kCombo},
                        {1263, "ComboBox", kCombo},
                        {1131, "ComboBox", kCombo}});
}

TEST_F(ShotDlgs, ANewShotOrSwordTakesItsDefaults)
{
    // Two sword types are enough for the sword half below; the shot half does not use them.
    Name(g_Database.m_vSwordType, 2, "sword");
    cEdCmd shot = NewCmd();
    // The values are checked twice, in the controls while the dialog is open and in the record
    // after OK, so a default that is only shown or only stored fails.
    EXPECT_EQ(RunNew(shot, CMD_SHOT,
                     [](HWND h)
                     {
                         EXPECT_EQ(Text(h, 1036), "1");
                         EXPECT_EQ(Text(h, 1118), "20");
                         EXPECT_EQ(Text(h, 1065), "1");
                         EXPECT_TRUE(Checked(h, 1149));
                         EXPECT_EQ(Text(h, 1256), "3");
                         EXPECT_EQ(ComboSel(h, 1263), 1);
                         EXPECT_EQ(ComboSel(h, 1131), 1);
                         EXPECT_EQ(ComboSel(h, 1230), 1);
                         EXPECT_EQ(Text(h, 1069), "1") << "no shot count below 1";
                         EXPECT_EQ(ComboSel(h, 12641), 0);
                         EXPECT_EQ(Text(h, 1151), "間隔(hbl)");
                         EXPECT_TRUE(Enabled(h, 1041));
                         EXPECT_FALSE(Enabled(h, 1042));
                         EXPECT_FALSE(Enabled(h, 1043));
                         EXPECT_TRUE(Checked(h, 1148));
                         EXPECT_FALSE(Enabled(h, 1261)) << "the side follows the user";
                         EXPECT_EQ(ComboLine(h, 1266, ComboSel(h, 1266)), "しない");
                         EXPECT_FALSE(Enabled(h, 12640));
                     }),
              1);
    ASSERT_NE(shot.Shot(), nullptr);
    const cEdShot& s = *shot.Shot();
    EXPECT_EQ(s.m_sGraphic, 1);
    EXPECT_EQ(shot.m_sTime, 1);
    EXPECT_EQ(s.m_sSpeed, 20);
    EXPECT_EQ(s.m_nPower, 1);
    EXPECT_EQ(s.m_bPierceBlock, 1);
    EXPECT_EQ(s.m_cZ, 3);
    EXPECT_EQ(s.m_cCount, 1);
    EXPECT_EQ(s.m_cEnlarge, 1);
    EXPECT_EQ(shot.m_sAnime, 1);
    EXPECT_EQ(shot.m_sSound, 1);
    EXPECT_EQ(s.m_sEffect, 1);

    // With empty lists the combos show nothing, and the command keeps 1 all the same.
    g_Database.m_vAnime.clear();
    g_Database.m_vSound.clear();
    g_Database.m_vEffect.clear();
    cEdCmd sword = NewCmd();
    EXPECT_EQ(RunNew(
                  sword, CMD_SWORD,
                  [](HWND h)
                  {
                      EXPECT_EQ(ComboSel(h, 1263), -1);
                      EXPECT_EQ(Text(h, 1065), "10");
                      EXPECT_EQ(ComboCount(h, 1221), 2);
                      EXPECT_EQ(ComboLine(h, 1221, 1), "01 sword1");
                  },
                  1001),
              0);
    ASSERT_NE(sword.Shot(), nullptr) << "cancel keeps the new part";
    // These values are there after a cancel, so the defaults are put into the record before the
    // dialog is shown and do not depend on OK.
    EXPECT_EQ(sword.Shot()->m_bPierceChara, 1);
    EXPECT_EQ(sword.Shot()->m_nPower, 10);
    EXPECT_EQ(sword.Shot()->m_cZ, 3);
    EXPECT_EQ(sword.m_sAnime, 1);
    EXPECT_EQ(sword.m_sSound, 1);
    EXPECT_EQ(sword.Shot()->m_sEffect, 1);
}

TEST_F(ShotDlgs, OpeningKeepsTheStoredItemsAndAChangeOfKindTakesItsDefaults)
{
    cEdCmd cmd = ShotCmd(CMD_SHOT);
    // This reference is used after both runs, so it relies on the dialogs writing into the same
    // shot part and not replacing it.
    cEdShot& shot = *cmd.Shot();
    shot.m_cFormation = 2; // 拡散: 角度 0..180
    // 250 lies above the formation's limit of 180, while 7 and 5 belong to items that this
    // formation does not use. Together they separate holding a used value in its range from
    // leaving an unused one alone.
    shot.m_asFormParam[0] = 250;
    shot.m_asFormParam[1] = 7;
    shot.m_asFormParam[2] = 5;
    shot.m_cMoveType = 8; // ウェーブ
    shot.m_asMoveParam[0] = 50;
    shot.m_asMoveParam[1] = 60;
    shot.m_asMoveParam[2] = 70;
    // Opening must not count as a change of kind: if it did, the defaults would replace the stored
    // values here, 30 for the angle and 4, 4, 0 for the wave.
    EXPECT_EQ(RunExisting(cmd,
                          [](HWND h)
                          {
                              EXPECT_EQ(Text(h, 1151), "角度");
                              EXPECT_EQ(Text(h, 1041), "180") << "the range still holds the item";
                              // An item 拡散 does not use keeps its stored value, disabled.
                              EXPECT_EQ(Text(h, 1042), "7");
                              EXPECT_EQ(Text(h, 1043), "5");
                              EXPECT_FALSE(Enabled(h, 1042));
                              EXPECT_FALSE(Enabled(h, 1043));
                              EXPECT_EQ(Text(h, 1152), "");
                              EXPECT_EQ(Text(h, 1044), "50");
                              EXPECT_EQ(Text(h, 1058), "60");
                              EXPECT_EQ(Text(h, 1060), "70");
                              EXPECT_EQ(Text(h, 1156), "開始角度");
                          }),
              1);
    // The held value reaches the record through OK, so 250 becomes 180 although the user typed
    // nothing.
    EXPECT_EQ(shot.m_asFormParam[0], 180);
    EXPECT_EQ(shot.m_asFormParam[1], 7) << "opening and OK keep the unused items";
    EXPECT_EQ(shot.m_asFormParam[2], 5);
    EXPECT_EQ(shot.m_asMoveParam[2], 70);

    // The second run changes the kinds by hand. Each change loads the new kind's defaults, even
    // when the user returns to a kind used before.
    EXPECT_EQ(RunExisting(cmd,
                          [](HWND h)
                          {
                              Choose(h, 12641, 0);
                              EXPECT_EQ(Text(h, 1151), "間隔(hbl)");
                              EXPECT_EQ(Text(h, 1041), "0");
                              // 12 is typed so that the next change has something to discard:
                              // going back to formation 2 shows its default 30, neither the 12 nor
                              // the earlier 180.
                              Type(h, 1041, "12");
                              Choose(h, 12641, 2);
                              EXPECT_EQ(Text(h, 1041), "30") << "拡散's default";
                              EXPECT_FALSE(Enabled(h, 1042));
                              EXPECT_FALSE(Enabled(h, 1043));
                              // Formation 4 uses no items, so all three edits are disabled and
                              // their labels emptied.
                              Choose(h, 12641, 4);
                              for (int nId : {1041, 1042, 1043})
                                  EXPECT_FALSE(Enabled(h, nId)) << nId;
                              for (int nId : {1151, 1152, 1153})
                                  EXPECT_EQ(Text(h, nId), "") << nId;
                              Choose(h, 12641, 3);
                              EXPECT_EQ(Text(h, 1152), "列の数");
                              EXPECT_EQ(Text(h, 1042), "1");
                              // The target combo 1483 follows the kind of guidance: kind 4 leads
                              // to the main character and disables it, kind 6 leads to a chosen
                              // target and enables it.
                              Choose(h, 1265, 4);
                              EXPECT_EQ(Text(h, 1044), "0");
                              EXPECT_EQ(Text(h, 1058), "999");
                              EXPECT_FALSE(Enabled(h, 1060));
                              EXPECT_FALSE(Enabled(h, 1483)) << "主人公へ誘導";
                              Choose(h, 1265, 6);
                              EXPECT_TRUE(Enabled(h, 1483)) << "ターゲットへ誘導";
                              Choose(h, 1265, 8);
                              EXPECT_EQ(Text(h, 1044), "4");
                              EXPECT_EQ(Text(h, 1058), "4");
                              EXPECT_EQ(Text(h, 1060), "0");
                          }),
              1);
    // Only the last choices are stored, formation 3 with 0 and 1 and guidance 8 with 4, 4 and 0;
    // the kinds passed through on the way leave nothing behind.
    EXPECT_EQ(shot.m_cFormation, 3);
    EXPECT_EQ(shot.m_asFormParam[0], 0);
    EXPECT_EQ(shot.m_asFormParam[1], 1);
    EXPECT_EQ(shot.m_cMoveType, 8);
    EXPECT_EQ(shot.m_asMoveParam[0], 4);
    EXPECT_EQ(shot.m_asMoveParam[1], 4);
    EXPECT_EQ(shot.m_asMoveParam[2], 0);
}

TEST_F(ShotDlgs, TheFormationDecidesHowTheShotAims)
{
    // One row for each formation: whether the aim check 1063 can be used, the state it is forced
    // to, and whether 1136 and 1062 are enabled.
    struct cCase
    {
        int m_nFormation;
        bool m_bAimEnabled;
        int m_nAimForced; // -1: as the user set it
        bool m_bObjectEnabled;
        bool m_bPosByAngle;
    };
    const cCase cases[] = {
        {0, true, -1, false, true}, {1, true, -1, false, false}, {2, true, -1, false, true},
        {3, false, 1, true, false}, {4, false, 0, false, false}, {5, false, 1, true, false},
    };
    cEdCmd cmd = ShotCmd(CMD_SHOT);
    RunExisting(cmd,
                [&](HWND h)
                {
                    for (const cCase& c : cases)
                    {
                        SCOPED_TRACE(c.m_nFormation);
                        Choose(h, 12641, c.m_nFormation);
                        EXPECT_EQ(Enabled(h, 1063), c.m_bAimEnabled);
                        // With -1 the state is not compared, since it depends on what the user or
                        // the previous formation left in the check.
                        if (c.m_nAimForced >= 0)
                        {
                            EXPECT_EQ(Checked(h, 1063), c.m_nAimForced == 1);
                        }
                        EXPECT_EQ(Enabled(h, 1136), c.m_bObjectEnabled);
                        EXPECT_EQ(Enabled(h, 1062), c.m_bPosByAngle);
                    }
                    // 包囲: the target combo follows 対象.
                    Choose(h, 12641, 5);
                    Choose(h, 1136, 0);
                    EXPECT_TRUE(Enabled(h, 1484));
                    Choose(h, 1136, 1);
                    EXPECT_FALSE(Enabled(h, 1484));
                    Choose(h, 12641, 4);
                    EXPECT_FALSE(Enabled(h, 1484));
                    // A forced state stays after the formation that forced it: 4 cleared the
                    // check, so formation 0 opens it for use but still unchecked, and 1484 stays
                    // disabled until the click.
                    Choose(h, 12641, 0);
                    EXPECT_FALSE(Checked(h, 1063)) << "爆発 left it off";
                    EXPECT_FALSE(Enabled(h, 1484));
                    Click(h, 1063);
                    EXPECT_TRUE(Enabled(h, 1484));
                    Choose(h, 12641, 3);
                });
    EXPECT_EQ(cmd.Shot()->m_bAimTarget, 1) << "落雷 always aims";
    EXPECT_EQ(cmd.Shot()->m_cFormBase, 1);
}

TEST_F(ShotDlgs, TheChecksEnableTheirValues)
{
    cEdCmd cmd = ShotCmd(CMD_SHOT);
    RunExisting(cmd,
                [](HWND h)
                {
                    // Each pair is a check and a control it enables. One check can own several
                    // controls, as 1176 does with 1122, 11240 and 1157.
                    const int pairs[][2] = {{1177, 1126},  {1177, 1129}, {1176, 1122},
                                            {1176, 11240}, {1176, 1157}, {1393, 1394},
                                            {1393, 11241}, {1146, 1124}, {1160, 1231}};
                    for (const auto& p : pairs)
                        EXPECT_FALSE(Enabled(h, p[1])) << p[1];
                    // Each check is listed once here and not taken from the pairs, because a
                    // second click on the same check would clear it again.
                    for (int nCheck : {1177, 1176, 1393, 1146, 1160})
                        Click(h, nCheck);
                    for (const auto& p : pairs)
                        EXPECT_TRUE(Enabled(h, p[1])) << p[1];
                    // This check works the other way round: while it is set, 1261 is disabled, as
                    // in a new shot, so the click clears it and enables the value.
                    Click(h, 1148);
                    EXPECT_TRUE(Enabled(h, 1261));
                });
}

TEST_F(ShotDlgs, TheItemComboListsThePaletteChosenAndTheCommonEntryHasNoStagePalette)
{
    for (int nType : {CMD_SHOT, CMD_SWORD})
    {
        SCOPED_TRACE(nType);
        cEdCmd cmd = ShotCmd(nType);
        // Item 2 exists in both palettes, so the number can stay when the palette changes while
        // the text goes from "002 stage2" to "002 common2".
        cmd.Shot()->m_cItemPalette = 2;
        cmd.Shot()->m_sItem = 2;
        RunExisting(cmd,
                    [](HWND h)
                    {
                        EXPECT_EQ(ComboCount(h, 1270), 3);
                        EXPECT_EQ(ComboLine(h, 1270, 2), "ステージパレット");
                        EXPECT_EQ(ComboCount(h, 12640), 2);
                        EXPECT_EQ(ComboLine(h, 12640, ComboSel(h, 12640)), "002 stage2");
                        Choose(h, 1270, 1);
                        EXPECT_EQ(ComboCount(h, 12640), 3);
                        EXPECT_EQ(ComboLine(h, 12640, ComboSel(h, 12640)), "002 common2")
                            << "the number kept";
                        Choose(h, 1270, 0);
                        EXPECT_FALSE(Enabled(h, 12640));
                        Choose(h, 1270, 1);
                        Choose(h, 12640, 2);
                    });
        EXPECT_EQ(cmd.Shot()->m_cItemPalette, 1);
        EXPECT_EQ(cmd.Shot()->m_sItem, 3);
    }
    // The context is set before the dialog opens, because the palette combo is checked at once: a
    // common palette entry is offered only the first two lines, without the stage palette.
    g_StageDoc.m_nEditContext = EDIT_COMMON_PALETTE;
    cEdCmd cmd = ShotCmd(CMD_SHOT);
    RunExisting(cmd,
                [](HWND h)
                {
                    EXPECT_EQ(ComboCount(h, 1270), 2);
                    EXPECT_EQ(ComboLine(h, 1270, 1), "コモンパレット");
                });
}

TEST_F(ShotDlgs, ThePreviewShowsTheCellOfTheTypedGraphic)
{
    cBitmap& sheet = g_Bitmap[PIC_SHOT];
    // The sheet holds cells of 16 by 16 with 30 to a column, as 480 / 16 is 30, and the columns
    // start 32 apart. Graphic 31 is therefore row 31 % 30 = 1 of column 31 / 30 = 1, at x 32 and y
    // 16.
    ASSERT_TRUE(sheet.Create(64, 480, 32, false));
    sheet.Fill(RGB(0, 0, 0));
    const auto paint = [&](int x, int y, COLORREF colour)
    {
        RECT rc{x, y, x + 16, y + 16};
        HBRUSH hBrush = CreateSolidBrush(colour);
        FillRect(sheet.m_hDC, &rc, hBrush);
        DeleteObject(hBrush);
    };
    // 31, 30 and 1 are chosen so that a mix-up of row and column, or a wrong step between columns,
    // lands on another colour or on the black background.
    paint(32, 16, RGB(255, 0, 0)); // graphic 31
    paint(32, 0, RGB(0, 255, 0));  // graphic 30
    paint(0, 16, RGB(0, 0, 255));  // graphic 1
    cEdCmd cmd = ShotCmd(CMD_SHOT);
    RunExisting(cmd,
                [](HWND h)
                {
                    // The step receives only the window handle, so the dialog object comes from
                    // its static instance pointer. A failed ASSERT leaves just this lambda, and
                    // the run still goes on to close the dialog.
                    cCmdShotDlg* pDlg = cCmdShotDlg::s_pInstance;
                    ASSERT_NE(pDlg, nullptr);
                    HDC hSurface = pDlg->m_vBitmaps[0].m_Ctrl.m_Surface.m_hDC;
                    ASSERT_NE(hSurface, nullptr);
                    const struct
                    {
                        const char* m_pszGraphic;
                        COLORREF m_Colour;
                    } cases[] = {{"31", RGB(255, 0, 0)}, {"30", RGB(0, 255, 0)}, {"1", RGB(0, 0, 255)}};
                    for (const auto& c : cases)
                    {
                        Type(h, 1036, c.m_pszGraphic);
                        // Pending messages are handled first, so that any repaint posted by the
                        // typing has reached the surface before its pixels are read.
                        PumpMessages();
                        EXPECT_EQ(GetPixel(hSurface, 0, 0), c.m_Colour) << c.m_pszGraphic;
                        // Two opposite corners are read, so a cell that is shifted or only partly
                        // drawn fails even when its first pixel is right.
                        EXPECT_EQ(GetPixel(hSurface, 15, 15), c.m_Colour) << c.m_pszGraphic;
                    }
                });
    EXPECT_EQ(cmd.Shot()->m_sGraphic, 1);
    // The sheet is a global bitmap shared with other code, so the painted picture is released here
    // and does not stay for later tests.
    sheet.Release();
}

TEST_F(ShotDlgs, TheSwordTimeIsItsTypesStrokeHeldAt9999)
{
    Name(g_Database.m_vSwordType, 3, "sword");
    // The three types cover an empty stroke, a plain sum of 3 x 12 = 36 and a sum that passes the
    // limit.
    g_Database.m_vSwordType.At(0).m_vPos.clear();
    g_Database.m_vSwordType.At(1).m_vPos.resize(3);
    for (cEdSwordPos& pos : g_Database.m_vSwordType.At(1).m_vPos)
        pos.m_nTime = 12;
    g_Database.m_vSwordType.At(2).m_vPos.resize(12);
    for (cEdSwordPos& pos : g_Database.m_vSwordType.At(2).m_vPos)
        pos.m_nTime = 999;
    // Eleven positions of 999 make 10989, held at 9999, and the last one takes 5 away, giving
    // 9994. Holding only the final sum would give 9999, since 10984 is still above the limit.
    g_Database.m_vSwordType.At(2).m_vPos.At(11).m_nTime = -5;
    EXPECT_EQ(g_Database.GetSwordTypeTime(0), 0);
    EXPECT_EQ(g_Database.GetSwordTypeTime(1), 36);
    EXPECT_EQ(g_Database.GetSwordTypeTime(2), 9994) << "held after each position, not at the end";
    // An index on either side of the list gives 0 and is not used to read an entry.
    EXPECT_EQ(g_Database.GetSwordTypeTime(3), 0);
    EXPECT_EQ(g_Database.GetSwordTypeTime(-1), 0);

    cEdCmd cmd = ShotCmd(CMD_SWORD);
    // For a sword command this member holds the sword type, not a kind of guidance as for a shot.
    cmd.Shot()->m_cMoveType = 1;
    RunExisting(cmd,
                [](HWND h)
                {
                    EXPECT_FALSE(Enabled(h, 1113));
                    // The record still says 5 from ShotCmd; the dialog works the time out from the
                    // sword type at opening, and again on each new choice.
                    EXPECT_EQ(Text(h, 1113), "36");
                    Choose(h, 1221, 2);
                    EXPECT_EQ(Text(h, 1113), "9994");
                });
    EXPECT_EQ(cmd.m_sTime, 9994);
    EXPECT_EQ(cmd.Shot()->m_cMoveType, 2);

    // A sword type past the list: no line chosen, no time.
    cmd.Shot()->m_cMoveType = 7;
    RunExisting(
        cmd,
        [](HWND h)
        {
            EXPECT_EQ(ComboSel(h, 1221), -1);
            EXPECT_EQ(Text(h, 1113), "1") << "no stroke: the edit's lowest time";
        },
        1001);
    cmd.Validate(g_Database);
    // Validate puts the type back to 0 and takes that type's time. Type 0 has no positions, so the
    // time is 0, below the 1 that the edit shows as its lowest value.
    EXPECT_EQ(cmd.Shot()->m_cMoveType, 0);
    EXPECT_EQ(cmd.m_sTime, 0) << "the record's own check takes the same sum";
}

// A stored shot or sword command may come without its shot part. Opening the dialog creates one,
// and it stays even when the dialog is cancelled, so later code can use Shot() on it.
TEST_F(ShotDlgs, AShotCommandWithoutItsPartGetsOne)
{
    for (int nType : {CMD_SHOT, CMD_SWORD})
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        cmd.m_sTime = 5;
        EXPECT_EQ(RunExisting(
                      cmd, [](HWND) {}, 1001),
                  0);
        ASSERT_NE(cmd.Shot(), nullptr) << nType;
        EXPECT_EQ(cmd.Shot()->m_cEnlarge, 1) << "the part's own defaults";
    }
}

} // namespace
