// The number and text dialogs and the message window, from the editor's own templates on the null
// host: what the caller's value or text holds after OK, Cancel and the close box, typed input
// clamped and cut, and the message window that disables the other windows while it stands.
#include "common/main_window.h"
#include "common/window_list.h"
#include "editor/shell/input_dlgs.h"
#include "testsupport/dialog_script.h"
#include "testsupport/dlg_support.h"

#include <commctrl.h>
#include <testhost_window.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Fixture for dialogs that block while they are open. The value and string runners return only
// after their dialog closes, so typing, clicking and looking at the open dialog happen in cScript
// steps, and the checks on the caller's variable follow the return. The static helpers find the
// open dialog through g_pValueDlg and g_pStringDlg, so a step needs no handle of its own. The
// message window test has no such loop and pumps messages itself.
class InputDlgs : public ::testing::Test
{
protected:
    void SetUp() override { m_hMain = dlgtest::OpenTestMainWindow("MgInputDlgMain", DefWindowProcA, 0, 0); }
    // The message window goes first, while the window it disabled still exists. Deleting m_pOther
    // is harmless in tests that skip OpenOther, because it is then null.
    void TearDown() override
    {
        CloseMessageWnd();
        delete m_pOther;
        PumpMessages();
        dlgtest::CloseTestMainWindow(m_hMain);
    }

    // Looks at the value dialog before the string dialog and gives null when neither is open.
    static HWND Dlg()
    {
        if (g_pValueDlg)
            return g_pValueDlg->m_hWnd;
        return g_pStringDlg ? g_pStringDlg->m_hWnd : nullptr;
    }
    static HWND Item(int nId) { return GetDlgItem(Dlg(), nId); }
    // The buffer starts empty, so a window without text gives an empty string. Text is cut at 255
    // bytes plus the terminator.
    static std::string TextOf(HWND hWnd)
    {
        char buf[256] = "";
        GetWindowTextA(hWnd, buf, sizeof buf);
        return buf;
    }
    // What typing does to the selection made at the start: it is replaced. Digits come as keys,
    // other text through the input method. The input is queued: the dialog's own loop takes it
    // before the script's next step.
    static void TypeOverSelection(const char* lpText)
    {
        SetFocus(Item(IDC_INPUT_EDIT));
        // The first character alone picks the route: "42" goes in as keys, while "abcあいうえおか" goes
        // whole through the input method.
        if (lpText[0] >= '0' && lpText[0] <= '9')
            for (const char* p = lpText; *p; ++p)
            {
                const char ch[2] = {*p, 0};
                // A digit's virtual key code equals its character code, so the character serves as
                // both. The key-up carries an empty text, so each digit is entered once.
                PlatformTest_Key(static_cast<unsigned char>(*p), TRUE, ch);
                PlatformTest_Key(static_cast<unsigned char>(*p), FALSE, "");
            }
        else
            PlatformTest_CompositionResult(lpText);
    }
    static void Click(int nId) { PlatformTest_Click(Item(nId), 3, 3, VK_LBUTTON); }

    // A modeless window of the registry, as the editor's other windows are.
    void OpenOther()
    {
        m_pOther = new dlgtest::cTestDlgOf<1>(IDD_STRING_INPUT, &m_Registry);
        m_pOther->CreateModeless(0, true);
        PumpMessages();
        ASSERT_TRUE(IsWindow(m_pOther->m_hWnd));
    }

    HWND m_hMain = nullptr;
    // Passed to every runner. As a fixture member it outlives m_pOther, which is deleted in
    // TearDown.
    cWindowList m_Registry;
    // Owned by the fixture; null until OpenOther.
    dlgtest::cTestDlgOf<1>* m_pOther = nullptr;
};

TEST_F(InputDlgs, ValueDialogStoresTheClampedNumberOnlyOnOk)
{
    struct cCase
    {
        const char* m_pszName;
        std::function<void()> m_Act; // after the dialog opened
        int m_nResult;
        int m_nValue;
        int m_nClose; // the button that ends it; 0: the close box
    };
    // Each case starts from 7 with the range 1 to 999. 42 lies inside and is stored as typed, 1500
    // ends as 999, and one step up from 7 gives 8. The two abandoned edits return 0 and leave 7 in
    // the caller's variable.
    const std::vector<cCase> cases = {
        {"typed and OK", [] { TypeOverSelection("42"); }, 1, 42, 1000},
        {"above the maximum", [] { TypeOverSelection("1500"); }, 1, 999, 1000},
        {"up-down step", [] { SendMessageA(Item(IDC_INPUT_SPIN), WM_KEYDOWN, VK_UP, 0); }, 1, 8, 1000},
        {"changed, then Cancel", [] { TypeOverSelection("55"); }, 0, 7, 1001},
        {"changed, then the close box", [] { TypeOverSelection("55"); }, 0, 7, 0},
    };
    for (const cCase& c : cases)
    {
        int nValue = 7;
        std::string strCaption, strShown;
        // Set to the reverse of the expected 0 and 1, so an EM_GETSEL that writes nothing fails
        // the checks.
        DWORD dwStart = 1, dwEnd = 0;
        // Typed keys are only queued in the second step. The closing click waits for the third,
        // when the dialog has taken them.
        cScript script({[] {},
                        [&]
                        {
                            strCaption = TextOf(Dlg());
                            strShown = TextOf(Item(IDC_INPUT_EDIT));
                            SendMessageA(Item(IDC_INPUT_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                                         reinterpret_cast<LPARAM>(&dwEnd));
                            c.m_Act();
                        },
                        [&]
                        {
                            if (c.m_nClose)
                                Click(c.m_nClose);
                            else
                                PlatformTest_CloseFromFrame(Dlg());
                        }});
        EXPECT_EQ(RunValueDlg(nullptr, &m_Registry, &nValue, 1, 999, "データ数", nullptr, 1), c.m_nResult)
            << c.m_pszName;
        EXPECT_EQ(nValue, c.m_nValue) << c.m_pszName;
        EXPECT_EQ(strCaption, "データ数") << c.m_pszName;
        EXPECT_EQ(strShown, "7") << c.m_pszName;
        // "7" is one character long, so selecting all of it runs from 0 to 1.
        EXPECT_EQ(dwStart, 0u) << c.m_pszName;
        EXPECT_EQ(dwEnd, 1u) << c.m_pszName << ": the whole text is selected";
        EXPECT_EQ(g_pValueDlg, nullptr) << c.m_pszName << ": the runner deletes its dialog";
    }
}

TEST_F(InputDlgs, ValueDialogAtAPointPlacesItsCorner)
{
    int nValue = 3;
    RECT rc{};
    cScript script({[] {},
                    [&]
                    {
                        // Read while the dialog is still up, since its window is gone once the
                        // runner returns. The rectangle is in screen coordinates, as are the 120
                        // and 90 it is compared with.
                        GetWindowRect(Dlg(), &rc);
                        Click(1000);
                    }});
    EXPECT_EQ(RunValueDlgAt(nullptr, &m_Registry, &nValue, 1, 999, "データ数", 120, 90), 1);
    EXPECT_EQ(nValue, 3);
    EXPECT_EQ(rc.left, 120);
    EXPECT_EQ(rc.top, 90);
}

TEST_F(InputDlgs, StringDialogKeepsTwelveBytesWithDoubleByteText)
{
    struct cCase
    {
        const char* m_pszName;
        const char* m_pszTyped;
        int m_nClose; // the button
        int m_nResult;
        std::string m_strText;
    };
    // The limit is 12 bytes and each kana or kanji takes two. Six kana fill it exactly. "abc" with
    // four kana makes 11 bytes, and a fifth would make 13, so it is dropped whole instead of being
    // split.
    const std::vector<cCase> cases = {
        {"double-byte text over the limit", "あいうえおかきく", 1000, 1, "あいうえおか"},
        {"mixed text over the limit", "abcあいうえおか", 1000, 1, "abcあいうえ"},
        {"within the limit", "体力", 1000, 1, "体力"},
        {"Cancel", "体力", 1001, 0, "old"},
    };
    for (const cCase& c : cases)
    {
        std::string strText = "old";
        std::string strCaption;
        cScript script({[] {},
                        [&]
                        {
                            strCaption = TextOf(Dlg());
                            TypeOverSelection(c.m_pszTyped);
                        },
                        [&] { Click(c.m_nClose); }});
        EXPECT_EQ(RunStringDlg(nullptr, &m_Registry, &strText, 12, 1, "変数名の入力", nullptr, 1),
                  c.m_nResult)
            << c.m_pszName;
        EXPECT_EQ(strText, c.m_strText) << c.m_pszName;
        EXPECT_EQ(strCaption, "変数名の入力") << c.m_pszName;
        EXPECT_EQ(g_pStringDlg, nullptr) << c.m_pszName;
    }
}

TEST_F(InputDlgs, MessageWindowDisablesTheOthersUntilClosedAndASecondReplacesTheFirst)
{
    OpenOther();
    ShowMessageWnd(nullptr, &m_Registry, "ステージを読み込んでいます...", "ステージの読み込み", nullptr, 1,
                   1);
    PumpMessages();
    ASSERT_NE(g_pMessageWnd, nullptr);
    // Kept because g_pMessageWnd points to the second window later, and the test must still ask
    // whether the first one is gone.
    const HWND hFirst = g_pMessageWnd->m_hWnd;
    ASSERT_TRUE(IsWindow(hFirst));
    EXPECT_TRUE(IsWindowVisible(hFirst));
    EXPECT_TRUE(IsWindowEnabled(hFirst));
    EXPECT_EQ(TextOf(hFirst), "ステージの読み込み");
    EXPECT_EQ(TextOf(GetDlgItem(hFirst, IDC_MESSAGE_TEXT)), "ステージを読み込んでいます...");
    EXPECT_FALSE(IsWindowEnabled(m_pOther->m_hWnd));
    // The cursor shape follows the message window: 32514 while it stands, 32512 after the close.
    EXPECT_EQ(PlatformTest_CursorShape(), 32514);

    ShowMessageWnd(nullptr, &m_Registry, "ステージを保存しています...", "ステージの保存", nullptr, 1, 1);
    PumpMessages();
    // Replacing destroys the first window, yet the other window must stay disabled across the
    // change; only the final close enables it again.
    EXPECT_FALSE(IsWindow(hFirst));
    ASSERT_NE(g_pMessageWnd, nullptr);
    const HWND hSecond = g_pMessageWnd->m_hWnd;
    ASSERT_TRUE(IsWindow(hSecond));
    EXPECT_EQ(TextOf(GetDlgItem(hSecond, IDC_MESSAGE_TEXT)), "ステージを保存しています...");
    EXPECT_FALSE(IsWindowEnabled(m_pOther->m_hWnd)) << "still disabled under the second one";

    CloseMessageWnd();
    PumpMessages();
    EXPECT_EQ(g_pMessageWnd, nullptr);
    EXPECT_FALSE(IsWindow(hSecond));
    EXPECT_TRUE(IsWindowEnabled(m_pOther->m_hWnd));
    EXPECT_EQ(PlatformTest_CursorShape(), 32512);
    CloseMessageWnd(); // none open: nothing happens
    EXPECT_TRUE(IsWindowEnabled(m_pOther->m_hWnd));
}

} // namespace
