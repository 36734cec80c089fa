// How the editable list's commands are reached: the built accelerator tables while the list box has
// the focus (variant 0 against variant 1), the keys of a modal dialog, the popup menus tracked at the
// right-click point, the id tables by kind and variant, and one clipboard per list.
#include "support/list_owner.h"

#include "testsupport/dlg_support.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

using namespace ctrltest;

namespace
{

// Puts only the name in the line and ignores the index; a record that was cleared or newly made
// therefore gives an empty text.
void PictureLine(std::string& str, int, const cEdPicture* pRecord)
{
    str = pRecord->m_strName;
}

void SwordPosLine(std::string& str, int nIndex, const cEdSwordPos* pRecord)
{
    str = "pos" + std::to_string(nIndex) + " t" + std::to_string(pRecord->m_nTime);
}

// Names follow the vector index, p0 to p3 for four records, so a test can tell from a name which
// record moved, was copied or was cleared.
cVector<cEdPicture> Pictures(int nCount)
{
    cVector<cEdPicture> v(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        v[static_cast<size_t>(i)].m_strName = "p" + std::to_string(i);
    return v;
}

// Holds two lists that differ in variant: pictures have a bound vector, a work vector and a detail
// record, while positions have the work vector alone. The lists keep using these members by
// address, so the members must outlive the dialog's use of them.
class ListKeys : public ListOwner
{
protected:
    void SetUp() override
    {
        ListOwner::SetUp();
        m_vPictures = Pictures(4);
        kListSetupPicture.Bind(m_Pictures.m_Bind, &m_vBoundPictures, &m_vPictures, &m_Picture, PictureLine);
        // Bind got only the address, so filling the vector afterwards is enough. It must match
        // m_vPictures, because opening the dialog copies the bound records over the work records.
        m_vBoundPictures = m_vPictures;
        m_vPositions.resize(3);
        for (int i = 0; i < 3; ++i)
            m_vPositions[static_cast<size_t>(i)].m_nTime = 10 + i;
        kListSetupSwordPos.Bind(m_Positions.m_Bind, nullptr, &m_vPositions, nullptr, SwordPosLine);
        Use(m_Pictures, [](cListCtrlBase& list) { EXPECT_EQ(kListSetupPicture.SetUpIds(list), 1); });
        // Registered here, but the ids can only be set up on the list itself, so the lambda does
        // it when the list is initialised.
        Use(m_Positions, [](cListCtrlBase& list) { EXPECT_EQ(kListSetupSwordPos.SetUpIds(list), 1); });
    }

    cCtrlEntry<cListCtrl<cEdPicture>> m_Pictures;
    cVector<cEdPicture> m_vBoundPictures;
    // The commands edit this copy; m_vBoundPictures follows only when CtrlsToData applies it.
    cVector<cEdPicture> m_vPictures;
    cEdPicture m_Picture;
    cCtrlEntry<cListCtrl<cEdSwordPos>> m_Positions;
    cVector<cEdSwordPos> m_vPositions;
};

TEST_F(ListKeys, TheTablesActOnlyWhileTheirListHasTheFocus)
{
    Open();
    const HWND hPictures = Item(1232);
    const HWND hPositions = Item(1215);

    // Variant 0: Ctrl+I appends whatever line is current, Delete clears the selected records.
    ClickLine(hPictures, 1);
    Press('I', true);
    EXPECT_EQ(m_vPictures.size(), 5u);
    EXPECT_EQ(m_vPictures[4].m_strName, "");
    EXPECT_EQ(m_Pictures.m_Ctrl.m_nCaret, 3) << "the new record's line";
    ClickLine(hPictures, 0);
    ClickLine(hPictures, 1, true);
    Press(VK_DELETE, false);
    EXPECT_EQ(m_vPictures.size(), 5u);
    EXPECT_EQ(m_vPictures[1].m_strName, "");
    EXPECT_EQ(m_vPictures[2].m_strName, "");
    EXPECT_EQ(m_vPictures[3].m_strName, "p3");
    EXPECT_EQ(m_vHandled, (std::vector<WORD>{40002, 40008}));

    // Variant 1: Ctrl+I inserts before the current record, Delete removes the selected ones.
    ClickLine(hPositions, 1);
    Press('I', true);
    ASSERT_EQ(m_vPositions.size(), 4u);
    EXPECT_EQ(m_vPositions[1].m_nTime, cEdSwordPos().m_nTime);
    EXPECT_EQ(m_vPositions[2].m_nTime, 11);
    ClickLine(hPositions, 2);
    ClickLine(hPositions, 3, true);
    Press(VK_DELETE, false);
    ASSERT_EQ(m_vPositions.size(), 2u);
    EXPECT_EQ(m_vPositions[1].m_nTime, cEdSwordPos().m_nTime);
    EXPECT_EQ(m_vHandled, (std::vector<WORD>{40002, 40008, 40033, 40032}));

    // With the focus elsewhere the tables stay silent, and a list's own id reaching the page runs
    // nothing there: the page handles it.
    SetFocus(Item(IDC_LIST_OTHER));
    Press('I', true);
    Press(VK_DELETE, false);
    EXPECT_EQ(m_vPositions.size(), 2u);
    EXPECT_EQ(m_vPictures.size(), 5u);
    // Sent straight to the dialog, past the accelerator tables, so the id arrives without the list
    // having translated a key.
    SendMessageA(m_pDlg->m_hWnd, WM_COMMAND, 40033, 0);
    SendMessageA(m_pDlg->m_hWnd, WM_COMMAND, 40002, 0);
    EXPECT_EQ(m_vPositions.size(), 2u);
    EXPECT_EQ(m_vPictures.size(), 5u);
    EXPECT_EQ(m_vOther, (std::vector<WORD>{40033, 40002}));

    // The other keys of the table reach the page.
    m_vOther.clear();
    SetFocus(hPositions);
    Press('S', true);
    Press('Z', true);
    EXPECT_EQ(m_vOther, (std::vector<WORD>{40005, 40011}));
    // The bound vector changes only on apply.
    EXPECT_EQ(m_vBoundPictures.size(), 4u);
    m_pDlg->CtrlsToData();
    EXPECT_EQ(m_vBoundPictures.size(), 5u);
}

TEST_F(ListKeys, InAModalDialogTheKeysOfEverySlotAreSentToTheDialog)
{
    // A list with the ids it is made with: both Ctrl+I slots and both Delete slots are filled.
    cCtrlEntry<cListCtrl<cEdAnimeFrame>> frames;
    cVector<cEdAnimeFrame> vFrames(2);
    frames.m_Bind.Set(1206, nullptr, &vFrames, nullptr, 1, nullptr, 0, 0, 99, 0, 1, 0);
    // Drops the two lists registered by SetUp, so that the frame list alone is attached to this
    // dialog.
    m_vInits.clear();
    m_vRoutes.clear();
    Use(frames);
    Make();
    int nLinesInside = 0;
    // The script has to exist before DoModal, which does not return until the dialog closes. The
    // line count is read in the second step, after the key has been handled and while the list box
    // still exists.
    cScript script({[&]
                    {
                        SetFocus(GetDlgItem(m_pDlg->m_hWnd, 1206));
                        SendMessageA(GetDlgItem(m_pDlg->m_hWnd, 1206), LB_SETSEL, TRUE, 0);
                        // LB_SETSEL sends the parent no selection notification, so the list must
                        // read the selection back itself before the keys arrive.
                        frames.m_Ctrl.SaveSel();
                        PlatformTest_Key(VK_CONTROL, TRUE, "");
                        PlatformTest_Key('I', TRUE, nullptr);
                        PlatformTest_Key('I', FALSE, nullptr);
                        PlatformTest_Key(VK_CONTROL, FALSE, "");
                    },
                    [&]
                    {
                        nLinesInside = frames.m_Ctrl.GetCount();
                        m_pDlg->Close(1);
                    }});
    EXPECT_EQ(m_pDlg->DoModal(0), 1);
    // 40002 appended, 40033 inserted.
    EXPECT_EQ(m_vHandled, (std::vector<WORD>{40002, 40033}));
    EXPECT_EQ(vFrames.size(), 4u);
    EXPECT_EQ(nLinesInside, 5);
}

TEST_F(ListKeys, ThePopupMenuOfTheVariantIsTrackedAtThePointAndItsCommandRuns)
{
    Open();
    const HWND hPictures = Item(1232);
    const HWND hPositions = Item(1215);
    struct
    {
        HWND hList;
        int nEntry; // the entry clicked; -1: a click beside the menu
        WORD wCommand;
    } cases[] = {
        {hPictures, 4, 40041}, // "データのクリア"
        {hPictures, -1, 0},
        {hPositions, 4, 40042}, // "新規挿入"
        {hPositions, 6, 40043}, // "削除"
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wCommand);
        // Cleared for each case so that the check below sees this menu's command alone; m_vOther
        // is left to build up, as it must stay empty throughout.
        m_vHandled.clear();
        const bool bPictures = c.hList == hPictures;
        cListCtrlBase* pList = bPictures ? static_cast<cListCtrlBase*>(&m_Pictures.m_Ctrl)
                                         : static_cast<cListCtrlBase*>(&m_Positions.m_Ctrl);
        const POINT pt = ScreenPoint(c.hList, 10, 2 + 12 + 4);
        // Comes before the menu is shown, because it makes the line under the point current and
        // the chosen command then acts on that line.
        ASSERT_EQ(bPictures ? m_Pictures.m_Ctrl.OnContextMenu(pt) : m_Positions.m_Ctrl.OnContextMenu(pt), 1);
        m_pDlg->m_ptPopup = pt;
        RECT rcMenu{0, 0, 0, 0};
        int nItems = 0;
        // TrackPopupMenu blocks in its own loop, so the click has to be scripted beforehand.
        // "#32768" is the window class of menus, and the rectangle can be read only while the menu
        // is up.
        cScript script({[&]
                        {
                            if (HWND hMenu = FindWindowA("#32768", nullptr))
                                GetWindowRect(hMenu, &rcMenu);
                            nItems = GetMenuItemCount(pList->m_hPopupMenu);
                            if (bPictures)
                                ChooseFromPopup(c.nEntry, 5, {3});
                            else
                                ChooseFromPopup(c.nEntry, 7, {3, 5});
                        }});
        m_pDlg->TrackPopupMenu(pList->m_hPopupMenu);
        // The menu posts its command, so the queue has to be emptied before m_vHandled is checked.
        PumpLoop();
        EXPECT_EQ(rcMenu.left, pt.x);
        EXPECT_EQ(rcMenu.top, pt.y);
        EXPECT_EQ(nItems, bPictures ? 5 : 7);
        EXPECT_EQ(m_vHandled, c.wCommand ? std::vector<WORD>{c.wCommand} : std::vector<WORD>{});
        EXPECT_TRUE(m_vOther.empty());
    }
    EXPECT_EQ(m_vPictures[2].m_strName, "") << "line 1, record 2, cleared";
    EXPECT_EQ(m_vPositions.size(), 3u) << "one inserted, one deleted";
}

TEST_F(ListKeys, IdsComeByKindAndVariantAndAnUnknownOneLeavesThem)
{
    Open();
    cListCtrlBase& list = m_Positions.m_Ctrl;
    // Both tables have seven slots, and 0 marks a slot without a command. The first three are
    // filled in both variants; variant 0 then fills slots 3 and 5, variant 1 slots 4 and 6.
    struct
    {
        int nVariant;
        int nKind;
        std::vector<WORD> accel;
        std::vector<WORD> popup;
    } cases[] = {
        {0, 1, {40009, 40001, 40007, 40002, 0, 40008, 0}, {40038, 40039, 40040, 0, 0, 40041, 0}},
        {1, 2, {40019, 40012, 40017, 0, 40034, 0, 40035}, {40103, 40104, 40105, 0, 40106, 0, 40107}},
        {0, 3, {40029, 40022, 40027, 40023, 0, 40028, 0}, {40108, 40109, 40110, 0, 0, 40114, 0}},
        {1, 4, {40098, 40091, 40096, 0, 40101, 0, 40102}, {40115, 40116, 40117, 0, 40119, 0, 40120}},
    };
    // The same list is set again for each case, so a call must also write the zeros, or ids of the
    // previous variant would remain in its slots.
    for (const auto& c : cases)
    {
        EXPECT_EQ(list.SetAccelAndPopup(IDR_ACCEL_LIST, IDR_MENU_LIST_DELETE, c.nVariant, c.nKind), 1);
        EXPECT_EQ(std::vector<WORD>(list.m_wAccelIds, list.m_wAccelIds + 7), c.accel);
        EXPECT_EQ(std::vector<WORD>(list.m_wPopupIds, list.m_wPopupIds + 7), c.popup);
    }
    cLogCapture log;
    cErrorBoxAnswer answers;
    // An unknown kind, an unknown variant and kind 0 each fail for both tables, which makes 3 * 2
    // = 6 messages.
    for (auto [nVariant, nKind] : {std::pair{0, 5}, std::pair{2, 1}, std::pair{0, 0}})
        EXPECT_EQ(list.SetAccelAndPopup(IDR_ACCEL_LIST, IDR_MENU_LIST_DELETE, nVariant, nKind), 0);
    // The failed calls keep the ids of the last successful one, kind 4 in variant 1.
    EXPECT_EQ(std::vector<WORD>(list.m_wAccelIds, list.m_wAccelIds + 7), cases[3].accel);
    ASSERT_EQ(answers.m_vTexts.size(), 6u);
    EXPECT_EQ(answers.m_vTexts[0], "OK|アクセラレータのIDが用意されていません！|");
    EXPECT_EQ(answers.m_vTexts[1], "OK|ポップアップメニューのIDが用意されていません！|");
    // A menu that is not there.
    EXPECT_EQ(list.SetPopupMenu(9999, 0, 1), 0);
    // The handle ends as null, so a failed load leaves no earlier menu to be tracked by mistake.
    EXPECT_EQ(list.m_hPopupMenu, nullptr);
}

TEST_F(ListKeys, EveryListHasItsOwnClipboard)
{
    Open();
    const HWND hPictures = Item(1232);
    const HWND hPositions = Item(1215);
    ClickLine(hPictures, 2);
    Press('C', true);
    ClickLine(hPositions, 0);
    Press('V', true);
    EXPECT_EQ(m_vPositions.size(), 3u) << "its own clipboard is empty";
    ClickLine(hPictures, 0);
    Press('V', true);
    ASSERT_EQ(m_vPictures.size(), 5u);
    EXPECT_EQ(m_vPictures[1].m_strName, "p3");
    EXPECT_EQ(m_Picture.m_strName, "p3");
    // Cut: copied, then deleted; the last operation ends as none.
    ClickLine(hPositions, 2);
    Press('X', true);
    EXPECT_EQ(m_vPositions.size(), 2u);
    EXPECT_EQ(m_Positions.m_Ctrl.m_vClip.size(), 1u);
    EXPECT_EQ(m_Positions.m_Ctrl.m_vClip[0].m_nTime, 12);
    EXPECT_EQ(m_Positions.m_Ctrl.m_nLastOp, cListCtrlBase::kOpNone);
    // Neither the paste nor the other list's cut has emptied or replaced the pictures' clipboard.
    EXPECT_EQ(m_Pictures.m_Ctrl.m_vClip.size(), 1u);
}

} // namespace
