// The key-condition dialog from its template: the 19 key combos in key order, the longest press
// following the shortest, "1～∞" disabling both, OK writing and Cancel leaving the record, and a
// record with fewer key states than keys.
#include "editor/palette/key_cond_dlg.h"
#include "project/key_cond.h"
#include "support/palette_fixture.h"

#include <testhost_window.h>

namespace
{

using namespace dlgtest;

class KeyCondDlg : public palettetest::cPaletteDlgTest
{
protected:
    // Run lets the dialog edit the caller's record through the target's pointer, so key must
    // outlive the call. It returns 1 after OK and 0 after Cancel; -1 would mean that DoModal never
    // returned.
    int Run(cKeyCond& key, cDialogSteps& steps)
    {
        cEditTarget target;
        target.m_pRecord = &key;
        cKeyCondDlg dlg(IDD_KEY_COND, m_pPage, 1, target, &m_Registry, &m_Anchor, 1);
        int nResult = -1;
        steps.Run([&] { nResult = dlg.DoModal(0); });
        return nResult;
    }
    // Only the press times are set. The key states keep their default, which the dialog shows as
    // "--".
    static cKeyCond Pressing(short sMin, short sMax)
    {
        cKeyCond key;
        key.m_sFrameMin = sMin;
        key.m_sFrameMax = sMax;
        return key;
    }
};

TEST_F(KeyCondDlg, TheTemplatePlacesEveryKey)
{
    std::vector<cItemSpec> items;
    // The combos come from the table the dialog itself uses, so a key added there is looked for in
    // the template too.
    for (const WORD wId : g_KeyCondComboIds)
        items.push_back({wId, "ComboBox", CBS_DROPDOWNLIST});
    items.push_back({1108, "Button", BS_AUTOCHECKBOX});
    items.push_back({1038, "Edit", 0});
    items.push_back({1109, "Edit", 0});
    items.push_back({1111, "Button", BS_AUTOCHECKBOX});
    items.push_back({1112, "ComboBox", CBS_DROPDOWNLIST});
    CheckTemplate(IDD_KEY_COND, items);
}

TEST_F(KeyCondDlg, OkWritesTheKeysThePressTimesAndTheJudgeType)
{
    cKeyCond key = Pressing(1, 10);
    cDialogSteps steps;
    steps.On(IDD_KEY_COND,
             [](HWND h)
             {
                 for (const WORD wId : g_KeyCondComboIds)
                 {
                     EXPECT_EQ(ComboSel(h, wId), 0) << wId;
                     EXPECT_EQ(ComboLine(h, wId, 0), "--");
                 }
                 // The line of a combo is the state stored: 0 is any, 1 pressed and 2 released.
                 // 1092 is the right key and 1106 is F.
                 Choose(h, 1092, 1);
                 Choose(h, 1106, 2);
                 Click(h, 1108);
                 Choose(h, 1112, 2);
                 // The longest press is typed first. 30 is below 40 and leaves it alone, while 55
                 // is above it and pulls it up to 55; typed the other way round, the first step
                 // would show nothing.
                 Type(h, 1109, "40");
                 Type(h, 1038, "30");
                 EXPECT_EQ(Text(h, 1109), "40");
                 Type(h, 1038, "55");
                 EXPECT_EQ(Text(h, 1109), "55") << "the longest press follows the shortest";
                 Click(h, 1000);
             });
    EXPECT_EQ(Run(key, steps), 1);
    EXPECT_EQ(key.m_vcKey[KEYCOND_RIGHT], KEYSTATE_PRESSED);
    EXPECT_EQ(key.m_vcKey[KEYCOND_F], KEYSTATE_RELEASED);
    EXPECT_EQ(key.m_vcKey[KEYCOND_LEFT], KEYSTATE_ANY);
    EXPECT_EQ(key.m_bFrontBack, 1);
    EXPECT_EQ(key.m_cJudge, 2);
    EXPECT_EQ(key.m_sFrameMin, 55);
    EXPECT_EQ(key.m_sFrameMax, 55);
    EXPECT_EQ(key.m_bInfinite, 0);
}

TEST_F(KeyCondDlg, AnyLengthDisablesBothPressTimesAndCancelKeepsTheRecord)
{
    cKeyCond key = Pressing(5, 20);
    // The whole record is copied and compared at the end, so a change to any field that the
    // comparison covers would show.
    const cKeyCond before = key;
    cDialogSteps steps;
    steps.On(IDD_KEY_COND,
             [](HWND h)
             {
                 EXPECT_TRUE(Enabled(h, 1038));
                 Click(h, 1111);
                 EXPECT_FALSE(Enabled(h, 1038));
                 EXPECT_FALSE(Enabled(h, 1109));
                 EXPECT_FALSE(Enabled(h, 1039)) << "the spins with their edits";
                 Click(h, 1111);
                 EXPECT_TRUE(Enabled(h, 1038));
                 EXPECT_EQ(Text(h, 1038), "5") << "the previous values stay";
                 EXPECT_EQ(Text(h, 1109), "20");
                 // Every key, the shortest press and "1～∞" are changed before Cancel. 300 is also
                 // above the longest press of 20, so a dialog that wrote straight to the record
                 // would be caught in several fields.
                 for (const WORD wId : g_KeyCondComboIds)
                     Choose(h, wId, 1);
                 Type(h, 1038, "300");
                 Click(h, 1111);
                 Click(h, 1001);
             });
    EXPECT_EQ(Run(key, steps), 0);
    EXPECT_TRUE(key == before);
}

TEST_F(KeyCondDlg, AShortRecordBindsOnlyTheStatesItHas)
{
    cKeyCond key = Pressing(1, 1);
    // Three states are fewer than the 19 combos. 1092 is still among the three keys that have one;
    // 1093 is past them and has no selection.
    key.m_vcKey.assign(3, KEYSTATE_RELEASED);
    cDialogSteps steps;
    steps.On(IDD_KEY_COND,
             [](HWND h)
             {
                 EXPECT_EQ(ComboSel(h, 1092), 2);
                 EXPECT_EQ(ComboSel(h, 1093), -1) << "a key without a state shows nothing";
                 Choose(h, 1089, 1);
                 // This key has no state to be written to, so the choice is lost. OK must neither
                 // write past the third state nor lengthen the vector.
                 Choose(h, 1106, 1);
                 Click(h, 1000);
             });
    EXPECT_EQ(Run(key, steps), 1);
    ASSERT_EQ(key.m_vcKey.Count(), 3);
    EXPECT_EQ(key.m_vcKey[0], KEYSTATE_PRESSED);
    EXPECT_EQ(key.m_vcKey[2], KEYSTATE_RELEASED);
}

} // namespace
