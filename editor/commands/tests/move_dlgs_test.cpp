// The dialogs of the command types 1 to 10 from their templates, run through the real selector: a
// new command's defaults as shown and as stored, an existing command shown as it is and written back
// after changes (OK only), the movement block's enabling and its distance ÷ speed rule, the straight
// move's direction group, the circle, the jump and the turn.
#include "editor/commands/cmd_move_dlgs.h"
#include "editor/commands/cmd_select_dlg.h"
#include "editor/commands/cmd_small_dlgs.h"
#include "editor/shell/editor_records.h"
#include "support/commands_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// The fixture adds four animations and three sounds to the base setup. RunNew opens a type's
// dialog for a fresh command, RunExisting for a prepared one, and both press OK unless told to
// press 1001, the cancel button. They return 1 for OK and 0 for cancel.
class CmdDialogs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        Name(g_Database.m_vAnime, 4, "anime");
        Name(g_Database.m_vSound, 3, "sound");
    }
};

// Checks the dialog resources alone, without running a dialog: each entry gives a control's ID,
// its window class and the style bits it needs. A list may name part of a template, as 208 is
// checked once for the shared block and once for its own controls.
TEST_F(CmdDialogs, TemplatesPlaceTheirControls)
{
    const DWORD kCombo = CBS_DROPDOWNLIST;
    // The wait (207) and the stop (273) share this one layout.
    const std::vector<cItemSpec> timing = {{1075, "Static", SS_BITMAP},
                                           {1113, "Edit", 0},
                                           {1114, "msctls_updown32", UDS_SETBUDDYINT},
                                           {1115, "Edit", 0},
                                           {1116, "msctls_updown32", 0},
                                           {1117, "Button", BS_AUTOCHECKBOX},
                                           {1000, "Button", 0},
                                           {1001, "Button", 0}};
    CheckTemplate(207, timing);
    CheckTemplate(273, timing);
    CheckTemplate(263, {{1127, "ComboBox", kCombo}, {1263, "ComboBox", kCombo}, {1131, "ComboBox", kCombo}});
    CheckTemplate(243, {{1178, "ComboBox", kCombo},
                        {1309, "Edit", 0},
                        {1310, "msctls_updown32", 0},
                        {1305, "Edit", 0},
                        {1311, "Edit", 0},
                        {1307, "Edit", 0},
                        {1308, "msctls_updown32", 0},
                        {1435, "Button", BS_AUTOCHECKBOX},
                        {1075, "Static", SS_BITMAP}});
    // The controls of the movement block, which the five movement dialogs have in common. Code
    // that binds the block counts on finding these IDs in each of them.
    const std::vector<cItemSpec> block = {{1006, "Static", SS_BITMAP},
                                          {1126, "ComboBox", kCombo},
                                          {1118, "Edit", 0},
                                          {1120, "Edit", 0},
                                          {1122, "Edit", 0},
                                          {11240, "Edit", 0},
                                          {11270, "msctls_updown32", 0},
                                          {1131, "ComboBox", kCombo},
                                          {1440, "Static", 0},
                                          {1441, "Static", 0},
                                          {1143, "Button", BS_AUTOCHECKBOX},
                                          {1139, "Edit", 0},
                                          {1141, "Edit", 0},
                                          {1142, "msctls_updown32", 0},
                                          {1400, "Button", BS_AUTOCHECKBOX},
                                          {1263, "ComboBox", kCombo},
                                          {1000, "Button", 0},
                                          {1001, "Button", 0}};
    for (int nTemplate : {208, 259, 261, 214, 262})
    {
        SCOPED_TRACE(nTemplate);
        CheckTemplate(nTemplate, block);
    }
    CheckTemplate(208, {{1127, "ComboBox", kCombo},
                        {1128, "ComboBox", kCombo},
                        {1398, "Button", BS_AUTOCHECKBOX},
                        {1129, "ComboBox", kCombo},
                        {1397, "Button", BS_AUTOCHECKBOX},
                        {1135, "Edit", 0},
                        {1137, "Edit", 0},
                        {1144, "Button", BS_AUTOCHECKBOX},
                        {1149, "Button", BS_AUTOCHECKBOX},
                        {1388, "Edit", 0},
                        {1390, "Edit", 0},
                        {1145, "Button", BS_AUTOCHECKBOX},
                        {1146, "Button", BS_AUTOCHECKBOX},
                        {1147, "Button", BS_AUTOCHECKBOX},
                        {1130, "Edit", 0},
                        {1133, "Edit", 0},
                        {1150, "Button", BS_AUTOCHECKBOX},
                        {1396, "Button", BS_AUTOCHECKBOX},
                        {1148, "Button", BS_AUTOCHECKBOX},
                        {1399, "Button", BS_AUTOCHECKBOX}});
    CheckTemplate(214,
                  {{1483, "ComboBox", kCombo}, {1169, "Edit", 0}, {1171, "Edit", 0}, {1147, "Button", 0}});
    CheckTemplate(261, {{1483, "ComboBox", kCombo}, {1130, "Edit", 0}, {1150, "Button", BS_AUTOCHECKBOX}});
    CheckTemplate(262, {{1128, "ComboBox", kCombo}, {1399, "Button", BS_AUTOCHECKBOX}});
    // The circle has no full movement block. It shares some IDs with it, such as 1126 and 1118,
    // but its second distance is 11241 with the spin 11271, not 11240 and 11270.
    CheckTemplate(260, {{1006, "Static", SS_BITMAP},
                        {1264, "ComboBox", kCombo},
                        {1126, "ComboBox", kCombo},
                        {1113, "Edit", 0},
                        {1118, "Edit", 0},
                        {1382, "Edit", 0},
                        {1384, "Edit", 0},
                        {1124, "Edit", 0},
                        {11241, "Edit", 0},
                        {11271, "msctls_updown32", 0},
                        {1183, "Edit", 0},
                        {1386, "Edit", 0},
                        {1400, "Button", BS_AUTOCHECKBOX},
                        {1263, "ComboBox", kCombo}});
}

TEST_F(CmdDialogs, TheSpinOfTheTurnRateStepsTenthsWithoutTheIntegerStyle)
{
    // The real edit formats its own text; a buddy-integer spin would overwrite it with whole numbers.
    for (int nTemplate : {208, 259, 261, 214, 262})
    {
        cEdCmd cmd = NewCmd();
        // Each template has to be paired with its own type, because the dialog is opened by the
        // command's type.
        cmd.m_cType = static_cast<unsigned char>(nTemplate == 208   ? CMD_STRAIGHT_MOVE
                                                 : nTemplate == 259 ? CMD_GROUND_TURN
                                                 : nTemplate == 261 ? CMD_CHARGE_MOVE
                                                 : nTemplate == 214 ? CMD_GUIDED_MOVE
                                                                    : CMD_AVOID_MOVE);
        // Move() is written through next, so the part must exist first.
        cmd.NewMove();
        cmd.Move()->m_dTurnRate = 1.5;
        // Inertia is switched on because the turn rate edit is disabled without it.
        cmd.Move()->m_bInertia = 1;
        RunExisting(cmd,
                    [](HWND h)
                    {
                        // Masks out the one style bit, since the spin may have other styles.
                        EXPECT_EQ(GetWindowLongA(GetDlgItem(h, 1142), GWL_STYLE) & UDS_SETBUDDYINT, 0);
                        EXPECT_EQ(Text(h, 1141), "1.5");
                        Type(h, 1141, "12.34");
                    });
        // The typed 12.34 is above the range and is stored as its upper end, 9.9. A fraction such
        // as the 1.5 above must survive being shown.
        EXPECT_DOUBLE_EQ(cmd.Move()->m_dTurnRate, 9.9) << nTemplate;
    }
}

// What a new command of a type shows and stores.
struct cNewCase
{
    // Both the selector button to use and the type the command must have afterwards follow from
    // this number.
    int m_nType;
    // Runs in the open dialog and must not change anything, as the values stored afterwards are
    // meant to be the defaults.
    std::function<void(HWND)> m_Shown;
    // Also run on a command whose dialog was cancelled, so it may only test what holds without OK.
    // The distance, which OK raises from 0 to 1, is therefore checked in the loop.
    std::function<void(const cEdCmd&)> m_Stored;
};

TEST_F(CmdDialogs, ANewCommandShowsAndStoresItsTypesDefaults)
{
    // The part common to the movement dialogs. Cases with controls of their own call it first and
    // then add their checks.
    const auto moveBlock = [](HWND h)
    {
        EXPECT_EQ(Text(h, 1113), "1");
        EXPECT_EQ(Text(h, 1118), "10");
        EXPECT_EQ(Text(h, 1139), "200");
        EXPECT_EQ(Text(h, 1122), "1") << "a distance of 0 shows as its minimum";
        EXPECT_EQ(ComboSel(h, 1126), 0);
        EXPECT_EQ(ComboSel(h, 1263), 0);
        EXPECT_EQ(ComboLine(h, 1263, 0), "なし");
        EXPECT_EQ(ComboLine(h, 1263, 3), "03 anime3");
    };
    // These values are there as soon as the dialog has set up a new command, whichever button
    // closes it.
    const auto moveStored = [](const cEdCmd& c)
    {
        ASSERT_NE(c.Move(), nullptr);
        EXPECT_EQ(c.m_sTime, 1);
        EXPECT_EQ(c.Move()->m_sMaxSpeed, 200);
        EXPECT_EQ(c.Move()->m_sSpeed, 10);
        EXPECT_DOUBLE_EQ(c.Move()->m_dTurnRate, 1.0);
    };
    const std::vector<cNewCase> cases = {
        {CMD_WAIT, [](HWND h) { EXPECT_EQ(Text(h, 1113), "1"); },
         [](const cEdCmd& c)
         {
             EXPECT_EQ(c.m_sTime, 1);
             EXPECT_EQ(c.Move(), nullptr);
         }},
        {CMD_STRAIGHT_MOVE,
         [&](HWND h)
         {
             moveBlock(h);
             EXPECT_EQ(ComboSel(h, 1127), 0);
             // These three checks start ticked, so a test that clicks one of them switches it off.
             EXPECT_TRUE(Checked(h, 1398));
             EXPECT_TRUE(Checked(h, 1146));
             EXPECT_TRUE(Checked(h, 1150));
         },
         moveStored},
        {CMD_GROUND_TURN, moveBlock, moveStored},
        {CMD_CIRCLE_MOVE,
         [](HWND h)
         {
             // A new circle starts in mode 1, where the speed is given. That is why the time edits
             // are disabled and the speed is enabled.
             EXPECT_EQ(ComboSel(h, 1126), 1);
             EXPECT_EQ(Text(h, 1118), "20");
             EXPECT_EQ(Text(h, 1382), "0");
             EXPECT_EQ(Text(h, 1124), "360");
             EXPECT_EQ(Text(h, 1183), "6");
             EXPECT_FALSE(Enabled(h, 1113));
             EXPECT_FALSE(Enabled(h, 1115));
             EXPECT_TRUE(Enabled(h, 1118));
         },
         [](const cEdCmd& c)
         {
             ASSERT_NE(c.Move(), nullptr);
             EXPECT_EQ(c.Move()->m_cSpeedSetType, 1);
             // The 360 comes from the dialog's defaults for a new circle, not from the minimum of
             // an edit, so it is there after a cancel too.
             EXPECT_EQ(c.Move()->m_sDistance, 360);
             EXPECT_EQ(c.Move()->m_sRadius, 6);
             EXPECT_EQ(c.m_sTime, 1);
         }},
        {CMD_CHARGE_MOVE,
         [&](HWND h)
         {
             moveBlock(h);
             EXPECT_EQ(ComboSel(h, 1483), 0);
         },
         moveStored},
        {CMD_GUIDED_MOVE,
         [&](HWND h)
         {
             moveBlock(h);
             EXPECT_EQ(Text(h, 1169), "0");
         },
         moveStored},
        {CMD_AVOID_MOVE, moveBlock, moveStored},
        {CMD_STOP_MOVE, [](HWND h) { EXPECT_EQ(Text(h, 1113), "1"); },
         [](const cEdCmd& c)
         {
             // The stop shows the time alone but still gets a movement part.
             EXPECT_NE(c.Move(), nullptr);
             EXPECT_EQ(c.m_sTime, 1);
         }},
        {CMD_TURN,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1127, ComboSel(h, 1127)), "最後にブロックが当たった方の逆を向く");
             EXPECT_EQ(ComboCount(h, 1131), 3);
         },
         [](const cEdCmd& c)
         {
             ASSERT_EQ(c.m_vnParam.Count(), 1);
             // The one parameter is the line of the direction combo, so 11 is also the line whose
             // text is checked above.
             EXPECT_EQ(c.m_vnParam[0], 11);
         }},
        {CMD_JUMP,
         [](HWND h)
         {
             EXPECT_EQ(ComboSel(h, 1178), 0);
             EXPECT_EQ(Text(h, 1309), "100");
             EXPECT_EQ(Text(h, 1305), "7");
             EXPECT_EQ(Text(h, 1311), "0");
             EXPECT_EQ(Text(h, 1307), "4");
             // In mode 0 only the speed in 1305 counts. The other three edits show their defaults
             // but are locked.
             EXPECT_FALSE(Enabled(h, 1309));
             EXPECT_FALSE(Enabled(h, 1311));
             EXPECT_FALSE(Enabled(h, 1307));
             EXPECT_TRUE(Enabled(h, 1305));
         },
         [](const cEdCmd& c)
         {
             EXPECT_EQ(c.m_bParallel, 1);
             EXPECT_EQ(c.m_vnParam.Count(), 5);
             // The order is mode (1178), 1309, 1305, 1311 and 1307. It is not the order of the
             // IDs.
             EXPECT_EQ(std::vector<int>(c.m_vnParam.begin(), c.m_vnParam.end()),
                       (std::vector<int>{0, 100, 7, 0, 4}));
         }},
    };
    for (const cNewCase& c : cases)
    {
        SCOPED_TRACE(c.m_nType);
        cEdCmd cmd = NewCmd();
        EXPECT_EQ(RunNew(cmd, c.m_nType, c.m_Shown), 1);
        EXPECT_EQ(cmd.m_cType, c.m_nType);
        c.m_Stored(cmd);
        // The circle keeps its 360, and the stop is left out. For the others the edit showed 1 for
        // a distance of 0, and OK writes that 1.
        if (cmd.Move() && c.m_nType != CMD_CIRCLE_MOVE && c.m_nType != CMD_STOP_MOVE)
        {
            EXPECT_EQ(cmd.Move()->m_sDistance, 1) << "OK stores what the edit shows";
        }

        // Cancel keeps what the dialog made for the new command.
        cEdCmd cancelled = NewCmd();
        // The 1001 presses cancel in place of OK, so the result is 0.
        EXPECT_EQ(RunNew(
                      cancelled, c.m_nType, [](HWND) {}, 1001),
                  0);
        c.m_Stored(cancelled);
    }
}

// An existing command: how it is prepared, what is changed in its dialog, what it holds after OK.
struct cEditCase
{
    // The command's type, which also selects the dialog that opens.
    int m_nType;
    // Sets up the command before the dialog opens. Types with a movement part have to make it here
    // before they set its values.
    std::function<void(cEdCmd&)> m_Prepare;
    // Runs twice, once before a cancel and once before OK. Both runs start from the same command,
    // so its checks of the shown values hold each time.
    std::function<void(HWND)> m_Edit;
    // Applied to a copy of the command as it was before the dialog. It lists just the fields that
    // may differ after OK, so an unexpected change elsewhere fails the comparison.
    std::function<void(cEdCmd&)> m_Expect;
};

TEST_F(CmdDialogs, AnExistingCommandIsShownAsItIsAndWrittenBackOnOkOnly)
{
    const std::vector<cEditCase> cases = {
        {CMD_WAIT, [](cEdCmd& c) { c.m_sTime = 30; },
         [](HWND h)
         {
             EXPECT_EQ(Text(h, 1113), "30");
             // Both entries are out of range and are pulled to the nearest limit: 0 becomes 1 and
             // -600 becomes -500.
             Type(h, 1113, "0");
             Type(h, 1115, "-600");
             Click(h, 1117);
         },
         [](cEdCmd& c)
         {
             c.m_sTime = 1;
             c.m_sTimeClone = -500;
             c.m_bParallel = 1;
         }},
        {CMD_STRAIGHT_MOVE,
         [](cEdCmd& c)
         {
             c.NewMove();
             c.Move()->m_cSetType = 1;
             c.Move()->m_sTargetX = 5;
             c.m_sAnime = 2;
         },
         [](HWND h)
         {
             EXPECT_EQ(ComboSel(h, 1127), 1);
             EXPECT_EQ(Text(h, 1135), "5");
             EXPECT_EQ(ComboSel(h, 1263), 2);
             // The limit on this side is -640, so -700 is not kept. The 12 typed into 1390 fits
             // and comes back as it is.
             Type(h, 1135, "-700");
             Type(h, 1390, "12");
             Choose(h, 1131, 1);
             // The command is in mode 0, where the distance is disabled, yet the 50 must still be
             // stored: a disabled edit is written back like the others.
             Type(h, 1122, "50");
             Click(h, 1143);
             Type(h, 1139, "150");
         },
         [](cEdCmd& c)
         {
             c.Move()->m_sTargetX = -640;
             c.Move()->m_sTargetDotY = 12;
             c.Move()->m_cDistUnit = 1;
             c.Move()->m_sDistance = 50;
             c.Move()->m_bInertia = 1;
             c.Move()->m_sMaxSpeed = 150;
         }},
        {CMD_GUIDED_MOVE, [](cEdCmd& c) { c.NewMove(); },
         [](HWND h)
         {
             Choose(h, 1483, 3);
             // The 15 is cut to 10, while the 4 in the second edit is within range.
             Type(h, 1169, "15");
             Type(h, 1171, "4");
             Click(h, 1147);
             Click(h, 1146);
         },
         [](cEdCmd& c)
         {
             c.Move()->m_cTarget = 3;
             c.Move()->m_sRadius = 10;
             c.Move()->m_sRadiusClone = 4;
             c.Move()->m_bNoShake = 1;
             c.Move()->m_bNoMoveX = 1;
         }},
        {CMD_CHARGE_MOVE, [](cEdCmd& c) { c.NewMove(); },
         [](HWND h)
         {
             Choose(h, 1483, 2);
             Type(h, 1130, "90");
             // The -8000 ends at -7200. The 90 in the first edit is stored unchanged.
             Type(h, 1133, "-8000");
             Click(h, 1150);
             Click(h, 1399);
         },
         [](cEdCmd& c)
         {
             c.Move()->m_cTarget = 2;
             c.Move()->m_sAngle = 90;
             c.Move()->m_sAngleClone = -7200;
             c.Move()->m_bMirrorTurn = 0;
             c.Move()->m_bKeepFacing = 1;
         }},
        {CMD_AVOID_MOVE, [](cEdCmd& c) { c.NewMove(); },
         [](HWND h)
         {
             Choose(h, 1128, 12);
             Choose(h, 1126, 1);
             // One above the limit: the 41 is stored as 40.
             Type(h, 11240, "41");
         },
         [](cEdCmd& c)
         {
             c.Move()->m_cDir = 12;
             c.Move()->m_cSpeedSetType = 1;
             c.Move()->m_sDistanceClone = 40;
         }},
        {CMD_CIRCLE_MOVE, [](cEdCmd& c) { c.NewMove(); },
         [](HWND h)
         {
             Choose(h, 1264, 3);
             // The speed ends at -180 and the -21 in 1386 at -20, while a distance of 720, two
             // full turns, is accepted.
             Type(h, 1118, "-200");
             Type(h, 11241, "720");
             Type(h, 1386, "-21");
             Click(h, 1144);
         },
         [](cEdCmd& c)
         {
             c.Move()->m_cDir = 3;
             c.Move()->m_sSpeed = -180;
             c.Move()->m_sDistanceClone = 720;
             c.Move()->m_sRadiusClone = -20;
             c.Move()->m_bFlipX = 0;
         }},
        {CMD_TURN, [](cEdCmd& c) { c.m_vnParam.assign(1, 4); },
         [](HWND h)
         {
             EXPECT_EQ(ComboSel(h, 1127), 4);
             Choose(h, 1127, 0);
             Choose(h, 1263, 1);
         },
         [](cEdCmd& c)
         {
             c.m_vnParam[0] = 0;
             c.m_sAnime = 1;
         }},
        {CMD_JUMP, [](cEdCmd& c) { c.m_vnParam.assign(5, 3); },
         [](HWND h)
         {
             Choose(h, 1178, 2);
             // Here both ends of a range are tried: 300 is cut to 200, and the 0 in 1307 is raised
             // to 1.
             Type(h, 1309, "300");
             Type(h, 1307, "0");
             Click(h, 1435);
         },
         [](cEdCmd& c)
         {
             c.m_vnParam[0] = 2;
             c.m_vnParam[1] = 200;
             c.m_vnParam[4] = 1;
             c.m_bMuteOffScreen = 0;
         }},
    };
    for (const cEditCase& c : cases)
    {
        SCOPED_TRACE(c.m_nType);
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(c.m_nType);
        c.m_Prepare(cmd);
        // Values inside the edits' ranges, so that only the changes differ after OK.
        if (cmd.m_sTime == 0)
            cmd.m_sTime = 5;
        // A distance of 0 would be shown as 1 and written back as 1, a difference no case expects.
        // The time above has the same minimum.
        if (cmd.Move() && cmd.Move()->m_sDistance == 0)
            cmd.Move()->m_sDistance = 3;
        // Gives the command as many parameters as its type has, so that a change in their number
        // does not show up as a difference.
        cmd.m_vnParam.resize(static_cast<size_t>(CmdParamCount(0, c.m_nType)));
        const cEdCmd before = cmd;
        // The cancel run comes first and uses the same edits. As it must leave the command
        // untouched, the OK run can go on with the same object.
        EXPECT_EQ(RunExisting(cmd, c.m_Edit, 1001), 0);
        EXPECT_TRUE(cmd == before) << "cancel writes nothing back";
        EXPECT_EQ(RunExisting(cmd, c.m_Edit), 1);
        // The expected command is built from the state before the dialog, never from the result.
        cEdCmd expected = before;
        c.m_Expect(expected);
        EXPECT_TRUE(cmd == expected);
        if (cmd.Move() && expected.Move())
        {
            // Compares the parts by value, so a failure here shows that the difference lies in the
            // movement part.
            EXPECT_TRUE(*cmd.Move() == *expected.Move());
        }
    }
}

TEST_F(CmdDialogs, AMovementCommandWithoutItsPartGetsOneBeforeBinding)
{
    // A file's move-off command, or one that had no type, carries no movement part.
    for (int nType : {CMD_STRAIGHT_MOVE, CMD_CIRCLE_MOVE, CMD_GUIDED_MOVE, CMD_STOP_MOVE})
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        // Nothing is changed in the dialog. OK must work with a part that was made just before the
        // controls were bound to it.
        EXPECT_EQ(RunExisting(cmd, [](HWND) {}), 1) << nType;
        ASSERT_NE(cmd.Move(), nullptr) << nType;
        // This holds for the circle too. The speed of 20 belongs to a circle made as a new
        // command, not to an existing one that lacks its part.
        EXPECT_EQ(cmd.Move()->m_sSpeed, 10) << "the part's own defaults";
        EXPECT_DOUBLE_EQ(cmd.Move()->m_dTurnRate, 1.0);
    }
}

// Two of the three quantities are given and the third follows from them, so each mode locks one:
// mode 0 the distance, mode 1 the speed, mode 2 the time.
TEST_F(CmdDialogs, TheSettingTypeEnablesTimeSpeedOrDistanceAndInertiaItsControls)
{
    struct cCase
    {
        int m_nSetType;
        bool m_bTime, m_bSpeed, m_bDistance;
    };
    const cCase cases[] = {{0, true, true, false}, {1, true, false, true}, {2, false, true, true}};
    for (int nType : {CMD_STRAIGHT_MOVE, CMD_GROUND_TURN, CMD_CHARGE_MOVE, CMD_GUIDED_MOVE, CMD_AVOID_MOVE})
    {
        SCOPED_TRACE(nType);
        cEdCmd cmd = NewCmd();
        RunNew(cmd, nType,
               [&](HWND h)
               {
                   for (const cCase& c : cases)
                   {
                       Choose(h, 1126, c.m_nSetType);
                       EXPECT_EQ(Enabled(h, 1113), c.m_bTime) << c.m_nSetType;
                       EXPECT_EQ(Enabled(h, 1115), c.m_bTime) << c.m_nSetType;
                       EXPECT_EQ(Enabled(h, 1118), c.m_bSpeed) << c.m_nSetType;
                       EXPECT_EQ(Enabled(h, 1120), c.m_bSpeed) << c.m_nSetType;
                       EXPECT_EQ(Enabled(h, 1122), c.m_bDistance) << c.m_nSetType;
                       EXPECT_EQ(Enabled(h, 11240), c.m_bDistance) << c.m_nSetType;
                       EXPECT_EQ(Enabled(h, 1131), c.m_bDistance) << c.m_nSetType;
                       // The ratio and its label matter only where distance and speed are both
                       // given, and are hidden in the other modes.
                       EXPECT_EQ(Visible(h, 1440), c.m_nSetType == 2);
                       EXPECT_EQ(Visible(h, 1441), c.m_nSetType == 2);
                   }
                   EXPECT_FALSE(Enabled(h, 1139));
                   EXPECT_FALSE(Enabled(h, 1141));
                   // The maximum speed and the turn rate depend on the inertia check, and the
                   // animation combo on 1400. Neither depends on the mode.
                   Click(h, 1143);
                   EXPECT_TRUE(Enabled(h, 1139));
                   EXPECT_TRUE(Enabled(h, 1141));
                   EXPECT_FALSE(Enabled(h, 1263));
                   Click(h, 1400);
                   EXPECT_TRUE(Enabled(h, 1263));
                   // Leaves the dialog in the mode that locks the speed, so that the 10 checked
                   // below comes from a disabled edit.
                   Choose(h, 1126, 1);
               });
        ASSERT_NE(cmd.Move(), nullptr);
        EXPECT_EQ(cmd.Move()->m_sSpeed, 10) << "a disabled control writes its value back";
        EXPECT_EQ(cmd.Move()->m_bInertia, 1);
    }
}

TEST_F(CmdDialogs, SpeedAndDistanceMustKeepTheirRatioClearOfZero)
{
    struct cCase
    {
        const char* m_pszDistance;
        int m_nUnit;
        const char* m_pszSpeed;
        const char* m_pszShown;
        bool m_bAccepted;
    };
    // The ratio is the distance in dots divided by the speed. Unit 0 counts 16 dots and unit 1 a
    // single dot: 1 gives 16 / 160 = 0.10, 4 gives 4 / 40 = 0.10, and 64 gives 1024 / 200 = 5.12.
    // At speed 161 the ratio is about 0.0994. It is shown as 0.10 but refused, so the check uses
    // the unrounded value. A speed of 0 shows 0.00 and is refused as well.
    const cCase cases[] = {
        {"1", 0, "0", "0.00", false},    {"1", 0, "160", "0.10", true}, {"1", 0, "161", "0.10", false},
        {"1", 0, "-160", "-0.10", true}, {"4", 1, "40", "0.10", true},  {"4", 1, "41", "0.10", false},
        {"64", 0, "200", "5.12", true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pszDistance) + " / " + c.m_pszSpeed);
        cEdCmd cmd = NewCmd();
        cmd.m_cType = CMD_STRAIGHT_MOVE;
        cmd.NewMove();
        std::vector<std::string> vBoxes;
        cDialogSteps steps;
        steps.On(208,
                 [&](HWND h)
                 {
                     // The mode comes first, as the rule applies to mode 2 and the text in 1440 is
                     // visible only there.
                     Choose(h, 1126, 2);
                     Type(h, 1122, c.m_pszDistance);
                     Choose(h, 1131, c.m_nUnit);
                     Type(h, 1118, c.m_pszSpeed);
                     EXPECT_EQ(Text(h, 1440),
                               std::string("距離(dot)÷速度　＝　") + c.m_pszShown + " (※分身は無視)");
                     // Answers the box that a refused OK opens. Its texts are copied out before it
                     // goes out of scope, because the checks come after the dialog has closed.
                     cErrorBoxAnswer answer;
                     Click(h, 1000);
                     PumpMessages();
                     vBoxes = answer.m_vTexts;
                     // A refused OK leaves the dialog open, so it has to be cancelled for
                     // RunSelector to return. After an accepted one there is nothing left to
                     // press.
                     if (!vBoxes.empty())
                         Click(h, 1001);
                 });
        const int nResult = RunSelector(cmd, 0, steps);
        EXPECT_EQ(nResult, c.m_bAccepted ? 1 : 0);
        EXPECT_EQ(vBoxes.size(), c.m_bAccepted ? 0u : 1u);
        if (!vBoxes.empty())
        {
            EXPECT_NE(vBoxes[0].find("「距離÷速度」を0.10以上、または-0.10以下にして下さい！"),
                      std::string::npos);
        }
        // A part just made has mode 0. It must still be 0 after a refusal, though the dialog was
        // showing mode 2.
        EXPECT_EQ(cmd.Move()->m_cSpeedSetType, c.m_bAccepted ? 2 : 0) << "a refused OK writes nothing";
    }

    // Time and speed: a speed of 0 is no matter.
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_GROUND_TURN;
    cmd.NewMove();
    // The command is in mode 0, where no distance is divided by the speed, so OK accepts the 0.
    EXPECT_EQ(RunExisting(cmd, [](HWND h) { Type(h, 1118, "0"); }), 1);
    EXPECT_EQ(cmd.Move()->m_sSpeed, 0);
}

TEST_F(CmdDialogs, TheStraightMovesDirectionGroupFollowsHowTheMoveIsGiven)
{
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_STRAIGHT_MOVE;
    cmd.NewMove();
    // Set beforehand so that the 0 expected at the end shows that the dialog cleared it.
    cmd.Move()->m_bFlipY = 1;
    RunExisting(cmd,
                [](HWND h)
                {
                    // By direction.
                    EXPECT_TRUE(Enabled(h, 1128));
                    EXPECT_TRUE(Enabled(h, 1398));
                    // The target's controls are locked while the move is given by direction,
                    // including the two checks 1146 and 1147.
                    for (int nId : {1129, 1397, 1149, 1135, 1137, 1388, 1390, 1144, 1145, 1146, 1147})
                        EXPECT_FALSE(Enabled(h, nId)) << nId;
                    EXPECT_TRUE(Enabled(h, 1150));
                    Choose(h, 1128, 12);
                    EXPECT_FALSE(Enabled(h, 1150)) << "入力方向";
                    for (int nId : {1130, 1133, 1396, 1148, 1399})
                        EXPECT_TRUE(Enabled(h, nId)) << nId;

                    // By target.
                    Choose(h, 1127, 1);
                    EXPECT_FALSE(Enabled(h, 1128));
                    EXPECT_FALSE(Enabled(h, 1398));
                    for (int nId : {1129, 1397, 1149, 1146, 1147, 1135, 1137, 1388, 1390, 1144, 1145, 1150})
                        EXPECT_TRUE(Enabled(h, nId)) << nId;
                    // This check locks the horizontal half of the target, 1135, 1137 and the flip
                    // 1144, and leaves the vertical flip 1145 open. The second click below takes
                    // it back before the next rule is tried.
                    Click(h, 1397);
                    EXPECT_FALSE(Enabled(h, 1135));
                    EXPECT_FALSE(Enabled(h, 1137));
                    EXPECT_FALSE(Enabled(h, 1144));
                    EXPECT_TRUE(Enabled(h, 1145));
                    Click(h, 1397);
                    // Screen coordinates have no side to flip to, so both flips are unticked as
                    // well as disabled.
                    Choose(h, 1129, 3);
                    EXPECT_FALSE(Enabled(h, 1144)) << "画面座標";
                    EXPECT_FALSE(Enabled(h, 1145));
                    EXPECT_FALSE(Checked(h, 1144));
                    EXPECT_FALSE(Checked(h, 1145));
                    // Another target type opens the flips again but does not bring the ticks back,
                    // which is why both are stored as 0.
                    Choose(h, 1129, 1);
                    EXPECT_TRUE(Enabled(h, 1144));
                    Choose(h, 1129, 2);
                });
    EXPECT_EQ(cmd.Move()->m_cTargetType, 2);
    EXPECT_EQ(cmd.Move()->m_bFlipX, 0) << "the cleared state is stored";
    EXPECT_EQ(cmd.Move()->m_bFlipY, 0);
}

TEST_F(CmdDialogs, TheCircleGivesItsTimeOrItsSpeed)
{
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_CIRCLE_MOVE;
    cmd.NewMove();
    RunExisting(cmd,
                [](HWND h)
                {
                    EXPECT_EQ(ComboCount(h, 1126), 2);
                    EXPECT_TRUE(Enabled(h, 1113));
                    EXPECT_FALSE(Enabled(h, 1118));
                    EXPECT_FALSE(Enabled(h, 1120));
                    Choose(h, 1126, 1);
                    EXPECT_FALSE(Enabled(h, 1113));
                    EXPECT_FALSE(Enabled(h, 1115));
                    EXPECT_TRUE(Enabled(h, 1118));
                    EXPECT_TRUE(Enabled(h, 1120));
                    // The radius, the angles and the direction are needed in either mode, so the
                    // switch must not lock them.
                    for (int nId : {1382, 1384, 1124, 11241, 1183, 1386, 1264})
                        EXPECT_TRUE(Enabled(h, nId)) << nId;
                    Type(h, 1118, "0");
                });
    // The circle also has a distance and a speed, but the rule of the movement block does not
    // apply to it: a speed of 0 passes in the very mode that uses it.
    EXPECT_EQ(cmd.Move()->m_sSpeed, 0) << "no ratio check";
}

TEST_F(CmdDialogs, TheJumpsHeightFollowsTheSpeedOnlyInItsThirdMode)
{
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_JUMP;
    // Five different values, so that two edits bound to each other's parameter would show up in
    // the result.
    cmd.m_vnParam = {0, 50, 3, 20, 2};
    RunExisting(cmd,
                [](HWND h)
                {
                    // Mode 2 opens all four edits. Mode 1, chosen next, locks three of them again
                    // and leaves 1305.
                    Choose(h, 1178, 2);
                    for (int nId : {1309, 1311, 1307, 1305})
                        EXPECT_TRUE(Enabled(h, nId)) << nId;
                    Choose(h, 1178, 1);
                    for (int nId : {1309, 1311, 1307})
                        EXPECT_FALSE(Enabled(h, nId)) << nId;
                    EXPECT_TRUE(Enabled(h, 1305));
                    EXPECT_EQ(Text(h, 1309), "50") << "disabling keeps the values";
                });
    // Only the mode has changed, from 0 to 1. The three locked edits wrote back 50, 20 and 2.
    EXPECT_EQ(std::vector<int>(cmd.m_vnParam.begin(), cmd.m_vnParam.end()),
              (std::vector<int>{1, 50, 3, 20, 2}));
}

} // namespace

namespace
{

TEST_F(CmdDialogs, TheSoundComboPlaysItsChoiceButTheDistanceUnitPlaysNothing)
{
    // Sound 1's file is missing, so a preview shows its one message; the movement block's 1131 is
    // the distance unit and never plays.
    static const char* const files[] = {"wave\\free.wav", nullptr};
    g_Mci.Init();
    ASSERT_TRUE(g_Mci.Open("waveaudio", files));
    g_Database.m_vSound.At(1).m_strPath = "wave\\gone.wav";
    struct cCase
    {
        int m_nType;
        bool m_bBox;
    };
    const cCase cases[] = {{CMD_TURN, true}, {CMD_JUMP, true}, {CMD_STRAIGHT_MOVE, false}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_nType);
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(c.m_nType);
        cmd.m_sTime = 5;
        // The movement, turn and jump dialogs each have their own template, so the step must wait
        // for the one that belongs to the type.
        const int nTemplate = CmdDlgTemplate(c.m_nType);
        cDialogSteps steps;
        // The box opens inside the first step; a second one would stand where the dialog's cancel
        // is pressed.
        steps.On(nTemplate, AndPress([](HWND h) { Choose(h, 1131, 1); }, 1001));
        // The turn and the jump must show the box, so its answer is queued as a step. For the
        // straight move none is queued, and the dialog is expected to close without one.
        if (c.m_bBox)
            steps.OnBox("エラー", [](HWND h) { EndDialog(h, IDOK); });
        RunSelector(cmd, 0, steps);
    }
    // Closes what Init and Open set up, so that later tests start without an open sound device.
    g_Mci.Destroy();
}

} // namespace
