// The test owner dialog as a whole: registration in order, look-up by id, the routing of commands
// and notifications, the apply after a change; the check, text, picture, slider and scroll-bar
// kinds on it; a modal run taking typed, clicked, input-method and up-down input; and the name
// lines of the variable combo boxes.
#include "common/logs.h"
#include "common/safe_delete.h"
#include "editor/controls/ctrl_tables.h"

#include "testsupport/log_capture.h"
#include "support/owner_fixture.h"

#include <commctrl.h>

using namespace ctrltest;

namespace
{

class Registration : public OwnerDialog
{
};

TEST_F(Registration, EntriesAreRegisteredInVectorAndIndexOrder)
{
    Open();
    cOwnerDlg& d = *m_pDlg;
    // The list holds addresses of the entries inside the tables, so its order is checked by
    // pointer. Kinds follow each other in one fixed order, and a table with two entries, such as
    // the pictures, gives entry 0 before entry 1.
    const std::vector<cCtrl*> expected = {
        &d.m_vEditInt.At(0).m_Ctrl,    &d.m_vEditShort.At(0).m_Ctrl, &d.m_vEditChar.At(0).m_Ctrl,
        &d.m_vEditDouble.At(0).m_Ctrl, &d.m_vComboChar.At(0).m_Ctrl, &d.m_vComboShort.At(0).m_Ctrl,
        &d.m_vComboInt.At(0).m_Ctrl,   &d.m_vCheck.At(0).m_Ctrl,     &d.m_vCheckByte.At(0).m_Ctrl,
        &d.m_vText.At(0).m_Ctrl,       &d.m_vPicture.At(0).m_Ctrl,   &d.m_vPicture.At(1).m_Ctrl,
        &d.m_vSlider.At(0).m_Ctrl,     &d.m_vSlider.At(1).m_Ctrl,    &d.m_vScroll.At(0).m_Ctrl,
        &d.m_vButton.At(0).m_Ctrl,     &d.m_vStatic.At(0).m_Ctrl,
    };
    EXPECT_EQ(d.m_vCtrls, expected);
    for (cCtrl* pCtrl : d.m_vCtrls)
    {
        EXPECT_NE(pCtrl->m_hWnd, nullptr) << pCtrl->m_wId;
        EXPECT_EQ(pCtrl->m_hWnd, Item(pCtrl->m_wId));
    }
    // Runs parallel to expected: indices 0 to 3 are the value edits (2), 4 to 6 the combo boxes
    // (7), 7 and 8 the check boxes (5). A control added to the dialog needs its number at the same
    // index here.
    const int types[] = {2, 2, 2, 2, 7, 7, 7, 5, 5, 3, 4, 4, 10, 10, 11, 1, 0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i]->m_nType, types[i]) << i;
    // Filling the controls on opening must not count as a change by the user.
    EXPECT_EQ(d.m_nApplies, 0);
}

TEST_F(Registration, LookUpGivesTheFirstEntryOfAnIdAndAMissingIdEndsTheProgram)
{
    Open();
    // Two entries share one id, and the fixture's own button has it too; the look-up is given this
    // table, so only its order decides.
    cButtonTable buttons(2);
    buttons.At(0).m_Bind.SetId(IDC_CTRL_BUTTON);
    buttons.At(1).m_Bind.SetId(IDC_CTRL_BUTTON);
    m_pDlg->AddCtrls(buttons);
    EXPECT_EQ(FindCtrlById(buttons, IDC_CTRL_BUTTON), &buttons.At(0));
    // Only the low word of the id is compared, so adding 0x10000 still finds the same entry.
    EXPECT_EQ(FindCtrlById(buttons, IDC_CTRL_BUTTON + 0x10000), &buttons.At(0)) << "16-bit ids";
    // AddCtrls put this local table's two controls at the end of the dialog's list. They are taken
    // off again because the list keeps pointers, which would dangle once the table goes out of
    // scope.
    m_pDlg->m_vCtrls.resize(m_pDlg->m_vCtrls.size() - 2);

    ASSERT_NE(ShowCtrlById(m_pDlg->m_vStatic, IDC_CTRL_LABEL, false), nullptr);
    EXPECT_FALSE(IsWindowVisible(Item(IDC_CTRL_LABEL)));

    {
        // With the error log off the box stays silent; the main window is asked to go all the same.
        cLogCapture log;
        SetErrorLog(false, "EC_Test.txt");
        EXPECT_EQ(FindCtrlById(m_pDlg->m_vCheck, 4242), nullptr);
        EXPECT_EQ(cLogCapture::CloseRequests(), 1);
        EXPECT_EQ(cLogCapture::ClosedWindow(), cLogCapture::FakeMainWindow());
    }
    {
        cLogCapture log;
        // Collects the text of each error box. Every failed look-up here gives one box and one
        // close request, so the two misses below make two of each.
        cErrorBoxAnswer answers;
        EXPECT_EQ(EnableCtrlById(m_pDlg->m_vComboShort, 65535, false), nullptr);
        EXPECT_EQ(ShowCtrlById(m_pDlg->m_vEditDouble, 77, false), nullptr);
        EXPECT_EQ(cLogCapture::CloseRequests(), 2);
        ASSERT_EQ(answers.m_vTexts.size(), 2u);
        EXPECT_EQ(answers.m_vTexts[0], "OK|コントロールID 【65535】 が見つかりません！|");
        EXPECT_EQ(answers.m_vTexts[1], "OK|コントロールID 【77】 が見つかりません！|");
    }
    // The miss on 65535 returned before anything was disabled: the table's real combo box still
    // takes input.
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_CTRL_COMBO_SHORT)));
}

TEST_F(Registration, OnlyAChangeOfABoundValueIsApplied)
{
    Open();
    cOwnerDlg& d = *m_pDlg;
    const HWND hDlg = d.m_hWnd;
    // An edit's notification that is neither EN_UPDATE nor EN_KILLFOCUS reaches no control.
    SendMessageA(hDlg, WM_COMMAND, MAKELONG(IDC_CTRL_INT, EN_CHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_CTRL_INT)));
    // A plain control's click changes no data.
    SendMessageA(hDlg, WM_COMMAND, MAKELONG(IDC_CTRL_LABEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(IDC_CTRL_LABEL)));
    EXPECT_EQ(d.m_nApplies, 0);

    // A button's click does.
    PlatformTest_Click(Item(IDC_CTRL_BUTTON), 3, 3, VK_LBUTTON);
    PumpMessages();
    // The count is exact: a click that reached the button by two routes would give 2.
    EXPECT_EQ(d.m_nApplies, 1);
    EXPECT_EQ(d.m_wLastChanged, IDC_CTRL_BUTTON);

    // Before the ready flag nothing is applied.
    d.m_bReady = 0;
    Replace(IDC_CTRL_INT, "77");
    EXPECT_EQ(d.m_nApplies, 1);
    // The box already shows 77, but the record keeps its 5, since the flag holds back the step
    // from control to data. With the flag up again the next text, 78, goes through.
    EXPECT_EQ(m_Record.m_nCount, 5);
    d.m_bReady = 1;
    Replace(IDC_CTRL_INT, "78");
    EXPECT_EQ(m_Record.m_nCount, 78);

    // A notification that is not the buddy's own passes every control.
    NMHDR hdr{Item(IDC_CTRL_SLIDER), IDC_CTRL_SLIDER, 0U - 2U};
    SendMessageA(hDlg, WM_NOTIFY, IDC_CTRL_SLIDER, reinterpret_cast<LPARAM>(&hdr));
    // The short edit's buddy steps the short edit, not the int edit before it in the list.
    NMUPDOWN nm{};
    // The notification is built by hand and sent to the dialog, so the routing depends on the
    // header's window and id alone and no real up-down control has to be clicked.
    nm.hdr = {Item(IDC_CTRL_SHORT_SPIN), IDC_CTRL_SHORT_SPIN, static_cast<UINT>(UDN_DELTAPOS)};
    nm.iDelta = 1;
    SendMessageA(hDlg, WM_NOTIFY, IDC_CTRL_SHORT_SPIN, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(TextOf(IDC_CTRL_SHORT), "200");
    // Still the number typed above. A routing that gave the step to the first edit in the list
    // would have changed it.
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "78");
}

TEST_F(Registration, DestroyIfOpenClosesOnlyAnOpenModelessDialog)
{
    Open();
    ASSERT_EQ(m_Registry.Windows().size(), 1u);
    m_pDlg->DestroyIfOpen();
    EXPECT_FALSE(IsWindow(m_pDlg->m_hWnd));
    EXPECT_TRUE(m_Registry.Windows().empty());
    // Closing empties the control list as well as the window registry. The dialog object itself
    // lives on and can be run again, as the modal run below does.
    EXPECT_TRUE(m_pDlg->m_vCtrls.empty());
    m_pDlg->DestroyIfOpen(); // its window is gone already: nothing, no box

    // A modal dialog is left alone.
    int nOpen = -1;
    cScript script({[] {},
                    [&]
                    {
                        m_pDlg->DestroyIfOpen();
                        nOpen = IsWindow(m_pDlg->m_hWnd) ? 1 : 0;
                        m_pDlg->Close(3);
                    }});
    // The result is the number given to Close. Had DestroyIfOpen ended the modal dialog first, the
    // 3 would not come back.
    EXPECT_EQ(m_pDlg->DoModal(0), 3);
    EXPECT_EQ(nOpen, 1);
}

TEST_F(Registration, EntriesAreValuesUntilTheirWindowsExist)
{
    cEditValTable edits(1);
    int nValue = 4;
    edits.At(0).m_Bind.Set(IDC_CTRL_INT, &nValue, -3, 9, IDC_CTRL_INT_SPIN, 2);
    edits.At(0).m_Ctrl.m_strPending = "-";
    // The copy shares the binding's pointer to nValue and does not own it, while the pending text
    // and the nested up-down control are copied by value. The checks below come after the original
    // table has moved its storage, so they also show that the copy does not lean on it.
    cEditValTable copy = edits;
    edits.reserve(8); // no window yet: the vector may move
    EXPECT_EQ(copy.At(0).m_Bind.m_pValue, &nValue);
    EXPECT_EQ(copy.At(0).m_Bind.m_Step, 2);
    EXPECT_EQ(copy.At(0).m_Ctrl.m_strPending, "-");
    EXPECT_EQ(copy.At(0).m_Ctrl.m_nType, cCtrl::kTypeValueEdit);
    EXPECT_EQ(copy.At(0).m_Ctrl.m_Spin.m_nType, cCtrl::kTypeSpin);

    cBitmapTable pictures(1);
    pictures.At(0).m_Bind.Set(IDC_CTRL_PICTURE, 8, 8);
    cBitmapTable pictureCopy = pictures;
    EXPECT_EQ(pictureCopy.At(0).m_Bind.m_nWidth, 8);
    // Binding a size creates no bitmap. With the handle still null, two copies cannot both own
    // one.
    EXPECT_EQ(pictureCopy.At(0).m_Ctrl.m_Surface.m_hBitmap, nullptr);

    cVarName* pHeld = new cVarName;
    // SafeDelete sets the pointer to null after deleting, which is what makes the second call on
    // the same pointer harmless.
    SafeDelete(pHeld);
    EXPECT_EQ(pHeld, nullptr);
    SafeDelete(pHeld);
}

class Kinds : public OwnerDialog
{
};

TEST_F(Kinds, CheckBoxesStoreTheStateTheBoxGives)
{
    // Set before Open, which loads the controls from the record. The byte flag's 2 is the value of
    // BST_INDETERMINATE, so the third state passes through unchanged.
    m_Record.m_bFlag = 1;
    m_Record.m_byFlag = 2;
    Open();
    EXPECT_EQ(SendMessageA(Item(IDC_CTRL_CHECK_INT), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(Item(IDC_CTRL_CHECK_BYTE), BM_GETCHECK, 0, 0), BST_INDETERMINATE);

    PlatformTest_Click(Item(IDC_CTRL_CHECK_INT), 2, 2, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(m_Record.m_bFlag, 0);
    EXPECT_EQ(m_pDlg->m_wLastChanged, IDC_CTRL_CHECK_INT);

    cCtrlCheck<signed char>& byteCheck = m_pDlg->m_vCheckByte.At(0).m_Ctrl;
    // Setting the state from code sends no click notification, so no apply follows and the member
    // changes only with the explicit CtrlToData.
    byteCheck.SetCheck(1);
    EXPECT_EQ(m_Record.m_byFlag, 2) << "SetCheck leaves the member";
    byteCheck.CtrlToData();
    EXPECT_EQ(m_Record.m_byFlag, 1);
    byteCheck.SetCheck(0);
    byteCheck.CtrlToData();
    EXPECT_EQ(m_Record.m_byFlag, 0);
}

TEST_F(Kinds, TheTextIsReadBackWithinItsByteLimit)
{
    Open();
    EXPECT_EQ(TextOf(IDC_CTRL_TEXT), "なまえ");
    // Typed past its ten bytes, the member keeps ten.
    Replace(IDC_CTRL_TEXT, "abcdefghijklmno");
    EXPECT_EQ(m_Record.m_strName, "abcdefghij");
    EXPECT_EQ(TextOf(IDC_CTRL_TEXT), "abcdefghij") << "the filter reads the box with the same limit";

    // SetText shows the text; the owner's apply stores it.
    m_pDlg->m_vText.At(0).m_Ctrl.SetText("新しい");
    EXPECT_EQ(TextOf(IDC_CTRL_TEXT), "新しい");
    EXPECT_EQ(m_Record.m_strName, "新しい");
    EXPECT_EQ(m_pDlg->m_vText.At(0).m_Ctrl.m_strLast, "新しい");

    // Counted in characters, ten characters are twenty bytes. The box is read back by a control that
    // is not in the list, so that no filter runs on its text.
    m_pDlg->m_vCtrls.clear();
    std::string strWide;
    cCtrlText wide;
    cTextBind bind;
    bind.Set(IDC_CTRL_TEXT, &strWide, 10, 1);
    // The limit of 10 becomes 11 in both modes. The line length is where they differ: 10 when
    // counting characters, 0 when counting bytes, as the narrow binding below shows.
    EXPECT_EQ(bind.nReadLimit, 11);
    EXPECT_EQ(bind.nLineLength, 10);
    EXPECT_EQ(bind.nLineCount, 1);
    EXPECT_EQ(bind.bCharMode, 1);
    // Attach ties the control to the window without entering it in the dialog's list, which
    // AddCtrls would do.
    wide.Attach(m_pDlg, bind);
    SetWindowTextA(Item(IDC_CTRL_TEXT), "あいうえおかきくけこさしす");
    EXPECT_EQ(TextOf(IDC_CTRL_TEXT), "あいうえおかきくけこさしす");
    wide.CtrlToData();
    // Thirteen characters are in the box and ten come back. A byte limit of ten would have kept
    // only five.
    EXPECT_EQ(strWide, "あいうえおかきくけこ");

    cTextBind narrow;
    narrow.Set(IDC_CTRL_TEXT, &strWide, 10, 0);
    EXPECT_EQ(narrow.nLineLength, 0);
    EXPECT_EQ(narrow.nReadLimit, 11);
}

TEST_F(Kinds, PicturesGetASurfaceOfTheirSize)
{
    Open();
    cCtrlBitmap& plain = m_pDlg->m_vPicture.At(0).m_Ctrl;
    cCtrlBitmap& sized = m_pDlg->m_vPicture.At(1).m_Ctrl;
    RECT rc;
    // A picture bound without a size takes its surface from the window's client area. The second
    // one goes the other way: its binding gives 64 by 48, and both the window and the surface are
    // made to fit.
    GetClientRect(Item(IDC_CTRL_PICTURE), &rc);
    EXPECT_GT(rc.right, 0);
    EXPECT_EQ(plain.m_Surface.m_nWidth, rc.right);
    EXPECT_EQ(plain.m_Surface.m_nHeight, rc.bottom);
    EXPECT_EQ(plain.m_Surface.m_Bitmap.bmBitsPixel, 32);
    EXPECT_NE(plain.m_WindowDc.m_hDC, nullptr);

    RECT rcWindow;
    GetWindowRect(Item(IDC_CTRL_PICTURE_SIZED), &rcWindow);
    EXPECT_EQ(rcWindow.right - rcWindow.left, 64);
    EXPECT_EQ(rcWindow.bottom - rcWindow.top, 48);
    EXPECT_EQ(sized.m_Surface.m_nWidth, 64);
    EXPECT_EQ(sized.m_Surface.m_nHeight, 48);
    EXPECT_NE(sized.m_Surface.m_pBits, nullptr);
    // Resized in place: the relative position is the template's.
    const int nRelX = sized.m_nRelX;
    // Works out the position again from the window as it is now. An equal result shows that the
    // resize left the top left corner where it was.
    sized.UpdatePos();
    EXPECT_EQ(sized.m_nRelX, nRelX);
}

TEST_F(Kinds, TheSliderAndItsDisplayFollowTheTrackBar)
{
    Open();
    cCtrlSlider<int>& light = m_pDlg->m_vSlider.At(0).m_Ctrl;
    // Has no display bound, so its display window stays null and each call on it must manage
    // without one.
    cCtrlSlider<int>& alone = m_pDlg->m_vSlider.At(1).m_Ctrl;
    const HWND hLight = Item(IDC_CTRL_SLIDER);
    EXPECT_EQ(SendMessageA(hLight, TBM_GETPOS, 0, 0), 128);
    EXPECT_EQ(SendMessageA(hLight, TBM_GETRANGEMAX, 0, 0), 255);
    EXPECT_EQ(SendMessageA(hLight, TBM_GETPAGESIZE, 0, 0), 30);
    EXPECT_EQ(TextOf(IDC_CTRL_SLIDER_DISPLAY), "128");
    EXPECT_EQ(SendMessageA(Item(IDC_CTRL_SLIDER_ALONE), TBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(alone.m_Display.m_hWnd, nullptr);

    // The user moves the thumb: the display follows, the member waits for the apply.
    Focus(IDC_CTRL_SLIDER);
    // An arrow key moves by one, 128 to 129, and the page key below by the page size of 30, 129 to
    // 159. The member still holds 128 until CtrlsToData reads the bar.
    PlatformTest_TypeKey(VK_RIGHT);
    PumpMessages();
    EXPECT_EQ(SendMessageA(hLight, TBM_GETPOS, 0, 0), 129);
    EXPECT_EQ(TextOf(IDC_CTRL_SLIDER_DISPLAY), "129");
    EXPECT_EQ(m_Record.m_nLight, 128);
    PlatformTest_TypeKey(VK_NEXT);
    PumpMessages();
    EXPECT_EQ(TextOf(IDC_CTRL_SLIDER_DISPLAY), "159");
    m_pDlg->CtrlsToData();
    EXPECT_EQ(m_Record.m_nLight, 159);
    // A round trip without a display. If DataToCtrl did not move the bar, CtrlToData would write
    // the old 40 over the 77.
    m_Record.m_nAlone = 77;
    alone.DataToCtrl();
    alone.CtrlToData();
    EXPECT_EQ(m_Record.m_nAlone, 77);

    // Acts on the bar and its display together. SetPos still works on the disabled pair, since
    // only user input is blocked.
    light.Enable(false);
    EXPECT_FALSE(IsWindowEnabled(hLight));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CTRL_SLIDER_DISPLAY)));
    light.SetPos(300);
    EXPECT_EQ(SendMessageA(hLight, TBM_GETPOS, 0, 0), 255) << "the track bar keeps its range";
    EXPECT_EQ(TextOf(IDC_CTRL_SLIDER_DISPLAY), "255") << "the display clamps to the same range";
}

TEST_F(Kinds, TheScrollBarMovesWithinItsRangeAndPage)
{
    Open();
    cCtrlScroll& bar = m_pDlg->m_vScroll.At(0).m_Ctrl;
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.ScrollBy(-1), 0) << "at the start nothing moves";
    // Returns the new position after clamping, not the distance moved: from 5, a step of 100 gives
    // 20.
    EXPECT_EQ(bar.ScrollBy(5), 5);
    EXPECT_EQ(bar.ScrollBy(100), 20) << "page 1: the last position is the maximum";
    EXPECT_EQ(bar.ScrollBy(1), 20);

    bar.SetRange(0, 10);
    bar.SetPage(4);
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    bar.GetInfo(si);
    EXPECT_EQ(si.nMax, 10);
    EXPECT_EQ(si.nPage, 4u);
    EXPECT_EQ(bar.m_nMax, 10);
    EXPECT_EQ(bar.m_nPage, 4);
    // The last position is the maximum less the page plus one: 10 - 4 + 1 = 7, where the page of 1
    // above allowed the maximum itself.
    EXPECT_EQ(bar.ScrollBy(100), 7) << "the page's last position ends at the maximum";
    EXPECT_EQ(bar.ScrollBy(-100), 0);
}

TEST_F(Kinds, TheScrollBarMoveTellsWhetherThePositionChanged)
{
    Open();
    cCtrlScroll& bar = m_pDlg->m_vScroll.At(0).m_Ctrl;
    EXPECT_EQ(bar.MoveBy(-1), 0) << "at the start";
    // Unlike ScrollBy, this returns 1 or 0 for moved or not, so a caller can skip a repaint. A
    // step cut short by the range still counts as moved.
    EXPECT_EQ(bar.MoveBy(3), 1);
    EXPECT_EQ(bar.GetPos(), 3);
    EXPECT_EQ(bar.MoveBy(100), 1) << "clamped, but moved";
    EXPECT_EQ(bar.GetPos(), 20);
    EXPECT_EQ(bar.MoveBy(1), 0) << "at the end of the range";
    EXPECT_EQ(bar.MoveBy(0), 0);
    EXPECT_EQ(bar.MoveBy(-2), 1);
    EXPECT_EQ(bar.GetPos(), 18);
}

TEST_F(Kinds, MoveToPlacesTheControlAndRefreshesItsPositions)
{
    Open();
    cCtrlScroll& bar = m_pDlg->m_vScroll.At(0).m_Ctrl;
    RECT before{};
    GetWindowRect(bar.m_hWnd, &before);
    // The point is in the owner's client coordinates, so 0, 0 must land where ClientToScreen puts
    // the client origin. MoveTo refreshes the stored screen and relative positions itself; no
    // UpdatePos call is needed.
    bar.MoveTo(0, 0);
    RECT after{};
    GetWindowRect(bar.m_hWnd, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "the size stays";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    POINT origin{0, 0};
    ClientToScreen(m_pDlg->m_hWnd, &origin);
    EXPECT_EQ(after.left, origin.x);
    EXPECT_EQ(after.top, origin.y);
    EXPECT_EQ(bar.m_nScreenX, origin.x);
    EXPECT_EQ(bar.m_nScreenY, origin.y);
    EXPECT_EQ(bar.m_nRelX, 0) << "the owner's frame is taken off";
    EXPECT_EQ(bar.m_nRelY, 0);
    bar.MoveTo(12, 7);
    EXPECT_EQ(bar.m_nRelX, 12);
    EXPECT_EQ(bar.m_nRelY, 7);
}

class Modal : public OwnerDialog
{
};

TEST_F(Modal, TypedClickedInputMethodAndUpDownInputIsApplied)
{
    // Only prepares the dialog object. DoModal creates the windows, so the steps reach for
    // controls that do not exist yet at this point.
    Make();
    std::vector<std::function<void()>> steps = {
        [] {},
        [&]
        {
            Focus(IDC_CTRL_INT);
            Replace(IDC_CTRL_INT, "");
            // The filter drops the letter as it is typed, which leaves 42. The box is emptied
            // first so that no old digits join the number.
            Type("4a2");
        },
        [&] { PlatformTest_Click(Item(IDC_CTRL_CHECK_INT), 2, 2, VK_LBUTTON); },
        [&]
        {
            Focus(IDC_CTRL_DOUBLE);
            Replace(IDC_CTRL_DOUBLE, "");
            // The input method delivers full-width characters in one piece instead of key by key.
            // They must end up as the plain number -2.5.
            PlatformTest_CompositionResult("－２．５");
        },
        [&] { SendMessageA(Item(IDC_CTRL_SHORT_SPIN), WM_KEYDOWN, VK_UP, 0); },
        [&]
        {
            Focus(IDC_CTRL_COMBO_CHAR);
            PlatformTest_TypeKey(VK_DOWN);
        },
        [&] { Replace(IDC_CTRL_TEXT, "名前"); },
        [&] { PlatformTest_Click(Item(IDOK), 3, 3, VK_LBUTTON); },
    };
    cScript script(steps);
    EXPECT_EQ(m_pDlg->DoModal(0), 1);
    // Checked after the windows are gone: the values were stored in the record while the dialog
    // ran.
    EXPECT_EQ(m_Record.m_nCount, 42);
    EXPECT_EQ(m_Record.m_bFlag, 0);
    EXPECT_DOUBLE_EQ(m_Record.m_dSpeed, -2.5);
    EXPECT_EQ(m_Record.m_sLevel, 200);
    EXPECT_EQ(m_Record.m_cKind, 1);
    EXPECT_EQ(m_Record.m_strName, "名前");
    EXPECT_FALSE(IsWindow(Item(IDC_CTRL_INT)));
}

TEST_F(Modal, ASecondRunFiltersAgain)
{
    // One dialog object serves both runs, but each DoModal creates new windows, so the edit's
    // filter has to be put on the new window again.
    Make();
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        std::string strSeen;
        cScript script({[] {},
                        [&]
                        {
                            Focus(IDC_CTRL_INT);
                            Replace(IDC_CTRL_INT, "");
                            Type("7x8");
                            // Read before Close, because the box no longer exists once DoModal
                            // returns.
                            strSeen = TextOf(IDC_CTRL_INT);
                            m_pDlg->Close(0);
                        }});
        EXPECT_EQ(m_pDlg->DoModal(0), 0);
        EXPECT_EQ(strSeen, "78") << "run " << nRun;
    }
}

TEST(NameList, OneNumberedLinePerVariableFromOne)
{
    cVector<cVarName> names(4);
    names.At(1).m_strName = "体力";
    names.At(3).m_strName = "c";
    cVector<std::string> lines = {"old"};
    // Entry 0 gets no line, so four entries give three. Numbers are padded to three digits, an
    // unnamed entry keeps its number and blank, and the old content is replaced.
    MakeNameList(lines, names);
    const cVector<std::string> expected = {"001 体力", "002 ", "003 c"};
    EXPECT_EQ(lines, expected);

    // Growing keeps entries 1 to 3, so the first line is unchanged. The last entry's index, 999,
    // is also the number of lines.
    names.resize(1000);
    names.At(999).m_strName = "last";
    MakeNameList(lines, names);
    ASSERT_EQ(lines.size(), 999u);
    EXPECT_EQ(lines.front(), "001 体力");
    EXPECT_EQ(lines.back(), "999 last");

    // With one entry only the skipped entry 0 is there, with none not even that. Both must also
    // clear the 999 lines left from before, and a count of size minus one would wrap round for the
    // empty table.
    for (int nCount : {1, 0})
    {
        names.resize(static_cast<size_t>(nCount));
        MakeNameList(lines, names);
        EXPECT_TRUE(lines.empty()) << nCount;
    }
}

} // namespace
