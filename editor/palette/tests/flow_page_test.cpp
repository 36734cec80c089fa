// The flow page from its template, headless: as the character window's fourth page (the current
// flow written back after every edit of its lists, commands made through the real selector and
// command dialog, the timing rules and notes, OK writing the flows) and as the modal dialog over an
// item's flow list (OK replaces the list, Cancel leaves it); the line texts with damaged values.
#include "editor/commands/cmd_select_dlg.h"
#include "editor/palette/flow_page.h"
#include "editor/palette/window_install.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/key_cond.h"
#include "support/entry_wnd_fixture.h"

#include <prsht.h>
#include <testhost_window.h>

#include <string>

namespace
{

using namespace dlgtest;

constexpr int kWaitDlg = 207;
constexpr int kWaitButton = 1267;

// The fixture puts three characters in the stage palette and gives only entry 1 flows of its own:
// flow 0 is empty, flow 1 has group 2, ID 3 and three commands. A test opens the window with
// OpenEntry, drives the page by control IDs, and reads the palette again after Finish.
class FlowPage : public palettetest::cEntryWndTest<cEdChara>
{
protected:
    void SetUp() override
    {
        cEntryWndTest::SetUp();
        g_Stage.m_vCharaPalette.assign(3, cEdChara());
        // The reference is taken after assign, because assign replaces the elements it would point
        // to.
        cEdChara& c = g_Stage.m_vCharaPalette[1];
        c.m_strName = "flows";
        c.m_sGraphic = 3;
        c.m_vFlow.assign(2, cEdFlow());
        c.m_vFlow[1].m_cGroup = 2;
        c.m_vFlow[1].m_cId = 3;
        c.m_vFlow[1].m_vCmd.assign(3, cEdCmd());
        // Pages count from 0, so 3 is the fourth page. OpenEntry relies on it: with another page
        // in front, the flow page it asserts on would not be the one shown.
        g_EditConfig.m_nCharaSheetPage = 3;
    }
    // The document fields come first, since the opener is passed only the parent and the slot and
    // has to learn from the document which entry to edit.
    void OpenEntry()
    {
        g_StageDoc.m_nEditContext = EDIT_STAGE_PALETTE;
        g_StageDoc.m_nSelEntry = 1;
        // This points into the palette vector, so a test must not resize the palette while the
        // window is open.
        g_StageDoc.m_pEditChara = &g_Stage.m_vCharaPalette[1];
        OpenCharaDataWnd(m_pPage, m_pSlot);
        Loop();
        ASSERT_NE(m_pSlot, nullptr);
        ASSERT_NE(cCharaFlowPage::s_pInstance, nullptr);
        ASSERT_TRUE(IsWindow(Page())) << "the window opens on the remembered flow page";
    }
    // The handle is looked up on each call and not kept, because a test can close the window and
    // open another, which has a new page. It is null while no page exists.
    static HWND Page() { return cCharaFlowPage::s_pInstance ? cCharaFlowPage::s_pInstance->m_hWnd : nullptr; }
    // A click on a list line, as the user picks a line of a list that selects several.
    void ClickLine(int nId, int nLine)
    {
        PlatformTest_Click(GetDlgItem(Page(), nId), 10 + 20 * (m_nClicks++ % 2), nLine * 12 + 6, VK_LBUTTON);
        Loop();
    }
    void Press(int nId) { cEntryWndTest::Press(Page(), nId); }

    int m_nClicks = 0;
};

TEST_F(FlowPage, TheTemplatePlacesThePage)
{
    // The four lists are the flows (1082), the conditions (1086), the key conditions (1094) and
    // the commands (1095). 1089 is the timing, 1098 the timing's target, 1468 the memo and 1417
    // the note. The tests below use these numbers directly, so a control renumbered in the
    // template has to be changed here too.
    CheckTemplate(IDD_FLOW_PAGE, {{1082, "ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL},
                                  {1086, "ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL},
                                  {1094, "ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL},
                                  {1095, "ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL},
                                  {1024, "Button", BS_AUTOCHECKBOX},
                                  {1089, "ComboBox", CBS_DROPDOWNLIST},
                                  {1098, "ComboBox", CBS_DROPDOWNLIST},
                                  {1468, "Edit", 0},
                                  {1081, "Edit", 0},
                                  {1417, "Static", 0},
                                  {1000, "Button", BS_DEFPUSHBUTTON}});
}

TEST_F(FlowPage, LineTextsOfFlowsAndKeyConditionsWithDamagedValues)
{
    // Group 2 prints as the small letter b and ID 3 as the capital C, while 0 prints as a dash.
    // Values past the letters, here 27 and 200, print nothing, so only the two separating spaces
    // stay after "×1".
    const struct
    {
        int nCmds;
        unsigned char cGroup;
        unsigned char cId;
        const char* pszLine;
    } flows[] = {{3, 2, 3, "×3 b C"}, {0, 0, 0, "×0 - -"}, {1, 27, 200, "×1  "}};
    for (const auto& row : flows)
    {
        cEdFlow flow;
        flow.m_vCmd.assign(static_cast<size_t>(row.nCmds), cEdCmd());
        flow.m_cGroup = row.cGroup;
        flow.m_cId = row.cId;
        // Starting from "old" shows that the text is replaced and not appended to.
        std::string str = "old";
        cCharaFlowPage::FlowLineText(str, 0, &flow);
        EXPECT_EQ(str, row.pszLine);
    }
    // The judge type picks the mark between keys: 0 gives "+" and 1 gives "･". The first row has
    // m_bInfinite set and so reads "1～∞", although its frames are 2 to 9 like the others. The row
    // with judge type 9 ends right after X, while the other rows that list a key keep one space at
    // the end.
    const struct
    {
        unsigned char bInfinite;
        unsigned char cJudge;
        std::vector<int> vPressed;
        int nKeys; // the stored count of key states
        const char* pszLine;
    } keys[] = {
        {1, 0, {KEYCOND_LEFT, KEYCOND_Z}, KEYCOND_SLOTS, "1～∞ ： ← + Z "},
        {0,
         1,
         {KEYCOND_DIR_NEUTRAL, KEYCOND_ACTION_NEUTRAL, KEYCOND_F},
         KEYCOND_SLOTS,
         "2～9 ： 方n ･ アn ･ F "},
        {0, 2, {KEYCOND_ANY_DIR}, KEYCOND_SLOTS, "2～9 ： 方向 "},
        {0, 0, {}, KEYCOND_SLOTS, "2～9 ： "},
        // Each key leaves its name, a space, the mark and a space; the last mark and space go. A judge
        // type past the table marks with nothing; a short vector has no state for the rest.
        {0, 9, {KEYCOND_UP, KEYCOND_X}, KEYCOND_SLOTS, "2～9 ： ↑  X"},
        {0, 0, {KEYCOND_LEFT, KEYCOND_F}, 3, "2～9 ： ← "},
    };
    for (const auto& row : keys)
    {
        SCOPED_TRACE(row.pszLine);
        cKeyCond key;
        key.m_bInfinite = row.bInfinite;
        key.m_cJudge = row.cJudge;
        key.m_sFrameMin = 2;
        key.m_sFrameMax = 9;
        key.m_vcKey.assign(static_cast<size_t>(row.nKeys), KEYSTATE_ANY);
        // A key past the stored count is skipped, since writing it would run off the vector. In
        // the last row that drops F, and only the left arrow is expected.
        for (const int nKey : row.vPressed)
            if (nKey < row.nKeys)
                key.m_vcKey[static_cast<size_t>(nKey)] = KEYSTATE_PRESSED;
        if (row.nKeys > KEYCOND_RIGHT)
            key.m_vcKey[KEYCOND_RIGHT] = KEYSTATE_RELEASED; // released keys are not listed
        std::string str;
        KeyCondLineText(str, 0, &key);
        EXPECT_EQ(str, row.pszLine);
    }
}

TEST_F(FlowPage, CommandsMadeThroughTheSelectorAreWrittenBackAndOkStoresTheFlows)
{
    OpenEntry();
    EXPECT_EQ(ListCount(Page(), 1082), 3) << "two flows and the dash line";
    EXPECT_NE(ListLine(Page(), 1082, 1).find("×3 b C"), std::string::npos);
    EXPECT_FALSE(Visible(Page(), 1000)) << "a page has no OK of its own";
    ClickLine(1082, 0);
    Loop();
    // A new command cancelled in its dialog leaves the list as it was.
    cDialogSteps cancelled;
    // The steps are listed in the order the dialogs appear and are played while the action given
    // to Run is under way. In these dialogs 1000 confirms and 1001 cancels.
    cancelled.Press(IDD_CMD_SELECT, kWaitButton).Press(kWaitDlg, 1001);
    cancelled.Run([&] { Press(1068); });
    EXPECT_EQ(ListCount(Page(), 1095), 1) << "only the dash line";
    EXPECT_NE(ListLine(Page(), 1082, 0).find("×0"), std::string::npos);
    // A confirmed one is kept, the next line selected, and the flow line counts it.
    cDialogSteps kept;
    kept.Press(IDD_CMD_SELECT, kWaitButton).Press(kWaitDlg, 1000);
    kept.Run([&] { Press(1068); });
    // One command and the dash line make 2; the selection at index 1 is therefore the dash line.
    EXPECT_EQ(ListCount(Page(), 1095), 2);
    EXPECT_EQ(ListSel(Page(), 1095), 1) << "the line after the new command";
    EXPECT_NE(ListLine(Page(), 1082, 0).find("×1"), std::string::npos);
    // A key condition through its dialog.
    cDialogSteps key;
    key.Press(204, 1000);
    key.Run([&] { Press(1091); });
    EXPECT_EQ(ListCount(Page(), 1094), 2);
    // A new condition cancelled in the kind selector is taken out again.
    cDialogSteps cond;
    // Ending dialog 170 with 0 stands for closing it without a choice, so the list of conditions
    // is back to its dash line alone.
    cond.End(170, 0);
    cond.Run([&] { Press(1083); });
    EXPECT_EQ(ListCount(Page(), 1086), 1);
    // The memo belongs to the selected flow, still flow 0 from the click above. The loop after it
    // lets the page handle the change before OK.
    Type(Page(), 1468, "memo");
    Loop();
    Finish(IDOK);
    const cEdChara& written = g_Stage.m_vCharaPalette[1];
    ASSERT_EQ(written.m_vFlow.size(), 2u);
    EXPECT_EQ(written.m_vFlow[0].m_vCmd.size(), 1u);
    EXPECT_EQ(written.m_vFlow[0].m_vCmd[0].m_cType, CMD_WAIT);
    EXPECT_EQ(written.m_vFlow[0].m_vKeyCond.size(), 1u);
    EXPECT_EQ(written.m_vFlow[0].m_strMemo, "memo");
    EXPECT_EQ(written.m_vFlow[1].m_vCmd.size(), 3u) << "the other flow is as it was";
}

TEST_F(FlowPage, TheTimingDecidesTheGroupTheTargetAndTheNote)
{
    OpenEntry();
    // Flow 1 is used because its group is 2, so the reset to 0 can be seen both in the combo and
    // in the stored flow.
    ClickLine(1082, 1);
    Loop();
    // The order of the rows matters: timing 0 comes first, while the group is still 2, and timing
    // 1 then resets it. 1097 is the group and 1418 the check box for a target. A timing without a
    // note shows a single space, not an empty text.
    const struct
    {
        int nTiming;
        bool bGroup;
        bool bTarget;
        const char* pszNote;
    } rows[] = {
        {0, true, false, " "},
        {1, false, true, " "},
        {3, false, false, "※実行時間0の並列実行コマンド（P-0）のみ実行可"},
        {18, false, true, " "},
        {21, false, false, "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nTiming);
        Choose(Page(), 1089, row.nTiming);
        Loop();
        EXPECT_EQ(Enabled(Page(), 1097), row.bGroup);
        if (!row.bGroup)
        {
            EXPECT_EQ(ComboSel(Page(), 1097), 0) << "another timing resets the group to \"-\"";
        }
        EXPECT_EQ(Enabled(Page(), 1418), row.bTarget);
        EXPECT_EQ(Text(Page(), 1417), row.pszNote);
    }
    // The last row left timing 21, which allows no target, so timing 1 is chosen again. Even then
    // the target combo 1098 stays disabled until 1418 is ticked.
    Choose(Page(), 1089, 1);
    Loop();
    EXPECT_FALSE(Enabled(Page(), 1098));
    Press(1418);
    EXPECT_TRUE(Enabled(Page(), 1098));
    Finish(IDOK);
    EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[1].m_cTrigger, 1);
    EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[1].m_cGroup, 0);
    EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[1].m_bTimingTarget, 1);
}

TEST_F(FlowPage, TheFlowClipboardIsCarriedToALaterWindow)
{
    // The clipboard lives in the global document, so it is emptied first; the single flow counted
    // below can then come only from this copy.
    g_StageDoc.m_vClipFlows.clear();
    OpenEntry();
    ClickLine(1082, 1);
    Loop();
    cCharaFlowPage::s_pInstance->m_FlowList.m_Ctrl.CopyItems();
    // Cancel drops the edits of the flows but not the clipboard, which the document holds once the
    // window is gone. The next window fills its own m_vClip from there.
    Finish(IDCANCEL);
    ASSERT_EQ(g_StageDoc.m_vClipFlows.size(), 1u);
    EXPECT_EQ(g_StageDoc.m_vClipFlows[0].m_vCmd.size(), 3u);
    OpenEntry();
    EXPECT_EQ(cCharaFlowPage::s_pInstance->m_FlowList.m_Ctrl.m_vClip.size(), 1u);
}

TEST_F(FlowPage, AnItemsFlowListIsReplacedOnOkOnly)
{
    cFlowList vFlows;
    g_StageDoc.m_pItemFlowList = &vFlows;
    g_StageDoc.m_nItemFlowArg1 = 1;
    for (const bool bOk : {false, true})
    {
        SCOPED_TRACE(bOk);
        // The list is set anew on each pass, so both passes start from one flow with ID 4 and an
        // empty memo.
        vFlows.assign(1, cEdFlow());
        vFlows[0].m_cId = 4;
        cCharaFlowPage page(m_pPage, &m_Registry);
        cDialogSteps steps;
        steps
            .On(IDD_FLOW_PAGE,
                [&](HWND h)
                {
                    EXPECT_EQ(CaptionOf(h), "フローデータ");
                    EXPECT_FALSE(Visible(h, 1024)) << "an item's flows inherit nothing";
                    EXPECT_FALSE(Visible(h, 1021));
                    EXPECT_FALSE(Enabled(h, 1096)) << "\"変更\" keeps the flow's ID";
                    EXPECT_EQ(ComboSel(h, 1096), 4);
                    Type(h, 1468, "item flow");
                    // 1066 adds a second flow to the page's own list. After OK two flows are
                    // stored and the one at index 1 has the typed memo; after Cancel the single
                    // flow is untouched.
                    Click(h, 1066);
                })
            .Press(IDD_FLOW_PAGE, bOk ? 1000 : 1001);
        int nResult = -1;
        steps.Run([&] { nResult = page.DoModal(0); });
        EXPECT_EQ(nResult, bOk ? 1 : 0);
        ASSERT_EQ(vFlows.size(), bOk ? 2u : 1u);
        EXPECT_EQ(vFlows[bOk ? 1 : 0].m_strMemo, bOk ? "item flow" : "");
    }
}

TEST_F(FlowPage, APastedFlowForgetsPaletteEntriesThePalettesDoNotHave)
{
    cEdCmd take;
    take.m_cFamily = CMD_FAMILY_CHARA;
    take.m_cType = CMD_GET_ITEM;
    take.m_vnParam = {0, 50}; // entry 50 of the common palette
    cEdFlow pasted;
    pasted.m_vCmd.assign(1, take);
    // The clipboard is filled before the window opens, because the page takes its copy from the
    // document when it starts.
    g_StageDoc.m_vClipFlows.assign(1, pasted);
    OpenEntry();
    ClickLine(1082, 0);
    SetFocus(GetDlgItem(Page(), 1082));
    SendMessageA(Page(), WM_COMMAND, 40007, 0);
    Loop();
    ASSERT_EQ(ListCount(Page(), 1082), 4) << "three flows and the dash line";
    Finish(IDOK);
    const cEdChara& written = g_Stage.m_vCharaPalette[1];
    ASSERT_EQ(written.m_vFlow.size(), 3u);
    ASSERT_EQ(written.m_vFlow[0].m_vCmd.size(), 1u);
    EXPECT_EQ(written.m_vFlow[0].m_vCmd[0].m_vnParam[1], 1) << "reset to the first entry";
}

TEST_F(FlowPage, StepsFromTheFlowPageShowTheNextEntrysFlowsAndOkWritesBoth)
{
    OpenEntry();
    EXPECT_EQ(Text(Page(), 1023), "No.1");
    ClickLine(1082, 0);
    Type(Page(), 1468, "first");
    Loop();
    Press(1022);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 2);
    EXPECT_EQ(Text(Page(), 1023), "No.2");
    // Entry 2 came without flows of its own, so the 2 lines are the default flow and the dash
    // line. That flow is already selected, which is why the next memo can be typed without a
    // click.
    EXPECT_EQ(ListCount(Page(), 1082), 2) << "entry 2 gained its default flow";
    EXPECT_EQ(Text(Page(), 1468), "");
    Type(Page(), 1468, "second");
    Loop();
    Finish(IDOK);
    EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[0].m_strMemo, "first");
    ASSERT_EQ(g_Stage.m_vCharaPalette[2].m_vFlow.size(), 1u);
    EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_vFlow[0].m_strMemo, "second");
}

} // namespace
