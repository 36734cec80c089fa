// The text control's input filter on the null host, driven through a real edit box of a dialog: line
// wrapping in bytes and in characters, the line count limit, the refused Backspace, the filter run
// at attach time; and the string services it stands on.
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "common/window_list.h"

#include "data/dlg_res.h"
#include "testsupport/dlg_support.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

using namespace dlgtest;

namespace
{

typedef cTestDlgOf<0> cTextDlg;

std::string Lines(int nCount, const std::string& strLine)
{
    std::string s;
    for (int i = 0; i < nCount; ++i)
        s += (i ? "\r\n" : "") + strLine;
    return s;
}

class TextFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDlg = new cTextDlg(IDD_DLG_TEXT, &m_Registry);
        m_pDlg->CreateModeless(0, true);
        ASSERT_TRUE(IsWindow(m_pDlg->m_hWnd));
        m_hEdit = GetDlgItem(m_pDlg->m_hWnd, IDC_TEXT_EDIT);
    }
    void TearDown() override
    {
        PlatformTest_Key(VK_BACK, FALSE, "");
        delete m_pDlg;
        PumpMessages();
    }

    // Binds the box to m_strBound with the limits and puts the control in the dialog's list, so
    // that the box's EN_UPDATE reaches the filter.
    void Bind(const std::string& strBound, int nLineLength, int nLineCount, int bCharMode = 0)
    {
        m_strBound = strBound;
        cTextBind bind;
        bind.wId = IDC_TEXT_EDIT;
        bind.pStr = &m_strBound;
        bind.nLineLength = nLineLength;
        bind.nLineCount = nLineCount;
        bind.bCharMode = bCharMode;
        m_pDlg->m_vCtrls.clear();
        m_Text.Attach(m_pDlg, bind);
        m_pDlg->m_vCtrls.push_back(&m_Text);
    }
    // The user replaces the selection [nFrom, nTo) with the text, as typing or pasting does.
    void Replace(int nFrom, int nTo, const char* lpText)
    {
        SendMessageA(m_hEdit, EM_SETSEL, nFrom, nTo);
        SendMessageA(m_hEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lpText));
    }
    void Type(int nAt, const char* lpText) { Replace(nAt, nAt, lpText); }
    // The user presses Backspace at nAt, the start of a line, deleting the line break before it.
    void Backspace(int nAt)
    {
        PlatformTest_Activate(m_pDlg->m_hWnd);
        SetFocus(m_hEdit);
        SendMessageA(m_hEdit, EM_SETSEL, nAt, nAt);
        PlatformTest_Key(VK_BACK, TRUE, nullptr);
        PumpMessages();
        PlatformTest_Key(VK_BACK, FALSE, nullptr);
        PumpMessages();
    }
    std::string Box() const
    {
        std::string s;
        GetDlgItemString(m_pDlg->m_hWnd, IDC_TEXT_EDIT, s, 5120);
        return s;
    }
    std::pair<int, int> Sel() const
    {
        DWORD a = 0, b = 0;
        SendMessageA(m_hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {static_cast<int>(a), static_cast<int>(b)};
    }

    cWindowList m_Registry;
    cTextDlg* m_pDlg = nullptr;
    HWND m_hEdit = nullptr;
    cCtrlText m_Text;
    std::string m_strBound;
};

TEST(TextServices, CharactersAndPairsOfCodePage932)
{
    struct cCase
    {
        const char* lpText;
        int nChars;
    } cases[] = {
        {"", 0},         {"あいう", 3},
        {"ab\r\ncd", 5}, // the line feed counts nothing, the carriage return one
        {"ｱｲ", 2},       // half-width katakana are single bytes
        {"表\\", 2},     // 0x5C after a lead byte is its second half, the backslash after it one more
        {"a\x82", 2},    // a lead byte at the end stands alone
        {"\x82\n", 1},   // a lead byte before a line feed is no pair
    };
    for (const cCase& c : cases)
        EXPECT_EQ(CountChars(c.lpText), c.nChars) << c.lpText;
    EXPECT_EQ(CountChars(nullptr), 0);

    EXPECT_TRUE(IsDbcsPair("あ"));
    EXPECT_TRUE(IsDbcsPair("\x81\x40"));
    EXPECT_FALSE(IsDbcsPair("\x82\x7F")) << "0x7F is no trail byte";
    EXPECT_FALSE(IsDbcsPair("\x82"));
    EXPECT_FALSE(IsDbcsPair("ｱa"));
    EXPECT_FALSE(IsDbcsPair("ab"));
}

TEST_F(TextFilter, DialogItemStringsReadThroughTheWorkBuffer)
{
    SetDlgItemString(m_pDlg->m_hWnd, IDC_TEXT_EDIT, std::string());
    EXPECT_EQ(Box(), "");
    SetDlgItemString(m_pDlg->m_hWnd, IDC_TEXT_EDIT, std::string(6000, 'x'));
    std::string s = "old";
    GetDlgItemString(m_pDlg->m_hWnd, IDC_TEXT_EDIT, s, 99999);
    EXPECT_EQ(s.size(), 5119u) << "the count is capped at the 5120-byte buffer";
    GetDlgItemString(m_pDlg->m_hWnd, IDC_TEXT_EDIT, s, 5);
    EXPECT_EQ(s, "xxxx");
}

TEST_F(TextFilter, AttachShowsTheBoundStringAndReadsItBackWithTheLimit)
{
    Bind("名前\r\n二行目", 0, 0);
    EXPECT_EQ(m_Text.m_nType, cCtrl::kTypeTextEdit);
    EXPECT_EQ(m_Text.m_nKind, 2);
    EXPECT_EQ(m_Text.m_nReadLimit, 4096) << "0 takes the defaults";
    EXPECT_EQ(m_Text.m_nLineLength, 1024);
    EXPECT_EQ(m_Text.m_nLineCount, 32);
    EXPECT_EQ(Box(), "名前\r\n二行目");
    EXPECT_EQ(m_Text.m_strLast, "名前\r\n二行目");

    Type(0, "新しい");
    EXPECT_EQ(m_strBound, "名前\r\n二行目") << "the filter never writes the bound string";
    m_Text.CtrlToData();
    EXPECT_EQ(m_strBound, "新しい名前\r\n二行目");

    m_Text.m_nReadLimit = 5;
    m_Text.CtrlToData();
    EXPECT_EQ(m_strBound, "新し") << "byte mode reads limit bytes, the terminating zero included";

    m_strBound = "戻す";
    m_Text.DataToCtrl();
    EXPECT_EQ(Box(), "戻す");
}

TEST_F(TextFilter, AnOverlongLineMovesItsEndToTheNextLineAndTheCaretStays)
{
    struct cCase
    {
        const char* lpBound;
        int nLength;
        int bCharMode;
        int nAt;
        const char* lpTyped;
        const char* lpExpect;
        int nCaret;
    } cases[] = {
        // An eleventh byte at the end of a full line: the last byte becomes a new last line.
        {"0123456789", 10, 0, 10, "K", "0123456789\r\nK", 13},
        // ... or joins the start of the next line.
        {"0123456789\r\nxyz", 10, 0, 10, "K", "0123456789\r\nKxyz", 13},
        {"0123456789\r\nxyz", 10, 0, 3, "K", "012K345678\r\n9xyz", 4},
        // A wrapped line fills the next one, which wraps in turn.
        {"0123456789\r\n0123456789", 10, 0, 0, "K", "K012345678\r\n9012345678\r\n9", 1},
        // A paste whose first line is too long: the caret after it stays before the old text.
        {"tail", 10, 0, 0, "0123456789AB\r\nxy\r\nz", "0123456789\r\nABxy\r\nztail", 19},
        // A double-byte character that would be split moves whole.
        {"012345678", 10, 0, 9, "あ", "012345678\r\nあ", 13},
        // Characters: five double-byte characters fit a line of five.
        {"あいうえお", 5, 1, 10, "か", "あいうえお\r\nか", 14},
        {"あいうえ", 5, 1, 8, "か", "あいうえか", 10},
        {"ab\r\ncd", 3, 1, 6, "e", "ab\r\ncde", 7},
    };
    for (const cCase& c : cases)
    {
        Bind(c.lpBound, c.nLength, 32, c.bCharMode);
        Type(c.nAt, c.lpTyped);
        EXPECT_EQ(Box(), c.lpExpect) << c.lpBound << " + " << c.lpTyped;
        EXPECT_EQ(Sel(), std::make_pair(c.nCaret, c.nCaret)) << c.lpBound << " + " << c.lpTyped;
        EXPECT_EQ(m_Text.m_strLast, c.lpExpect);
        m_pDlg->m_vCtrls.clear();
    }
}

TEST_F(TextFilter, TypingWithTheKeyboardWraps)
{
    Bind("abcdefghij", 10, 32);
    PlatformTest_Activate(m_pDlg->m_hWnd);
    SetFocus(m_hEdit);
    SendMessageA(m_hEdit, EM_SETSEL, 10, 10);
    PlatformTest_TypeKey('K');
    PumpMessages();
    EXPECT_EQ(Box(), "abcdefghij\r\nk");
    EXPECT_EQ(Sel(), std::make_pair(13, 13));
}

TEST_F(TextFilter, TooManyLinesBringBackTheLastAcceptedText)
{
    const std::string strOld = Lines(30, "L00");
    Bind(strOld, 1024, 32);
    // Ten more lines pasted at the start: the box goes back, the caret where the paste left it.
    Type(0, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(Box(), strOld);
    EXPECT_EQ(Sel(), std::make_pair(20, 20));

    // The same for 40 lines over a limit of 32; a caret that lands between CR and LF moves past the LF.
    Bind("a\r\nb\r\nc", 1024, 32);
    Type(1, Lines(40, "x").c_str());
    EXPECT_EQ(Box(), "a\r\nb\r\nc");
    EXPECT_EQ(Sel(), std::make_pair(7, 7)) << "the reported caret, limited to the text";

    // Lines added by wrapping count too; the caret is the one read before the wrap moved it.
    Bind("abc\r\n0123456789", 10, 2);
    Type(3, "defghijk");
    EXPECT_EQ(Box(), "abc\r\n0123456789");
    EXPECT_EQ(Sel(), std::make_pair(11, 11));

    Bind("a\r\nb\r\nc", 1024, 3);
    Replace(0, 0, "\r\n");
    EXPECT_EQ(Box(), "a\r\nb\r\nc");
    EXPECT_EQ(Sel(), std::make_pair(3, 3)) << "position 2 is the LF of the first break";
}

TEST_F(TextFilter, ABackspaceThatWouldJoinAFullLineIsUndone)
{
    struct cCase
    {
        const char* lpBound;
        int nLength;
        int bCharMode;
        int nAt; // start of the lower line
        const char* lpExpect;
    } cases[] = {
        {"0123456789\r\nab", 10, 0, 12, "0123456789\r\nab"},     // full upper line: refused
        {"012345678\r\na", 10, 0, 11, "012345678a"},             // one byte less: joined
        {"x\r\n01234567\r\ny", 10, 0, 13, "x\r\n01234567\r\ny"}, // lower lines count their break too
        {"x\r\n0123456\r\ny", 10, 0, 12, "x\r\n0123456y"},
        {"あいうえお\r\nか", 5, 1, 12, "あいうえお\r\nか"}, // five characters in character mode
        {"あいうえ\r\nか", 5, 1, 10, "あいうえか"},
    };
    for (const cCase& c : cases)
    {
        Bind(c.lpBound, c.nLength, 32, c.bCharMode);
        Backspace(c.nAt);
        EXPECT_EQ(Box(), c.lpExpect) << c.lpBound;
        m_pDlg->m_vCtrls.clear();
    }

    // Without the Backspace key the same deletion of a line break is not refused (the join wraps).
    Bind("0123456789\r\nab", 10, 32);
    Replace(10, 12, "");
    EXPECT_EQ(Box(), "0123456789\r\nab");
    EXPECT_EQ(Sel(), std::make_pair(12, 12));
    Replace(10, 14, "");
    EXPECT_EQ(Box(), "0123456789");
}

TEST_F(TextFilter, WithoutLimitsTheFilterOnlyRewritesTheBox)
{
    Bind("", -1, -1);
    const std::string strLong(2000, 'w');
    Type(0, strLong.c_str());
    Type(1000, Lines(50, "n").c_str());
    EXPECT_EQ(Box(), strLong.substr(0, 1000) + Lines(50, "n") + strLong.substr(1000));
    EXPECT_EQ(Sel(), std::make_pair(1000 + 148, 1000 + 148));
}

TEST_F(TextFilter, ABoundStringWithTooManyLinesIsShownInOnePieceCutToTheLineLength)
{
    const std::string strBound = Lines(40, "a"); // 118 bytes
    Bind(strBound, 100, 32);
    EXPECT_EQ(Box(), strBound.substr(0, 100));
    EXPECT_EQ(m_strBound, strBound);

    // Cutting never leaves half of a double-byte character: 81 bytes would end in a lead byte.
    Bind(Lines(40, "あ"), 81, 32);
    EXPECT_EQ(Box(), Lines(20, "あ") + "\r\n");
}

} // namespace
