// The condition editors from their templates, headless: the selector opens the kind dialogs, each
// kind writes its members only on OK (defaults for a new condition), Cancel and the close box leave
// the condition as it was, the status condition's enabling and ranges follow its choices, the
// state condition keeps each line's state, and renames write what they should.
#include "editor/palette/cond_dlgs.h"
#include "project/cond.h"
#include "project/project_paths.h"
#include "support/palette_fixture.h"
#include "testsupport/log_capture.h"

#include <testhost_window.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using palettetest::cPaletteDlgTest;

// Drives the condition dialogs with scripted steps and checks both what they show and what they
// leave in the condition. A test prepares a condition, queues steps keyed by dialog template in a
// cDialogSteps, then opens a dialog modally inside steps.Run. The steps act on the controls while
// the dialog is open, and the test reads the result and the condition afterwards. Some tests go
// through the selector, which passes on to a kind's dialog, while others build one kind's dialog
// directly. The dialogs edit the condition through the pointer in cEditTarget, so the condition
// must outlive the run.
class CondDlgs : public cPaletteDlgTest
{
protected:
    // The selector on the condition, run modally with the steps; its result.
    int RunSelector(cCond& cond, int bNew, cDialogSteps& steps, int bAllowDistance = 0)
    {
        // The target holds the address of the caller's condition, so whatever the dialogs write
        // shows up in the test's own variable.
        cEditTarget target;
        target.m_pRecord = &cond;
        target.m_bNew = bNew;
        target.m_bAllowDistance = bAllowDistance;
        cCondKindDlg dlg(IDD_COND_KIND, m_pPage, 1, target, &m_Registry, &m_Anchor, 1);
        // Starts at -1, which is neither the 1 expected after OK nor the 0 expected after a
        // cancel, so a run in which DoModal never returned a result cannot pass for either.
        int nResult = -1;
        steps.Run([&] { nResult = dlg.DoModal(0); });
        return nResult;
    }
    static cCond NewCond()
    {
        // Tests start from SetDefault and then set just the members they care about. Its kind is
        // 0, which is no kind at all: the buttons give 1 to 7.
        cCond cond;
        cond.SetDefault();
        return cond;
    }
};

// The other tests address controls by bare id, so this one ties those ids to a window class. A
// control that was renumbered or swapped for another class in a template is reported here by name
// instead of as a puzzling failure further down.
TEST_F(CondDlgs, TemplatesPlaceTheirControls)
{
    const DWORD kCombo = CBS_DROPDOWNLIST;
    // These are the two ends of the run of seven kind buttons, 1267 to 1273. The table of kinds
    // below presses the ones in between.
    CheckTemplate(IDD_COND_KIND, {{1267, "Button", 0}, {1273, "Button", 0}});
    CheckTemplate(IDD_COND_COMMON_VAR, {{1045, "ComboBox", kCombo},
                                        {1046, "Edit", 0},
                                        {1047, "msctls_updown32", 0},
                                        {1048, "ComboBox", kCombo},
                                        {1050, "Button", 0},
                                        {1000, "Button", 0}});
    CheckTemplate(IDD_COND_STAGE_VAR, {{1049, "ComboBox", kCombo}, {1050, "Button", 0}});
    CheckTemplate(IDD_COND_CHARA_VAR,
                  {{1429, "ComboBox", kCombo}, {1046, "Edit", 0}, {1048, "ComboBox", kCombo}});
    CheckTemplate(IDD_COND_STATUS, {{11175, "ComboBox", kCombo},
                                    {1400, "ComboBox", kCombo},
                                    {1401, "ComboBox", kCombo},
                                    {11176, "ComboBox", kCombo},
                                    {1402, "ComboBox", kCombo},
                                    {1405, "Button", 0},
                                    {11177, "ComboBox", kCombo},
                                    {1403, "Edit", 0},
                                    {1048, "Edit", 0},
                                    {1054, "Edit", 0},
                                    {11178, "ComboBox", kCombo},
                                    {1176, "ComboBox", kCombo},
                                    {11179, "ComboBox", kCombo},
                                    {1051, "ComboBox", kCombo},
                                    {1052, "Button", 0},
                                    {1175, "Button", BS_AUTOCHECKBOX},
                                    {1407, "ComboBox", kCombo}});
    CheckTemplate(IDD_COND_STATUS2, {{11174, "ComboBox", kCombo},
                                     {1173, "ComboBox", kCombo},
                                     {1397, "ComboBox", kCombo},
                                     {1048, "ComboBox", kCombo}});
    CheckTemplate(IDD_COND_STATUS3,
                  {{11174, "ComboBox", kCombo}, {1173, "ComboBox", kCombo}, {1048, "ComboBox", kCombo}});
    CheckTemplate(IDD_COND_DISTANCE, {{1464, "ComboBox", kCombo},
                                      {1049, "ComboBox", kCombo},
                                      {1183, "Edit", 0},
                                      {1185, "Edit", 0},
                                      {1048, "ComboBox", kCombo},
                                      {1475, "ComboBox", kCombo},
                                      {1476, "ComboBox", kCombo},
                                      {1474, "Button", BS_AUTOCHECKBOX},
                                      {1477, "Button", BS_AUTOCHECKBOX}});
}

// One row of the table: a button in the selector, the dialog that must open for it, what to do
// there before OK, and what the condition must hold afterwards.
struct cKindCase
{
    const char* m_pszName;
    int m_nButton;
    int m_nTemplate;
    // Runs inside the open kind dialog, before OK is pressed. An empty function leaves the dialog
    // untouched, so the check then sees the defaults.
    std::function<void(HWND)> m_Edit;
    // Runs after both dialogs have closed, on the condition itself and not on the controls.
    std::function<void(const cCond&)> m_Check;
};

TEST_F(CondDlgs, ANewConditionOfEachKindTakesItsDefaultsThenTheChosenValues)
{
    // Rows cover the seven buttons. Common variable and distance have an extra untouched row,
    // because their defaults are checked separately from chosen values.
    const std::vector<cKindCase> cases = {
        {"common variable untouched", 1267, IDD_COND_COMMON_VAR, [](HWND) {},
         [](const cCond& c)
         {
             // Variables are numbered from 1, so an untouched new condition names variable 1, the
             // first line of the list.
             EXPECT_EQ(c.m_sLeftVar, 1);
             EXPECT_EQ(c.m_nValue, 0);
             EXPECT_EQ(c.m_cCompare, 0);
         }},
        {"common variable", 1267, IDD_COND_COMMON_VAR,
         [](HWND h)
         {
             Choose(h, 1045, 6);
             Type(h, 1046, "-25");
             Choose(h, 1048, 2);
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_sLeftVar, 7);
             EXPECT_EQ(c.m_nValue, -25);
             EXPECT_EQ(c.m_cCompare, 2);
         }},
        {"stage variable", 1268, IDD_COND_STAGE_VAR,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1049, 11), "012 s12");
             Choose(h, 1049, 11);
             // Seven digits on purpose: 1234567 lies above the upper limit, so 999999 is stored.
             Type(h, 1046, "1234567");
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_sLeftVar, 12);
             EXPECT_EQ(c.m_nValue, 999999) << "clamped";
         }},
        {"character variable", 1269, IDD_COND_CHARA_VAR,
         [](HWND h)
         {
             EXPECT_EQ(ComboCount(h, 1429), 8);
             Choose(h, 1429, 7);
             Choose(h, 1048, 7);
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_sLeftVar, 8);
             EXPECT_EQ(c.m_cCompare, 7);
         }},
        {"status", 1270, IDD_COND_STATUS,
         [](HWND h)
         {
             Choose(h, 1401, 1);
             Choose(h, 11177, 1);
             Type(h, 1048, "5");
             Type(h, 1054, "9");
             Click(h, 1175);
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_cLeftStatus, 1);
             EXPECT_EQ(c.m_cRightKind, 1);
             EXPECT_EQ(c.m_nRandMin, 5);
             EXPECT_EQ(c.m_nRandMax, 9);
             EXPECT_EQ(c.m_bPercent, 1);
             // Neither variable was touched, so both still hold the default 1 even though the
             // right side is now a random range.
             EXPECT_EQ(c.m_sLeftVar, 1);
             EXPECT_EQ(c.m_sRightVar, 1);
         }},
        {"state", 1271, IDD_COND_STATUS2,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1173, 0), "透明");
             Choose(h, 1173, 2);
             Choose(h, 1397, 3);
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_cLeftStatus, 3);
             EXPECT_EQ(c.m_sLeftVar, 3);
         }},
        {"situation", 1272, IDD_COND_STATUS3,
         [](HWND h)
         {
             EXPECT_EQ(ComboCount(h, 11174), 5) << "no system subject";
             Choose(h, 11174, 4);
             Choose(h, 1173, 4);
             Choose(h, 1048, 1);
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_cLeftObject, 4);
             EXPECT_EQ(c.m_cLeftStatus, 4);
             EXPECT_EQ(c.m_cCompare, 1);
         }},
        {"distance untouched", 1273, IDD_COND_DISTANCE, [](HWND) {},
         [](const cCond& c)
         {
             // A new distance condition does not keep the general defaults: its value is 10 and
             // its right variable 0, where the status row above ends with 1. The last two members
             // start at 1, which is why the next row's click on 1477 clears one of them.
             EXPECT_EQ(c.m_nValue, 10);
             EXPECT_EQ(c.m_sRightVar, 0);
             EXPECT_EQ(c.m_cRightKind, 1);
             EXPECT_EQ(c.m_cRightObject, 1);
         }},
        {"distance", 1273, IDD_COND_DISTANCE,
         [](HWND h)
         {
             // Choosing a line in 1475 other than 0 enables 1476 and 1477, so it comes before
             // both. Of the two typed numbers, 50 exceeds the limit and becomes 40, while -7 is
             // accepted as it is.
             Choose(h, 1049, 6);
             Type(h, 1183, "50");
             Type(h, 1185, "-7");
             Choose(h, 1475, 2);
             Choose(h, 1476, 7);
             Click(h, 1477);
         },
         [](const cCond& c)
         {
             EXPECT_EQ(c.m_cDistType, 6);
             EXPECT_EQ(c.m_nValue, 40) << "clamped";
             EXPECT_EQ(c.m_sRightVar, -7);
             EXPECT_EQ(c.m_cLeftKind, 2);
             EXPECT_EQ(c.m_cLeftStatus, 7);
             EXPECT_EQ(c.m_cRightObject, 0);
         }},
    };
    // The distance button is enabled in palette mode 1. RunSelector leaves the allow flag at 0
    // here, so without this line the two distance rows could not press their button.
    g_StageDoc.m_nPaletteMode = 1;
    for (const cKindCase& k : cases)
    {
        SCOPED_TRACE(k.m_pszName);
        // A fresh condition for each row, so that no value from one kind can satisfy the checks of
        // the next.
        cCond cond = NewCond();
        cDialogSteps steps;
        steps
            .On(IDD_COND_KIND,
                [](HWND h) { EXPECT_TRUE(IsWindowVisible(h)) << "a new condition shows the kinds"; })
            .Press(IDD_COND_KIND, k.m_nButton)
            .On(k.m_nTemplate, k.m_Edit)
            .Press(k.m_nTemplate, 1000);
        // OK in the kind dialog ends the selector too, and its 1 becomes the selector's result.
        EXPECT_EQ(RunSelector(cond, 1, steps), 1);
        // The kind follows from the button's id: 1267 gives 1 and 1273 gives 7. The buttons must
        // therefore keep consecutive ids in the order of the kinds.
        EXPECT_EQ(cond.m_cKind, k.m_nButton - 1266);
        k.m_Check(cond);
    }
}

TEST_F(CondDlgs, AnExistingConditionOpensItsKindAndCancelOrTheCloseBoxLeavesIt)
{
    cCond cond = NewCond();
    cond.m_cKind = COND_COMMON_VAR;
    cond.m_sLeftVar = 7;
    cond.m_nValue = 3;
    cond.m_cCompare = 2;
    // The copy is compared as a whole after both passes. The same condition serves both, which
    // works because the first pass must leave it unchanged.
    const cCond before = cond;
    for (const bool bCloseBox : {false, true})
    {
        cDialogSteps steps;
        // No step is given for the selector, since an existing condition goes straight to its
        // kind's dialog.
        steps.On(IDD_COND_COMMON_VAR,
                 [&](HWND h)
                 {
                     EXPECT_EQ(ComboSel(h, 1045), 6);
                     EXPECT_EQ(Text(h, 1046), "3");
                     // The controls are changed before leaving, so the comparison would catch a
                     // dialog that wrote its members while they were being edited.
                     Choose(h, 1045, 0);
                     Type(h, 1046, "8");
                     if (bCloseBox)
                         PlatformTest_CloseFromFrame(h);
                     else
                         Click(h, 1001);
                 });
        EXPECT_EQ(RunSelector(cond, 0, steps), 0);
        EXPECT_TRUE(cond == before);
    }
    // A modal dialog disables its owner while it runs. After two nested runs the page must accept
    // input again.
    EXPECT_EQ(IsWindowEnabled(m_pPage->m_hWnd), TRUE);
}

TEST_F(CondDlgs, TheSelectorClosedUnchosenGivesZeroAndOffersDistanceByFlagAndPaletteMode)
{
    struct cCase
    {
        int m_bAllow;
        int m_nMode;
        bool m_bEnabled;
    };
    // Either condition is enough: palette mode 1 without the flag, or the flag in mode 0. Mode 2
    // without the flag shows that it is mode 1 that counts, not just a mode other than 0.
    for (const cCase& c : {cCase{0, 0, false}, cCase{0, 2, false}, cCase{0, 1, true}, cCase{1, 0, true}})
    {
        g_StageDoc.m_nPaletteMode = c.m_nMode;
        cCond cond = NewCond();
        cDialogSteps steps;
        steps.On(IDD_COND_KIND,
                 [&](HWND h)
                 {
                     EXPECT_EQ(Enabled(h, 1273), c.m_bEnabled) << c.m_bAllow << " " << c.m_nMode;
                     EXPECT_EQ(Text(h, 1267), "コモン変数条件");
                     EXPECT_EQ(Text(h, 1273), "距離条件");
                     PlatformTest_CloseFromFrame(h);
                 });
        EXPECT_EQ(RunSelector(cond, 1, steps, c.m_bAllow), 0);
        EXPECT_EQ(cond.m_cKind, 0);
    }
}

TEST_F(CondDlgs, ADamagedKindShowsTheSelectorAsForANewCondition)
{
    cCond cond = NewCond();
    // Kinds run from 1 to 7, so 9 has no dialog to open. The selector appears although the
    // condition is passed as an existing one, and closing it leaves the 9 in place instead of
    // resetting it.
    cond.m_cKind = 9;
    cDialogSteps steps;
    steps.End(IDD_COND_KIND, 0);
    EXPECT_EQ(RunSelector(cond, 0, steps), 0);
    EXPECT_EQ(cond.m_cKind, 9);
}

TEST_F(CondDlgs, WithoutADataWindowNoKindDialogOpens)
{
    // With no data window the button press still stores the kind and ends the selector with 1, but
    // no kind dialog follows, so the steps name none.
    g_StageDoc.m_pBlockDataWnd = nullptr;
    cCond cond = NewCond();
    cDialogSteps steps;
    steps.Press(IDD_COND_KIND, 1267);
    EXPECT_EQ(RunSelector(cond, 1, steps), 1);
    EXPECT_EQ(cond.m_cKind, COND_COMMON_VAR);
}

// Dialog 269 on its own, opened on the condition with the steps.
class StatusCond : public CondDlgs
{
protected:
    // Opens the status dialog without the selector, so the result is the dialog's own and the
    // tests must set m_cKind themselves.
    int Run(cCond& cond, int bNew, cDialogSteps& steps)
    {
        cEditTarget target;
        target.m_pRecord = &cond;
        target.m_bNew = bNew;
        cStatusCondDlg dlg(IDD_COND_STATUS, m_pPage, 1, target, &m_Registry, &m_Anchor, 1);
        int nResult = -1;
        steps.Run([&] { nResult = dlg.DoModal(0); });
        return nResult;
    }
};

TEST_F(StatusCond, EnablingFollowsTheOperandKinds)
{
    // Created before the dialog so that it counts requests made during the whole run. The count is
    // checked at the end, after the steps have switched through the operand kinds of both sides.
    cCloseRequestCount closes;
    cCond cond = NewCond();
    cond.m_cKind = COND_STATUS;
    cDialogSteps steps;
    steps.On(IDD_COND_STATUS,
             [](HWND h)
             {
                 // Status on the left, a constant on the right.
                 EXPECT_TRUE(Enabled(h, 1400));
                 EXPECT_TRUE(Enabled(h, 1401));
                 EXPECT_FALSE(Enabled(h, 11176));
                 EXPECT_TRUE(Enabled(h, 1402)) << "status 0 is the character variable";
                 EXPECT_EQ(ComboCount(h, 1402), 8);
                 EXPECT_FALSE(Enabled(h, 1405));
                 EXPECT_TRUE(Enabled(h, 1403));
                 EXPECT_FALSE(Enabled(h, 1048));
                 EXPECT_FALSE(Enabled(h, 11178));

                 // The left side becomes a variable. List 1402 serves both cases, so it is
                 // refilled from the 8 character variables to 999 named ones, and 11176 then picks
                 // whether those are the common or the stage's names.
                 Choose(h, 11175, 1);
                 EXPECT_FALSE(Enabled(h, 1400));
                 EXPECT_FALSE(Enabled(h, 1401));
                 EXPECT_TRUE(Enabled(h, 11176));
                 EXPECT_TRUE(Enabled(h, 1402));
                 EXPECT_TRUE(Enabled(h, 1405));
                 EXPECT_EQ(ComboCount(h, 1402), 999);
                 EXPECT_EQ(ComboLine(h, 1402, 0), "001 c1");
                 Choose(h, 11176, 1);
                 EXPECT_EQ(ComboLine(h, 1402, 0), "001 s1");

                 // The right side is taken through its other kinds in turn: 1 is a random range, 2
                 // a status and 3 a variable. Each switch must also disable the controls of the
                 // kind before it.
                 Choose(h, 11177, 1);
                 EXPECT_FALSE(Enabled(h, 1403));
                 EXPECT_TRUE(Enabled(h, 1048));
                 EXPECT_TRUE(Enabled(h, 1054));
                 EXPECT_FALSE(Enabled(h, 1051));
                 Choose(h, 11177, 2);
                 EXPECT_TRUE(Enabled(h, 11178));
                 EXPECT_TRUE(Enabled(h, 1176));
                 EXPECT_FALSE(Enabled(h, 11179));
                 EXPECT_TRUE(Enabled(h, 1051)) << "the right character variable";
                 Choose(h, 11178, 5);
                 EXPECT_EQ(ComboCount(h, 1176), 5) << "system statuses";
                 EXPECT_FALSE(Enabled(h, 1051));
                 Choose(h, 11177, 3);
                 EXPECT_TRUE(Enabled(h, 11179));
                 EXPECT_TRUE(Enabled(h, 1051));
                 EXPECT_TRUE(Enabled(h, 1052));
                 EXPECT_FALSE(Enabled(h, 1176));
                 Click(h, 1001);
             });
    EXPECT_EQ(Run(cond, 1, steps), 0);
    EXPECT_EQ(cond.m_cLeftKind, 0) << "Cancel";
    EXPECT_EQ(closes.Requests(), 0) << "every control the dialog enables is in one of its tables";
}

TEST_F(StatusCond, TheStatusSetsRangesAndThePercentBox)
{
    cCond cond = NewCond();
    cond.m_cKind = COND_STATUS;
    // Chosen to lie outside the range of a status picked later, so that the limit has something to
    // cut.
    cond.m_nValue = 500;
    cDialogSteps steps;
    steps.On(IDD_COND_STATUS,
             [](HWND h)
             {
                 EXPECT_FALSE(Enabled(h, 1175)) << "キャラ変数 has no percent";
                 Choose(h, 1401, 1);
                 EXPECT_TRUE(Enabled(h, 1175)) << "HP";
                 Click(h, 1175);
                 EXPECT_TRUE(Checked(h, 1175));
                 // The box is ticked first and then made unavailable, which shows that it is
                 // cleared as well as disabled. Otherwise a hidden percent flag would be stored on
                 // OK.
                 Choose(h, 1401, 3);
                 EXPECT_FALSE(Enabled(h, 1175)) << "最大HP";
                 EXPECT_FALSE(Checked(h, 1175)) << "cleared";
                 // Nothing is typed here: the 500 already in the field drops to 99 because the new
                 // status has a narrower range.
                 Choose(h, 1401, 5);
                 EXPECT_EQ(Text(h, 1403), "99") << "キャラID limits the constant to -99..99 at once";
                 Type(h, 1403, "-500");
                 EXPECT_EQ(Text(h, 1403), "-99");
                 Choose(h, 1400, 5);
                 Choose(h, 1401, 0);
                 EXPECT_EQ(ComboLine(h, 1401, 0), "時間");
                 EXPECT_FALSE(Enabled(h, 1402)) << "a system status has no character variable";
                 Type(h, 1403, "5000");
                 EXPECT_EQ(Text(h, 1403), "999");
                 Click(h, 1000);
             });
    EXPECT_EQ(Run(cond, 0, steps), 1);
    EXPECT_EQ(cond.m_cLeftObject, 5);
    EXPECT_EQ(cond.m_cLeftStatus, 0);
    EXPECT_EQ(cond.m_nValue, 999);
    EXPECT_EQ(cond.m_bPercent, 0);
    // The member is static and outlives the dialog. It ends at 0, the status chosen last, and not
    // at the 1, 3 or 5 passed on the way.
    EXPECT_EQ(cStatusCondDlg::s_nRememberedStatus, 0);
}

TEST_F(StatusCond, AnExistingConditionOpensWithItsListsAndLimits)
{
    cCond cond = NewCond();
    cond.m_cKind = COND_STATUS;
    cond.m_cLeftObject = 2;
    cond.m_cLeftStatus = 0;
    cond.m_sLeftVar = 4;
    cond.m_cRightKind = 3;
    cond.m_cRightVarKind = 0;
    cond.m_sRightVar = 500;
    cDialogSteps steps;
    steps.On(IDD_COND_STATUS,
             [](HWND h)
             {
                 EXPECT_EQ(ComboSel(h, 1402), 3);
                 EXPECT_EQ(ComboLine(h, 1402, 3), "4 キャラ変数-4");
                 EXPECT_EQ(ComboSel(h, 1051), 499);
                 EXPECT_EQ(ComboLine(h, 1051, 499), "500 c500");
                 Click(h, 1000);
             });
    // Taken before the run, so the comparison covers the opening of the dialog as well as OK.
    const cCond before = cond;
    EXPECT_EQ(Run(cond, 0, steps), 1);
    EXPECT_TRUE(cond == before) << "OK keeps what was shown";

    // No list is touched in this second run, so the limits can come only from opening the dialog
    // on the stored status. The 900 fits the range, and typing -4000 then shows its lower end.
    cCond timed = NewCond();
    timed.m_cKind = COND_STATUS;
    timed.m_cLeftObject = 5;
    timed.m_cLeftStatus = 0;
    timed.m_nValue = 900;
    cDialogSteps more;
    more.On(IDD_COND_STATUS,
            [](HWND h)
            {
                Type(h, 1403, "-4000");
                EXPECT_EQ(Text(h, 1403), "-999") << "時間 keeps -999..999 from the start";
                EXPECT_FALSE(Enabled(h, 1175));
                Click(h, 1000);
            });
    EXPECT_EQ(Run(timed, 0, more), 1);
    EXPECT_EQ(timed.m_nValue, -999);
}

TEST_F(CondDlgs, TheStateConditionKeepsEachLinesStateAndRaisesALowValue)
{
    cCond cond = NewCond();
    cond.m_cKind = COND_STATUS2;
    cond.m_cLeftStatus = 5;
    // 0 is below the lowest value of state 5, which begins at 1.
    cond.m_sLeftVar = 0;
    cEditTarget target;
    target.m_pRecord = &cond;
    {
        cStatusCond2Dlg dlg(IDD_COND_STATUS2, m_pPage, 1, target, &m_Registry, &m_Anchor, 1);
        cDialogSteps steps;
        steps.On(IDD_COND_STATUS2,
                 [&](HWND h)
                 {
                     // The raise goes into the condition itself when the dialog opens, not on OK.
                     // That is why the value is still 1 after Cancel below, while the state
                     // choices made in between are dropped.
                     EXPECT_EQ(cond.m_sLeftVar, 1) << "巨大化 starts at 1: raised at once";
                     EXPECT_EQ(ComboSel(h, 1397), 0);
                     EXPECT_EQ(ComboLine(h, 1397, 0), "しない");
                     EXPECT_EQ(ComboCount(h, 1173), 6);
                     // The system subject has 2 states of its own. Going there and back must
                     // rebuild the list of 6, and the value list follows the chosen state.
                     Choose(h, 11174, 5);
                     EXPECT_EQ(ComboCount(h, 1173), 2);
                     EXPECT_EQ(ComboLine(h, 1173, 0), "横スクロール");
                     Choose(h, 1173, 1);
                     EXPECT_EQ(ComboLine(h, 1397, 1), "オートスクロール");
                     Choose(h, 11174, 0);
                     EXPECT_EQ(ComboCount(h, 1173), 6);
                     EXPECT_EQ(ComboLine(h, 1173, 0), "透明") << "each line keeps its own state";
                     Click(h, 1001);
                 });
        steps.Run([&] { EXPECT_EQ(dlg.DoModal(0), 0); });
    }
    EXPECT_EQ(cond.m_cLeftStatus, 5) << "Cancel";
    EXPECT_EQ(cond.m_sLeftVar, 1);

    cCond scroll = NewCond();
    scroll.m_cKind = COND_STATUS2;
    scroll.m_cLeftObject = 5;
    scroll.m_cLeftStatus = 0;
    scroll.m_sLeftVar = 1;
    // The target is reused, so it has to point at the second condition before the next dialog is
    // created with it.
    target.m_pRecord = &scroll;
    cStatusCond2Dlg dlg(IDD_COND_STATUS2, m_pPage, 1, target, &m_Registry, &m_Anchor, 1);
    cDialogSteps steps;
    steps.On(IDD_COND_STATUS2,
             [](HWND h)
             {
                 EXPECT_EQ(ComboSel(h, 1397), 1);
                 EXPECT_EQ(ComboLine(h, 1397, 1), "オートスクロール");
                 Click(h, 1000);
             });
    steps.Run([&] { EXPECT_EQ(dlg.DoModal(0), 1); });
    EXPECT_EQ(scroll.m_cLeftStatus, 0);
    EXPECT_EQ(scroll.m_sLeftVar, 1);
}

TEST_F(CondDlgs, TheRangeDisplayEnablesColourAndBoxes)
{
    cCond cond = NewCond();
    cond.m_cKind = COND_DISTANCE;
    cEditTarget target;
    target.m_pRecord = &cond;
    cDistanceCondDlg dlg(IDD_COND_DISTANCE, m_pPage, 1, target, &m_Registry, &m_Anchor, 1);
    cDialogSteps steps;
    steps.On(IDD_COND_DISTANCE,
             [](HWND h)
             {
                 for (const int nId : {1476, 1474, 1477})
                     EXPECT_FALSE(Enabled(h, nId)) << nId;
                 Choose(h, 1475, 1);
                 for (const int nId : {1476, 1474, 1477})
                     EXPECT_TRUE(Enabled(h, nId)) << nId;
                 Choose(h, 1475, 0);
                 EXPECT_FALSE(Enabled(h, 1474));
                 Click(h, 1000);
             });
    steps.Run([&] { EXPECT_EQ(dlg.DoModal(0), 1); });
}

TEST_F(CondDlgs, RenamesWriteTheCommonNamesAtOnceAndTheStageNamesInTheStage)
{
    // The checks below spell the file's name out, so the test stops here if the path table names
    // another file.
    ASSERT_STREQ(g_lpszPath[PATH_VAR_NAMES], "data\\GValInfo.dat");
    cCond cond = NewCond();
    cond.m_cKind = COND_COMMON_VAR;
    cond.m_sLeftVar = 7;
    cDialogSteps steps;
    // Button 1050 opens the name dialog, template 102, on top of the condition's dialog. The
    // second step for the condition's dialog runs once that has closed with OK.
    steps.Press(IDD_COND_COMMON_VAR, 1050)
        .On(102,
            [](HWND h)
            {
                Type(h, 1003, "鍵");
                Click(h, 1000);
            })
        .On(IDD_COND_COMMON_VAR,
            [this](HWND h)
            {
                EXPECT_EQ(ComboLine(h, 1045, 6), "007 鍵");
                EXPECT_TRUE(Exists("data/GValInfo.dat")) << "written without leaving the dialog";
                // Cancel drops changes to the condition but not the rename, which is already in
                // memory and on disk.
                Click(h, 1001);
            });
    // Read before the first run and compared after the second, so it covers both rename paths.
    const int nBeeps = PlatformTest_BeepCount();
    EXPECT_EQ(RunSelector(cond, 0, steps), 0);
    EXPECT_EQ(g_vVarName[7].m_strName, "鍵");
    // Reads the file into a separate list, so the name is shown to have reached the disk and not
    // just g_vVarName. Names are indexed by variable number, so entry 7 belongs to variable 7, and
    // the count is checked before it is read.
    cVector<cVarName> vRead;
    ASSERT_TRUE(LoadVarNameList(vRead, "data\\GValInfo.dat"));
    ASSERT_GT(vRead.Count(), 7);
    EXPECT_EQ(vRead[7].m_strName, "鍵");

    cond.m_cKind = COND_STAGE_VAR;
    cond.m_sLeftVar = 3;
    // The file from the first half has to go, or its presence would say nothing about the stage
    // rename. The folder is made again so that a write would be possible, and the missing file
    // then means none was attempted.
    RemoveFolder(Folder().string() + "/data");
    MakeFolder("data");
    cDialogSteps stage;
    stage.Press(IDD_COND_STAGE_VAR, 1050)
        .On(102,
            [](HWND h)
            {
                Type(h, 1003, "面");
                Click(h, 1000);
            })
        .Press(IDD_COND_STAGE_VAR, 1000);
    EXPECT_EQ(RunSelector(cond, 0, stage), 1);
    EXPECT_EQ(g_Stage.m_vVarName[3].m_strName, "面");
    // Variable 3 exists in both lists. The common one keeps its name, so the rename went to the
    // stage's list alone.
    EXPECT_EQ(g_vVarName[3].m_strName, "c3");
    EXPECT_FALSE(Exists("data/GValInfo.dat"));
    EXPECT_EQ(PlatformTest_BeepCount(), nBeeps) << "a chosen line never beeps";
}

} // namespace
