// The character data window from its pages' templates on a small stage, headless, opened through
// the shell's opener table: what each edit mode writes on OK (from any page), ←/→ across the palette
// copy, Cancel writing nothing but the remembered page, the inheritance choices and "継承しない",
// and the pages' enabling rules by control kind, inherit box, sight, group and graphic kind.
#include "editor/palette/chara_data_wnd.h"
#include "editor/palette/window_install.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/edit_config.h"
#include "support/entry_wnd_fixture.h"

#include <prsht.h>
#include <testhost_window.h>

#include <string>

namespace
{

using namespace dlgtest;

// Fixture for the three-page character window. It works like the block fixture, but a page has to
// be brought up with Show before its controls are used, and each page has its own handle.
class CharaWnd : public palettetest::cEntryWndTest<cEdChara>
{
protected:
    void SetUp() override
    {
        cEntryWndTest::SetUp();
        g_Stage.m_vCharaPalette.assign(4, cEdChara());
        g_CommonPalette.m_vChara.assign(3, cEdChara());
        for (int i = 0; i < 4; ++i)
            Name(g_Stage.m_vCharaPalette[static_cast<size_t>(i)], "s" + std::to_string(i), 10 + i);
        for (int i = 0; i < 3; ++i)
        {
            cEdChara& c = g_CommonPalette.m_vChara[static_cast<size_t>(i)];
            Name(c, "c" + std::to_string(i), 20 + i);
            // Common entries have 500 to 502 hit points, so the value shown after inheriting tells
            // which entry it came from.
            c.m_nHp = 500 + i;
            c.m_cControl = 1;
        }
        Name(m_Placed, "placed", 5);
        m_Placed.m_cControl = 1;
    }
    static void Name(cEdChara& c, const std::string& strName, int nGraphic)
    {
        c.m_strName = strName;
        c.m_sGraphic = static_cast<short>(nGraphic);
        // Gives the character a flow up front. Opening a character without one adds a default flow
        // to it, and only the test that clears the list is meant to see that.
        c.m_vFlow.push_back(cEdFlow());
    }
    // Only page 1 is required to exist after opening. The document's fields are set first because
    // the opener takes its target from them, and a failed ASSERT returns from this helper but not
    // from the test.
    void Open(int nMode, cEdChara* pTarget, int nEntry = 0)
    {
        g_StageDoc.m_nEditContext = nMode;
        g_StageDoc.m_nSelEntry = nEntry;
        g_StageDoc.m_pEditChara = pTarget;
        OpenCharaDataWnd(m_pPage, m_pSlot);
        Loop();
        ASSERT_NE(m_pSlot, nullptr);
        ASSERT_NE(cCharaPage1::s_pInstance, nullptr);
    }
    static HWND Page1() { return cCharaPage1::s_pInstance ? cCharaPage1::s_pInstance->m_hWnd : nullptr; }
    // Gives null while page 2 does not exist.
    static HWND Page2() { return cCharaPage2::s_pInstance ? cCharaPage2::s_pInstance->m_hWnd : nullptr; }
    static HWND Page3() { return cCharaPage3::s_pInstance ? cCharaPage3::s_pInstance->m_hWnd : nullptr; }

    cEdChara m_Placed;
};

TEST_F(CharaWnd, TheTemplatesPlaceThePages)
{
    CheckTemplate(IDD_CHARA_PAGE1, {{1268, "ComboBox", CBS_DROPDOWNLIST},
                                    {1269, "ComboBox", CBS_DROPDOWNLIST},
                                    {1024, "Button", BS_AUTOCHECKBOX},
                                    {1032, "Button", BS_AUTOCHECKBOX},
                                    {1002, "Edit", 0},
                                    {1256, "ComboBox", CBS_DROPDOWNLIST},
                                    {1044, "ListBox", LBS_NOTIFY},
                                    {1050, "Edit", 0},
                                    {1060, "Static", SS_BITMAP},
                                    {1023, "Static", 0}});
    // The pages reuse control ids: 1268 is a combo box on page 1 and an edit field here, and 1024
    // is a separate inherit box on each page. An id means something only together with the handle
    // of its page.
    CheckTemplate(IDD_CHARA_PAGE2, {{1024, "Button", BS_AUTOCHECKBOX},
                                    {11036, "Button", BS_AUTOCHECKBOX},
                                    {1041, "Button", BS_AUTOCHECKBOX},
                                    {1254, "ComboBox", CBS_DROPDOWNLIST},
                                    {11040, "Edit", 0},
                                    {1266, "ComboBox", CBS_DROPDOWNLIST},
                                    {1268, "Edit", 0},
                                    {1060, "Static", SS_BITMAP},
                                    {1070, "Static", SS_BITMAP}});
    CheckTemplate(IDD_CHARA_PAGE3, {{11036, "Button", BS_AUTOCHECKBOX},
                                    {1061, "Edit", 0},
                                    {1230, "ComboBox", CBS_DROPDOWNLIST},
                                    {1180, "Button", BS_AUTOCHECKBOX},
                                    {1079, "Edit", 0},
                                    {1077, "Button", BS_AUTOCHECKBOX},
                                    {1060, "Static", SS_BITMAP}});
}

TEST_F(CharaWnd, APlacedCharacterIsWrittenFromEveryPageOnOkAndTheWindowIsForgotten)
{
    m_Placed.m_vFlow.clear();
    Open(EDIT_PLACED, &m_Placed);
    // This change goes into the target itself on opening, before OK has been pressed.
    EXPECT_EQ(m_Placed.m_vFlow.size(), 1u) << "a character without flows gains its default flow";
    EXPECT_EQ(CaptionOf(Sheet()), "キャラデータ");
    EXPECT_FALSE(Visible(Page1(), 1023));
    EXPECT_EQ(ComboCount(Page1(), 1268), 3);
    EXPECT_FALSE(Enabled(Page1(), 1256)) << "a placed character keeps its control kind";
    EXPECT_FALSE(Enabled(Page1(), 1025));
    Type(Page1(), 1002, "moved");
    Show(1);
    Choose(Page2(), 1266, 2);
    Loop();
    Show(2);
    Type(Page3(), 1061, "77");
    // OK without leaving page 3: its values reach page 1 when the page lets go.
    Finish(IDOK);
    EXPECT_EQ(m_pSlot, nullptr);
    EXPECT_EQ(g_StageDoc.m_pCharaDataWnd, nullptr) << "the document does not point at a deleted window";
    EXPECT_EQ(m_Placed.m_strName, "moved");
    EXPECT_EQ(m_Placed.m_cGiant, 3) << "×9 is stored as its line + 1";
    EXPECT_EQ(m_Placed.m_nHp, 77);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    // Pages are counted from 0, so 2 stands for the third page, the one open at OK.
    EXPECT_EQ(g_EditConfig.m_nCharaSheetPage, 2);

    // The remembered page opens next time; Cancel writes nothing.
    Open(EDIT_PLACED, &m_Placed);
    ASSERT_NE(Page3(), nullptr);
    // No Show call precedes this: the page is visible only because the previous window stored its
    // number.
    EXPECT_TRUE(IsWindowVisible(Page3()));
    Type(Page3(), 1061, "5");
    Show(0);
    Type(Page1(), 1002, "gone");
    Finish(IDCANCEL);
    EXPECT_EQ(m_Placed.m_strName, "moved");
    EXPECT_EQ(m_Placed.m_nHp, 77);
    // The page number is stored on Cancel as well, while the name and hit points typed in the same
    // window are dropped.
    EXPECT_EQ(g_EditConfig.m_nCharaSheetPage, 0);
}

TEST_F(CharaWnd, StepsCoverThePaletteCopyFromAnyPageAndOnlyOkWritesThem)
{
    // Cancel runs first so that the OK round starts from unchanged entries and a cleared change
    // flag; the other way round, the names expected after Cancel would already be overwritten.
    for (const int nButton : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(nButton);
        Open(EDIT_STAGE_PALETTE, &g_Stage.m_vCharaPalette[3], 3);
        EXPECT_EQ(Text(Page1(), 1023), "No.3");
        EXPECT_EQ(ComboCount(Page1(), 1268), 2) << "a stage entry inherits from the common palette only";
        Type(Page1(), 1002, "x3");
        Press(Page1(), 1022);
        EXPECT_EQ(g_StageDoc.m_nSelEntry, 1) << "past the last entry comes entry 1";
        EXPECT_EQ(Text(Page1(), 1002), "s1");
        Show(2);
        EXPECT_EQ(Text(Page3(), 1023), "No.1");
        Type(Page3(), 1063, "9");
        // Steps back from the third page, so the 9 just typed has to go into the copy of entry 1
        // before entry 3 is shown.
        Press(Page3(), 1021);
        EXPECT_EQ(g_StageDoc.m_nSelEntry, 3) << "before entry 1 comes the last";
        Show(0);
        // Page 1 was hidden when the entry changed and last showed "s1", so seeing "x3" proves
        // that it reloads when it is brought up again.
        EXPECT_EQ(Text(Page1(), 1002), "x3") << "page 1 takes the entry at the switch";
        EXPECT_EQ(Text(Page1(), 1023), "No.3");
        Finish(nButton);
        const bool bOk = nButton == IDOK;
        EXPECT_EQ(g_Stage.m_vCharaPalette[3].m_strName, bOk ? "x3" : "s3");
        // The setup never sets this value, so after Cancel it must equal that of a freshly
        // constructed character.
        EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_nSp, bOk ? 9 : cEdChara().m_nSp);
        EXPECT_EQ(g_StageDoc.m_bStageChanged, bOk ? 1 : 0);
    }
}

TEST_F(CharaWnd, CommonAndDefaultEntriesOfferNoInheritance)
{
    Open(EDIT_COMMON_PALETTE, &g_CommonPalette.m_vChara[1], 1);
    EXPECT_EQ(ComboCount(Page1(), 1268), 1);
    EXPECT_FALSE(Enabled(Page1(), 1268));
    EXPECT_FALSE(Enabled(Page1(), 1269));
    EXPECT_FALSE(Enabled(Page1(), 1026));
    Show(1);
    EXPECT_FALSE(Enabled(Page2(), 1024)) << "no source: page 2's boxes stay disabled";
    Show(0);
    Type(Page1(), 1002, "common");
    Finish(IDOK);
    EXPECT_EQ(g_CommonPalette.m_vChara[1].m_strName, "common");
    EXPECT_TRUE(g_StageDoc.m_bCommonChanged);
    // The two flags are separate: an edit of the common palette must not make the stage count as
    // changed.
    EXPECT_FALSE(g_StageDoc.m_bStageChanged);

    cEdChara def;
    // The document points at this local until the window closes, so it has to outlive the Finish
    // call below.
    Name(def, "default", 1);
    Open(EDIT_DEFAULT_ENTRY, &def);
    EXPECT_FALSE(Visible(Page1(), 1023));
    EXPECT_FALSE(Visible(Page1(), 1022));
    EXPECT_FALSE(Enabled(Page1(), 1256));
    Type(Page1(), 1002, "changed");
    Finish(IDOK);
    EXPECT_EQ(def.m_strName, "changed");
    EXPECT_FALSE(g_StageDoc.m_bStageChanged);
}

TEST_F(CharaWnd, InheritingShowsTheSourceAndNoSourceClearsEveryFlag)
{
    cEdChara& entry = g_Stage.m_vCharaPalette[2];
    entry.m_cInheritSrc = 1;
    entry.m_sInheritIndex = 2;
    // Flag 3 belongs to the box with id 1027 on page 1, the fourth counting from 1024.
    entry.m_bbInherit[3] = 1; // the character ID
    Open(EDIT_STAGE_PALETTE, &entry, 2);
    EXPECT_EQ(ComboCount(Page1(), 1269), 2) << "the common palette's entries 1 and 2";
    EXPECT_EQ(ComboLine(Page1(), 1269, 1), "002 c2");
    EXPECT_FALSE(Enabled(Page1(), 1263)) << "a ticked box disables its group";
    Show(2);
    // Ticks a box on page 3 whose source is common entry 2, so the hit points become 500 + 2. One
    // flag is now set on page 1 and one on page 3 before the source is dropped.
    Press(Page3(), 1024);
    EXPECT_TRUE(Checked(Page3(), 1024));
    EXPECT_EQ(Text(Page3(), 1061), "502") << "the common entry's HP at once";
    EXPECT_FALSE(Enabled(Page3(), 1061));
    Show(0);
    // The source is changed on page 1 while page 3 is hidden, so the flags of pages not in view
    // have to be cleared with the rest.
    Choose(Page1(), 1268, 0);
    Loop();
    for (int nId = 1024; nId <= 1032; ++nId)
    {
        EXPECT_FALSE(Checked(Page1(), nId)) << nId;
        EXPECT_FALSE(Enabled(Page1(), nId)) << nId;
    }
    Choose(Page1(), 1268, 1);
    Loop();
    EXPECT_FALSE(Checked(Page1(), 1027)) << "choosing a palette again restores no flag";
    Show(2);
    EXPECT_FALSE(Checked(Page3(), 1024)) << "page 3's flags went too";
    Finish(IDOK);
    const cEdChara& written = g_Stage.m_vCharaPalette[2];
    // Clearing the flags does not undo the copy: the 502 taken from the source remains as the
    // entry's own value.
    EXPECT_EQ(written.m_nHp, 502);
    for (int i = 0; i < cEdChara::kGroupCount; ++i)
        EXPECT_EQ(written.m_bbInherit[static_cast<size_t>(i)], 0) << i;
}

TEST_F(CharaWnd, TheControlKindDecidesWhatEachPageOffers)
{
    // Kind 1 is the computer. The same controls are checked for both kinds, so each must be
    // enabled in one row and disabled in the other.
    const struct
    {
        int nControl;
        bool bComputer;
    } rows[] = {{0, false}, {1, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nControl);
        cEdChara& entry = g_Stage.m_vCharaPalette[1];
        entry.m_cControl = static_cast<signed char>(row.nControl);
        // A sight of 1 is not the whole screen, which would disable the range by itself, so the
        // range field here depends on the control kind alone. With the group off, the group number
        // is disabled in both rows.
        entry.m_cSight = 1;
        entry.m_bGroup = 0;
        Open(EDIT_STAGE_PALETTE, &entry, 1);
        for (const int nId : {1044, 1041, 1255, 1051, 1259})
            EXPECT_EQ(Enabled(Page1(), nId), row.bComputer) << nId;
        Show(1);
        EXPECT_EQ(Enabled(Page2(), 1262), row.bComputer) << "ブロック";
        EXPECT_EQ(Enabled(Page2(), 1267), !row.bComputer) << "a computer sets no sight";
        EXPECT_EQ(Enabled(Page2(), 1268), !row.bComputer);
        Show(2);
        for (const int nId : {1257, 1078, 1180, 1071, 1077})
            EXPECT_EQ(Enabled(Page3(), nId), row.bComputer) << nId;
        EXPECT_FALSE(Enabled(Page3(), 1079)) << "no group: no group number";
        Finish(IDCANCEL);
    }
    // A player character that shows all: switching it to a computer on page 1 follows at once,
    // except where an inherit box keeps the group.
    cEdChara& entry = g_Stage.m_vCharaPalette[1];
    entry.m_cControl = 0;
    entry.m_cInheritSrc = 1;
    entry.m_sInheritIndex = 1;
    // Flag 6 covers the clone count. In the computer row above that field is enabled, so finding
    // it disabled after the switch to kind 1 is the effect of this flag.
    entry.m_bbInherit[6] = 1;
    Open(EDIT_STAGE_PALETTE, &entry, 1);
    Choose(Page1(), 1256, 1);
    Loop();
    EXPECT_TRUE(Enabled(Page1(), 1044));
    EXPECT_FALSE(Enabled(Page1(), 1259)) << "the clone count is inherited";
    Finish(IDCANCEL);
}

TEST_F(CharaWnd, SightGroupAndGraphicRulesFollowTheirControls)
{
    cEdChara& entry = g_Stage.m_vCharaPalette[1];
    entry.m_cControl = 0;
    entry.m_cSight = 0;
    Open(EDIT_STAGE_PALETTE, &entry, 1);
    Show(1);
    EXPECT_TRUE(Enabled(Page2(), 1267));
    EXPECT_FALSE(Enabled(Page2(), 1268)) << "the whole screen needs no range";
    Choose(Page2(), 1267, 2);
    Loop();
    EXPECT_TRUE(Enabled(Page2(), 1268));
    Choose(Page2(), 1254, GRAPHIC_CHARA);
    Loop();
    EXPECT_TRUE(Enabled(Page2(), 1038));
    Type(Page2(), 1038, "50");
    // The limit here is 19, whereas the block window allows 39 for the same kind, so the two
    // windows do not share one range.
    EXPECT_EQ(Text(Page2(), 1038), "19");
    Choose(Page2(), 1254, GRAPHIC_EXC);
    Loop();
    EXPECT_FALSE(Enabled(Page2(), 1446));
    EXPECT_EQ(Text(Page2(), 1036), "1") << "no special bitmaps: 1..1";
    Choose(Page2(), 1254, GRAPHIC_ITEM);
    Loop();
    EXPECT_FALSE(Enabled(Page2(), 1038));
    Choose(Page2(), 1260, 0);
    Loop();
    EXPECT_FALSE(Enabled(Page2(), 11040));
    EXPECT_FALSE(Enabled(Page2(), 1445));
    Finish(IDCANCEL);

    // The first window is closed by now, so the entry can be prepared again for a second opening;
    // Cancel wrote none of the choices made above.
    entry.m_cControl = 1;
    entry.m_bGroup = 1;
    entry.m_sGroupNo = 7;
    Open(EDIT_STAGE_PALETTE, &entry, 1);
    Show(2);
    EXPECT_TRUE(Enabled(Page3(), 1079));
    // The box starts ticked, because the entry is in a group, so one press turns the group off.
    Press(Page3(), 1180);
    EXPECT_FALSE(Enabled(Page3(), 1079)) << "no group: its number is disabled";
    Type(Page3(), 1061, "0");
    EXPECT_EQ(Text(Page3(), 1061), "1") << "HP is at least 1";
    Type(Page3(), 1081, "-5");
    EXPECT_EQ(Text(Page3(), 1081), "0");
    // Unlike the two fields above, this one takes negative numbers: -5 stays as typed and is
    // written as the score on OK.
    Type(Page3(), 1071, "-5");
    EXPECT_EQ(Text(Page3(), 1071), "-5");
    Finish(IDOK);
    EXPECT_EQ(entry.m_bGroup, 0);
    // Turning the group off disables the number's field without clearing it, so the 7 is still
    // there if the group is turned on again.
    EXPECT_EQ(entry.m_sGroupNo, 7) << "the number is kept";
    EXPECT_EQ(entry.m_nScore, -5);
}

} // namespace
