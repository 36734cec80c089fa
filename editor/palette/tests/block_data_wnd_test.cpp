// The block data window from its page's template on a small stage, headless, opened through the
// shell's opener table as the palettes and the stage view open it: what each edit mode writes on
// OK, ←/→ across the palette copy, Cancel writing nothing, the inheritance choices by mode, the
// graphic kind's ranges, the action's default, the refused paste and the document's pointer to
// the window once it has gone.
#include "editor/palette/block_data_wnd.h"
#include "editor/palette/window_install.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/cond.h"
#include "project/edit_config.h"
#include "support/entry_wnd_fixture.h"

#include <testhost_window.h>

#include <string>

namespace
{

using namespace dlgtest;

// Fixture for the block window: it fills both palettes and one loose block with values that tell
// their origin, and the tests reach the window through the document's edit fields and the page's
// static instance.
class BlockWnd : public palettetest::cEntryWndTest<cEdBlock>
{
protected:
    void SetUp() override
    {
        cEntryWndTest::SetUp();
        // Stage entries get graphics 10 to 13 and common entries 20 to 22, so a shown 22 can only
        // have come from common entry 2.
        g_Stage.m_vBlockPalette.assign(4, cEdBlock());
        g_CommonPalette.m_vBlock.assign(3, cEdBlock());
        for (int i = 0; i < 4; ++i)
        {
            cEdBlock& b = g_Stage.m_vBlockPalette[static_cast<size_t>(i)];
            b.SetDefault();
            b.m_strName = "s" + std::to_string(i);
            b.m_sGraphic = static_cast<short>(10 + i);
        }
        for (int i = 0; i < 3; ++i)
        {
            cEdBlock& b = g_CommonPalette.m_vBlock[static_cast<size_t>(i)];
            b.SetDefault();
            b.m_strName = "c" + std::to_string(i);
            b.m_sGraphic = static_cast<short>(20 + i);
            b.m_cGraphicKind = GRAPHIC_ITEM;
        }
        m_Placed.SetDefault();
        m_Placed.m_strName = "placed";
        m_Placed.m_sGraphic = 5;
    }
    // The document's mode, entry and target are set before the opener runs, because the opener
    // receives only the parent and the slot. A failed ASSERT here leaves this helper only, and the
    // calling test goes on.
    void Open(int nMode, cEdBlock* pTarget, int nEntry = 0)
    {
        g_StageDoc.m_nEditContext = nMode;
        g_StageDoc.m_nSelEntry = nEntry;
        g_StageDoc.m_pEditBlock = pTarget;
        OpenBlockDataWnd(m_pPage, m_pSlot);
        Loop();
        ASSERT_NE(m_pSlot, nullptr);
        ASSERT_NE(cBlockPage::s_pInstance, nullptr);
        ASSERT_TRUE(IsWindow(Page()));
    }
    // Looked up anew at each call, since a test may open several windows in turn and an old handle
    // would belong to a closed page.
    static HWND Page() { return cBlockPage::s_pInstance ? cBlockPage::s_pInstance->m_hWnd : nullptr; }
    void Press(int nId) { cEntryWndTest::Press(Page(), nId); }

    cEdBlock m_Placed;
};

TEST_F(BlockWnd, TheTemplatePlacesThePage)
{
    CheckTemplate(IDD_BLOCK_PAGE, {{1268, "ComboBox", CBS_DROPDOWNLIST},
                                   {1269, "ComboBox", CBS_DROPDOWNLIST},
                                   {1024, "Button", BS_AUTOCHECKBOX},
                                   {1034, "Button", BS_AUTOCHECKBOX},
                                   {1002, "Edit", 0},
                                   {1044, "ListBox", LBS_NOTIFY},
                                   {1036, "Edit", 0},
                                   {1038, "Edit", 0},
                                   {11040, "Edit", 0},
                                   {1130, "Edit", 0},
                                   {12640, "ComboBox", CBS_DROPDOWNLIST},
                                   {1060, "Static", 0},
                                   {1070, "Static", 0},
                                   {1023, "Static", 0}});
}

TEST_F(BlockWnd, APlacedBlockIsWrittenOnOkAndTheWindowIsForgottenOnceGone)
{
    Open(EDIT_PLACED, &m_Placed);
    EXPECT_FALSE(IsWindowEnabled(m_pPage->m_hWnd)) << "every other window is disabled";
    EXPECT_FALSE(Visible(Page(), 1023)) << "no number for a placed block";
    EXPECT_FALSE(Visible(Page(), 1021));
    // One choice more than a stage palette entry gets in the step test below.
    EXPECT_EQ(ComboCount(Page(), 1268), 3);
    EXPECT_EQ(Text(Page(), 1002), "placed");
    Type(Page(), 1002, "moved");
    Choose(Page(), 1259, 2);
    Loop();
    Finish(IDOK);
    EXPECT_EQ(m_pSlot, nullptr) << "the window list cleared the slot";
    EXPECT_EQ(g_StageDoc.m_pBlockDataWnd, nullptr) << "the document does not point at a deleted window";
    EXPECT_EQ(m_Placed.m_strName, "moved");
    EXPECT_EQ(m_Placed.m_cBlockType, 2);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
}

TEST_F(BlockWnd, StepsCoverThePaletteCopyAndOnlyOkWritesEveryVisitedEntry)
{
    // Cancel has to come first: it leaves the names at "s3" and "s1", so the OK round starts from
    // the same data. After an OK round the palette would hold "x3" and "x1", and the values
    // expected for Cancel would fail.
    for (const int nButton : {IDCANCEL, IDOK})
    {
        Open(EDIT_STAGE_PALETTE, &g_Stage.m_vBlockPalette[3], 3);
        EXPECT_EQ(Text(Page(), 1023), "No.3");
        EXPECT_EQ(ComboCount(Page(), 1268), 2) << "a stage entry inherits from the common palette only";
        Type(Page(), 1002, "x3");
        // Entry 0 is passed over in both directions. Of the four entries only 1 to 3 take part, so
        // going forward from 3 gives 1, and going back from 1 gives 3.
        Press(1022);
        EXPECT_EQ(g_StageDoc.m_nSelEntry, 1) << "past the last entry comes entry 1";
        EXPECT_EQ(Text(Page(), 1023), "No.1");
        EXPECT_EQ(Text(Page(), 1002), "s1");
        Type(Page(), 1002, "x1");
        Press(1021);
        EXPECT_EQ(g_StageDoc.m_nSelEntry, 3) << "before entry 1 comes the last";
        EXPECT_EQ(Text(Page(), 1002), "x3") << "the copy keeps the visited entry's edit";
        Finish(nButton);
        const bool bOk = nButton == IDOK;
        // Both edited entries are checked, the one on show at the end and the one only passed
        // through, because OK must write the whole copy and not just the current entry.
        EXPECT_EQ(g_Stage.m_vBlockPalette[3].m_strName, bOk ? "x3" : "s3");
        EXPECT_EQ(g_Stage.m_vBlockPalette[1].m_strName, bOk ? "x1" : "s1");
        EXPECT_EQ(g_StageDoc.m_bStageChanged, bOk ? 1 : 0);
    }
}

TEST_F(BlockWnd, CommonAndDefaultEntriesOfferNoInheritance)
{
    Open(EDIT_COMMON_PALETTE, &g_CommonPalette.m_vBlock[1], 1);
    EXPECT_EQ(ComboCount(Page(), 1268), 1);
    EXPECT_EQ(ComboLine(Page(), 1268, 0), "継承しない");
    EXPECT_FALSE(Enabled(Page(), 1268));
    EXPECT_FALSE(Enabled(Page(), 1269));
    EXPECT_FALSE(Enabled(Page(), 1026)) << "no source: the boxes stay disabled";
    EXPECT_EQ(ComboCount(Page(), 1270), 2) << "the held item comes from the common palette only";
    Type(Page(), 1002, "common");
    Finish(IDOK);
    EXPECT_EQ(g_CommonPalette.m_vBlock[1].m_strName, "common");
    EXPECT_TRUE(g_StageDoc.m_bCommonChanged);

    // The document holds the address of this local until the window has closed, so Finish has to
    // run before it leaves scope.
    cEdBlock def;
    def.SetDefault();
    def.m_sGraphic = 1;
    Open(EDIT_DEFAULT_ENTRY, &def);
    EXPECT_FALSE(Visible(Page(), 1023));
    EXPECT_FALSE(Enabled(Page(), 1268));
    Choose(Page(), 1263, 1);
    Loop();
    Finish(IDOK);
    EXPECT_EQ(def.m_cAction, 1);
    EXPECT_EQ(def.m_nActionX, 7) << "a changed action takes its default";
    // Neither the common palette edit above nor the default entry may mark the stage as changed.
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
}

TEST_F(BlockWnd, InheritingTheGraphicCopiesItAndNoSourceClearsEveryBox)
{
    // The entry's own graphic is 12 and its source, common entry 2, has 22 with the item kind, so
    // both the number and the kind show whether the copy took place.
    cEdBlock& entry = g_Stage.m_vBlockPalette[2];
    entry.m_cInheritSrc = 1;
    entry.m_sInheritIndex = 2;
    Open(EDIT_STAGE_PALETTE, &entry, 2);
    EXPECT_TRUE(Enabled(Page(), 1026));
    Press(1026);
    EXPECT_TRUE(Checked(Page(), 1026));
    EXPECT_EQ(Text(Page(), 1036), "22") << "the common entry's graphic at once";
    EXPECT_EQ(ComboSel(Page(), 1254), GRAPHIC_ITEM);
    for (const int nId : {1254, 1036, 1446, 1038})
        EXPECT_FALSE(Enabled(Page(), nId)) << nId;
    Choose(Page(), 1268, 0);
    Loop();
    // The eleven inherit boxes have consecutive ids, so the loop also covers those that were never
    // ticked.
    for (int nId = 1024; nId <= 1034; ++nId)
    {
        EXPECT_FALSE(Checked(Page(), nId)) << nId;
        EXPECT_FALSE(Enabled(Page(), nId)) << nId;
    }
    EXPECT_TRUE(Enabled(Page(), 1254));
    EXPECT_TRUE(Enabled(Page(), 1036));
    Finish(IDOK);
    EXPECT_EQ(g_Stage.m_vBlockPalette[2].m_cInheritSrc, 0);
    // Dropping the source does not bring back the entry's own 12: the inherited 22 stays as an
    // ordinary value and is written on OK.
    EXPECT_EQ(g_Stage.m_vBlockPalette[2].m_sGraphic, 22);
    EXPECT_EQ(g_Stage.m_vBlockPalette[2].m_bbInherit[2], 0);
}

TEST_F(BlockWnd, KindsLimitTheGraphicAndActionsKeepXUntilChanged)
{
    // The X of 12 differs from the defaults met below, 7 and 200, so a default applied on opening
    // would show. The graphic of 300 lies outside the sheet on purpose.
    m_Placed.m_cAction = 1;
    m_Placed.m_nActionX = 12;
    m_Placed.m_sGraphic = 300;
    Open(EDIT_PLACED, &m_Placed);
    EXPECT_EQ(Text(Page(), 1130), "12") << "opening keeps X";
    // Cells count from 0, so 120 of them end at 119. Only the control is clamped: the record still
    // holds 300 after Cancel at the end.
    EXPECT_EQ(Text(Page(), 1036), "119") << "a block sheet has 120 cells: clamped at once";
    EXPECT_FALSE(Enabled(Page(), 1038));
    Choose(Page(), 1254, GRAPHIC_CHARA);
    Loop();
    EXPECT_TRUE(Enabled(Page(), 1038));
    Type(Page(), 1038, "50");
    // The limit for this field is 39 with the character kind, so a typed 50 is pulled down as soon
    // as it is entered.
    EXPECT_EQ(Text(Page(), 1038), "39");
    Choose(Page(), 1254, GRAPHIC_EXC);
    Loop();
    EXPECT_FALSE(Enabled(Page(), 1446));
    EXPECT_EQ(Text(Page(), 1036), "1") << "no special bitmaps: 1..1";
    Choose(Page(), 1260, 0);
    Loop();
    EXPECT_FALSE(Enabled(Page(), 11040));
    EXPECT_FALSE(Enabled(Page(), 1445));
    // Action 3 puts 200 into X, action 1 then replaces it with 7, and action 2 uses no X and
    // disables the field. Each change overwrites the value left by the one before.
    Choose(Page(), 1263, 3);
    Loop();
    EXPECT_EQ(Text(Page(), 1130), "200");
    Choose(Page(), 1263, 1);
    Loop();
    EXPECT_EQ(Text(Page(), 1130), "7");
    Choose(Page(), 1263, 2);
    Loop();
    EXPECT_FALSE(Enabled(Page(), 1130));
    Finish(IDCANCEL);
    EXPECT_EQ(m_Placed.m_nActionX, 12) << "Cancel";
    EXPECT_EQ(m_Placed.m_sGraphic, 300);
}

TEST_F(BlockWnd, ADistanceConditionInTheClipboardIsNeverPasted)
{
    cCond distance;
    distance.SetDefault();
    distance.m_cKind = COND_DISTANCE;
    cCond common;
    common.SetDefault();
    common.m_cKind = COND_COMMON_VAR;
    // The distance condition comes second, after one that could be pasted. The list stays at its
    // extra line afterwards, so a single distance condition refuses the whole paste rather than
    // just itself.
    g_StageDoc.m_vClipConds.assign(1, common);
    g_StageDoc.m_vClipConds.push_back(distance);
    Open(EDIT_PLACED, &m_Placed);
    {
        // Must exist before the command is sent, since the message box comes up while SendMessageA
        // is still running.
        cErrorBoxAnswer answer;
        SendMessageA(Page(), WM_COMMAND, 40040, 0);
        Loop();
        ASSERT_EQ(answer.m_vTexts.size(), 1u);
        EXPECT_NE(answer.m_vTexts[0].find("「距離条件」の貼り付けはできません！"), std::string::npos);
    }
    EXPECT_EQ(ListCount(Page(), 1044), 1) << "only the extra line";
    Finish(IDOK);
    EXPECT_TRUE(m_Placed.m_vCond.empty());
    EXPECT_EQ(g_StageDoc.m_vClipConds.Count(), 2) << "the clipboard goes back to the document";
}

} // namespace
