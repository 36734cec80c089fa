// The item data window from its pages' templates, headless, opened through the shell's opener
// table: the two pages handing their copies to each other and OK from either page, the inheritance
// with "継承しない" and "継承↓", and the effect commands made in the item command chooser down to
// the flow-change dialog and the flow page it runs.
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/palette/cond_text.h"
#include "editor/palette/flow_page.h"
#include "editor/palette/item_cmd_select.h"
#include "editor/palette/item_data_wnd.h"
#include "editor/palette/window_install.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "support/entry_wnd_fixture.h"
#include "vocab/command_tables.h"

#include <prsht.h>
#include <testhost_window.h>

#include <string>

namespace
{

using namespace dlgtest;

// The fixture fills the stage and the common palette with three items each, telling them apart by
// name (s1, c1) and graphic (1, 21). Entry 0 stays at its defaults. Only the common items have
// commands, as many as their index, so the inheritance test can recognise entry 2 by its two
// commands.
class ItemWnd : public palettetest::cEntryWndTest<cEdItem>
{
protected:
    void SetUp() override
    {
        cEntryWndTest::SetUp();
        InstallCommandDialogs2();
        g_Stage.m_vItemPalette.assign(3, cEdItem());
        g_CommonPalette.m_vItem.assign(3, cEdItem());
        for (int i = 1; i < 3; ++i)
        {
            cEdItem& s = g_Stage.m_vItemPalette[static_cast<size_t>(i)];
            s.m_strName = "s" + std::to_string(i);
            s.m_sGraphic = static_cast<short>(i);
            cEdItem& c = g_CommonPalette.m_vItem[static_cast<size_t>(i)];
            c.m_strName = "c" + std::to_string(i);
            c.m_sGraphic = static_cast<short>(20 + i);
            c.m_vCmd.assign(static_cast<size_t>(i), cEdCmd());
        }
    }
    // As with the characters, the context, the index and the record pointer must be in the
    // document before the opener runs. The pointer goes into the palette vector, so the palette
    // must keep its size while the window is open.
    void Open(int nEntry = 1)
    {
        g_StageDoc.m_nEditContext = EDIT_STAGE_PALETTE;
        g_StageDoc.m_nSelEntry = nEntry;
        g_StageDoc.m_pEditItem = &g_Stage.m_vItemPalette[static_cast<size_t>(nEntry)];
        OpenItemDataWnd(m_pPage, m_pSlot);
        Loop();
        ASSERT_NE(m_pSlot, nullptr);
        ASSERT_NE(cItemPage1::s_pInstance, nullptr);
    }
    // Null while page 1 does not exist, so a test calls this each time and does not keep the
    // handle over a reopened window.
    static HWND Page1() { return cItemPage1::s_pInstance ? cItemPage1::s_pInstance->m_hWnd : nullptr; }
    static HWND Page2() { return cItemPage2::s_pInstance ? cItemPage2::s_pInstance->m_hWnd : nullptr; }
};

TEST_F(ItemWnd, TheTemplatesPlaceThePagesAndDialogs)
{
    CheckTemplate(IDD_ITEM_PAGE1, {{1268, "ComboBox", CBS_DROPDOWNLIST},
                                   {1031, "Button", BS_AUTOCHECKBOX},
                                   {1002, "Edit", 0},
                                   {1044, "ListBox", LBS_NOTIFY},
                                   {1254, "ComboBox", CBS_DROPDOWNLIST},
                                   {11040, "Edit", 0},
                                   {1060, "Static", SS_BITMAP}});
    CheckTemplate(IDD_ITEM_PAGE2, {{1028, "Button", BS_AUTOCHECKBOX},
                                   {1266, "ComboBox", CBS_DROPDOWNLIST},
                                   {1131, "ComboBox", CBS_DROPDOWNLIST},
                                   {1095, "ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL}});
    CheckTemplate(IDD_ITEM_CMD_SELECT,
                  {{1267, "Button", 0}, {1298, "Button", 0}, {1300, "Button", 0}, {1312, "Button", 0}});
    CheckTemplate(
        IDD_FLOW_OP,
        {{1178, "ComboBox", CBS_DROPDOWNLIST}, {1096, "ComboBox", CBS_DROPDOWNLIST}, {1179, "Button", 0}});
}

TEST_F(ItemWnd, BothPagesHandTheirCopiesOverAndOkOnPage2WritesThem)
{
    Open();
    EXPECT_EQ(CaptionOf(m_pSlot->m_hSheet), "アイテムデータ");
    EXPECT_EQ(Text(Page1(), 1023), "No.1");
    EXPECT_TRUE(Visible(Page1(), 1031));
    EXPECT_FALSE(Visible(Page1(), 1032)) << "the template's spare check box, bound to nothing";
    Type(Page1(), 1002, "renamed");
    // The switch is what hands page 1's copy to page 2, so the new name has to survive three
    // switches and an OK given on the other page.
    Show(1);
    Choose(Page2(), 1266, 9);
    Choose(Page2(), 1265, 2);
    Loop();
    Show(0);
    EXPECT_EQ(Text(Page1(), 1002), "renamed");
    Show(1);
    EXPECT_EQ(ComboSel(Page2(), 1266), 9) << "page 2 keeps its values over the switch";
    Finish(IDOK);
    EXPECT_EQ(m_pSlot, nullptr);
    EXPECT_EQ(g_StageDoc.m_pItemDataWnd, nullptr) << "the document does not point at a deleted window";
    const cEdItem& written = g_Stage.m_vItemPalette[1];
    EXPECT_EQ(written.m_strName, "renamed");
    EXPECT_EQ(written.m_cGiant, 10) << "×100 is stored as its line + 1";
    EXPECT_EQ(written.m_cTakeType, 2);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    // Page 2 was in front at OK, and its index 1 is remembered for the next window.
    EXPECT_EQ(g_EditConfig.m_nItemSheetPage, 1);
}

TEST_F(ItemWnd, TheEffectInheritsDownwardAndNoSourceClearsPage2sFlagsToo)
{
    cEdItem& entry = g_Stage.m_vItemPalette[1];
    // Source 1 with index 2 names entry 2 of the common palette. Flag 9 covers the take type,
    // which is why check box 1025 comes up ticked and combo 1265 disabled. All this is set before
    // Open, since the window works on a copy.
    entry.m_cInheritSrc = 1;
    entry.m_sInheritIndex = 2;
    entry.m_bbInherit[9] = 1;
    g_EditConfig.m_nItemSheetPage = 1;
    Open();
    EXPECT_EQ(Text(Page2(), 1028), "継承↓");
    EXPECT_TRUE(Checked(Page2(), 1025));
    EXPECT_FALSE(Enabled(Page2(), 1265));
    // Ticking 1028 brings in the effect of the common entry. The inherited list can be seen but
    // not edited, so the list and its three buttons are disabled.
    Press(Page2(), 1028);
    EXPECT_EQ(ListCount(Page2(), 1095), 3) << "the common entry's two commands and the dash line";
    for (const int nId : {1095, 1068, 1070, 1069})
        EXPECT_FALSE(Enabled(Page2(), nId)) << nId;
    Show(0);
    Choose(Page1(), 1268, 0);
    Loop();
    Show(1);
    for (int nId = 1024; nId <= 1028; ++nId)
    {
        EXPECT_FALSE(Checked(Page2(), nId)) << nId;
        EXPECT_FALSE(Enabled(Page2(), nId)) << nId;
    }
    Finish(IDOK);
    for (int i = 0; i < cEdItem::kGroupCount; ++i)
        EXPECT_EQ(g_Stage.m_vItemPalette[1].m_bbInherit[static_cast<size_t>(i)], 0) << i;
    // The stage entry had no commands of its own. The two it has now were copied in while the
    // effect was inherited, and they stay after the inheritance is switched off.
    EXPECT_EQ(g_Stage.m_vItemPalette[1].m_vCmd.size(), 2u);
}

TEST_F(ItemWnd, EffectCommandsAreMadeInTheChooserDownToTheFlowPage)
{
    g_EditConfig.m_nItemSheetPage = 1;
    Open();
    // Closing the chooser takes the inserted command out again.
    cDialogSteps closed;
    closed
        .On(IDD_ITEM_CMD_SELECT,
            [](HWND h)
            {
                EXPECT_EQ(CaptionOf(h), "コマンド");
                // The buttons follow the item types in order: type 1 is 1267 and type 24 is 1290.
                // The next ID, 1291, has no type to show and is expected hidden.
                for (int nType = 1; nType <= 24; ++nType)
                {
                    const int nId = nType <= 32 ? 1266 + nType : 1267 + nType;
                    EXPECT_EQ(Text(h, nId), g_ItemCmdNameTable.At(nType).m_pszName) << nType;
                }
                EXPECT_FALSE(Visible(h, 1291));
                EXPECT_FALSE(Visible(h, 1312));
            })
        .End(IDD_ITEM_CMD_SELECT, 0);
    closed.Run([&] { Press(Page2(), 1068); });
    EXPECT_EQ(ListCount(Page2(), 1095), 1) << "only the dash line";

    // A confirmed flow change: its dialog's enabling, its flows set in the flow page.
    cDialogSteps made;
    // 1267 is the button of type 1, the flow change. The dialogs nest: the chooser leads to the
    // operation dialog, which runs the flow page, so the flow page is confirmed before the dialog
    // beneath it.
    made.Press(IDD_ITEM_CMD_SELECT, 1267)
        .On(IDD_FLOW_OP,
            [](HWND h)
            {
                EXPECT_EQ(CaptionOf(h), "フローの変更");
                // Operation 0 uses only the flows, 2 only an ID, and 1 both. The last row goes
                // back to 1 because the operation chosen last is the one stored, and because the
                // flow button clicked next must be enabled.
                const struct
                {
                    int nOperation;
                    bool bDeleteId;
                    bool bFlows;
                } rows[] = {{0, false, true}, {1, true, true}, {2, true, false}, {1, true, true}};
                for (const auto& row : rows)
                {
                    Choose(h, 1178, row.nOperation);
                    EXPECT_EQ(Enabled(h, 1096), row.bDeleteId) << row.nOperation;
                    EXPECT_EQ(Enabled(h, 1179), row.bFlows) << row.nOperation;
                }
                Click(h, 1179);
            })
        .On(IDD_FLOW_PAGE,
            [](HWND h)
            {
                EXPECT_EQ(CaptionOf(h), "フローデータ");
                EXPECT_EQ(ListCount(h, 1082), 2) << "an empty list gains its default flow";
                EXPECT_FALSE(Enabled(h, 1096)) << "変更";
                Type(h, 1468, "set");
            })
        .Press(IDD_FLOW_PAGE, 1000)
        .Press(IDD_FLOW_OP, 1000);
    made.Run([&] { Press(Page2(), 1068); });
    ASSERT_EQ(ListCount(Page2(), 1095), 2);
    Finish(IDOK);
    const cEdItem& written = g_Stage.m_vItemPalette[1];
    ASSERT_EQ(written.m_vCmd.size(), 1u);
    const cEdCmd& cmd = written.m_vCmd[0];
    EXPECT_EQ(cmd.m_cFamily, CMD_FAMILY_ITEM);
    EXPECT_EQ(cmd.m_cType, ITEMCMD_CHANGE_FLOW);
    ASSERT_EQ(cmd.m_vnParam.size(), 2u);
    // The first parameter is the operation, 1 from the last row. The flows are kept in the
    // command's own m_vFlow.
    EXPECT_EQ(cmd.m_vnParam[0], 1);
    ASSERT_EQ(cmd.m_vFlow.size(), 1u);
    EXPECT_EQ(cmd.m_vFlow[0].m_strMemo, "set");
    // The document's pointer to the flow list is cleared once the flow page is done, so it cannot
    // outlive the command it pointed into.
    EXPECT_EQ(g_StageDoc.m_pItemFlowList, nullptr);

    // An existing command opens its own dialog at once; its Cancel keeps the operation, while the
    // flows its flow page wrote on its own OK stay.
    g_EditConfig.m_nItemSheetPage = 1;
    Open();
    cDialogSteps edited;
    edited
        .On(IDD_FLOW_OP,
            [](HWND h)
            {
                EXPECT_EQ(ComboSel(h, 1178), 1);
                // The operation is changed to 0 and the flow page confirmed, but the operation
                // dialog itself is then cancelled. So the stored operation must still be 1 while
                // the memo reads "again".
                Choose(h, 1178, 0);
                Click(h, 1179);
            })
        .On(IDD_FLOW_PAGE, [](HWND h) { Type(h, 1468, "again"); })
        .Press(IDD_FLOW_PAGE, 1000)
        .Press(IDD_FLOW_OP, 1001);
    edited.Run([&] { Press(Page2(), 1070); });
    Finish(IDOK);
    ASSERT_EQ(g_Stage.m_vItemPalette[1].m_vCmd.size(), 1u);
    EXPECT_EQ(g_Stage.m_vItemPalette[1].m_vCmd[0].m_vnParam[0], 1);
    EXPECT_EQ(g_Stage.m_vItemPalette[1].m_vCmd[0].m_vFlow[0].m_strMemo, "again");
}

TEST_F(ItemWnd, AnEffectOfACharacterTwinRunsThatDialogAndStoresTheItemFamily)
{
    g_EditConfig.m_nItemSheetPage = 1;
    Open();
    // The type follows from the button: 1268 - 1266 = 2.
    constexpr int kStageClearButton = 1268; // item type 2
    constexpr int kStageClearDlg = 245;
    cDialogSteps steps;
    steps.Press(IDD_ITEM_CMD_SELECT, kStageClearButton).Press(kStageClearDlg, 1000);
    steps.Run([&] { Press(Page2(), 1068); });
    EXPECT_EQ(ListSel(Page2(), 1095), 1) << "the line after the new command";
    EXPECT_NE(ListLine(Page2(), 1095, 0).find(g_ItemCmdNameTable.At(2).m_pszName), std::string::npos);
    Finish(IDOK);
    ASSERT_EQ(g_Stage.m_vItemPalette[1].m_vCmd.size(), 1u);
    const cEdCmd& cmd = g_Stage.m_vItemPalette[1].m_vCmd[0];
    EXPECT_EQ(cmd.m_cFamily, CMD_FAMILY_ITEM);
    EXPECT_EQ(cmd.m_cType, 2);
    // An item type and its character twin differ by a fixed offset. The command keeps the item
    // number 2 together with the item family, and GetCharaType adds the offset to find the
    // character command.
    EXPECT_EQ(cmd.GetCharaType(), 2 + ITEM_CMD_TYPE_OFFSET);
}

TEST_F(ItemWnd, APastedEffectForgetsAPaletteEntryThePalettesDoNotHave)
{
    cEdCmd take;
    take.m_cFamily = CMD_FAMILY_ITEM;
    // The offset is taken off here, the reverse of GetCharaType, so that the command means "get
    // item" in the item family.
    take.m_cType = CMD_GET_ITEM - ITEM_CMD_TYPE_OFFSET;
    // Valid entries are 1 and 2, as index 0 is the default one. 50 is out of range and is stored
    // as 1.
    take.m_vnParam = {0, 50}; // entry 50 of the common palette, which has 3
    g_StageDoc.m_vClipItemCmds.assign(1, take);
    g_EditConfig.m_nItemSheetPage = 1;
    Open();
    HWND hList = GetDlgItem(Page2(), 1095);
    SetFocus(hList);
    // Paste is command 40040 on this page, not 40007 as on the flow page. The focus is on the
    // effect list when it is sent.
    SendMessageA(Page2(), WM_COMMAND, 40040, 0);
    Loop();
    ASSERT_EQ(ListCount(Page2(), 1095), 2);
    Finish(IDOK);
    ASSERT_EQ(g_Stage.m_vItemPalette[1].m_vCmd.size(), 1u);
    EXPECT_EQ(g_Stage.m_vItemPalette[1].m_vCmd[0].m_vnParam[1], 1) << "reset to the first entry";
    EXPECT_EQ(g_StageDoc.m_vClipItemCmds.size(), 1u) << "the clipboard stays for a later window";
}

// The names depend on the window that is open at the moment of the call, so the same function is
// called on page 1, on page 2, inside the chooser and after closing.
TEST_F(ItemWnd, ConditionSubjectsAreTheHerosButInsideTheEffectChooserTheCharactersOwn)
{
    Open();
    cVector<std::string> vNames;
    // With 1 as the second argument the list has a sixth line, "システム"; with 0 it ends after five.
    BuildTargetList(vNames, 1);
    ASSERT_EQ(vNames.size(), 6u);
    EXPECT_EQ(vNames[0], "主人公");
    EXPECT_EQ(vNames[5], "システム");
    Show(1);
    BuildTargetList(vNames, 0);
    ASSERT_EQ(vNames.size(), 5u);
    EXPECT_EQ(vNames[0], "主人公");
    cDialogSteps steps;
    steps.On(IDD_ITEM_CMD_SELECT,
             [&](HWND h)
             {
                 BuildTargetList(vNames, 1);
                 ASSERT_FALSE(vNames.empty());
                 EXPECT_EQ(vNames[0], "自分") << "an effect's flows run on a character";
                 // The lambda has to end the chooser itself, as no further step does. The result 0
                 // counts as closing it.
                 EndDialog(h, 0);
             });
    steps.Run([&] { Press(Page2(), 1068); });
    Finish(IDCANCEL);
    // vNames still holds the chooser's names here, so the empty result also shows that the
    // function clears the vector it is given.
    BuildTargetList(vNames, 1);
    EXPECT_TRUE(vNames.empty()) << "no window, no subjects";
}

} // namespace
