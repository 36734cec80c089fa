// Every list instance of the editor's pages with the row its page passes: its list box, limits,
// numbering, offset and extra line, its ids from the built accelerator table and popup menu, and
// what Ctrl+I and Delete do in it; and the value, choice and check instances beside them.
#include "support/list_owner.h"

#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ctrltest;

namespace
{

// The record is ignored and the index printed, so the text shows which index the list hands over.
// With offset 1 the first line reads "rec1", which makes it the record's index and not the line's.
template <class T> void IndexLine(std::string& str, int nIndex, const T*)
{
    str = "rec" + std::to_string(nIndex);
}

// What a row must give, from the pages' tables.
struct cRowExpect
{
    int bMulti;
    int bNumbering;
    // The limits count shown records, without those in front of the offset.
    int nMin, nMax, nOffset, bExtra;
    // The seven command ids in the order of the list's own slots. A 0 marks an operation that the
    // list does not take from the keyboard or, below, from its popup menu.
    std::vector<WORD> accel;
    std::vector<WORD> popup;
    // The number of entries in the menu as built, which can be larger than the number of ids in
    // popup: the first variant has four ids and five entries.
    int nMenuItems;
    // Ctrl+I and Delete with the focus in the list: the records afterwards (3 shown before), and
    // the command the page gets instead when the list has no slot for the key (0: none).
    int nAfterCtrlI;
    WORD wPageCtrlI;
    int nAfterDelete;
    WORD wPageDelete;
};

// The two variants share their first three slots and differ in the rest: this one fills slots 3
// and 5, the other slots 4 and 6. The vectors are copied into the rows below, so they have to be
// defined before them.
const std::vector<WORD> kVariant0Accel{40009, 40001, 40007, 40002, 0, 40008, 0};
const std::vector<WORD> kVariant0Popup{40038, 40039, 40040, 0, 0, 40041, 0};
const std::vector<WORD> kVariant1Accel{40009, 40001, 40007, 0, 40033, 0, 40032};
const std::vector<WORD> kVariant1Popup{40038, 40039, 40040, 0, 40042, 0, 40043};

const cRowExpect kDatabase{1, 1, 1, 999, 1, 1, kVariant0Accel, kVariant0Popup, 5, 4, 0, 4, 0};
// The same as kDatabase but with offset 0, so record 0 is shown and can be edited as well.
const cRowExpect kDatabaseNoOffset{1, 1, 1, 999, 0, 1, kVariant0Accel, kVariant0Popup, 5, 4, 0, 4, 0};
const cRowExpect kFrames{1, 0, 1, 99, 0, 1, kVariant1Accel, kVariant1Popup, 7, 4, 0, 3, 0};

class ListInstances : public ListOwner
{
protected:
    // Opens the instance's list with 3 shown records and checks its row.
    template <class T> void CheckRow(const char* pszName, const cListSetup& setup, const cRowExpect& expect)
    {
        SCOPED_TRACE(pszName);
        cCtrlEntry<cListCtrl<T>> entry;
        // The records in front of the offset are added to the 3 shown ones. The working list
        // starts empty and gets its records from bound when the page opens.
        cListOf<T> bound(static_cast<size_t>(setup.m_nOffset + 3)), work;
        T detail;
        setup.Bind(entry.m_Bind, &bound, &work, &detail, IndexLine<T>);
        m_nTemplateId = setup.m_bMulti ? IDD_LIST_OWNER : IDD_LIST_STATES;
        // SetUpIds reports with 1 that it found the row's ids. It runs while the page opens, and
        // the ids it stores are compared further down.
        Use(entry, [&setup](cListCtrlBase& list) { EXPECT_EQ(setup.SetUpIds(list), 1); });
        Open();
        cListCtrl<T>& list = entry.m_Ctrl;
        const HWND hList = Item(setup.m_wListId);

        EXPECT_EQ(list.m_hWnd, hList);
        EXPECT_EQ(list.m_bMulti, expect.bMulti);
        EXPECT_EQ(list.m_bNumbering, expect.bNumbering);
        EXPECT_EQ(list.m_nMin, expect.nMin);
        EXPECT_EQ(list.m_nMax, expect.nMax);
        EXPECT_EQ(list.m_nOffset, expect.nOffset);
        EXPECT_EQ(list.m_bExtraLine, expect.bExtra);
        EXPECT_EQ(list.m_bAllowNoSel, 0) << "no page allows an empty selection";
        std::vector<std::string> lines = LinesOf(hList);
        ASSERT_EQ(lines.size(), 3u + (expect.bExtra ? 1 : 0));
        // The number counts lines from 1 while IndexLine prints the record's index, so offset 1
        // gives "1 rec1" and offset 0 with numbering "1 rec0".
        EXPECT_EQ(lines[0], (expect.bNumbering ? "1 rec" : "rec") + std::to_string(expect.nOffset));
        // The caret starts on the first line, and GetCurIndex returns the record index, so with
        // offset 1 it is 1 and not 0.
        EXPECT_EQ(list.GetCurIndex(), expect.nOffset);
        EXPECT_EQ(std::vector<WORD>(list.m_wAccelIds, list.m_wAccelIds + 7), expect.accel);
        EXPECT_EQ(std::vector<WORD>(list.m_wPopupIds, list.m_wPopupIds + 7), expect.popup);
        if (expect.nMenuItems)
            EXPECT_EQ(GetMenuItemCount(list.m_hPopupMenu), expect.nMenuItems);
        else
            EXPECT_EQ(list.m_hPopupMenu, nullptr);

        // The keys act on the list that has the focus, so without this the presses below would not
        // reach it.
        SetFocus(hList);
        ClickLine(hList, 0);
        // m_vOther gathers the commands that end up with the page. It is emptied before each key,
        // so that one press cannot stand in for the other.
        m_vOther.clear();
        const int nBeeps = PlatformTest_BeepCount();
        Press('I', true);
        // For a database row with offset 1, four records at the start become five, and 5 - 1 gives
        // the expected 4.
        EXPECT_EQ(work.Count() - expect.nOffset, expect.nAfterCtrlI);
        EXPECT_EQ(m_vOther, expect.wPageCtrlI ? std::vector<WORD>{expect.wPageCtrlI} : std::vector<WORD>{});
        m_vOther.clear();
        // The insert can move the caret, so it is put back on the first line to have Delete act on
        // a record.
        ClickLine(hList, 0);
        Press(VK_DELETE, false);
        EXPECT_EQ(work.Count() - expect.nOffset, expect.nAfterDelete);
        EXPECT_EQ(m_vOther, expect.wPageDelete ? std::vector<WORD>{expect.wPageDelete} : std::vector<WORD>{});
        // Neither key may run into a limit: the 3 shown records are far enough from the minimum
        // and the maximum of the rows.
        EXPECT_EQ(PlatformTest_BeepCount(), nBeeps);
        m_pDlg->CtrlsToData();
        // The working records reach bound only through CtrlsToData, so equal counts show that the
        // added and removed records were taken over.
        EXPECT_EQ(bound.Count(), work.Count());

        // The list refers to this call's records, so the page must be gone before they are.
        delete m_pDlg;
        m_pDlg = nullptr;
        PumpMessages();
        m_vInits.clear();
        m_vRoutes.clear();
    }
};

// The type given to CheckRow has to be the record type of the row it is paired with. A new list
// instance needs a line here with the limits and ids its page uses.
TEST_F(ListInstances, EveryRowWithItsLimitsIdsAndKeys)
{
    CheckRow<cEdAnime>("animations", kListSetupAnime, kDatabase);
    CheckRow<cEdAnimeSet>("animation sets", kListSetupAnimeSet, kDatabaseNoOffset);
    CheckRow<cEdAnimeFrame>("animation frames", kListSetupAnimeFrame, kFrames);
    CheckRow<cEdBgm>("music", kListSetupBgm, kDatabase);
    CheckRow<cEdBmpCharaExc>("character bitmaps", kListSetupBmpCharaExc, kDatabase);
    CheckRow<cEdEffect>("effects", kListSetupEffect, kDatabase);
    CheckRow<cEdEffectFrame>("effect frames", kListSetupEffectFrame, kFrames);
    CheckRow<cEdCharaEffect>("character effects", kListSetupCharaEffect, kDatabase);
    CheckRow<cEdPicture>("pictures", kListSetupPicture, kDatabase);
    CheckRow<cEdScrEffect>("screen effects", kListSetupScrEffect, kDatabase);
    CheckRow<cEdSound>("sounds", kListSetupSound, kDatabase);
    CheckRow<cEdSwordType>("sword types", kListSetupSwordType, kDatabaseNoOffset);
    CheckRow<cEdSwordPos>("sword positions", kListSetupSwordPos, kFrames);
    // Flows take the ids and keys of the frame lists but are numbered and allow 999 records, so
    // neither shared row fits.
    CheckRow<cEdFlow>("flows", kListSetupFlow,
                      cRowExpect{1, 1, 1, 999, 0, 1, kVariant1Accel, kVariant1Popup, 7, 4, 0, 3, 0});
    // The lists that make new records in their dialog: Ctrl+I is the page's new-record command.
    CheckRow<cKeyCond>("key conditions", kListSetupKeyCond,
                       cRowExpect{1,
                                  0,
                                  0,
                                  99,
                                  0,
                                  1,
                                  {40029, 40022, 40027, 0, 0, 0, 40037},
                                  {40108, 40109, 40110, 0, 0, 0, 40112},
                                  7,
                                  3,
                                  40036,
                                  2,
                                  0});
    CheckRow<cEdCmd>("commands", kListSetupCmd,
                     cRowExpect{1,
                                0,
                                0,
                                999,
                                0,
                                1,
                                {40098, 40091, 40096, 0, 0, 0, 40102},
                                {40115, 40116, 40117, 0, 0, 0, 40120},
                                7,
                                3,
                                40101,
                                2,
                                0});
    // The record type is that of the commands above, but the ids belong to another page. 40033
    // fills slot 4 in kVariant1Accel, where the list inserts by itself; here that slot is 0, so
    // the same command goes to the page and the count stays at 3 until Delete makes it 2.
    CheckRow<cEdCmd>("item commands", kListSetupItemCmd,
                     cRowExpect{1,
                                0,
                                0,
                                999,
                                0,
                                1,
                                {40009, 40001, 40007, 0, 0, 0, 40032},
                                {40038, 40039, 40040, 0, 0, 0, 40043},
                                7,
                                3,
                                40033,
                                2,
                                0});
    CheckRow<cCond>("conditions", kListSetupCond,
                    cRowExpect{1,
                               0,
                               0,
                               99,
                               0,
                               1,
                               {40009, 40001, 40007, 0, 0, 0, 40032},
                               {40038, 40039, 40040, 0, 0, 0, 40043},
                               7,
                               3,
                               40033,
                               2,
                               0});
    // The limits are those of the conditions above; only the ids differ, so this list and the
    // other one do not answer to the same commands.
    CheckRow<cCond>("flow conditions", kListSetupFlowCond,
                    cRowExpect{1,
                               0,
                               0,
                               99,
                               0,
                               1,
                               {40019, 40012, 40017, 0, 0, 0, 40035},
                               {40103, 40104, 40105, 0, 0, 0, 40107},
                               7,
                               3,
                               40034,
                               2,
                               0});
}

TEST_F(ListInstances, TheStatesOfAnAnimationSetAreOnlySelected)
{
    // Its own page holds it beside the animation-set list; it takes no ids and refuses to change
    // its count of four.
    cCtrlEntry<cListCtrl<cEdAnime>> states;
    cEdAnimeSet set;
    // The count is set before the list is opened, as the list itself refuses to change it.
    set.m_vAnime.resize(4);
    set.m_vAnime[2].m_strName = "fly";
    // There is no character copy and no detail record: the list shows the set's own vector. The
    // plus sign turns the lambda into the plain function pointer that Bind is given.
    kListSetupAnimeStates.Bind(
        states.m_Bind, nullptr, &set.m_vAnime, nullptr,
        +[](std::string& str, int, const cEdAnime* p) { str = p->m_strName; });
    m_nTemplateId = IDD_LIST_STATES;
    Use(states, [](cListCtrlBase& list) { EXPECT_EQ(kListSetupAnimeStates.SetUpIds(list), 1); });
    Open();
    cListCtrl<cEdAnime>& list = states.m_Ctrl;
    EXPECT_FALSE(list.m_bMulti);
    std::vector<std::string> names;
    for (const cEdAnime& anime : set.m_vAnime)
        names.push_back(anime.m_strName);
    // The lines are exactly the four names, three of them empty, which also shows that the list
    // has neither numbering nor an extra line.
    EXPECT_EQ(LinesOf(Item(1160)), names);
    ClickLine(Item(1160), 2);
    EXPECT_EQ(list.GetCurIndex(), 2);
    const int nBeeps = PlatformTest_BeepCount();
    // Insert, append, delete and a new count each have to return 0 and beep, which makes the four
    // beeps counted below.
    EXPECT_EQ(list.InsertItem(), 0);
    EXPECT_EQ(list.AppendItem(), 0);
    EXPECT_EQ(list.DeleteItems(-1, 0), 0);
    EXPECT_EQ(list.SetCount(3), 0);
    EXPECT_EQ(PlatformTest_BeepCount() - nBeeps, 4);
    EXPECT_EQ(set.m_vAnime.size(), 4u);
    // Ctrl+X reaches the page: the list has no table and its default ids act only on its focus.
    SetFocus(Item(IDC_LIST_OTHER));
    // The command is sent straight to the page while another list has the focus, so the states
    // list must leave it alone and the page gets it.
    SendMessageA(m_pDlg->m_hWnd, WM_COMMAND, 40009, 0);
    EXPECT_EQ(m_vOther, (std::vector<WORD>{40009}));
    EXPECT_EQ(set.m_vAnime.size(), 4u);
}

// The conversion tool's path list: AddUnique appends a path only when no listed one equals it
// exactly (case counts), keeps the selection and stops at the row's 1000; clearing a line empties
// its path.
TEST_F(ListInstances, ThePathListAddsEachPathOnce)
{
    // This is a copy of the row, so changing the list id below does not affect the shared one.
    cListSetup setup = kListSetupConvFiles;
    EXPECT_EQ(setup.m_wListId, 1328);
    EXPECT_EQ(setup.m_bMulti, 0);
    EXPECT_EQ(setup.m_nMin, 0);
    EXPECT_EQ(setup.m_nMax, 1000);
    EXPECT_EQ(setup.m_bExtraLine, 1);
    EXPECT_EQ(setup.m_nAccelTable, 0);
    setup.m_wListId = 1160; // the single-selection list of the stand-in page
    cCtrlEntry<cListCtrl<std::string>> files;
    cVector<std::string> vFiles;
    setup.Bind(
        files.m_Bind, nullptr, &vFiles, nullptr,
        +[](std::string& str, int, const std::string* p) { str = *p; });
    m_nTemplateId = IDD_LIST_STATES;
    // The row has no accelerator table, so the list is used without a SetUpIds step.
    Use(files);
    Open();
    cListCtrl<std::string>& list = files.m_Ctrl;
    EXPECT_EQ(list.AddUnique("a.bmp"), 1);
    EXPECT_EQ(list.AddUnique("b.bmp"), 1);
    // The caret is put on "b.bmp" so that the next two calls can show that neither a refused nor a
    // successful add moves it.
    ClickLine(Item(1160), 1);
    EXPECT_EQ(list.AddUnique("a.bmp"), 0);
    EXPECT_EQ(list.AddUnique("A.bmp"), 1);
    const std::vector<std::string> lines = LinesOf(Item(1160));
    // Three paths and the extra line; the comparison below leaves the last line out.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"a.bmp", "b.bmp", "A.bmp"}));
    EXPECT_EQ(list.GetCurIndex(), 1);
    // Clearing acts on the caret's record, "b.bmp", and keeps its place in the list as an empty
    // path.
    EXPECT_EQ(list.ClearItems(), 1);
    EXPECT_EQ(vFiles[1], "");
    // The paths are added to the vector behind the list's back, so the limit has to be checked
    // against the records and not against the lines shown.
    while (vFiles.size() < 1000)
        vFiles.push_back("f" + std::to_string(vFiles.size()));
    // "new.bmp" is not in the list yet, so the 0 comes from the limit of 1000 and not from a
    // duplicate.
    EXPECT_EQ(list.AddUnique("new.bmp"), 0);
    EXPECT_EQ(vFiles.size(), 1000u);
}

TEST_F(ListInstances, TheValueChoiceAndCheckInstancesOfThePagesExist)
{
    // Creating the objects makes the compiler and linker supply these template instances. Their
    // type is set by the constructor, so no window is needed to check it.
    const cCtrlEditVal<short> editShort;
    const cCtrlEditVal<int> editInt;
    const cCtrlCombo<char> comboChar;
    const cCtrlCombo<int> comboInt;
    const cCtrlCheck<int> checkInt;
    const cCtrlCheck<unsigned char> checkByte;
    EXPECT_EQ(editShort.m_nType, cCtrl::kTypeValueEdit);
    EXPECT_EQ(editInt.m_nType, cCtrl::kTypeValueEdit);
    EXPECT_EQ(comboChar.m_nType, cCtrl::kTypeCombo);
    EXPECT_EQ(comboInt.m_nType, cCtrl::kTypeCombo);
    EXPECT_EQ(checkInt.m_nType, cCtrl::kTypeCheck);
    EXPECT_EQ(checkByte.m_nType, cCtrl::kTypeCheck);
    EXPECT_EQ(cListCtrl<cCond>().m_nType, cCtrl::kTypeList);
}

// The unsigned-byte check box on the framework's owner dialog: its state zero-extended both ways.
class UByteCheck : public OwnerDialog
{
};

TEST_F(UByteCheck, TheByteHoldsTheStateTheBoxGives)
{
    Open();
    cCheckUByteTable checks(1);
    // 2 is the value of BST_INDETERMINATE, the third state of a check box, so the byte has to hold
    // more than on and off.
    unsigned char byFlag = 2;
    checks.At(0).m_Bind.Set(IDC_CTRL_CHECK_BYTE, &byFlag);
    m_pDlg->AddCtrls(checks);
    cCtrlCheck<unsigned char>& check = checks.At(0).m_Ctrl;
    check.DataToCtrl();
    EXPECT_EQ(SendMessageA(Item(IDC_CTRL_CHECK_BYTE), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(check.GetCheck(), 2);
    // SetCheck changes the box alone; the byte follows when CtrlToData reads the box, which is why
    // it is still 2 in between and 1 afterwards.
    check.SetCheck(1);
    EXPECT_EQ(byFlag, 2) << "SetCheck leaves the byte";
    check.CtrlToData();
    EXPECT_EQ(byFlag, 1);
    // Both lookup functions return the entry whose id matched, so a caller can go on working with
    // it.
    EXPECT_EQ(EnableCtrlById(checks, IDC_CTRL_CHECK_BYTE, false), &checks.At(0));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CTRL_CHECK_BYTE)));
    EXPECT_EQ(ShowCtrlById(m_pDlg->m_vButton, IDC_CTRL_BUTTON, false), &m_pDlg->m_vButton.At(0));
    EXPECT_FALSE(IsWindowVisible(Item(IDC_CTRL_BUTTON)));
    // The table is a local of this test and the page lives on after it, so the entry added last is
    // taken out before the table is destroyed.
    m_pDlg->m_vCtrls.pop_back();
}

} // namespace
