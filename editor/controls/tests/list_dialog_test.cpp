// The editable list's record dialogs with a stand-in dialog that ends in OK or Cancel: the frame
// dialog of the sword positions, editing and inserting, hiding and disabling the other windows,
// placement by anchor and centre; the flow page's lists over its detail flow with the edit-existing
// and create-new sequences; and a deep-copied command pasted in a page opened later.
#include "support/list_owner.h"

#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

using namespace ctrltest;

namespace
{

// The line shows nothing but the record's time, so a test can tell from the list box's text
// whether the list was refilled: after the dialog writes 77 the line reads "t77" once refilled and
// keeps its old text otherwise.
void PosLine(std::string& str, int, const cEdSwordPos* pRecord)
{
    str = "t" + std::to_string(pRecord->m_nTime);
}

// A test opens the page with OpenPositions, sets the caret with ClickLine, tells EditsTo what the
// dialog writes and returns, then calls the list's method and reads cStandInDlg::s_Log. The log is
// static, so what one call leaves there is still in place for the next.
class ListDialog : public ListOwner
{
protected:
    // The records get the times 10, 11, 12 and so on, so a time tells where a record stood at the
    // start. The vector is bound without a character copy or a detail record, so tests read the
    // list's results straight from m_vPositions.
    void OpenPositions(int nCount, int bMulti = 1)
    {
        // One test opens several pages on this vector. Resizing drops a record that the previous
        // case added, and the loop below rewrites the times of those that remain.
        m_vPositions.resize(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
            m_vPositions[static_cast<size_t>(i)].m_nTime = 10 + i;
        kListSetupSwordPos.Bind(m_Positions.m_Bind, nullptr, &m_vPositions, nullptr, PosLine);
        // These two fields replace what Bind took from the setup row, so they are set after it and
        // before Open creates the page. Template and id are chosen together, as the page must hold
        // a list box with that id.
        m_Positions.m_Bind.m_bMulti = bMulti;
        m_Positions.m_Bind.m_wId = bMulti ? 1215 : 1160;
        m_nTemplateId = bMulti ? IDD_LIST_OWNER : IDD_LIST_STATES;
        Use(m_Positions, [](cListCtrlBase& list) { kListSetupSwordPos.SetUpIds(list); });
        Open();
        m_hList = Item(m_Positions.m_Bind.m_wId);
    }
    // The stand-in edits the record under the list's caret, as the position dialog does.
    void EditsTo(int nTime, int nResult)
    {
        // The result and the callback are only stored here; they take effect when the next dialog
        // is shown. The callback takes nTime by value because this method has returned by then.
        cStandInDlg::s_Log.m_nResult = nResult;
        cStandInDlg::s_Log.m_OnShow = [this, nTime](HWND)
        {
            // The list's methods set the holder they are given: it must point to the dialog while
            // that is shown and be null again after the call, which the tests check afterwards.
            m_bHeldWhileShown = m_pHolder != nullptr;
            m_bOwnerVisible = IsWindowVisible(m_pDlg->m_hWnd) != FALSE;
            m_bOwnerEnabled = IsWindowEnabled(m_pDlg->m_hWnd) != FALSE;
            // A negative index means that the caret is not on a record, and then nothing is
            // written.
            const int nIndex = m_Positions.m_Ctrl.GetCurIndex();
            if (nIndex >= 0)
                m_vPositions.At(nIndex).m_nTime = nTime;
        };
    }

    cCtrlEntry<cListCtrl<cEdSwordPos>> m_Positions;
    cVector<cEdSwordPos> m_vPositions;
    cStandInDlg* m_pHolder = nullptr;
    HWND m_hList = nullptr;
    bool m_bHeldWhileShown = false;
    bool m_bOwnerVisible = true;
    bool m_bOwnerEnabled = true;
};

TEST_F(ListDialog, EditingARecordInItsDialogRefillsAfterOkOnly)
{
    OpenPositions(3);
    cListCtrl<cEdSwordPos>& list = m_Positions.m_Ctrl;
    ClickLine(m_hList, 1);

    EditsTo(77, 1);
    // After the holder come the dialog template 223, the registry, hide mode 0 and the centre flag
    // 1. The log entries below show what of this reached the dialog.
    EXPECT_EQ(list.EditItem(m_pHolder, 223, &m_Registry, 0, 1), 1);
    EXPECT_EQ(list.m_nLastOp, cListCtrlBase::kOpEdit);
    const cStandInLog& log = cStandInDlg::s_Log;
    EXPECT_EQ(log.m_nMade, 1);
    EXPECT_EQ(log.m_nTemplateId, 223);
    EXPECT_EQ(log.m_pParent, m_pDlg);
    EXPECT_EQ(log.m_nKind, 1);
    EXPECT_EQ(log.m_pList, &m_Registry);
    EXPECT_EQ(log.m_pRelCtrl, &list) << "the list is passed";
    EXPECT_EQ(log.m_bCentre, 1);
    EXPECT_TRUE(m_bHeldWhileShown);
    EXPECT_EQ(m_pHolder, nullptr);
    EXPECT_EQ(LinesOf(m_hList)[1], "t77");

    // Cancel: whatever the dialog wrote stays, but the list is not refilled.
    EditsTo(88, 0);
    // Record 1 holds 88 after this call while its line still reads "t77". With the last argument 0
    // the dialog is also given no list to place itself by.
    EXPECT_EQ(list.OpenFrameDialog(m_pHolder, 223, &m_Registry, 0, 0), 0);
    EXPECT_EQ(cStandInDlg::s_Log.m_pRelCtrl, nullptr);
    EXPECT_EQ(cStandInDlg::s_Log.m_bCentre, 0);
    EXPECT_EQ(LinesOf(m_hList)[1], "t77");
    EXPECT_EQ(m_pHolder, nullptr);

    // Nothing under the caret: no dialog.
    ClickLine(m_hList, 3);
    const int nMade = cStandInDlg::s_Log.m_nMade;
    EXPECT_EQ(list.EditItem(m_pHolder, 223, &m_Registry, 0, 1), 0);
    EXPECT_EQ(list.m_nLastOp, cListCtrlBase::kOpEdit);
    EXPECT_EQ(cStandInDlg::s_Log.m_nMade, nMade);
}

TEST_F(ListDialog, TheHideModeHidesOrDisablesTheOtherWindowsWhileTheDialogRuns)
{
    OpenPositions(3);
    ClickLine(m_hList, 0);
    // Another registered window beside the list's own dialog, which the modal dialog disables anyway.
    dlgtest::cTestDlgOf<27> other(IDD_LIST_RECORD, &m_Registry);
    other.CreateModeless(0, true);
    PumpMessages();
    struct
    {
        // Mode 1 hides the other window but leaves it enabled, mode 2 disables it but leaves it
        // visible, and modes 0 and 4 leave it alone.
        int nMode;
        bool bVisible;
        bool bEnabled;
    } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {4, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nMode);
        // Only the result 1 of this call is used, as the callback it installs is replaced just
        // below; the records therefore keep their times.
        EditsTo(50, 1);
        bool bVisible = true, bEnabled = true;
        // Capturing the locals by reference works because EditItem returns after the dialog has
        // ended, within this pass of the loop. Both flags start as true, so modes 1 and 2 would
        // fail if the callback were not run.
        cStandInDlg::s_Log.m_OnShow = [&](HWND)
        {
            bVisible = IsWindowVisible(other.m_hWnd) != FALSE;
            bEnabled = IsWindowEnabled(other.m_hWnd) != FALSE;
        };
        EXPECT_EQ(m_Positions.m_Ctrl.EditItem(m_pHolder, 223, &m_Registry, c.nMode, 1), 1);
        EXPECT_EQ(bVisible, c.bVisible);
        EXPECT_EQ(bEnabled, c.bEnabled);
        // Whatever the mode did must be undone by the time EditItem returns, or the next case
        // would start with a hidden or disabled window.
        EXPECT_TRUE(IsWindowVisible(other.m_hWnd));
        EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
        EXPECT_TRUE(IsWindowVisible(m_pDlg->m_hWnd));
    }
}

TEST_F(ListDialog, InsertAndEditKeepsTheNewRecordOnOkAndRemovesItOnCancel)
{
    struct
    {
        const char* pszName;
        int bMulti;
        int nCount;
        std::vector<int> clicks;
        // This is both what the dialog returns and what InsertAndEdit must return. The full list
        // expects 1 although no dialog is made, so a return of 1 does not prove that a record was
        // added.
        int nResult;
        int nDialogs;
        std::vector<int> times; // afterwards
        int nCaret;
        std::vector<int> selected;
    } cases[] = {
        {"ok", 1, 3, {1}, 1, 1, {10, 5, 11, 12}, 2, {2}},
        {"cancel", 1, 3, {1}, 0, 1, {10, 11, 12}, 1, {1}},
        {"cancel with several selected", 1, 3, {1, 2}, 0, 1, {10, 11, 12}, 2, {2}},
        {"ok on the extra line", 1, 3, {3}, 1, 1, {10, 11, 12, 5}, 4, {4}},
        {"cancel on the extra line, multi", 1, 3, {3}, 0, 1, {10, 11, 12}, 3, {3}},
        {"cancel on the extra line, single", 0, 3, {3}, 0, 1, {10, 11, 12}, 2, {2}},
        {"full list", 1, 99, {0}, 1, 0, {}, 0, {0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OpenPositions(c.nCount, c.bMulti);
        cListCtrl<cEdSwordPos>& list = m_Positions.m_Ctrl;
        // The first click selects a line by itself and the later ones add to the selection; the
        // last one clicked holds the caret, where the new record goes.
        for (size_t i = 0; i < c.clicks.size(); ++i)
            ClickLine(m_hList, c.clicks[i], i > 0);
        EditsTo(5, c.nResult);
        const int nBeeps = PlatformTest_BeepCount();
        EXPECT_EQ(list.InsertAndEdit(m_pHolder, 223, &m_Registry, 0, 1), c.nResult);
        m_pDlg->RestoreListSel(); // the page's end of the command
        EXPECT_EQ(cStandInDlg::s_Log.m_nMade, c.nDialogs);
        // A refused insert beeps once and opens no dialog; an insert that succeeds is silent, also
        // when it is cancelled.
        EXPECT_EQ(PlatformTest_BeepCount() - nBeeps, c.nDialogs ? 0 : 1);
        if (c.nDialogs)
        {
            std::vector<int> times;
            for (const cEdSwordPos& pos : m_vPositions)
                times.push_back(pos.m_nTime);
            EXPECT_EQ(times, c.times);
            EXPECT_EQ(list.m_nLastOp, cListCtrlBase::kOpInsert);
        }
        else
            EXPECT_EQ(m_vPositions.size(), 99u);
        EXPECT_EQ(list.m_nCaret, c.nCaret);
        EXPECT_EQ(SelectedOf(m_hList), c.selected);
        EXPECT_EQ(m_pHolder, nullptr);

        // The page is removed and its setup entries are emptied, so that the next case can bind
        // and open the list afresh. Resetting the log makes m_nMade count per case.
        delete m_pDlg;
        m_pDlg = nullptr;
        PumpMessages();
        m_vInits.clear();
        m_vRoutes.clear();
        cStandInDlg::s_Log = cStandInLog();
    }
}

// The flow page's lists: the flows of a character copy with the detail flow, and the key conditions
// and commands of the detail flow edited in place.
void FlowLine(std::string& str, int, const cEdFlow* pFlow)
{
    // The two counts make a change in a flow's sub-lists visible in the flow list. The number in
    // front, as in "1 x2 k0", comes from the list's numbering and not from here.
    str = "x" + std::to_string(pFlow->m_vCmd.size()) + " k" + std::to_string(pFlow->m_vKeyCond.size());
}
void KeyCondLine(std::string& str, int, const cKeyCond* pKey)
{
    str = std::to_string(pKey->m_sFrameMin) + "~" + std::to_string(pKey->m_sFrameMax);
}
void CmdLine(std::string& str, int, const cEdCmd* pCmd)
{
    str = "type " + std::to_string(pCmd->m_cType);
}

// A record passes through three levels here: the character copy m_vCharaFlows, the page's working
// list m_vFlows and the single m_DetailFlow that the sub-lists edit. StoreDetail takes the detail
// back into the working list, and CtrlsToData takes the working list back into the character copy.
class FlowPage : public ListOwner
{
protected:
    void SetUp() override
    {
        ListOwner::SetUp();
        m_vCharaFlows.resize(2);
        // Flow 0 has two commands and no key condition, flow 1 one key condition and no command,
        // so a sub-list that still shows the other flow is noticed.
        m_vCharaFlows[0].m_vCmd.resize(2);
        m_vCharaFlows[0].m_vCmd[0].m_cType = 3;
        m_vCharaFlows[0].m_vCmd[1].m_cType = 4;
        m_vCharaFlows[1].m_vKeyCond.resize(1);
        kListSetupFlow.Bind(m_Flows.m_Bind, &m_vCharaFlows, &m_vFlows, &m_DetailFlow, FlowLine);
        // Both sub-lists are bound to the vectors inside m_DetailFlow. Loading another flow
        // changes the contents of these vectors, not their place, so the bindings stay good and a
        // refill is enough.
        kListSetupKeyCond.Bind(m_Keys.m_Bind, nullptr, &m_DetailFlow.m_vKeyCond, nullptr, KeyCondLine);
        kListSetupCmd.Bind(m_Cmds.m_Bind, nullptr, &m_DetailFlow.m_vCmd, nullptr, CmdLine);
        Use(m_Flows, [](cListCtrlBase& list) { kListSetupFlow.SetUpIds(list); });
        Use(m_Keys, [](cListCtrlBase& list) { kListSetupKeyCond.SetUpIds(list); });
        Use(m_Cmds, [](cListCtrlBase& list) { kListSetupCmd.SetUpIds(list); });
        // The selection of the flow list shows its flow in the sub-lists.
        m_vRoutes.insert(m_vRoutes.begin(),
                         [this](WPARAM w)
                         {
                             if (LOWORD(w) != 1082 || HIWORD(w) != LBN_SELCHANGE)
                                 return false;
                             // SaveSel comes first because it brings the newly selected flow into
                             // m_DetailFlow; refilling the sub-lists before it would show the
                             // previous flow's records.
                             m_Flows.m_Ctrl.SaveSel();
                             m_Keys.m_Ctrl.DataToCtrl();
                             m_Cmds.m_Ctrl.DataToCtrl();
                             return true;
                         });
    }

    // The page's sequences of a key condition and a command.
    int EditExisting(cListCtrlBase& base, int bCmd)
    {
        cEditTarget target;
        if (bCmd)
        {
            const int nIndex = m_Cmds.m_Ctrl.GetCurIndex();
            // Without a record under the caret no dialog is opened, and the caller sees the same 0
            // as after Cancel.
            if (nIndex < 0)
                return 0;
            target.m_pRecord = &m_DetailFlow.m_vCmd.At(nIndex);
        }
        else
        {
            const int nIndex = m_Keys.m_Ctrl.GetCurIndex();
            if (nIndex < 0)
                return 0;
            target.m_pRecord = &m_DetailFlow.m_vKeyCond.At(nIndex);
        }
        (void)base;
        const cListSetup& setup = bCmd ? kListSetupCmd : kListSetupKeyCond;
        const int nResult = bCmd ? m_Cmds.m_Ctrl.EditItem(m_pHolder, setup.m_nDialogId, target, &m_Registry,
                                                          0, setup.m_bCentreEdit, nullptr)
                                 : m_Keys.m_Ctrl.EditItem(m_pHolder, setup.m_nDialogId, target, &m_Registry,
                                                          0, setup.m_bCentreEdit, nullptr);
        // Cancel skips the store, so the working flow and its line stay as they were.
        if (nResult)
            m_Flows.m_Ctrl.StoreDetail();
        return nResult;
    }
    // The record is put into the list before its dialog opens, so the dialog edits it in place.
    // When the insert is refused, the method returns 0 without a dialog or a store.
    template <class T> int CreateNew(cListCtrl<T>& list, cVector<T>& records, const cListSetup& setup)
    {
        if (!list.InsertItem())
            return 0;
        cEditTarget target;
        // The address is taken after InsertItem, since inserting can move the vector's elements.
        target.m_pRecord = &records.At(list.GetCurIndex());
        target.m_bNew = 1;
        const int nResult = list.EditItem(m_pHolder, setup.m_nDialogId, target, &m_Registry, 0,
                                          setup.m_bCentreNew, setup.m_bAnchorNew ? &list : nullptr);
        // OK moves the selection past the new record, ready for the next insert; Cancel deletes
        // the record under the caret, which is the one just inserted.
        if (nResult)
            list.SelectNext(1);
        else
            list.DeleteItems(list.m_nCaret, 1);
        // Unlike in EditExisting, the store runs after Cancel too, because the insert and the
        // delete have both worked on the detail flow in the meantime.
        m_Flows.m_Ctrl.StoreDetail();
        m_pDlg->RestoreListSel(); // the page's end of the command
        return nResult;
    }

    cFlowList m_vCharaFlows;
    cFlowList m_vFlows;
    cEdFlow m_DetailFlow;
    cFlowListEntry m_Flows;
    cKeyCondListEntry m_Keys;
    cCmdListEntry m_Cmds;
    cStandInDlg* m_pHolder = nullptr;
};

TEST_F(FlowPage, TheSubListsEditTheDetailFlowAndTheFlowListTakesItBack)
{
    Open();
    const HWND hFlows = Item(1082), hKeys = Item(1094), hCmds = Item(1095);
    // The row's numbering puts "1 " and "2 " before FlowLine's text, and the extra line of dashes
    // closes the list.
    EXPECT_EQ(LinesOf(hFlows), (std::vector<std::string>{"1 x2 k0", "2 x0 k1", kDashes}));
    EXPECT_EQ(LinesOf(hCmds), (std::vector<std::string>{"type 3", "type 4", kDashes}));
    EXPECT_EQ(LinesOf(hKeys), (std::vector<std::string>{kDashes}));

    // Another flow: the sub-lists show its records from the same vectors.
    ClickLine(hFlows, 1);
    EXPECT_EQ(LinesOf(hCmds), (std::vector<std::string>{kDashes}));
    EXPECT_EQ(LinesOf(hKeys).size(), 2u);
    // Only the extra line: the default flow; what the sub-lists then get reaches no flow.
    ClickLine(hFlows, 2);
    EXPECT_EQ(m_DetailFlow, cEdFlow());
    EXPECT_EQ(LinesOf(hCmds), (std::vector<std::string>{kDashes}));
    ClickLine(hCmds, 0);
    // The command goes into the default flow in m_DetailFlow. With no flow under the caret
    // StoreDetail has nowhere to put it and returns 0, so m_vFlows stays unchanged.
    m_Cmds.m_Ctrl.InsertItem();
    EXPECT_EQ(m_Flows.m_Ctrl.StoreDetail(), 0);
    EXPECT_EQ(m_vFlows.size(), 2u);
    EXPECT_EQ(m_vFlows[0].m_vCmd.size(), 2u);

    // Editing an existing command: centred on the command list, the flow's line follows.
    ClickLine(hFlows, 0);
    ClickLine(hCmds, 1);
    // The callback changes the record through the target it was handed, not through the list. The
    // result is left as it is until the cancelled case further down.
    cStandInDlg::s_Log.m_OnShow = [](HWND) { cStandInDlg::s_Log.m_Target.Record<cEdCmd>()->m_cType = 9; };
    EXPECT_EQ(EditExisting(m_Cmds.m_Ctrl, 1), 1);
    EXPECT_EQ(cStandInDlg::s_Log.m_nTemplateId, 205);
    EXPECT_EQ(cStandInDlg::s_Log.m_Target.m_bNew, 0);
    EXPECT_EQ(cStandInDlg::s_Log.m_pRelCtrl, &m_Cmds.m_Ctrl);
    EXPECT_EQ(cStandInDlg::s_Log.m_bCentre, 1);
    EXPECT_EQ(LinesOf(hCmds)[1], "type 9");
    EXPECT_EQ(m_vFlows[0].m_vCmd[1].m_cType, 9);
    EXPECT_EQ(m_vCharaFlows[0].m_vCmd[1].m_cType, 4) << "the character copy changes on apply";

    // A new command: placed at the list's corner; OK keeps it and selects the line after it.
    ClickLine(hCmds, 0);
    cStandInDlg::s_Log.m_OnShow = [](HWND) { cStandInDlg::s_Log.m_Target.Record<cEdCmd>()->m_cType = 7; };
    EXPECT_EQ(CreateNew(m_Cmds.m_Ctrl, m_DetailFlow.m_vCmd, kListSetupCmd), 1);
    EXPECT_EQ(cStandInDlg::s_Log.m_Target.m_bNew, 1);
    EXPECT_EQ(cStandInDlg::s_Log.m_pRelCtrl, &m_Cmds.m_Ctrl);
    EXPECT_EQ(cStandInDlg::s_Log.m_bCentre, 0);
    RECT rcList;
    GetWindowRect(hCmds, &rcList);
    // The row asks for the list as anchor, so the dialog's top left corner must be exactly that of
    // the list box.
    EXPECT_EQ(cStandInDlg::s_Log.m_rcWindow.left, rcList.left);
    EXPECT_EQ(cStandInDlg::s_Log.m_rcWindow.top, rcList.top);
    EXPECT_EQ(LinesOf(hCmds), (std::vector<std::string>{"type 7", "type 3", "type 9", kDashes}));
    EXPECT_EQ(SelectedOf(hCmds), (std::vector<int>{1}));
    EXPECT_EQ(LinesOf(hFlows)[0], "1 x3 k0");

    // A new key condition cancelled, with two lines selected: the records as before, only the
    // caret line selected. Centred on the key-condition list.
    ClickLine(hFlows, 1);
    m_Keys.m_Ctrl.InsertItem();
    // This store is why flow 1 ends with two key conditions in the character copy at the end of
    // the test.
    m_Flows.m_Ctrl.StoreDetail();
    ClickLine(hKeys, 0);
    ClickLine(hKeys, 1, true);
    const cVector<cKeyCond> keysBefore = m_DetailFlow.m_vKeyCond;
    cStandInDlg::s_Log.m_nResult = 0;
    // The callback is emptied because the last one writes to a command record, while the target is
    // now a key condition.
    cStandInDlg::s_Log.m_OnShow = {};
    EXPECT_EQ(CreateNew(m_Keys.m_Ctrl, m_DetailFlow.m_vKeyCond, kListSetupKeyCond), 0);
    EXPECT_EQ(cStandInDlg::s_Log.m_nTemplateId, 204);
    EXPECT_EQ(cStandInDlg::s_Log.m_bCentre, 1);
    EXPECT_TRUE(m_DetailFlow.m_vKeyCond == keysBefore);
    EXPECT_EQ(SelectedOf(hKeys), (std::vector<int>{1}));
    EXPECT_EQ(m_pHolder, nullptr);

    // The flows go back to the character copy on apply.
    m_pDlg->CtrlsToData();
    EXPECT_EQ(m_vCharaFlows[0].m_vCmd.size(), 3u);
    EXPECT_EQ(m_vCharaFlows[1].m_vKeyCond.size(), 2u);
}

TEST_F(FlowPage, ACopiedCommandIsPastedAsItsOwnCopyInAPageOpenedLater)
{
    // The nested parts are created before Open, so that they are already in the records when the
    // page loads its flow.
    m_vCharaFlows[0].m_vCmd[0].NewMove();
    m_vCharaFlows[0].m_vCmd[0].Move()->m_sAngle = 45;
    m_vCharaFlows[0].m_vCmd[0].NewCondList();
    m_vCharaFlows[0].m_vCmd[0].CondList()->m_vCond.resize(2);
    Open();
    ClickLine(Item(1095), 0);
    Press('C', true);
    // The page keeps its clipboard when it closes ...
    const cVector<cEdCmd> kept = m_Cmds.m_Ctrl.m_vClip;
    ASSERT_EQ(kept.size(), 1u);
    delete m_pDlg;
    m_pDlg = nullptr;
    PumpMessages();

    // ... and the next page takes it over.
    cCmdListEntry cmds;
    cEdFlow detail;
    detail.m_vCmd.resize(1);
    kListSetupCmd.Bind(cmds.m_Bind, nullptr, &detail.m_vCmd, nullptr, CmdLine);
    // The entries of the first page refer to m_Flows, m_Keys and m_Cmds; they are emptied so that
    // the new page has the command list alone.
    m_vInits.clear();
    m_vRoutes.clear();
    // The function runs when the page opens, so kept has to outlive Open. AssignRecords fills the
    // new list's clipboard from it.
    Use(cmds,
        [&kept](cListCtrl<cEdCmd>& list)
        {
            kListSetupCmd.SetUpIds(list);
            list.AssignRecords(kept);
        });
    Open();
    ClickLine(Item(1095), 1);
    Press('V', true);
    ASSERT_EQ(detail.m_vCmd.size(), 2u);
    cEdCmd& pasted = detail.m_vCmd[1];
    EXPECT_EQ(pasted.m_cType, 3);
    ASSERT_NE(pasted.Move(), nullptr);
    EXPECT_EQ(pasted.Move()->m_sAngle, 45);
    // Equal values at different addresses show that the nested parts were copied and not shared.
    EXPECT_NE(pasted.Move(), kept[0].Move());
    EXPECT_NE(pasted.Move(), m_vCharaFlows[0].m_vCmd[0].Move());
    ASSERT_NE(pasted.CondList(), nullptr);
    EXPECT_NE(pasted.CondList(), kept[0].CondList());
    // Changing the pasted command must leave the clipboard's 45 alone, or a second paste would
    // bring the edited value.
    pasted.Move()->m_sAngle = 90;
    EXPECT_EQ(cmds.m_Ctrl.m_vClip[0].Move()->m_sAngle, 45);
}

} // namespace
